// Loading filter libraries, their failures, and the requests a filter receives.
#include "LoaderFixture.h"

#include <cstring>

namespace {

// Takes filter libraries through their life: load, fill the table of entry points, run a request,
// unload. Collect is set as the table's record callback, and the Collected object passed with the
// request receives what the filter delivers. The test filter is steered by environment variables,
// which the tests set before loading it. Further tests cover load failures, the boundary filters
// called without the loader, and the error reports.
struct Collected
{
    std::vector<int32_t> types;
    uint32_t headerWord = 0;
    std::vector<std::string> pids;
};

int Collect(ImportRecord* record, void* context)
{
    Collected& c = *(Collected*)context;
    c.types.push_back(record->type);
    // The type decides which larger record the pointer really refers to, so it is tested before
    // each cast. The range check relies on the point, curve and area codes being consecutive.
    if (record->type == ZVI_REC_HEADER)
        c.headerWord = ((ImportHeaderRecord*)record)->reserved;
    else if (record->type >= ZVI_REC_POINT && record->type <= ZVI_REC_AREA)
        c.pids.push_back(((ImportIdentified*)record)->pid);
    return 1;
}

std::string Library(const char* name)
{
    return ProgramFolder() + name;
}

bool Loaded(const char* name)
{
    // GetModuleHandleA adds no reference, so asking does not itself keep the library loaded.
    return GetModuleHandleA(name) != NULL;
}

} // namespace

TEST_CASE("A filter loads through ZVI_INFO, runs and unloads", "[zviload][load]")
{
    LoaderFixture f;
    ImportFilterTable table = {};
    ImportFilterInstance filter = LoadImportFilter(f.loader, Library("zvitest.dll").c_str(), &table);
    REQUIRE(filter != 0);
    CHECK(f.loader->filter == filter);
    CHECK(Loaded("zvitest.dll"));
    REQUIRE(table.run != NULL);

    std::string script = WriteScratchFile("zvitest_script.zts", "extents 0 10 10 0\n"
                                                                "point P1 S1 1 2\n"
                                                                "curve C1 - 0 0 5 5\n"
                                                                "area A1 - 1 4 0 0 1 0 1 1 0 0\n");
    Collected collected;
    // The callback has to be in place before run, which delivers the records through it.
    table.record = Collect;
    ImportRequest request = MakeImportFileRequest(&table, &collected, script.c_str(), QueryImportFilterInfo(&table),
                                                  true, false);
    CHECK(table.run(filter, &request) == ZVI_RESULT_OK);
    CHECK(collected.types == std::vector<int32_t>{ ZVI_REC_HEADER, ZVI_REC_POINT, ZVI_REC_CURVE, ZVI_REC_AREA,
                                                   ZVI_REC_END_OF_EXTENTS });
    CHECK(collected.pids == std::vector<std::string>{ "P1", "C1", "A1" });
    // The same value as in the flags table of the next test for a first run without options and
    // information code 0.
    CHECK(collected.headerWord == 0x107);

    UnloadImportFilter(f.loader, &table);
    // Unloading must also clear the loader's handle and the table, since pointers into a freed
    // library would no longer be callable.
    CHECK_FALSE(Loaded("zvitest.dll"));
    CHECK(f.loader->library == NULL);
    CHECK(table.run == NULL);
    CHECK(f.messages.empty());
}

TEST_CASE("Request flags follow the run, the options and the filter's information code", "[zviload][request]")
{
    // In these rows 2 is always set and the first run adds 1. A first run also adds 0x40 with
    // options or 4 without them; later runs add neither. Information code 0 adds 0x100, while 120
    // leaves it out. So 0x143 is 0x100 + 0x40 + 2 + 1, and 0x107 is 0x100 + 4 + 2 + 1.
    struct Case { const char* info; bool first; bool options; uint16_t flags; } cases[] = {
        { "0", true, true, 0x143 },   { "0", true, false, 0x107 },  { "0", false, true, 0x102 },
        { "120", true, true, 0x043 }, { "120", true, false, 0x007 }, { "120", false, false, 0x002 },
    };
    LoaderFixture f;
    std::string script = WriteScratchFile("zvitest_flags.zts", "");
    for (const Case& c : cases) {
        INFO(c.info << " first " << c.first << " options " << c.options);
        // Set before the load so that the filter answers with this row's information code.
        SetEnvironmentVariableA("ZVITEST_INFO", c.info);
        ImportFilterTable table = {};
        ImportFilterInstance filter = LoadImportFilter(f.loader, Library("zvitest.dll").c_str(), &table);
        REQUIRE(filter != 0);
        Collected collected;
        table.record = Collect;
        ImportRequest request = MakeImportFileRequest(&table, &collected, script.c_str(),
                                                      QueryImportFilterInfo(&table), c.first, c.options);
        CHECK(request.flags == c.flags);
        CHECK(table.run(filter, &request) == ZVI_RESULT_OK);
        // The header record returns the flags the filter received, which shows that they arrived
        // unchanged.
        CHECK(collected.headerWord == c.flags);
        UnloadImportFilter(f.loader, &table);
    }
    ImportFilterTable table = {};
    ImportRequest memory = MakeImportMemoryRequest(&table, NULL);
    // A memory request has the flags 2 + 1, an empty path and a pointer to the caller's table,
    // which must therefore outlive it.
    CHECK(memory.flags == 3);
    CHECK(std::string(memory.path).empty());
    CHECK(memory.table == &table);
}

