/*
 * Drives COleDocument's saving and opening through a small note document and compares the results
 * byte by byte with an archive of the same note made in memory. Saves are checked for what lands
 * on disk, what stays when they fail, and which files and descriptors remain. Opens are checked
 * with plain archives, with compound files holding a Contents stream, and with damaged copies of
 * both. A failure is expected to show one message box, so a CPromptScript with its answer queued
 * has to exist before the failing call.
 */
#include "afx.h"
#include "afxdoc.h"
#include "afxole.h"
#include "tests/support/MountedFolder.h"
#include <catch2/catch.hpp>
#include <ole2.h>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// A folder of its own under the temporary folder, removed with what is left in it.
struct TempFolder
{
    char path[MAX_PATH];
    // GetTempFileNameA with 0 creates an empty file to reserve its unique name, so that file has
    // to go before a folder can take the same name.
    TempFolder()
    {
        char dir[MAX_PATH];
        GetTempPathA(sizeof dir, dir);
        GetTempFileNameA(dir, "odt", 0, path);
        DeleteFileA(path);
        CreateDirectoryA(path, NULL);
    }
    // RemoveDirectoryA removes only an empty folder, so the files go first. Files skips
    // subfolders; a test that made one would leave both folders behind.
    ~TempFolder()
    {
        for (const CString& name : Files())
            DeleteFileA(File(name));
        RemoveDirectoryA(path);
    }
    CString File(LPCSTR name) const { return CString(path) + "\\" + name; }
    // Gives bare names in the order the system lists them, without sorting. The comparisons with a
    // literal list therefore expect a single name.
    std::vector<CString> Files() const
    {
        std::vector<CString> names;
        WIN32_FIND_DATAA data;
        HANDLE h = FindFirstFileA(File("*"), &data);
        if (h == INVALID_HANDLE_VALUE)
            return names;
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(data.cFileName);
        } while (FindNextFileA(h, &data));
        FindClose(h);
        return names;
    }
};

// The CFile constructor throws when the path cannot be opened, so a missing file ends the test
// instead of looking like an empty one.
std::vector<BYTE> ReadAll(LPCSTR path)
{
    CFile file(path, CFile::modeRead);
    std::vector<BYTE> data(file.GetLength());
    if (!data.empty())
        file.Read(data.data(), (UINT)data.size());
    return data;
}

void WriteAll(LPCSTR path, const std::vector<BYTE>& data)
{
    // modeCreate cuts an existing file to nothing, which lets a test write the same path again
    // with shorter data.
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    if (!data.empty())
        file.Write(data.data(), (UINT)data.size());
}

// A document of a name and a number; it can be told to fail after writing its name.
class CNoteDoc : public COleDocument
{
public:
    CString m_name;
    LONG m_number = 0;
    // Makes Serialize throw between the name and the number, when part of the document has already
    // gone into the archive. DeleteContents leaves it as set.
    BOOL m_bFailWhileStoring = FALSE;
    // Counts the calls of DeleteContents, so a test can tell that an open cleared the document
    // exactly once.
    int m_nDeleteContents = 0;

    void DeleteContents() override
    {
        ++m_nDeleteContents;
        m_name.Empty();
        m_number = 0;
    }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_name;
            if (m_bFailWhileStoring)
                AfxThrowFileException(CFileException::diskFull, -1, "disk");
            ar << m_number;
        } else {
            ar >> m_name >> m_number;
        }
        // The base class comes last, so its item count forms the final four bytes of the archive.
        // The tests that cut or patch the end of an archive depend on this order.
        COleDocument::Serialize(ar);
    }
};

// The bytes a document writes, as an archive in memory.
std::vector<BYTE> Archived(CNoteDoc& doc)
{
    // Calls Serialize directly, without OnSaveDocument, so no file is involved and the result can
    // serve as the expected contents of a saved one.
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        doc.Serialize(ar);
        // Close moves what the archive still buffers into the memory file; the length taken after
        // the block would otherwise be too short.
        ar.Close();
    }
    std::vector<BYTE> data(mem.GetLength());
    mem.SeekToBegin();
    mem.Read(data.data(), (UINT)data.size());
    return data;
}

