// The worksheet import-filter loader: each failing step of loading a filter library, test and
// read requests, sheet records, the workbook queries of the engine's own import library and
// the loader's reports.
#include <catch2/catch.hpp>

#include "StartedLibrary.h"

#include "worksheet/WksBuiltInFilters.h"
#include "worksheet/WksImportLoader.h"

#include <cstring>

namespace {

// Holds its own copy of a record's flags and name, so the tests can look at them after Read has
// returned.
struct Sheet {
    uint8_t flags;
    std::string name;
};

// Callback for Read: data is the vector given to Read, to which sheets are added in file order.
// Returning 1 lets the reading go on to the next record.
int WINAPI CollectSheets(const void* record, void* data)
{
    const WsiSheetRecord* r = (const WsiSheetRecord*)record;
    // Other kinds of record also pass through here and must not be read as sheets.
    if (r->type == WSI_RECORD_SHEET)
        ((std::vector<Sheet>*)data)->push_back({ r->flags, r->name });
    return 1;
}

} // namespace

TEST_CASE("Loading a filter library: each failing step is reported and the library released", "[loader]")
{
    StartedLibrary lib;
    REQUIRE(lib.result != 0);
    // This file exists but is no library, which separates "found but not loadable" (12904) from
    // "not found" (12903).
    std::string garbage = ProgramFolder() + "wsigarbage.dll";
    WriteFileBytes(garbage, "no library");
    CWksImportSystem system;
    REQUIRE(system.IsOpen());
    // Each case stops the loader at a later or different step and expects that step's message. A
    // name with a folder part, "..\\wsitest.dll", gets the same 12903 as a file that does not
    // exist. Message 0 marks the case that loads.
    const struct {
        const char* library;
        const char* fail;
        WORD message;
    } cases[] = {
        { "wsigarbage.dll", "", 12904 },   { "wsinoinfo.dll", "", 12905 },     { "wsitest.dll", "info", 12906 },
        { "wsitest.dll", "start", 12907 }, { "..\\wsitest.dll", "", 12903 }, { "nowhere.dll", "", 12903 },
        { "wsitest.dll", "", 0 },
    };
    for (const auto& c : cases) {
        INFO(c.library << " " << c.fail);
        MessageLog::Get().Clear();
        // The same test library serves three cases, told apart by this variable alone. NULL
        // removes it, so a failure asked for in one case does not carry over to the next.
        SetEnvironmentVariableA("WSITEST_FAIL", c.fail[0] ? c.fail : NULL);
        // Declared inside the loop, so each case starts with a closed module and a fresh function
        // block.
        CWksModule module;
        WsiFunctionBlock block;
        WSIINSTANCE filter = LoadImportFilter(system.GetContext(), c.library, module, &block);
        if (c.message) {
            CHECK(filter == nullptr);
            CHECK_FALSE(module.IsOpen());
            CHECK(MessageLog::Get().Ids() == std::vector<WORD>{ c.message });
            REQUIRE(MessageLog::Get().queries.size() == 1);
            CHECK(MessageLog::Get().queries[0].reserved0 == 50);
            CHECK(MessageLog::Get().queries[0].reserved1 == 8);
        } else {
            CHECK(filter != nullptr);
            CHECK(module.IsOpen());
            CHECK(MessageLog::Get().shown.empty());
            // A loaded filter belongs to the caller, who must stop it. The function lies in the
            // filter library, so it has to be called while the module is still open.
            block.stop(filter);
        }
    }
    SetEnvironmentVariableA("WSITEST_FAIL", NULL);
    DeleteFileA(garbage.c_str());
}

TEST_CASE("Test and read requests through a filter: answers, sheet records, stopping after one", "[loader]")
{
    // The entry registers wsitest.dll for the extension wst. As the only added filter it gets the
    // first filter format number, used below.
    StartedLibrary lib({ "Test Sheets=wst;wsitest.dll:" });
    REQUIRE(lib.result != 0);
    int test = WKS_FORMAT_FIRST_FILTER;
    std::string two = WriteScratch("loader_two.wst", "WSITEST\r\nsheet First\r\nsheet Second\r\n");
    std::string other = WriteScratch("loader_other.wst", "hello\r\n");
    std::string missing = ScratchPath("loader_missing.wst");
    // A file left by an earlier run would turn the expected read error into another answer.
    DeleteFileA(missing.c_str());
    // Declared before the filter that is built on it, so it is destroyed after that filter.
    CWksImportSystem system;
    CWksImportFilter filter(test, system);
    REQUIRE(filter.IsLoaded());
    CHECK(std::string(filter.GetInfo().importLibrary) == "wsitest.dll");
    CHECK(filter.Test(two.c_str()) == WSI_ANSWER_YES);
    CHECK(filter.Test(other.c_str()) == WSI_ANSWER_NO);
    CHECK(filter.Test(missing.c_str()) == WSI_ANSWER_READ_ERROR);

    std::vector<Sheet> sheets;
    CHECK(filter.Read(two.c_str(), "", CollectSheets, &sheets) == 1);
    REQUIRE(sheets.size() == 2);
    CHECK(sheets[0].name == "First");
    CHECK(sheets[1].name == "Second");
    // Already the first record says that the workbook has several sheets, before the second one
    // has been delivered.
    CHECK(sheets[0].flags == WSI_SHEET_SEVERAL);
    // Both options end the reading after the first sheet, yet Read still returns 1. The flag
    // remains set, so one record is enough to tell whether a choice of sheets is needed.
    for (const char* stop : { "PickSheetAndStop=1", "CountSheetsAndStop=1" }) {
        // The callback only appends, so sheets from the previous read would spoil the count.
        sheets.clear();
        CHECK(filter.Read(two.c_str(), stop, CollectSheets, &sheets) == 1);
        REQUIRE(sheets.size() == 1);
        CHECK(sheets[0].name == "First");
        CHECK((sheets[0].flags & WSI_SHEET_SEVERAL) != 0);
    }
    CHECK(MessageLog::Get().shown.empty());
    DeleteFileA(two.c_str());
    DeleteFileA(other.c_str());
}