TEST_CASE("Loader failures are reported once and leave no library loaded", "[zviload][load]")
{
    std::string notALibrary = WriteScratchFile("zvibroken.dll", "not a library");
    // The rows fail at successive stages: no ZVI_INFO entry, ZVI_INFO refusing, and no instance
    // opened.
    struct Case { const char* mode; std::string path; UINT id; std::string text; } cases[] = {
        { "", Library("zvinone.dll"), IDS_ZVI_NO_ENTRY, "GetProcAddress failure for ZVI_INFO" },
        { "noinfo", Library("zvitest.dll"), IDS_ZVI_INCOMPATIBLE, "Incompatible Import Filter DLL" },
        { "noopen", Library("zvitest.dll"), IDS_ZVI_NO_INSTANCE, "Can't establish Import Filter caller instance" },
    };
    for (const Case& c : cases) {
        INFO(c.path << " " << c.mode);
        // A new fixture for each row empties the shared message list, so the count of 1 holds per
        // row. Its destructor also clears ZVITEST_MODE.
        LoaderFixture f;
        SetEnvironmentVariableA("ZVITEST_MODE", c.mode);
        ImportFilterTable table = {};
        CHECK(LoadImportFilter(f.loader, c.path.c_str(), &table) == 0);
        REQUIRE(f.messages.size() == 1);
        CHECK(f.messages[0].id == c.id);
        CHECK(f.messages[0].text == c.text);
        // In these rows the library file itself does load, so the loader has to free it again on
        // failure.
        CHECK_FALSE(Loaded("zvitest.dll"));
        CHECK_FALSE(Loaded("zvinone.dll"));
        CHECK(f.loader->library == NULL);
    }
    LoaderFixture f;
    ImportFilterTable table = {};
    CHECK(LoadImportFilter(f.loader, notALibrary.c_str(), &table) == 0);
    REQUIRE(f.messages.size() == 1);
    CHECK(f.messages[0].id == IDS_ZVI_LOAD_FAILED);
    std::string text = f.messages[0].text;
    // The code comes from the system and is not fixed, so only the text before and after it is
    // compared.
    CHECK(text.rfind("Can't load Import Filter DLL (Code ", 0) == 0);
    // The 3 is the length of "): " in front of the path.
    CHECK(text.substr(text.size() - notALibrary.size() - 3) == "): " + notALibrary);
}

TEST_CASE("Each boundary filter loads by its bare name beside the program", "[zviload][load]")
{
    struct Case { const char* dll; bool memory; uint16_t info; } cases[] = {
        { "zvishp.dll", false, 0 }, { "zvibna.dll", true, ZVI_INFO_NO_PROJECTION },
        { "zvibln.dll", true, ZVI_INFO_NO_PROJECTION }, { "zvizvb.dll", true, 0 },
    };
    for (const Case& c : cases) {
        INFO(c.dll);
        // Loaded directly instead of through the loader, to test the library's own entry points.
        HMODULE library = LoadLibraryA(c.dll);
        REQUIRE(library != NULL);
        ZVI_INFO_PROC info = (ZVI_INFO_PROC)(void*)GetProcAddress(library, ZVI_INFO_NAME);
        REQUIRE(info != NULL);
        ImportFilterTable table = {};
        // Interface version 4 must be refused with 0; the right version then fills the same table.
        const uint16_t wrong[3] = { 4, 0, 0 };
        CHECK(info(wrong, &table) == 0);
        const uint16_t version[3] = { ZVI_INTERFACE_VERSION, 0, 0 };
        REQUIRE(info(version, &table) != 0);
        // A filter that cannot read from memory leaves this pointer NULL, so callers have to test
        // it first.
        CHECK((table.runFromMemory != NULL) == c.memory);
        CHECK(QueryImportFilterInfo(&table) == c.info);
        const uint16_t open = ZVI_INTERFACE_VERSION;
        ImportFilterInstance filter = table.open(&open);
        CHECK(filter != 0);
        // The instance is closed before FreeLibrary, because close points into the library's code.
        table.close(filter);
        FreeLibrary(library);
    }
}

TEST_CASE("Loader messages carry the source, style and help file; Cancel answers 0", "[zviload][report]")
{
    LoaderFixture f;
    // Answer 3 from the message hook becomes 0 and answer 2 becomes 1. The member is static, but
    // the next fixture resets it.
    f.messageAnswer = 3;
    CHECK(ReportLoaderError(f.loader, IDS_ZVI_COMMDLG_ERROR, 12, "Common Dialog Error: 2") == 0);
    f.messageAnswer = 2;
    // No text is passed, so the message comes from the string resource of the id. The first call's
    // own text is shown as given.
    CHECK(ReportLoaderError(f.loader, IDS_ZVI_NO_GLOBAL_MEMORY, 13) == 1);
    REQUIRE(f.messages.size() == 2);
    // The dialog error has a different style from the other report; 0x4000 is common to both.
    CHECK(f.messages[0].style == (0x0003 | 0x4000));
    CHECK(f.messages[0].text == "Common Dialog Error: 2");
    CHECK(f.messages[1].style == (0x8001 | 0x4000));
    CHECK(f.messages[1].text == "Out of global memory");
    CHECK(f.messages[1].source == "zviload");
    CHECK(f.messages[1].line == 13);
}
