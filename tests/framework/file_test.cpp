/*
 * Exercises CFile on real files, CArchive on top of it, and CMemFile on memory it owns or is lent.
 * File tests work on a temporary path that is deleted when the test ends, and blocks scope the
 * file objects so that one is closed before the next opens the path. Expected failures arrive
 * either through a CFileException passed to Open or as a thrown pointer.
 */
#include "afx.h"
#include <catch2/catch.hpp>
#include <vector>

namespace {

// A unique path in the temporary folder, removed at the end of the test.
struct TempPath
{
    char path[MAX_PATH];
    // GetTempFileNameA with 0 also creates the file, empty. A test that needs the path to be free
    // deletes it first.
    TempPath()
    {
        char dir[MAX_PATH];
        GetTempPathA(sizeof dir, dir);
        GetTempFileNameA(dir, "orr", 0, path);
    }
    ~TempPath() { DeleteFileA(path); }
};

// Takes a plain function pointer, so only lambdas without captures fit; the path is handed over as
// an argument. The result -1 means that nothing was thrown.
int FileErrorOf(void (*action)(LPCSTR), LPCSTR path)
{
    try {
        action(path);
    } catch (CFileException* e) {
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

} // namespace

TEST_CASE("CFile writes, seeks and reads a file")
{
    TempPath temp;
    {
        CFile file(temp.path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        file.Write("0123456789", 10);
        CHECK(file.GetLength() == 10);
        CHECK(file.GetPosition() == 10);
        // Four back from the end of ten is 6, so "AB" replaces "67" and gives 012345AB89.
        // SetLength(9) then drops the last digit, leaving the 012345AB8 read back below.
        CHECK(file.Seek(-4, CFile::end) == 6);
        file.Write("AB", 2);
        file.SetLength(9);
        CHECK(file.GetFilePath().CompareNoCase(temp.path) == 0);
        file.Close();
        CHECK(file.m_hFile == CFile::hFileNull);
    }

    CFile file;
    CFileException error;
    REQUIRE(file.Open(temp.path, CFile::modeRead | CFile::shareDenyWrite, &error));
    char buffer[20] = {};
    // Asking for 20 bytes yields the 9 there are. The zeroed buffer makes them a terminated string
    // for the comparison.
    CHECK(file.Read(buffer, sizeof buffer) == 9);
    CHECK(CString(buffer) == "012345AB8");
    CHECK(file.Read(buffer, sizeof buffer) == 0);
    file.SeekToBegin();
    CHECK(file.Read(buffer, 3) == 3);
    CHECK_THROWS_AS(file.Seek(-10, CFile::begin), CFileException*);
}

TEST_CASE("CFile reports failures with their causes")
{
    TempPath temp;
    DeleteFileA(temp.path);

    CFile file;
    CFileException error;
    CHECK_FALSE(file.Open(temp.path, CFile::modeRead, &error));
    CHECK(error.m_cause == CFileException::fileNotFound);
    CHECK(error.m_strFileName == temp.path);
    char message[300];
    CHECK(error.GetErrorMessage(message, sizeof message));
    CHECK(CString(message).Find(temp.path) >= 0);

    CHECK(FileErrorOf([](LPCSTR p) { CFile f(p, CFile::modeRead); }, temp.path) == CFileException::fileNotFound);
    CHECK(FileErrorOf([](LPCSTR p) { CFile::Remove(p); }, temp.path) == CFileException::fileNotFound);
    CHECK(FileErrorOf([](LPCSTR) { CFile f("Z:\\no\\such\\folder\\file.zvm", CFile::modeCreate | CFile::modeWrite); },
                      NULL) == CFileException::badPath);
}

TEST_CASE("CFile share modes keep other openers out")
{
    TempPath temp;
    CFile first(temp.path, CFile::modeRead | CFile::shareDenyWrite);
    CFile second;
    CFileException error;
    // The second opener denies nothing itself; it is the first one's shareDenyWrite that turns its
    // write access away. The same object can be opened again after the failure.
    CHECK_FALSE(second.Open(temp.path, CFile::modeWrite | CFile::shareDenyNone, &error));
    CHECK(error.m_cause == CFileException::sharingViolation);
    CHECK(second.Open(temp.path, CFile::modeRead | CFile::shareDenyNone, &error));
}

TEST_CASE("CFile renames and removes files; modeNoTruncate keeps the contents")
{
    TempPath a, b;
    // Renaming does not replace an existing file, so the placeholder made by TempPath has to go.
    DeleteFileA(b.path);
    {
        CFile file(a.path, CFile::modeCreate | CFile::modeWrite);
        file.Write("abc", 3);
    }
    {
        // With modeNoTruncate, modeCreate opens an existing file as it is; without it the length
        // would be 0 here.
        CFile file(a.path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
        CHECK(file.GetLength() == 3);
    }
    CFile::Rename(a.path, b.path);
    CHECK(GetFileAttributesA(a.path) == INVALID_FILE_ATTRIBUTES);
    {
        CFile file(b.path, CFile::modeRead);
        CHECK(file.GetLength() == 3);
    }
    CFile::Remove(b.path);
    CHECK(GetFileAttributesA(b.path) == INVALID_FILE_ATTRIBUTES);
}

TEST_CASE("an archive round-trips through a real file across its buffer")
{
    TempPath temp;
    CString big('x', 70000);
    {
        CFile file(temp.path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        for (DWORD i = 0; i < 5000; ++i)
            ar << i;
        ar << big << (WORD)0xABCE;
        ar.Close();
        // 20000 bytes of numbers, 7 for the length prefix of a string too long for a 16-bit count,
        // 70000 characters and 2 for the WORD: 90009. The archive is closed first, since buffered
        // bytes would be missing from the length.
        CHECK(file.GetLength() == 5000 * 4 + 7 + 70000 + 2);
    }
    CFile file(temp.path, CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    CHECK(ar.GetFile() == &file);
    // Collects 5000 comparisons into a single check.
    bool inOrder = true;
    for (DWORD i = 0; i < 5000; ++i) {
        DWORD v;
        ar >> v;
        inOrder = inOrder && v == i;
    }
    CHECK(inOrder);
    CString back;
    WORD tag;
    ar >> back >> tag;
    CHECK(back == big);
    CHECK(tag == 0xABCE);
}

TEST_CASE("CMemFile grows in steps and works on attached buffers")
{
    CMemFile grow(16);
    std::vector<BYTE> data(100);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (BYTE)i;
    grow.Write(data.data(), 40);
    // The buffer grows in multiples of 16: 40 bytes need 48, and 100 need 112.
    CHECK(grow.GetBufferSize() == 48);
    grow.Write(data.data() + 40, 60);
    CHECK(grow.GetLength() == 100);
    CHECK(grow.GetBufferSize() == 112);

    grow.Seek(120, CFile::begin); // a gap reads back as zeros
    grow.Write("!", 1);
    CHECK(grow.GetLength() == 121);
    BYTE back[121];
    grow.SeekToBegin();
    CHECK(grow.Read(back, sizeof back) == 121);
    CHECK(memcmp(back, data.data(), 100) == 0);
    CHECK(back[110] == 0);
    CHECK(back[120] == '!');
    CHECK_THROWS_AS(grow.Seek(-1, CFile::begin), CFileException*);

    // Detach hands the block to the caller, who releases it with free, and leaves the file empty.
    BYTE* pDetached = grow.Detach();
    CHECK(pDetached[99] == 99);
    free(pDetached);
    CHECK(grow.GetLength() == 0);

    // The block must come from malloc because growing may reallocate it. The old pointer may then
    // be invalid, so the result is taken from Detach.
    BYTE* pGrowable = (BYTE*)malloc(4);
    memcpy(pGrowable, "wxyz", 4);
    CMemFile growable(pGrowable, 4, 8); // grows by reallocating the attached block
    growable.SeekToEnd();
    growable.Write("0123456789", 10);
    CHECK(growable.GetLength() == 14);
    BYTE* pGrown = growable.Detach();
    CHECK(memcmp(pGrown, "wxyz0123456789", 14) == 0);
    free(pGrown);

    BYTE fixed[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    CMemFile attached(fixed, sizeof fixed);
    CHECK(attached.GetLength() == 8);
    attached.Seek(6, CFile::begin);
    // Without a growth step the buffer is fixed: three bytes at position 6 would need 9 of 8. The
    // failed write leaves the position alone, so the next two bytes land at 6 and 7.
    CHECK_THROWS_AS(attached.Write("abc", 3), CMemoryException*);
    attached.Write("ab", 2);
    CHECK(fixed[7] == 'b');
    CHECK(attached.Detach() == fixed);
}