// A compound file with the given streams.
void WriteCompoundFile(LPCSTR path, const std::vector<std::pair<const char*, std::vector<BYTE>>>& streams)
{
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH);
    IStorage* pStorage = NULL;
    // The storage is opened for exclusive use, so it must be released before ReadAll or a document
    // opens the same path.
    REQUIRE(StgCreateDocfile(wide, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &pStorage) == S_OK);
    for (const auto& s : streams) {
        WCHAR name[64];
        MultiByteToWideChar(CP_ACP, 0, s.first, -1, name, 64);
        IStream* pStream = NULL;
        // A stream inside a storage has to be opened with exclusive sharing; other share modes are
        // refused by CreateStream.
        REQUIRE(pStorage->CreateStream(name, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &pStream) == S_OK);
        ULONG n = 0;
        pStream->Write(s.second.data(), (ULONG)s.second.size(), &n);
        pStream->Release();
    }
    pStorage->Commit(STGC_DEFAULT);
    pStorage->Release();
}

} // namespace

TEST_CASE("A document saved and reopened keeps its data, path and title", "[document]")
{
    TempFolder folder;
    CString path = folder.File("notes.zvm");
    CNoteDoc doc;
    doc.m_name = "Harbour";
    doc.m_number = -77;
    doc.SetModifiedFlag();
    REQUIRE(doc.OnSaveDocument(path));
    CHECK_FALSE(doc.IsModified());
    CHECK(folder.Files() == std::vector<CString>{ "notes.zvm" }); // no temporary file left

    CNoteDoc reopened;
    // Stale data put in before the open shows that loading replaces it. The counter checked below
    // must then be 1: cleared once before reading, and not again after success.
    reopened.m_name = "stale";
    REQUIRE(reopened.OnOpenDocument(path));
    CHECK(reopened.m_name == "Harbour");
    CHECK(reopened.m_number == -77);
    CHECK(reopened.m_nDeleteContents == 1);
    CHECK_FALSE(reopened.IsModified());

    // The path is set here by hand, as the framework would do after an open; the title then
    // becomes the file name without its folder.
    reopened.SetPathName(path);
    CHECK(reopened.GetPathName() == path);
    CHECK(reopened.GetTitle() == "notes.zvm");
}

// A note document whose temporary save file already holds bytes when it is handed out.
class CNoteDocOnFilledFile : public CNoteDoc
{
public:
    CFile* GetFile(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) override
    {
        CFile* pFile = CNoteDoc::GetFile(lpszFileName, nOpenFlags, pError);
        // Only opens that create a file get the junk. An open for reading passes through
        // untouched, or it would damage the file being read.
        if (pFile != NULL && (nOpenFlags & CFile::modeCreate)) {
            // The note's own fields take 9 bytes: one for the length, four for "Quay" and four for
            // the number. Of 5000 junk bytes a long tail would remain if the save did not cut the
            // file.
            std::vector<BYTE> junk(5000, 0xEE);
            pFile->Write(junk.data(), (UINT)junk.size());
            // Back to the start, so that the document is written over the junk and not behind it.
            pFile->SeekToBegin();
        }
        return pFile;
    }
};

TEST_CASE("A save writes only the document, whatever its temporary file held", "[document]")
{
    TempFolder folder;
    CString path = folder.File("filled.zvm");
    CNoteDocOnFilledFile doc;
    doc.m_name = "Quay";
    doc.m_number = 12;
    REQUIRE(doc.OnSaveDocument(path));
    // Comparing whole vectors checks the length too, which is where leftover junk would show.
    CHECK(ReadAll(path) == Archived(doc));
}

