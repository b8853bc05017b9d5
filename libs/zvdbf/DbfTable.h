// dBase files read through shapelib without trusting their header: the record count is never
// taken beyond the records the file's size holds, and each record is read whole before its fields
// are, so that a failed read ends the reading instead of being taken for empty fields.
#pragma once

#include <shapefil.h>

class DbfTable
{
public:
    enum OpenResult { DBF_OPENED, DBF_MISSING, DBF_DAMAGED };

    DbfTable() = default;
    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    // hooks NULL: shapelib's own files (the C library's). A header whose lengths do not fit in
    // the file is damage; one that only claims too many records opens with Overstated().
    OpenResult Open(const char* path, const SAHooks* hooks);
    void Close();

    DBFHandle Handle() const { return m_dbf; }
    // The records the file holds whole: the header's count, or fewer when it claims more.
    int RecordCount() const { return m_dbf ? m_records : 0; }
    // Whether the header claims more records than the file holds.
    bool Overstated() const { return m_dbf && m_records < DBFGetRecordCount(m_dbf); }
    int FieldCount() const { return m_dbf ? DBFGetFieldCount(m_dbf) : 0; }
    // Reads the record into shapelib's record buffer, where its fields are then read from;
    // false when it could not be read whole.
    bool ReadRecord(int record);

private:
    DBFHandle m_dbf = nullptr;
    int m_records = 0;
};
