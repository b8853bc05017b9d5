/*
 * Moves bytes between typed values and a file through one buffer, and builds the tagged object
 * format on top of it. When storing, bytes gather in the buffer until it is full or flushed; when
 * loading, the buffer is refilled as it runs out. Writer and reader number classes and objects in
 * the same order, so an index written from the store map finds the same item in the load array.
 * Objects get their number before their contents are serialised, which lets them refer back to
 * themselves. Close writes what is still waiting, while Abort discards it.
 */
#include "afxarchive.h"
#include "afxexcept.h"
#include "afxfile.h"
#include <cstring>

namespace {

const size_t kFirstBufferSize = 0x10000;
// Loading copies the bytes out of the buffer at once: a buffer that stays in the processor's
// second-level cache is copied from faster than a larger one saves in file calls.
const size_t kLargestLoadBuffer = 0x40000;
const size_t kLargestStoreBuffer = 0x100000;
const WORD kNullTag = 0x0000;
const WORD kNewClassTag = 0xFFFF;
const WORD kClassTag = 0x8000;
const WORD kBigObjectTag = 0x7FFF;
const DWORD kBigClassTag = 0x80000000;
// Far below 0x80000000, so an index never runs into the bit that marks a class in the long form.
const DWORD kMaxMapCount = 0x3FFFFFFE;
const UINT kStringChunk = 0x10000;
// Objects read inside objects; real documents nest a handful of levels, a damaged stream could
// otherwise exhaust the stack.
const int kMaxObjectDepth = 256;

} // namespace

// The store limit is nonzero just when storing on a file. In other states the quick path in Put
// fails its test and falls through to Write, which raises the proper exception. Numbering starts
// at 1 because 0 is the null tag.
CArchive::CArchive(CFile* pFile, UINT nMode)
    : m_pDocument(NULL), m_pFile(pFile), m_nMode(nMode), m_pBuffer(new BYTE[kFirstBufferSize]),
      m_nBufSize(kFirstBufferSize), m_nBufPos(0), m_nBufLen(0),
      m_nStoreLimit(pFile && !(nMode & load) ? kFirstBufferSize : 0), m_nObjectSchema((UINT)-1), m_nMapCount(1),
      m_nReadDepth(0)
{
    // Entry 0 stands for the null tag, so an index from the stream can be used directly as a
    // position in the array.
    if (IsLoading())
        m_loadArray.push_back(LoadEntry{ NULL, FALSE, 0 });
}

CArchive::~CArchive()
{
    if (m_pFile == NULL)
        return;
    // An exception leaving a destructor would end the program, so it is caught and freed here.
    // Callers that need to know about a failed final write must call Close themselves.
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
        m_pFile = NULL;
    }
}

void CArchive::Throw(int cause) const
{
    AfxThrowArchiveException(cause, m_pFile ? (LPCSTR)m_pFile->GetFilePath() : NULL);
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    if (m_pFile == NULL)
        Throw(CArchiveException::generic);
    if (!IsLoading())
        Throw(CArchiveException::writeOnly);
    BYTE* pOut = (BYTE*)lpBuf;
    UINT nDone = 0;
    // With 100 bytes left in a 65536-byte buffer, a request for 1000 copies 100, refills and
    // copies 900. A request for 70000 copies 100 and reads the other 69900 directly from the file.
    while (nDone < nMax) {
        if (m_nBufPos < m_nBufLen) {
            size_t n = m_nBufLen - m_nBufPos;
            if (n > nMax - nDone)
                n = nMax - nDone;
            memcpy(pOut + nDone, m_pBuffer.get() + m_nBufPos, n);
            m_nBufPos += n;
            nDone += (UINT)n;
            continue;
        }
        UINT nLeft = nMax - nDone;
        if (nLeft >= m_nBufSize) {
            // Large reads go straight to the caller's buffer.
            UINT n = m_pFile->Read(pOut + nDone, nLeft);
            nDone += n;
            // A short read is taken as the end of the file, and the caller learns of it from the
            // smaller count.
            if (n < nLeft)
                break;
            continue;
        }
        // A full buffer used up: the stream is long.
        if (m_nBufLen == m_nBufSize)
            GrowEmptyBuffer();
        // Empty should the file fail to read.
        m_nBufPos = m_nBufLen = 0;
        m_nBufLen = m_pFile->Read(m_pBuffer.get(), (UINT)m_nBufSize);
        if (m_nBufLen == 0)
            break;
    }
    return nDone;
}