TEST_CASE("A failed save leaves the previous file as it was and is reported", "[document]")
{
    TempFolder folder;
    CString path = folder.File("plan.zvm");
    CNoteDoc doc;
    doc.m_name = "first";
    REQUIRE(doc.OnSaveDocument(path));
    // Taken before the second save, as the reference for the file that the failed save must not
    // alter.
    std::vector<BYTE> before = ReadAll(path);

    doc.m_name = "second, much longer than the first so that a partial write would show";
    doc.m_bFailWhileStoring = TRUE;
    doc.SetModifiedFlag();
    CPromptScript script;
    script.AnswerMessageBox(IDOK);
    CHECK_FALSE(doc.OnSaveDocument(path));
    CHECK(script.GetErrors().empty());
    REQUIRE(script.GetShown().size() == 1);
    // "disk" is the name given to the exception thrown in Serialize, so finding it ties the
    // message to that failure.
    CHECK(script.GetShown()[0].strText.Find("disk") >= 0);
    // The flag has to survive a failed save, since the change exists only in memory.
    CHECK(doc.IsModified());
    CHECK(ReadAll(path) == before);
    CHECK(folder.Files() == std::vector<CString>{ "plan.zvm" });
}

TEST_CASE("Saving into a missing folder fails without touching anything", "[document]")
{
    TempFolder folder;
    CNoteDoc doc;
    CPromptScript script;
    script.AnswerMessageBox(IDOK);
    // The subfolder does not exist and the save is not to create it. The empty listing afterwards
    // also rules out a temporary file left in the parent.
    CHECK_FALSE(doc.OnSaveDocument(folder.File("nowhere\\plan.zvm")));
    CHECK(script.GetShown().size() == 1);
    CHECK(folder.Files().empty());
}

TEST_CASE("A save over a file that cannot be replaced is refused and reported, the file unchanged", "[document]")
{
    TempFolder folder;
    CString path = folder.File("kept.zvm");
    CNoteDoc doc;
    doc.m_name = "first";
    REQUIRE(doc.OnSaveDocument(path));
    std::vector<BYTE> before = ReadAll(path);
    doc.m_name = "second";
    doc.SetModifiedFlag();

    // hold runs when its section starts and returns a second function that lifts the obstacle. The
    // undo has to run before the last save, which is expected to succeed.
    struct Case {
        const char* what;
        std::function<std::function<void()>()> hold; // makes the file irreplaceable; gives the undo
        const char* cause;                           // in the message, after the file's name
    };
    std::vector<Case> cases = {
        { "read-only",
          [&] {
              SetFileAttributesA(path, FILE_ATTRIBUTE_READONLY);
              return [&] { SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL); };
          },
          "Access to " },
        { "open elsewhere",
          [&] {
              // The reader must stay open after this function returns, so the undo shares its
              // ownership. A shared pointer also makes the lambda copyable, which std::function
              // demands.
              auto reader = std::make_shared<CFile>(path, CFile::modeRead | CFile::shareDenyWrite);
              return [reader] { reader->Close(); };
          },
          " is in use by another program" },
    };
    for (const Case& c : cases) {
        // Catch2 runs the test case again from the top for each section, so both cases start with
        // a new folder, a fresh first save and an unchanged document.
        SECTION(c.what)
        {
            std::function<void()> undo = c.hold();
            CPromptScript script;
            script.AnswerMessageBox(IDOK);
            CHECK_FALSE(doc.OnSaveDocument(path));
            REQUIRE(script.GetShown().size() == 1);
            // The user's file and the cause, never the temporary file.
            CHECK(script.GetShown()[0].strText.Find(CString(path)) >= 0);
            CHECK(script.GetShown()[0].strText.Find(c.cause) >= 0);
            CHECK(script.GetShown()[0].strText.Find("ZVS") < 0);
            CHECK(doc.IsModified());
            undo();
            CHECK(ReadAll(path) == before);
            CHECK(folder.Files() == std::vector<CString>{ "kept.zvm" });
            // With the obstacle gone the same document saves normally, so the refusal has left
            // nothing behind that blocks a later attempt.
            REQUIRE(doc.OnSaveDocument(path));
            CHECK(ReadAll(path) == Archived(doc));
        }
    }
}

