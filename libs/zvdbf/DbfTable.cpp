/*
 * Opens a dBase file through shapelib, caps its record count by the measured file size and reads
 * records only below that cap; ReadRecord needs a successful Open first, and Close, which Open and
 * the destructor both run, leaves the object without a handle.
 */
#include "DbfTable.h"

#include <cstdio>

DbfTable::~DbfTable() { Close(); }

void DbfTable::Close()
{
    if (m_dbf)
        DBFClose(m_dbf);
    m_dbf = nullptr;
}

DbfTable::OpenResult DbfTable::Open(const char* path, const SAHooks* hooks)
{
    Close();
    SAHooks own;
    if (!hooks) {
        SASetupDefaultHooks(&own);
        hooks = &own;
    }
    // DBFOpenLL gives NULL for an absent file and a bad one alike; this first opening tells the
    // two apart.
    SAFile probe = hooks->FOpen(path, "rb");
    if (!probe)
        return DBF_MISSING;
    hooks->FClose(probe);
    m_dbf = DBFOpenLL(path, "rb", const_cast<SAHooks*>(hooks));
    if (!m_dbf)
        return DBF_DAMAGED;
    // The size from the open file itself: what shapelib reads is what is measured.
    unsigned long long size = 0;
    if (m_dbf->sHooks.FSeek(m_dbf->fp, 0, SEEK_END) == 0)
        size = (unsigned long long)m_dbf->sHooks.FTell(m_dbf->fp);
    const int header = m_dbf->nHeaderLength, length = m_dbf->nRecordLength;
    if (header < 32 || length < 1 || m_dbf->nRecords < 0 || m_dbf->nFields < 0 ||
        (unsigned long long)header > size) {
        Close();
        return DBF_DAMAGED;
    }
    // The check above keeps size - header from wrapping. A file of 1000 bytes with a header of 200
    // and records of 100 has room for 8, so a claim of 10 is cut to 8.
    const unsigned long long room = (size - header) / (unsigned long long)length;
    m_records = (unsigned long long)m_dbf->nRecords > room ? (int)room : m_dbf->nRecords;
    return DBF_OPENED;
}

bool DbfTable::ReadRecord(int record)
{
    return m_dbf && record >= 0 && record < m_records && DBFReadTuple(m_dbf, record) != nullptr;
}
