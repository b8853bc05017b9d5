// Framing helpers of the map file and its records on the framework's CArchive: raw blocks,
// 16-bit tags and short strings (u16 length, then the characters without a terminator).
#pragma once
#include <afx.h>

// Begin and end tags of the stored lists.
const WORD ARCHIVE_LIST_BEGIN = 0xABCD;
const WORD ARCHIVE_LIST_END = 0xABCE;

// A new block of nSize bytes read from the archive (MemAlloc; the caller frees it with MemFree);
// NULL for size 0. A short archive raises the archive's end-of-file exception.
void* ReadArchiveBlock(CArchive& ar, UINT nSize);
// Storing writes the tag; loading reads one and throws CArchiveException badIndex on another value.
void SerializeArchiveTag(CArchive& ar, WORD tag);
// Texts longer than 32767 characters are an internal error.
void WriteArchiveString(CArchive& ar, const char* text);
// Reads a string into a buffer of nBufferSize bytes and terminates it. A stored length that is
// negative or does not fit (length + 1 > nBufferSize) throws CArchiveException badIndex.
void ReadArchiveString(CArchive& ar, char* buffer, UINT nBufferSize);