TEST_CASE("A save into a full or a read-only folder leaves the old map and names the map and the cause", "[document]")
{
    for (const RefusingFolder& c : kRefusingFolders) {
        DYNAMIC_SECTION(c.what)
        {
            // The folder has 64 KB of its own, so it can be filled without touching the disk the
            // other tests use.
            MountedFolder folder("docsave", 64 * 1024);
            if (!folder.Made()) {
                // Mounting needs rights that an ordinary run lacks. The case then ends with a
                // warning, not a failure, and the loop goes on.
                WARN("no tmpfs could be mounted (not root): case passed over");
                continue;
            }
            const std::string path = folder.File("plan.zvm");
            CNoteDoc doc;
            doc.m_name = "small";
            REQUIRE(doc.OnSaveDocument(path.c_str()));
            const std::vector<BYTE> before = ReadAll(path.c_str());
            // Only after the first save, which still has to write the old map into the folder.
            if (c.readOnly)
                REQUIRE(folder.MakeReadOnly());
            doc.m_name = CString('x', 200000); // more than the folder holds
            doc.SetModifiedFlag();
            CPromptScript script;
            script.AnswerMessageBox(IDOK);
            CHECK_FALSE(doc.OnSaveDocument(path.c_str()));
            REQUIRE(script.GetShown().size() == 1);
            const CString text = script.GetShown()[0].strText;
            INFO((LPCSTR)text);
            // The cause and the path are joined before the search, so the message must have them
            // side by side, the cause first.
            CHECK(text.Find(CString(c.cause) + path.c_str()) >= 0);
            CHECK(text.Find("ZVS") < 0);
            CHECK(doc.IsModified());
            CHECK(ReadAll(path.c_str()) == before);
            CHECK(folder.Listing() == "plan.zvm ");
        }
    }
}

namespace {

// The process's open file descriptors, and how many of them are of deleted files.
struct OpenFiles
{
    int nOpen = 0;
    int nDeleted = 0;
    // The descriptor that opendir itself holds is counted as well. It appears in both snapshots,
    // so comparing two counts stays exact.
    OpenFiles()
    {
        DIR* dir = opendir("/proc/self/fd");
        REQUIRE(dir != NULL);
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            ++nOpen;
            // readlinkat adds no terminating zero. The zeroed buffer and the length of one less
            // than its size keep the text terminated for strstr.
            char link[4096] = {};
            // Linux appends " (deleted)" to the link of a descriptor whose file has been unlinked,
            // as happens to a replaced file that is still held open.
            if (readlinkat(dirfd(dir), entry->d_name, link, sizeof link - 1) > 0 && std::strstr(link, " (deleted)"))
                ++nDeleted;
        }
        closedir(dir);
    }
};

} // namespace

TEST_CASE("Saves over one file, many in a row, leave no file open once their document is gone", "[document]")
{
    TempFolder folder;
    CString path = folder.File("often.zvm");
    {
        // Two saves before the first snapshot, one creating the file and one replacing it, so that
        // whatever the process opens once and keeps is already in the count.
        CNoteDoc first;
        REQUIRE(first.OnSaveDocument(path));
        REQUIRE(first.OnSaveDocument(path));
    }
    OpenFiles before;
    {
        // The block ends the document's life before the second snapshot; files it holds while
        // alive are not at issue.
        CNoteDoc doc;
        for (int i = 0; i < 40; ++i) {
            doc.m_number = i;
            REQUIRE(doc.OnSaveDocument(path));
        }
    }
    OpenFiles after;
    CHECK(after.nOpen == before.nOpen);
    CHECK(after.nDeleted == 0);
    CNoteDoc reopened;
    REQUIRE(reopened.OnOpenDocument(path));
    // The loop counts from 0 to 39, so the file must hold the number of the last save.
    CHECK(reopened.m_number == 39);
    CHECK(folder.Files() == std::vector<CString>{ "often.zvm" });
}

