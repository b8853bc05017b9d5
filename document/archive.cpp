/*
 * Moves raw blocks, tags and length-prefixed strings through a CArchive, and turns short data or
 * an unexpected tag or length into an archive exception.
 */
#include "archive.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include <cstring>

void* ReadArchiveBlock(CArchive& ar, UINT nSize)
{
    if (nSize == 0)
        return NULL;
    void* pBlock = MemAlloc(nSize);
    if (ar.Read(pBlock, nSize) != nSize) {
        // Freed before the throw, since the caller never receives the pointer.
        MemFree(pBlock);
        AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    return pBlock;
}

void SerializeArchiveTag(CArchive& ar, WORD tag)
{
    if (ar.IsStoring()) {
        ar << tag;
        return;
    }
    WORD stored;
    ar >> stored;
    if (stored != tag)
        AfxThrowArchiveException(CArchiveException::badIndex);
}

void WriteArchiveString(CArchive& ar, const char* text)
{
    size_t length = strlen(text);
    // The largest signed 16-bit value, because ReadArchiveString loads the length as a short.
    if (length > 0x7FFF)
        THROW_ERROR(-1);
    ar << (WORD)length;
    if (length)
        ar.Write(text, (UINT)length);
}

void ReadArchiveString(CArchive& ar, char* buffer, UINT nBufferSize)
{
    short length;
    ar >> length;
    // The extra 1 is the terminator: a 10-byte buffer takes at most 9 characters.
    if (length < 0 || (UINT)length + 1 > nBufferSize)
        AfxThrowArchiveException(CArchiveException::badIndex);
    if (length) {
        if (ar.Read(buffer, (UINT)length) != (UINT)length)
            AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    buffer[length] = '\0';
}