void CArchive::ReadExact(void* lpBuf, UINT nCount)
{
    // No check of file or mode is needed here: unread bytes exist only while loading, and Close
    // and Abort leave none behind.
    if (m_nBufPos < m_nBufLen && nCount <= m_nBufLen - m_nBufPos) {
        memcpy(lpBuf, m_pBuffer.get() + m_nBufPos, nCount);
        m_nBufPos += nCount;
        return;
    }
    if (Read(lpBuf, nCount) != nCount)
        Throw(CArchiveException::endOfFile);
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    if (m_pFile == NULL)
        Throw(CArchiveException::generic);
    if (!IsStoring())
        Throw(CArchiveException::readOnly);
    const BYTE* pIn = (const BYTE*)lpBuf;
    // Waiting bytes must reach the file before the new ones to keep their order. With 65000
    // waiting and 1000 to add, the buffer is flushed and doubled to 131072, and then the 1000 are
    // copied in. A block of 200000 would not fit even then and goes straight to the file.
    if (m_nBufPos + nMax > m_nBufSize) {
        FlushStoreBuffer();
        GrowEmptyBuffer();
        if (nMax >= m_nBufSize) {
            m_pFile->Write(pIn, nMax);
            return;
        }
    }
    memcpy(m_pBuffer.get() + m_nBufPos, pIn, nMax);
    m_nBufPos += nMax;
}

void CArchive::FlushStoreBuffer()
{
    if (m_nBufPos > 0) {
        UINT n = (UINT)m_nBufPos;
        // Reset before the write: should the write throw, the Close in the destructor will not
        // write the same bytes again.
        m_nBufPos = 0;
        m_pFile->Write(m_pBuffer.get(), n);
    }
}

void CArchive::GrowEmptyBuffer()
{
    // The old contents are not carried over, so callers must have used up or flushed the buffer
    // first. Loading grows from 64 KB to at most 256 KB, storing to at most 1 MB.
    if (m_nBufSize >= (IsLoading() ? kLargestLoadBuffer : kLargestStoreBuffer))
        return;
    size_t nSize = 2 * m_nBufSize;
    m_pBuffer.reset(new BYTE[nSize]);
    // Changed only after the allocation succeeded, so the recorded size never exceeds the real
    // buffer.
    m_nBufSize = nSize;
    if (m_nStoreLimit != 0)
        m_nStoreLimit = nSize;
}

void CArchive::Flush()
{
    if (m_pFile == NULL)
        return;
    if (IsStoring()) {
        FlushStoreBuffer();
    } else if (m_nBufPos < m_nBufLen) {
        // The file is ahead of the archive by the unread bytes. After reading 65536 and handing
        // out 100, it moves back by 65436.
        m_pFile->Seek(-(LONG)(m_nBufLen - m_nBufPos), CFile::current);
        m_nBufPos = m_nBufLen = 0;
    }
}

void CArchive::Close()
{
    // The buffer is flushed while the file is still attached. The CFile itself is only let go, not
    // closed, and stays the caller's to close.
    Flush();
    m_pFile = NULL;
    m_nStoreLimit = 0;
}

void CArchive::Abort()
{
    m_nBufPos = m_nBufLen = 0;
    m_pFile = NULL;
    m_nStoreLimit = 0;
}

CArchive& CArchive::operator<<(const CString& str)
{
    DWORD n = (DWORD)str.GetLength();
    // Lengths up to 254 take one byte. A length of 300 is stored as FF 2C 01. From 0xFFFE on the
    // DWORD form is used, because the reader gives the WORD 0xFFFE another meaning.
    if (n < 255) {
        *this << (BYTE)n;
    } else if (n < 0xFFFE) {
        *this << (BYTE)0xFF << (WORD)n;
    } else {
        *this << (BYTE)0xFF << (WORD)0xFFFF << n;
    }
    Write((LPCSTR)str, n);
    return *this;
}

