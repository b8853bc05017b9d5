// CMemFile: a file held in memory, growing in steps of nGrowBytes.
#pragma once
#include "afxfile.h"

class CMemFile : public CFile
{
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    // Works on the caller's buffer (see Attach).
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    // Uses a caller's buffer of nBufferSize bytes, which also is the file's length. With nGrowBytes 0
    // the file cannot grow beyond it (a write past it throws CMemoryException); otherwise the buffer
    // must come from malloc: growing reallocates it, and the file then owns it until Detach.
    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Gives up the buffer (to be freed by the caller with free()) and empties the file.
    BYTE* Detach();

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    LONG Seek(LONG lOff, UINT nFrom) override;
    DWORD GetLength() const override { return (DWORD)m_nFileSize; }
    DWORD GetPosition() const override { return (DWORD)m_nPosition; }
    void SetLength(DWORD dwNewLen) override;
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }

    // Bytes allocated for the buffer.
    UINT GetBufferSize() const { return (UINT)m_nBufferSize; }

private:
    void GrowFile(size_t nNewSize);
    void FreeBuffer();

    UINT m_nGrowBytes;
    size_t m_nPosition;
    size_t m_nBufferSize;
    size_t m_nFileSize;
    BYTE* m_lpBuffer;
    BOOL m_bAutoDelete; // the buffer is the file's own and is freed with it
};