TEST_CASE("The engine's own import library needs no file: it tests and queries workbooks itself", "[loader]")
{
    StartedLibrary lib;
    REQUIRE(lib.result != 0);
    const WksFunctionTable& e = *WksLibrary().engine;
    // The engine writes the workbook that it is then asked to test, so no sample file is needed.
    HWND sheet = CreateWindowExA(0, WKS_GRID_CLASS, "", WKS_GRID_STYLE_BITS, 0, 0, 100, 100, NULL, NULL,
                                 GetModuleHandleA(NULL), NULL);
    REQUIRE(sheet);
    double v = 4;
    REQUIRE(e.setContent(sheet, 0, 0, &v, WKS_NUMBER));
    std::string xls = ScratchPath("loader_book.xls");
    WksWriteRequest* write = new WksWriteRequest();
    write->endRow = 1;
    write->endColumn = 1;
    write->path = xls.c_str();
    write->format = WKS_FORMAT_WORKBOOK;
    REQUIRE(e.writeFile(sheet, write));
    delete write;
    DestroyWindow(sheet);

    CWksImportSystem system;
    CWksImportFilter book(WKS_FORMAT_WORKBOOK, system);
    REQUIRE(book.IsLoaded());
    CHECK(book.Test(xls.c_str()) == WSI_ANSWER_YES);
    std::vector<Sheet> sheets;
    CHECK(book.Read(xls.c_str(), "CountSheetsAndStop=1", CollectSheets, &sheets) == 1);
    REQUIRE(sheets.size() == 1);
    // With one sheet the flag for several is absent, in contrast to the two-sheet file of the test
    // above.
    CHECK(sheets[0].flags == 0);
    CHECK_FALSE(sheets[0].name.empty());

    // Built-in tests look at the file's first bytes.
    std::string lotus = WriteScratch("loader_sheet.wk1", std::string("\0\0\2\0\6\4\1\0\0\0", 10));
    // The lengths are given because the bytes contain zeros, at which a plain literal would end.
    // This file is 12 + 21 = 33 bytes long.
    std::string dbf = WriteScratch("loader_table.dbf", std::string("\3\x7d\1\1\0\0\0\0\x21\0\1\0", 12) +
                                                        std::string(21, '\0'));
    const struct {
        int format;
        // Refers to the path strings above without copying them, so they must outlive the table.
        const std::string& path;
        int answer;
    } tests[] = {
        { WKS_FORMAT_LOTUS, lotus, WSI_ANSWER_YES },     { WKS_FORMAT_LOTUS, xls, WSI_ANSWER_NO },
        { WKS_FORMAT_DBASE, dbf, WSI_ANSWER_YES },       { WKS_FORMAT_DBASE, lotus, WSI_ANSWER_NO },
        { WKS_FORMAT_TEXT, xls, WSI_ANSWER_NO },         { WKS_FORMAT_WORKBOOK, dbf, WSI_ANSWER_NO },
    };
    // Files are also offered to formats they do not have, so a test that always said yes would
    // fail here.
    for (const auto& t : tests) {
        INFO(t.path << " as " << t.format);
        CHECK(TestBuiltInFormat(t.format, t.path.c_str()) == t.answer);
    }
    CHECK(MessageLog::Get().shown.empty());
    for (const auto& p : { xls, lotus, dbf })
        DeleteFileA(p.c_str());
}

TEST_CASE("Loader reports ask first: shown with answer 1, silent with 2, cancelled with 3", "[loader]")
{
    StartedLibrary lib;
    REQUIRE(lib.result != 0);
    CWksImportSystem system;
    // Answer 1 shows the report, and the result then differs with the level: TRUE for 0x0002,
    // FALSE for 0x8001. Answers 2 and 3 show nothing and return TRUE and FALSE at the same level.
    const struct {
        int answer;
        WORD level;
        BOOL result;
        size_t shown;
    } cases[] = { { 1, 0x0002, TRUE, 1 }, { 1, 0x8001, FALSE, 1 }, { 2, 0x0002, TRUE, 0 }, { 3, 0x0002, FALSE, 0 } };
    for (const auto& c : cases) {
        MessageLog::Get().Clear();
        MessageLog::Get().answer = c.answer;
        CHECK(ReportLoaderError(system.GetContext(), WKS_LOADER_NO_INFO, "x.dll", c.level) == c.result);
        REQUIRE(MessageLog::Get().queries.size() == 1);
        // The question carries the bare level; only the message shown afterwards has 0x4000 added,
        // so 0x0002 becomes 0x4002.
        CHECK(MessageLog::Get().queries[0].style == c.level);
        CHECK(MessageLog::Get().queries[0].id == WKS_LOADER_NO_INFO);
        REQUIRE(MessageLog::Get().shown.size() == c.shown);
        if (c.shown) {
            CHECK(MessageLog::Get().shown[0].style == (c.level | 0x4000));
            CHECK(MessageLog::Get().shown[0].text == "The worksheet filter library x.dll has no WSI_INFO entry");
        }
    }
}
