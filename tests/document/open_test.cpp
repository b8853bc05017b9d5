/*
 * Opens temporary files through OnOpenDocument and checks which reading path is taken and what is
 * reported on failure. ProbeDoc replaces the map reader: it notes the document's state during the
 * call and collects the archive's bytes for comparison. TempFile makes the input, either plain
 * bytes or a compound file. The last test uses a plain CPlotDoc, so there the real map reader
 * meets the truncated data.
 */
#include "document/AttribTables.h"
#include "DocFixture.h"
#include "DocTestSupport.h"
#include <catch2/catch.hpp>
#include <objbase.h>
#include <string>
#include <vector>

namespace {

// Notes what the map file reader got instead of reading the map file.
class ProbeDoc : public CPlotDoc
{
public:
    void Serialize(CArchive& ar) override
    {
        m_bLoading = ar.IsLoading();
        // The load context exists only while the file is being opened, so it has to be looked at
        // here; the tests find it NULL again afterwards.
        m_bHadContext = m_pLoadContext != NULL;
        if (m_pLoadContext)
            m_contextPath = (LPCSTR)m_pLoadContext->m_strPath;
        m_bCompoundDuringLoad = IsCompoundFileEnabled();
        BYTE b;
        // CArchive::Read returns a short count at the end instead of throwing, which ends this
        // loop normally.
        while (ar.Read(&b, 1) == 1)
            m_bytes.push_back(b);
        m_nCalls++;
    }
    int m_nCalls = 0;
    BOOL m_bLoading = FALSE;
    BOOL m_bHadContext = FALSE;
    BOOL m_bCompoundDuringLoad = FALSE;
    std::string m_contextPath;
    Bytes m_bytes;
};

// A file in the temporary folder, removed at the end.
class TempFile
{
public:
    // With 0 as its number argument, GetTempFileNameA also creates the file, so the path exists
    // and is empty before the first write.
    TempFile()
    {
        char dir[MAX_PATH];
        GetTempPathA(sizeof dir, dir);
        GetTempFileNameA(dir, "zvm", 0, m_path);
    }
    // The tests declare the file before the document, so the document is destroyed first. If the
    // file is already gone the call simply fails, as after the missing-file section.
    ~TempFile() { DeleteFileA(m_path); }
    const char* Path() const { return m_path; }
    void Write(const Bytes& bytes) const
    {
        // CREATE_ALWAYS empties an existing file, so writing fewer bytes than before leaves no old
        // tail behind.
        HANDLE h = CreateFileA(m_path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        DWORD n = 0;
        if (!bytes.empty())
            WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, NULL);
        CloseHandle(h);
    }
    Bytes Read() const
    {
        Bytes bytes;
        HANDLE h = CreateFileA(m_path, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        BYTE buffer[4096];
        DWORD n;
        // At the end of the file ReadFile succeeds with n = 0, so both conditions are needed.
        while (ReadFile(h, buffer, sizeof buffer, &n, NULL) && n > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        CloseHandle(h);
        return bytes;
    }
    // A compound file whose "Contents" stream holds the bytes.
    void WriteCompound(const Bytes& contents) const
    {
        WCHAR wide[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, m_path, -1, wide, MAX_PATH);
        IStorage* storage = NULL;
        // STGM_CREATE lets the storage replace the empty file that the constructor left at this
        // path.
        REQUIRE(SUCCEEDED(StgCreateDocfile(wide, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage)));
        static const WCHAR kContents[] = {'C', 'o', 'n', 't', 'e', 'n', 't', 's', 0};
        IStream* stream = NULL;
        REQUIRE(SUCCEEDED(
            storage->CreateStream(kContents, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream)));
        ULONG n = 0;
        stream->Write(contents.data(), (ULONG)contents.size(), &n);
        // The stream goes before its storage, and the storage's release closes the file. It was
        // opened exclusively, so the document could not open it before then.
        stream->Release();
        storage->Commit(STGC_DEFAULT);
        storage->Release();
    }

private:
    char m_path[MAX_PATH];
};

// Begins with the map magic, which is enough to choose the archive path, but holds too little for
// a real map to load.
Bytes ArchiveBytes()
{
    return {0x92, 0x29, 0x06, 0x01, 0x00, 0x00, 4, 2, 0, 37};
}

} // namespace

TEST_CASE("A file starting with the map magic is read as an archive")
{
    // Declared first, so the settings are in place before the document is built and outlive it.
    DocFixture settings;
    TempFile file;
    file.Write(ArchiveBytes());
    ProbeDoc doc;
    CHECK(doc.OnOpenDocument(file.Path()));
    CHECK(doc.m_nCalls == 1);
    CHECK(doc.m_bLoading);
    CHECK(doc.m_bHadContext);
    CHECK(doc.m_contextPath == file.Path());
    CHECK_FALSE(doc.m_bCompoundDuringLoad);
    // The comparison includes the magic, so testing for it must not use up bytes that the map
    // reader expects.
    CHECK(doc.m_bytes == ArchiveBytes());
    CHECK(doc.m_pLoadContext == NULL);
}

TEST_CASE("A compound file is read from its Contents stream")
{
    DocFixture settings;
    TempFile file;
    file.WriteCompound(ArchiveBytes());
    ProbeDoc doc;
    CHECK(doc.OnOpenDocument(file.Path()));
    CHECK(doc.m_nCalls == 1);
    CHECK(doc.m_bCompoundDuringLoad);
    CHECK(doc.m_bHadContext);
    CHECK(doc.m_bytes == ArchiveBytes());
    // Compound mode is on only during the load; a document left in that mode would fail here.
    CHECK_FALSE(doc.IsCompoundFileEnabled());
    CHECK(doc.m_pLoadContext == NULL);
}

TEST_CASE("Files that cannot be read as maps fail cleanly")
{
    DocFixture settings;
    ReportCapture reports;
    TempFile file;
    ProbeDoc doc;
    // Catch runs the test case anew for each section, with fresh objects. The section prepares the
    // file and sets the expected text, and the shared checks below then run once for it.
    const char* expected = NULL;
    SECTION("a compound file with a damaged storage")
    {
        file.WriteCompound(ArchiveBytes());
        Bytes damaged = file.Read();
        // The first 512 bytes are the compound file's header. They stay intact so that the file is
        // still recognised as compound and fails only when its storage is opened.
        REQUIRE(damaged.size() > 512);
        for (size_t i = 512; i < damaged.size(); i++)
            damaged[i] = (BYTE)(0xA5 ^ i);
        file.Write(damaged);
        REQUIRE(COleDocument::IsCompoundFile(file.Path()));
        expected = "is not a valid";
    }
    SECTION("a compound file cut after its header")
    {
        file.WriteCompound(ArchiveBytes());
        Bytes header = file.Read();
        header.resize(512);
        file.Write(header);
        REQUIRE(COleDocument::IsCompoundFile(file.Path()));
        expected = "is not a valid";
    }
    SECTION("an earlier-version file shorter than its header")
    {
        // The parentheses make 40 bytes of 0x11. The file ends before offset 80, where the other
        // sections place the version word.
        file.Write(Bytes(40, 0x11));
        expected = "ended unexpectedly";
    }
    SECTION("an earlier-version file with a version word and nothing else")
    {
        Bytes old(92, 0);
        // This pair is accepted as a version, so the open gets further and fails on the content.
        // The pair in the next section is refused with a different message.
        old[80] = 0x27;
        old[81] = 0x10;
        file.Write(old);
        expected = "File is corrupted";
    }
    SECTION("a file with an unknown version word")
    {
        Bytes old(92, 0);
        // These are the first two bytes of the map magic, but at offset 80 they do not make the
        // file a map archive.
        old[80] = 0x92;
        old[81] = 0x29;
        file.Write(old);
        expected = "is not a valid";
    }
    SECTION("a missing file")
    {
        // The constructor created the file, so it has to be removed to be missing.
        DeleteFileA(file.Path());
        expected = "Unable to find";
    }
    doc.SetModifiedFlag(TRUE);
    CHECK_FALSE(doc.OnOpenDocument(file.Path()));
    // Each of these files is turned down before the map reader is called.
    CHECK(doc.m_nCalls == 0);
    CAPTURE(reports.Text());
    CHECK(reports.Contains(expected));
    CHECK(doc.m_pLoadContext == NULL);
}

TEST_CASE("A map archive that ends after its header fails cleanly")
{
    DocFixture settings;
    ReportCapture reports;
    TempFile file;
    file.Write(ArchiveBytes());
    CPlotDoc doc;
    CHECK_FALSE(doc.OnOpenDocument(file.Path()));
    CHECK_FALSE(reports.Text().empty());
    // The context must also be cleared when the failure comes from inside the map reader.
    CHECK(doc.m_pLoadContext == NULL);
}
