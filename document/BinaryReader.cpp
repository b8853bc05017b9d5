#include "BinaryReader.h"
#include "core/services/error.h"

static_assert(sizeof(short) == 2 && sizeof(LONG) == 4 && sizeof(float) == 4, "fixed widths");

CBinaryReader::CBinaryReader(CFile* pFile, DWORD, WORD) : m_pFile(pFile)
{
    if (!pFile)
        THROW_ERROR(-1);
}

CBinaryReader::~CBinaryReader()
{
}

void CBinaryReader::Read(void* pBuffer, UINT nCount)
{
    if (nCount == 0)
        return;
    if (!m_pFile)
        THROW_ERROR(-1);
    // The file may deliver a record in pieces; only the end of the file stops the read.
    BYTE* p = (BYTE*)pBuffer;
    UINT nDone = 0;
    while (nDone < nCount) {
        UINT n = m_pFile->Read(p + nDone, nCount - nDone);
        if (n == 0)
            AfxThrowFileException(CFileException::endOfFile, -1, NULL);
        nDone += n;
    }
}

LONG CBinaryReader::Seek(LONG lOffset, UINT nFrom)
{
    if (!m_pFile)
        return -1;
    return m_pFile->Seek(lOffset, nFrom);
}