TEST_CASE("Files that cannot be read leave an empty document and are reported", "[document]")
{
    TempFolder folder;
    CNoteDoc good;
    good.m_name = "Delta";
    good.m_number = 5;
    std::vector<BYTE> archive = Archived(good);

    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        bool bCreate;
    };
    // Three bytes less leaves one byte of the final item count. Name and number are still
    // complete, so the load fails only after both could be read.
    std::vector<BYTE> cut(archive.begin(), archive.end() - 3);
    std::vector<BYTE> items = archive;
    // The count is the last DWORD, low byte first, so a 1 four bytes from the end turns the count
    // 0 into 1.
    items[items.size() - 4] = 1; // one embedded item
    std::vector<Case> cases = {
        { "missing file", {}, false },
        { "cut short", cut, true },
        { "embedded items", items, true },
    };
    for (const Case& c : cases) {
        SECTION(c.what)
        {
            CString path = folder.File("bad.zvm");
            if (c.bCreate)
                WriteAll(path, c.bytes);
            CNoteDoc doc;
            doc.m_name = "old";
            CPromptScript script;
            script.AnswerMessageBox(IDOK);
            CHECK_FALSE(doc.OnOpenDocument(path));
            CHECK(script.GetShown().size() == 1);
            // A missing file fails before anything is cleared, so "old" stays. In the other two
            // cases the file opens and the document must end up empty, even though the name in the
            // bytes is readable.
            CHECK(doc.m_name.IsEmpty() == c.bCreate);
        }
    }
}

TEST_CASE("A compound file is read from its Contents stream when compound files are enabled", "[document][ole]")
{
    TempFolder folder;
    CNoteDoc source;
    source.m_name = "Stored";
    source.m_number = 1234;
    CString path = folder.File("old.zvm");
    // The second stream, placed first, shows that Contents is found by its name and not by its
    // position.
    WriteCompoundFile(path, { { "Other", { 1, 2, 3 } }, { "Contents", Archived(source) } });
    REQUIRE(COleDocument::IsCompoundFile(path));

    CNoteDoc doc;
    // Compound mode is off unless asked for and has to be switched on before the open.
    doc.EnableCompoundFile();
    REQUIRE(doc.OnOpenDocument(path));
    CHECK(doc.m_name == "Stored");
    CHECK(doc.m_number == 1234);

    // A plain file still opens in compound mode.
    CString plain = folder.File("plain.zvm");
    WriteAll(plain, Archived(source));
    CNoteDoc plainDoc;
    plainDoc.EnableCompoundFile();
    REQUIRE(plainDoc.OnOpenDocument(plain));
    CHECK(plainDoc.m_number == 1234);

    // Without compound mode the storage is read as an archive, which it is not.
    CNoteDoc notCompound;
    CPromptScript script;
    script.AnswerMessageBox(IDOK);
    CHECK_FALSE(notCompound.OnOpenDocument(path));
    CHECK(script.GetShown().size() == 1);
}

