/*
 * Keeps a file in one heap block that normally grows by whole steps of m_nGrowBytes. Reads stop at
 * the file size; writes and SetLength first have GrowFile make room. m_bAutoDelete says whether
 * the block is the file's to free, and changes with Attach, growth, Detach and Close.
 */
#include "afxmemfile.h"
#include "afxexcept.h"
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0),
      m_lpBuffer(NULL), m_bAutoDelete(TRUE)
{
}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : CMemFile(nGrowBytes)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    FreeBuffer();
}

void CMemFile::FreeBuffer()
{
    if (m_lpBuffer != NULL && m_bAutoDelete)
        free(m_lpBuffer);
    m_lpBuffer = NULL;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    m_nPosition = 0;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    FreeBuffer();
    m_lpBuffer = lpBuffer;
    m_nBufferSize = lpBuffer ? nBufferSize : 0;
    // An attached buffer counts as full of data, so all of it can be read at once.
    m_nFileSize = m_nBufferSize;
    m_nGrowBytes = nGrowBytes;
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach()
{
    BYTE* p = m_lpBuffer;
    // Cleared before FreeBuffer, which then only resets the sizes; the block passes to the caller.
    m_lpBuffer = NULL;
    m_bAutoDelete = TRUE;
    FreeBuffer();
    return p;
}

void CMemFile::GrowFile(size_t nNewSize)
{
    if (nNewSize <= m_nBufferSize)
        return;
    // A step of 0 means a buffer of fixed size. Otherwise, with steps of 1024, an empty file asked
    // for 2500 bytes tries 1024, 2048, then 3072.
    if (m_nGrowBytes == 0 || nNewSize > 0xFFFFFFFFu)
        AfxThrowMemoryException();
    size_t nAlloc = m_nBufferSize;
    while (nAlloc < nNewSize)
        nAlloc += m_nGrowBytes;
    if (nAlloc > 0xFFFFFFFFu)
        nAlloc = nNewSize;
    // On failure realloc leaves the old block alone, so the file is intact when the exception is
    // thrown. An attached buffer must come from malloc if it is to grow.
    BYTE* p = (BYTE*)realloc(m_lpBuffer, nAlloc);
    if (p == NULL)
        AfxThrowMemoryException();
    m_lpBuffer = p;
    m_nBufferSize = nAlloc;
    m_bAutoDelete = TRUE; // a reallocated buffer belongs to the file until Detach
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    if (m_nPosition >= m_nFileSize)
        return 0;
    size_t nAvail = m_nFileSize - m_nPosition;
    UINT nRead = nCount < nAvail ? nCount : (UINT)nAvail;
    memcpy(lpBuf, m_lpBuffer + m_nPosition, nRead);
    m_nPosition += nRead;
    return nRead;
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    size_t nEnd = m_nPosition + nCount;
    GrowFile(nEnd);
    // Seeking past the end leaves a gap that reads as zeros.
    if (m_nPosition > m_nFileSize)
        memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = nEnd;
    if (nEnd > m_nFileSize)
        m_nFileSize = nEnd;
}

LONG CMemFile::Seek(LONG lOff, UINT nFrom)
{
    long long base;
    switch (nFrom) {
    case begin: base = 0; break;
    case current: base = (long long)m_nPosition; break;
    case end: base = (long long)m_nFileSize; break;
    default: AfxThrowFileException(CFileException::badSeek);
    }
    long long pos = base + lOff;
    // The position has to fit a LONG; a bad seek throws before m_nPosition changes.
    if (pos < 0 || pos > 0x7FFFFFFF)
        AfxThrowFileException(CFileException::badSeek);
    m_nPosition = (size_t)pos;
    return (LONG)pos;
}

void CMemFile::SetLength(DWORD dwNewLen)
{
    GrowFile(dwNewLen);
    if (dwNewLen > m_nFileSize)
        memset(m_lpBuffer + m_nFileSize, 0, dwNewLen - m_nFileSize);
    // Shortening keeps the block and its capacity; only the size and, if beyond it, the position
    // move back.
    m_nFileSize = dwNewLen;
    if (m_nPosition > m_nFileSize)
        m_nPosition = m_nFileSize;
}

void CMemFile::Close()
{
    FreeBuffer();
    m_bAutoDelete = TRUE;
}
