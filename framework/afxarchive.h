// CArchive: buffered little-endian serialisation over a CFile, with the object and class tag protocol.
//
// Object tags (WORD): 0x0000 null; 0xFFFF new class (schema WORD, name length WORD, name) followed by
// the object; 0x8000 | index a class seen before; index < 0x7FFF an object seen before. Larger
// indices use 0x7FFF followed by a DWORD (0x80000000 | index for classes). Classes and objects share
// one numbering from 1, which MapObject also advances.
#pragma once
#include "afxobject.h"
#include "afxptrindex.h"
#include "afxstr.h"
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

class CFile;
class CDocument;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "stored values are little-endian, as the host's");
static_assert(std::is_same<LONG, int>::value && std::is_same<DWORD, unsigned int>::value,
              "the archive operators for int and unsigned int are those of LONG and DWORD");

class CArchive
{
public:
    enum Mode { store = 0, load = 1 };

    CArchive(CFile* pFile, UINT nMode);
    // Closes the archive when that was not done; errors at that point are dropped.
    ~CArchive();

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }

    // Bytes read: fewer than nMax at the end of the file.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Storing: writes the buffer to the file. Loading: moves the file back to the archive's position.
    void Flush();
    void Close();
    // Detaches from the file without writing the buffer.
    void Abort();

    CArchive& operator<<(BYTE by) { return Put(by); }
    CArchive& operator<<(WORD w) { return Put(w); }
    CArchive& operator<<(LONG l) { return Put(l); }
    CArchive& operator<<(DWORD dw) { return Put(dw); }
    CArchive& operator<<(short w) { return Put((WORD)w); }
    CArchive& operator<<(char ch) { return Put((BYTE)ch); }
    CArchive& operator<<(float f) { return Put(f); }
    CArchive& operator<<(double d) { return Put(d); }
    CArchive& operator<<(const CString& str);
    CArchive& operator<<(const CObject* pOb) { WriteObject(pOb); return *this; }

    // A stream ending early raises CArchiveException endOfFile.
    CArchive& operator>>(BYTE& by) { return Get(by); }
    CArchive& operator>>(WORD& w) { return Get(w); }
    CArchive& operator>>(LONG& l) { return Get(l); }
    CArchive& operator>>(DWORD& dw) { return Get(dw); }
    CArchive& operator>>(short& w) { return Get((WORD&)w); }
    CArchive& operator>>(char& ch) { return Get((BYTE&)ch); }
    CArchive& operator>>(float& f) { return Get(f); }
    CArchive& operator>>(double& d) { return Get(d); }
    CArchive& operator>>(CString& str);
    CArchive& operator>>(CObject*& pOb) { pOb = ReadObject(NULL); return *this; }

    // A u16 below 0xFFFF, else 0xFFFF and a u32.
    void WriteCount(DWORD dwCount);
    DWORD ReadCount();

    void WriteObject(const CObject* pOb);
    // The object read (NULL for a null tag); CArchiveException badClass when it is not a pClassRefRequested.
    // A new object that fails while reading itself is deleted. Objects nest at most 256 deep.
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    // A new object for an owner (NULL for a null tag): a reference to an object read before is
    // damage (badIndex), so what it returns has no other owner.
    CObject* ReadNewObject(const CRuntimeClass* pClassRefRequested);
    // Gives pOb the next index, as if it had been written or read.
    void MapObject(const CObject* pOb);
    // The stored schema of the object being read; (UINT)-1 when asked a second time.
    UINT GetObjectSchema();

    CDocument* m_pDocument;

private:
    struct LoadEntry {
        void* pItem;    // CObject* or CRuntimeClass*
        BOOL bClass;
        UINT nSchema;
    };

    // Fixed-size values, little-endian like the host: straight through the buffer when they fit.
    template <typename T> CArchive& Put(T value)
    {
        if (m_nBufPos + sizeof(T) <= m_nStoreLimit) {
            memcpy(m_pBuffer.get() + m_nBufPos, &value, sizeof(T));
            m_nBufPos += sizeof(T);
        } else {
            Write(&value, sizeof(T));
        }
        return *this;
    }
    // The value goes through a local of its own type: a store of T cannot change the buffer's
    // position (a byte copy straight into the caller's field could, to the compiler), so the
    // position of a run of fields stays in a register.
    template <typename T> CArchive& Get(T& value)
    {
        const size_t nPos = m_nBufPos;
        if (nPos + sizeof(T) <= m_nBufLen) {
            T v;
            memcpy(&v, m_pBuffer.get() + nPos, sizeof(T));
            m_nBufPos = nPos + sizeof(T);
            value = v;
        } else {
            ReadExact(&value, sizeof(T));
        }
        return *this;
    }

    [[noreturn]] void Throw(int cause) const;
    void ReadExact(void* lpBuf, UINT nCount);
    void CheckMapCount() const;
    void WriteIndexTag(DWORD nIndex, BOOL bClass);
    void WriteClass(const CRuntimeClass* pClassRef);
    // The class of a new object, or NULL with *pObTag set for an object reference.
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag);
    CObject* ReadObjectTagged(const CRuntimeClass* pClassRefRequested, BOOL bNewOnly);
    void FlushStoreBuffer();
    // Doubles the empty buffer up to its largest size: a long stream makes few file calls, a
    // short one keeps a small buffer.
    void GrowEmptyBuffer();

    CFile* m_pFile;
    UINT m_nMode;
    std::unique_ptr<BYTE[]> m_pBuffer;    // not cleared: only bytes put or read are used
    size_t m_nBufSize;
    size_t m_nBufPos;    // loading: next byte to hand out; storing: bytes waiting
    size_t m_nBufLen;    // loading: bytes in the buffer
    size_t m_nStoreLimit;    // storing on a file: the buffer's size; else 0
    UINT m_nObjectSchema;
    DWORD m_nMapCount;
    CPtrIndexMap m_storeMap;    // objects and classes written, with their index
    std::vector<LoadEntry> m_loadArray;
    int m_nReadDepth;

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
};