TEST_CASE("Damaged compound files are refused cleanly", "[document][ole]")
{
    TempFolder folder;
    CNoteDoc source;
    source.m_name = "Stored";
    CString good = folder.File("good.zvm");
    std::vector<BYTE> big(20000, 0x41); // a stream beyond the small-stream limit
    WriteCompoundFile(good, { { "Contents", Archived(source) }, { "Big", big } });
    std::vector<BYTE> bytes = ReadAll(good);
    // Guarantees the header and at least one 512-byte sector behind it, so the fixed offsets used
    // below lie inside the data.
    REQUIRE(bytes.size() > 1024);

    CString noContents = folder.File("nocontents.zvm");
    WriteCompoundFile(noContents, { { "Something", { 9, 9 } } });

    struct Damage {
        const char* what;
        std::function<void(std::vector<BYTE>&)> apply;
    };
    // The changes work on a copy, in place. The table pattern starts 0, 37, 74 at byte 512. The
    // directory pattern starts 7, 20, 33 at byte 1024 and runs to the end of the file, so it
    // overwrites stream data as well.
    std::vector<Damage> damages = {
        { "cut after the header", [](std::vector<BYTE>& b) { b.resize(512); } },
        { "cut in the middle", [](std::vector<BYTE>& b) { b.resize(b.size() / 2); } },
        { "sector shift out of range", [](std::vector<BYTE>& b) { b[30] = 0x40; } },
        { "directory sector out of range", [](std::vector<BYTE>& b) { b[48] = b[49] = b[50] = 0x7F; } },
        { "allocation table garbled", [](std::vector<BYTE>& b) {
              for (size_t i = 512; i < 1024 && i < b.size(); ++i) b[i] = (BYTE)(i * 37);
          } },
        { "directory garbled", [](std::vector<BYTE>& b) {
              for (size_t i = 1024; i < b.size(); ++i) b[i] = (BYTE)(i * 13 + 7);
          } },
    };
    for (const Damage& d : damages) {
        SECTION(d.what)
        {
            std::vector<BYTE> damaged = bytes;
            d.apply(damaged);
            CString path = folder.File("damaged.zvm");
            WriteAll(path, damaged);
            CNoteDoc doc;
            doc.EnableCompoundFile();
            CPromptScript script;
            // One more answer than expected, so that a second message box would be answered and
            // then caught by the count.
            for (int i = 0; i < 2; ++i)
                script.AnswerMessageBox(IDOK);
            BOOL bOpened = doc.OnOpenDocument(path);
            // Some damage may miss what the document needs, so either outcome is accepted: opened
            // without a box, or refused with exactly one. A document that opens must still hold
            // the right name.
            CHECK((bOpened ? 0u : 1u) == script.GetShown().size());
            if (bOpened)
                CHECK(doc.m_name == "Stored");
        }
    }
    SECTION("no Contents stream")
    {
        CNoteDoc doc;
        doc.EnableCompoundFile();
        CPromptScript script;
        script.AnswerMessageBox(IDOK);
        CHECK_FALSE(doc.OnOpenDocument(noContents));
        CHECK(script.GetShown().size() == 1);
    }
}

namespace {

// Copies the bytes because the offset need not be aligned for a DWORD. The caller must keep at + 4
// within the vector.
DWORD Dword(const std::vector<BYTE>& b, size_t at)
{
    DWORD v;
    memcpy(&v, &b[at], 4);
    return v;
}

void PutDword(std::vector<BYTE>& b, size_t at, DWORD v) { memcpy(&b[at], &v, 4); }

// The directory entry of the stream of that name.
size_t EntryOf(const std::vector<BYTE>& b, const char* name)
{
    // Directory names are stored as two-byte characters, low byte first, so "C" is searched for as
    // 43 00.
    std::vector<BYTE> wide;
    for (const char* p = name; *p; ++p)
        wide.insert(wide.end(), { (BYTE)*p, 0 });
    // The name stands at the start of its directory entry, so the offset of the match is the
    // offset of the entry, and the field offsets used by the callers count from it.
    auto at = std::search(b.begin(), b.end(), wide.begin(), wide.end());
    REQUIRE(at != b.end());
    return (size_t)(at - b.begin());
}

// The offset of the allocation table entry of a sector (the table's first sector only).
size_t FatEntry(const std::vector<BYTE>& b, DWORD sector) { return (Dword(b, 0x4C) + 1) * 512 + sector * 4; }

} // namespace