CArchive& CArchive::operator>>(CString& str)
{
    BYTE by;
    *this >> by;
    DWORD n = by;
    if (by == 0xFF) {
        WORD w;
        *this >> w;
        n = w;
        if (w == 0xFFFE)      // marker of a wide-character string, which this program never writes
            Throw(CArchiveException::badIndex);
        if (w == 0xFFFF)
            *this >> n;
    }
    // Lengths are passed on as int, so anything that would not fit with a terminator is refused.
    if (n > 0x7FFFFFFE)
        Throw(CArchiveException::badIndex);
    // Read in chunks, so a damaged length cannot make a huge allocation before the data runs out.
    CString result;
    DWORD nDone = 0;
    while (nDone < n) {
        DWORD nChunk = n - nDone < kStringChunk ? n - nDone : kStringChunk;
        char* p = result.GetBufferSetLength((int)(nDone + nChunk));
        ReadExact(p + nDone, nChunk);
        nDone += nChunk;
    }
    // The target is replaced only after all bytes have arrived, so a stream that ends early leaves
    // str as it was.
    str = std::move(result);
    return *this;
}

void CArchive::WriteCount(DWORD dwCount)
{
    if (dwCount < 0xFFFF) {
        *this << (WORD)dwCount;
    } else {
        *this << (WORD)0xFFFF << dwCount;
    }
}

DWORD CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    if (w != 0xFFFF)
        return w;
    DWORD dw;
    *this >> dw;
    return dw;
}

void CArchive::CheckMapCount() const
{
    if (m_nMapCount >= kMaxMapCount)
        Throw(CArchiveException::badIndex);
}

void CArchive::MapObject(const CObject* pOb)
{
    // Nothing goes into the stream here. Storing and loading code must call this at the same
    // point, or all later indices differ between the two sides.
    CheckMapCount();
    if (IsStoring())
        m_storeMap.Set(pOb, m_nMapCount++);
    else {
        m_loadArray.push_back(LoadEntry{ const_cast<CObject*>(pOb), FALSE, 0 });
        m_nMapCount++;
    }
}

UINT CArchive::GetObjectSchema()
{
    UINT n = m_nObjectSchema;
    m_nObjectSchema = (UINT)-1;
    return n;
}

