/*
 * Checks the binary reader, the archive helpers for strings, tags and blocks, and the starting
 * state of an attribute-table context. Input is given as literal bytes, so the tests fix the
 * stored layout as well as the values. Short or oversized input must end in a particular exception
 * cause, with -1 standing for no exception.
 */
#include "DocTestSupport.h"
#include "document/AttribTables.h"
#include "document/BinaryReader.h"
#include "core/services/Memory.h"
#include "document/archive.h"
#include <catch2/catch.hpp>
#include <cstring>

namespace {

// A memory file holding the given bytes, positioned at the start.
struct MemoryFile {
    CMemFile file;
    explicit MemoryFile(const Bytes& bytes)
    {
        // An empty vector may have a null data pointer, so nothing is written for it.
        if (!bytes.empty())
            file.Write(bytes.data(), (UINT)bytes.size());
        // Writing leaves the position at the end, where a read would fail at once.
        file.SeekToBegin();
    }
};

// Runs f and returns the cause of the file exception it throws, or -1 if it throws none. It also
// checks that the exception carries no system error or file name. The exception is caught by
// pointer, so it has to be deleted here.
int FileCauseOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (CFileException* e) {
        int cause = e->m_cause;
        CHECK(e->m_lOsError == -1);
        CHECK(e->m_strFileName.IsEmpty());
        e->Delete();
        return cause;
    }
    return -1;
}

} // namespace

TEST_CASE("The binary reader reads little-endian fields exactly")
{
    // Split by field: 7F, then 34 12, FE FF, 78 56 34 12 and 00 00 80 3F, low byte first.
    MemoryFile mem({0x7F, 0x34, 0x12, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3F});
    CBinaryReader reader(&mem.file, 0, 0);
    BYTE b;
    WORD w;
    short s;
    DWORD dw;
    float f;
    reader.ReadByte(b);
    reader.ReadWord(w);
    reader.ReadShort(s);
    reader.ReadDword(dw);
    reader.ReadFloat(f);
    CHECK(b == 0x7F);
    CHECK(w == 0x1234);
    CHECK(s == -2);
    CHECK(dw == 0x12345678);
    CHECK(f == 1.0f);
    // Offset 1 takes in the word and the short together: 34 12 FE FF reads as 0xFFFE1234.
    CHECK(reader.Seek(1, CFile::begin) == 1);
    LONG l;
    reader.ReadLong(l);
    CHECK(l == (LONG)0xFFFE1234);
}

TEST_CASE("The binary reader throws end of file on a short record only")
{
    Bytes four = {1, 2, 3, 4};
    SECTION("one byte short")
    {
        MemoryFile mem({1, 2, 3});
        CBinaryReader reader(&mem.file, 0, 0);
        CHECK(FileCauseOf([&] { DWORD v; reader.ReadDword(v); }) == CFileException::endOfFile);
    }
    SECTION("ending exactly at the record")
    {
        MemoryFile mem(four);
        CBinaryReader reader(&mem.file, 0, 0);
        DWORD v = 0;
        CHECK(FileCauseOf([&] { reader.ReadDword(v); }) == -1);
        CHECK(v == 0x04030201);
        // All four bytes are used up, so one more byte is too many.
        CHECK(FileCauseOf([&] { BYTE b; reader.ReadByte(b); }) == CFileException::endOfFile);
        // Count 0 reads nothing, even at the end.
        CHECK(FileCauseOf([&] { reader.Read(NULL, 0); }) == -1);
    }
}

TEST_CASE("The binary reader needs a file and leaves it open")
{
    // Declared before the failing call so that it catches the message.
    ReportCapture reports;
    CHECK(ThrowsUserException([] { CBinaryReader reader(NULL, 0, 0); }));
    CHECK(reports.Contains("Internal Error"));

    MemoryFile mem({9, 8});
    {
        CBinaryReader reader(&mem.file, 0, 0);
        reader.SetPath("C:\\maps\\old.map");
        CHECK(reader.GetPath() == "C:\\maps\\old.map");
    }
    BYTE b = 0;
    // The reader is gone by now. The file still answers, and from its first byte, since the reader
    // read nothing.
    CHECK(mem.file.Read(&b, 1) == 1);
    CHECK(b == 9);
}