TEST_CASE("A compound file whose chains loop or whose sizes pass the file is refused at once", "[document][ole]")
{
    TempFolder folder;
    CNoteDoc source;
    // Streams under 4096 bytes live in the small-stream area with a table of their own. At 30000
    // characters Contents is chained through the main table, which FatEntry addresses.
    source.m_name = CString('n', 30000); // the Contents stream in whole sectors
    CString good = folder.File("good.zvm");
    WriteCompoundFile(good, { { "Contents", Archived(source) }, { "Small", { 1, 2, 3 } } });
    const std::vector<BYTE> bytes = ReadAll(good);
    const size_t contents = EntryOf(bytes, "Contents"), shortEntry = EntryOf(bytes, "Small");
    // In a directory entry 0x74 holds the first sector, 0x78 the size, and 0x44 and 0x48 the two
    // sibling links.
    const DWORD first = Dword(bytes, contents + 0x74);
    struct Damage {
        const char* what;
        std::function<void(std::vector<BYTE>&)> apply;
    };
    const Damage damages[] = {
        { "Contents claims 2 GB", [&](std::vector<BYTE>& b) { PutDword(b, contents + 0x78, 0x7FFFFFF0); } },
        { "Contents' chain loops back to its start, its size 1 GB", [&](std::vector<BYTE>& b) {
              // Takes the stream's second sector to be the one after its first and links it back.
              // With the size set to 0x3FFFFFF0, a reader guided by size alone would go round for
              // about two million sectors.
              PutDword(b, FatEntry(b, first + 1), first);
              PutDword(b, contents + 0x78, 0x3FFFFFF0);
          } },
        { "Contents' chain loops on its first sector", [&](std::vector<BYTE>& b) { PutDword(b, FatEntry(b, first), first); } },
        { "Contents' chain leaves the file", [&](std::vector<BYTE>& b) { PutDword(b, FatEntry(b, first), 0x00FFFFFF); } },
        { "the directory tree loops", [&](std::vector<BYTE>& b) {
              // Both siblings become entry 0, the root, so a walk through the tree comes back to
              // where it started.
              PutDword(b, shortEntry + 0x44, 0);
              PutDword(b, shortEntry + 0x48, 0);
          } },
        { "a small stream claims 3,000 bytes", [&](std::vector<BYTE>& b) { PutDword(b, shortEntry + 0x78, 3000); } },
        { "2 billion allocation table sectors", [&](std::vector<BYTE>& b) { PutDword(b, 0x2C, 0x7FFFFFFF); } },
    };
    // The cases share one run without sections; the damaged file is written anew in each round,
    // and INFO names the case when a check fails.
    for (const Damage& d : damages) {
        INFO(d.what);
        std::vector<BYTE> damaged = bytes;
        d.apply(damaged);
        CString path = folder.File("damaged.zvm");
        WriteAll(path, damaged);
        CNoteDoc doc;
        doc.EnableCompoundFile();
        CPromptScript script;
        script.AnswerMessageBox(IDOK);
        const DWORD start = GetTickCount();
        CHECK_FALSE(doc.OnOpenDocument(path));
        // The unsigned difference stays right when the tick counter wraps. The limit catches a
        // reader that does give up, but only after following the false size.
        CHECK(GetTickCount() - start < 2000);
        CHECK(script.GetShown().size() == 1);
    }
    // The sound file still opens.
    CNoteDoc doc;
    doc.EnableCompoundFile();
    REQUIRE(doc.OnOpenDocument(good));
    CHECK(doc.m_name.GetLength() == 30000);
}

TEST_CASE("The embedded item count is written as a zero DWORD", "[document][ole]")
{
    CNoteDoc doc;
    std::vector<BYTE> bytes = Archived(doc);
    REQUIRE(bytes.size() >= 4);
    // An empty note has no items, so the last four bytes are the count itself, written even when
    // it is zero.
    CHECK(std::vector<BYTE>(bytes.end() - 4, bytes.end()) == std::vector<BYTE>{ 0, 0, 0, 0 });
}