void CArchive::WriteIndexTag(DWORD nIndex, BOOL bClass)
{
    // Index 0x7FFF needs the long form: as an object it would equal the big-object tag, and as a
    // class, combined with 0x8000, it would equal the new-class tag 0xFFFF.
    if (nIndex < kBigObjectTag) {
        *this << (WORD)(bClass ? (kClassTag | nIndex) : nIndex);
    } else {
        *this << kBigObjectTag << (DWORD)(bClass ? (kBigClassTag | nIndex) : nIndex);
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    DWORD nIndex;
    if (m_storeMap.Lookup(pClassRef, &nIndex)) {
        WriteIndexTag(nIndex, TRUE);
        return;
    }
    *this << kNewClassTag;
    pClassRef->Store(*this);
    CheckMapCount();
    m_storeMap.Set(pClassRef, m_nMapCount++);
}

void CArchive::WriteObject(const CObject* pOb)
{
    if (!IsStoring())
        Throw(CArchiveException::readOnly);
    if (pOb == NULL) {
        *this << kNullTag;
        return;
    }
    DWORD nIndex;
    // An object met again is written as its index alone, so shared pointers are still shared after
    // loading.
    if (m_storeMap.Lookup(pOb, &nIndex)) {
        WriteIndexTag(nIndex, FALSE);
        return;
    }
    CRuntimeClass* pClassRef = pOb->GetRuntimeClass();
    if (pClassRef->m_wSchema == 0xFFFF)
        Throw(CArchiveException::badClass);  // not a serialisable class
    // The class takes its index before the object. In a fresh archive the first object's class
    // gets 1 and the object 2; a second object of that class is written with tag 0x8001 and gets
    // 3.
    WriteClass(pClassRef);
    CheckMapCount();
    // Entered before Serialize, so an object that reaches itself again through its members finds
    // its index instead of recursing without end.
    m_storeMap.Set(pOb, m_nMapCount++);
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    WORD wTag;
    *this >> wTag;

    DWORD nIndex;
    BOOL bClass;
    // Must be tested first: 0xFFFF also has the class bit set and would otherwise pass for a
    // reference to class 0x7FFF.
    if (wTag == kNewClassTag) {
        UINT nSchema = 0;
        CRuntimeClass* pClassRef = CRuntimeClass::Load(*this, &nSchema);
        if (pClassRef == NULL || pClassRef->m_wSchema == 0xFFFF || pClassRef->m_pfnCreateObject == NULL)
            Throw(CArchiveException::badClass);
        // The flag is masked off before comparing. A versionable class accepts a different stored
        // schema and can ask for it through GetObjectSchema while reading.
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema &&
            !(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
            Throw(CArchiveException::badSchema);
        CheckMapCount();
        m_loadArray.push_back(LoadEntry{ pClassRef, TRUE, nSchema });
        m_nMapCount++;
        if (pClassRefRequested != NULL && !pClassRef->IsDerivedFrom(pClassRefRequested))
            Throw(CArchiveException::badClass);
        *pSchema = nSchema;
        return pClassRef;
    }
    if (wTag == kBigObjectTag) {
        DWORD dw;
        *this >> dw;
        bClass = (dw & kBigClassTag) != 0;
        nIndex = dw & ~kBigClassTag;
    } else {
        bClass = (wTag & kClassTag) != 0;
        nIndex = wTag & ~kClassTag;
    }
    if (!bClass) {
        *pObTag = nIndex;
        return NULL;
    }
    // The bClass test keeps an index that names an object from being cast to a class.
    // ReadObjectTagged makes the opposite test for objects.
    if (nIndex == 0 || nIndex >= m_loadArray.size() || !m_loadArray[nIndex].bClass)
        Throw(CArchiveException::badIndex);
    CRuntimeClass* pClassRef = (CRuntimeClass*)m_loadArray[nIndex].pItem;
    if (pClassRefRequested != NULL && !pClassRef->IsDerivedFrom(pClassRefRequested))
        Throw(CArchiveException::badClass);
    *pSchema = m_loadArray[nIndex].nSchema;
    return pClassRef;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    return ReadObjectTagged(pClassRefRequested, FALSE);
}

CObject* CArchive::ReadNewObject(const CRuntimeClass* pClassRefRequested)
{
    return ReadObjectTagged(pClassRefRequested, TRUE);
}

CObject* CArchive::ReadObjectTagged(const CRuntimeClass* pClassRefRequested, BOOL bNewOnly)
{
    if (!IsLoading())
        Throw(CArchiveException::writeOnly);
    UINT nSchema = 0;
    DWORD nObTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &nObTag);
    if (pClassRef == NULL) {
        // Index 0 is the null tag.
        if (nObTag >= m_loadArray.size() || m_loadArray[nObTag].bClass || (bNewOnly && nObTag != 0))
            Throw(CArchiveException::badIndex);
        CObject* pOb = (CObject*)m_loadArray[nObTag].pItem;
        if (pOb != NULL && pClassRefRequested != NULL && !pOb->IsKindOf(pClassRefRequested))
            Throw(CArchiveException::badClass);
        return pOb;
    }

    if (m_nReadDepth >= kMaxObjectDepth)
        Throw(CArchiveException::generic);
    CObject* pOb = pClassRef->CreateObject();
    if (pOb == NULL)
        AfxThrowMemoryException();
    // Remembered now because nested objects append entries of their own, after which this object's
    // entry is no longer the last.
    size_t nEntry = m_loadArray.size();
    // Nested objects overwrite the current schema, so the outer value is put back on both ways
    // out.
    UINT nSchemaSave = m_nObjectSchema;
    ++m_nReadDepth;
    try {
        // Inside the try block so that the new object is deleted even if no index can be given to
        // it.
        CheckMapCount();
        m_loadArray.push_back(LoadEntry{ pOb, FALSE, 0 });
        m_nMapCount++;
        m_nObjectSchema = nSchema;
        pOb->Serialize(*this);
    } catch (...) {
        // The caller never sees the object: drop it and its index.
        --m_nReadDepth;
        m_nObjectSchema = nSchemaSave;
        // The entry may be missing if the failure came before it was added. Clearing it keeps
        // later references from reaching the deleted object.
        if (nEntry < m_loadArray.size())
            m_loadArray[nEntry].pItem = NULL;
        delete pOb;
        throw;
    }
    --m_nReadDepth;
    m_nObjectSchema = nSchemaSave;
    return pOb;
}