TEST_CASE("Archive strings are a 16-bit length and the characters")
{
    struct Case {
        const char* text;
        Bytes bytes;
    };
    for (const Case& c : {Case{"abc", {3, 0, 'a', 'b', 'c'}}, Case{"", {0, 0}}}) {
        CAPTURE(c.text);
        Bytes stored = StoreBytes([&](CArchive& ar) { WriteArchiveString(ar, c.text); });
        CHECK(stored == c.bytes);
        char buffer[8];
        // The filler shows that the terminator was written: without it strcmp would run on into
        // the x characters.
        memset(buffer, 'x', sizeof buffer);
        UINT used = LoadBytes(stored, [&](CArchive& ar) { ReadArchiveString(ar, buffer, sizeof buffer); });
        CHECK(used == stored.size());
        CHECK(strcmp(buffer, c.text) == 0);
    }
}

TEST_CASE("Reading an archive string never writes past the buffer")
{
    // One byte larger than the size passed to the reader, so the fifth byte reveals a write past
    // the end.
    char buffer[5];
    auto read = [&](CArchive& ar) { ReadArchiveString(ar, buffer, 4); };
    memset(buffer, 'x', sizeof buffer);
    // Three characters and the terminator fill the four bytes exactly.
    CHECK(ArchiveCause({3, 0, 'a', 'b', 'c'}, read) == -1);
    CHECK(strcmp(buffer, "abc") == 0);

    memset(buffer, 'x', sizeof buffer);
    // Four characters would need five bytes with the terminator.
    CHECK(ArchiveCause({4, 0, 'a', 'b', 'c', 'd'}, read) == CArchiveException::badIndex);
    CHECK(buffer[4] == 'x');
    // No characters follow the length 65535, yet the cause is badIndex: the length is refused
    // before any are read.
    CHECK(ArchiveCause({0xFF, 0xFF}, read) == CArchiveException::badIndex);
    // This length fits the buffer, so the read goes ahead and runs out after one character.
    CHECK(ArchiveCause({3, 0, 'a'}, read) == CArchiveException::endOfFile);
}

TEST_CASE("Archive tags are checked when loading")
{
    CHECK(StoreBytes([](CArchive& ar) { SerializeArchiveTag(ar, ARCHIVE_LIST_BEGIN); }) == Bytes{0xCD, 0xAB});
    auto read = [](CArchive& ar) { SerializeArchiveTag(ar, ARCHIVE_LIST_BEGIN); };
    CHECK(ArchiveCause({0xCD, 0xAB}, read) == -1);
    // The third byte stays unread; a tag takes two.
    CHECK(LoadBytes({0xCD, 0xAB, 0x11}, read) == 2);
    CHECK(ArchiveCause({0xCE, 0xAB}, read) == CArchiveException::badIndex);
}

TEST_CASE("Archive blocks are read whole")
{
    // Starts as a non-null value so that the NULL checked below must come from the call.
    void* block = (void*)1;
    CHECK(LoadBytes({1, 2}, [&](CArchive& ar) { block = ReadArchiveBlock(ar, 0); }) == 0);
    CHECK(block == NULL);

    LoadBytes({1, 2, 3}, [&](CArchive& ar) { block = ReadArchiveBlock(ar, 3); });
    REQUIRE(block != NULL);
    // The block comes from the Mem allocator at its exact size, and the caller frees it.
    CHECK(MemSize(block) == 3);
    CHECK(memcmp(block, "\1\2\3", 3) == 0);
    MemFree(block);

    CHECK(ArchiveCause({1, 2}, [](CArchive& ar) { ReadArchiveBlock(ar, 3); }) == CArchiveException::endOfFile);
}

TEST_CASE("An attribute-table context starts with empty tables and zero counters")
{
    CAttribTables context("Clipboard");
    CHECK(context.m_strPath == "Clipboard");
    CHECK(context.m_nObjectsWritten == 0);
    CHECK(context.m_nListEntriesWritten == 0);
    REQUIRE(context.m_pFonts != NULL);
    REQUIRE(context.m_pLineStyles != NULL);
    REQUIRE(context.m_pFillPatterns != NULL);
    CHECK(context.m_pFonts->GetCount() == 0);
    CHECK(context.m_pLineStyles->GetCount() == 0);
    // A null name is accepted and leaves the path empty.
    CHECK(CAttribTables(NULL).m_strPath.IsEmpty());
}
