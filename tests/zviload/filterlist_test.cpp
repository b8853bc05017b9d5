// The installed filter list, the file-type list and the look-ups by extension.
#include "LoaderFixture.h"

#include <cstring>

namespace {

// Follows the filter list from map.ini lines to entries, and from entries to the file-type string
// and the look-ups. ReadImportFilterTable fills the vector and returns its size; the other
// functions work on that vector, so it has to be read first. Nul turns each bar into a zero
// character, which lets expected type strings be written legibly. Comparing std::string objects
// includes those zeros and the length, so a missing final terminator is noticed.
std::string Nul(std::string text)
{
    for (char& c : text)
        if (c == '|')
            c = 0;
    return text;
}

} // namespace

TEST_CASE("Filter entries are read from map.ini, cut to their fields and lower-cased", "[zviload][ini]")
{
    // The three lines cover a complete entry, one with every field too long, and one with nothing
    // after the library.
    LoaderFixture f({ "Atlas Boundary=zvibna.dll;BNA;Atlas GIS text",
                      "A description far longer than forty characters in all=averyverylongname.dll;shapes;" +
                          std::string(100, 'x'),
                      "Bare=onlylib.dll" });
    std::vector<ImportFilterEntry> entries;
    REQUIRE(ReadImportFilterTable(f.loader, IDS_ZVI_FILTER_SECTION, entries) == 3);
    CHECK(std::string(entries[0].description) == "Atlas Boundary");
    CHECK(std::string(entries[0].library) == "zvibna.dll");
    CHECK(std::string(entries[0].extension) == "bna");
    CHECK(std::string(entries[0].extra) == "Atlas GIS text");
    // Descriptions keep 39 characters, libraries 14 and extensions 4, so shapes becomes shap.
    CHECK(std::string(entries[1].description) == std::string("A description far longer than forty characters").substr(0, 39));
    CHECK(std::string(entries[1].library) == "averyverylongn");
    CHECK(std::string(entries[1].extension) == "shap");
    // The value is read up to 79 characters: what is left of the extra text after both fields.
    CHECK(strlen(entries[1].extra) == 79 - strlen("averyverylongname.dll;shapes;"));
    CHECK(std::string(entries[2].library) == "onlylib.dll");
    CHECK(std::string(entries[2].extension).empty());
    CHECK(std::string(entries[2].extra).empty());
    CHECK(f.messages.empty());
}

TEST_CASE("The filter list read again is map.ini's of the moment: a rewritten or removed file is read anew",
          "[zviload][ini]")
{
    LoaderFixture f({ "Atlas Boundary=zvibna.dll;bna", "Shapefile=zvishp.dll;shp" });
    std::vector<ImportFilterEntry> entries;
    REQUIRE(ReadImportFilterTable(f.loader, IDS_ZVI_FILTER_SECTION, entries) == 2);
    // A second read into the same vector gives 2, not 4: the old entries are replaced rather than
    // added to.
    REQUIRE(ReadImportFilterTable(f.loader, IDS_ZVI_FILTER_SECTION, entries) == 2);
    CHECK(std::string(entries[1].library) == "zvishp.dll");
    // The loader stays open while the file changes, so an answer kept from the earlier read would
    // fail here.
    f.WriteFilters({ "Boundary Files=zvibln.dll;bln" });
    REQUIRE(ReadImportFilterTable(f.loader, IDS_ZVI_FILTER_SECTION, entries) == 1);
    CHECK(std::string(entries[0].library) == "zvibln.dll");
    CHECK(std::string(entries[0].extension) == "bln");
    DeleteFileA(f.iniPath.c_str());
    // With the file gone the entries of the previous read must be cleared too, not just counted as
    // 0.
    CHECK(ReadImportFilterTable(f.loader, IDS_ZVI_FILTER_SECTION, entries) == 0);
    CHECK(entries.empty());
}

TEST_CASE("At most 50 filters are read, however many keys the section holds", "[zviload][ini]")
{
    std::vector<std::string> lines;
    // The number makes each key distinct. The 120 keys have 39 to 41 characters each, so the key
    // names alone come to nearly 5000 characters.
    for (int i = 0; i < 120; i++)
        lines.push_back("Filter number " + std::to_string(i) + " with a long description=f" + std::to_string(i) +
                        ".dll;x" + std::to_string(i % 100));
    LoaderFixture f(lines);
    std::vector<ImportFilterEntry> entries;
    REQUIRE(ReadImportFilterTable(f.loader, IDS_ZVI_FILTER_SECTION, entries) == ZVI_MAX_FILTERS);
    // The limit keeps the first 50 in file order, so the last one is number 49.
    CHECK(std::string(entries[49].library) == "f49.dll");
}

TEST_CASE("A missing section string is reported and gives no filters", "[zviload][ini]")
{
    LoaderFixture f({ "Atlas Boundary=zvibna.dll;bna" });
    std::vector<ImportFilterEntry> entries;
    // The test uses 14999 as an id without a string, so the section name itself cannot be loaded.
    CHECK(ReadImportFilterTable(f.loader, 14999, entries) == 0);
    REQUIRE(f.messages.size() == 1);
    CHECK(f.messages[0].id == IDS_ZVI_NO_STRING);
    CHECK(f.messages[0].text == "Can't load string resource");
    CHECK(f.messages[0].source == "zviload");
    CHECK(f.messages[0].help == "SUBSYS.HLP");
    CHECK(f.messages[0].style == (0x8001 | 0x4000));
}

TEST_CASE("The file-type list holds the listed filters between the recognized and all types", "[zviload][types]")
{
    LoaderFixture f({ "Atlas Boundary=zvibna.dll;bna", "X=x.dll;???", "Interchange=zvizvi.dll;zvi" });
    std::vector<ImportFilterEntry> entries;
    REQUIRE(ReadImportFilterTable(f.loader, IDS_ZVI_FILTER_SECTION, entries) == 3);
    CHECK(BuildImportFilterString(f.loader, entries) ==
          Nul("All Recognized Types|*.bna;*.zvi|Atlas Boundary (*.bna)|*.bna|Interchange (*.zvi)|*.zvi|"
              "All Types (*.*)|*.*|"));

    struct Case { const char* name; int index; } cases[] = {
        { "C:\\maps\\x.zvi", 3 }, { "x.BNA", 2 }, { "x.shp", 1 }, { "noext", 1 }, { "C:\\a.b\\file", 1 },
    };
    for (const Case& c : cases) {
        INFO(c.name);
        CHECK(InitialImportFilterIndex(f.loader, entries, c.name) == c.index);
    }
    CHECK(FindFilterByExtension(f.loader, entries, "ZVI") == 2);
    CHECK(FindFilterByExtension(f.loader, entries, "???") == -1);
    CHECK(FindFilterByExtension(f.loader, entries, "shp") == -1);
}

TEST_CASE("A filter with only its library is listed with an empty extension", "[zviload][types]")
{
    LoaderFixture f({ "Bare=onlylib.dll" });
    std::vector<ImportFilterEntry> entries;
    REQUIRE(ReadImportFilterTable(f.loader, IDS_ZVI_FILTER_SECTION, entries) == 1);
    // An empty extension still produces a pattern, "*.", in both places.
    CHECK(BuildImportFilterString(f.loader, entries) ==
          Nul("All Recognized Types|*.|Bare (*.)|*.|All Types (*.*)|*.*|"));
}

TEST_CASE("The program's map.ini lists the boundary filters and the metafile filter", "[zviload][types]")
{
    LoaderFixture f;
    // The path is kept in the fixture's member because the caller information holds only a pointer
    // to its characters.
    f.iniPath = std::string("Z:") + ORRELIN_FILES_DIR + "/map.ini";
    _ZVCALLERINFO caller = { GetModuleHandleA(NULL), "Orrelin", f.iniPath.c_str(), NULL, NULL };
    // The library is restarted to exchange the scratch file for the program's own; the loader
    // opened earlier stays in use. The hook is NULL this time, so messages are not recorded.
    ZVLIBWTerminate();
    REQUIRE(ZVLIBWInitialize(&caller));
    std::vector<ImportFilterEntry> entries;
    REQUIRE(ReadImportFilterTable(f.loader, IDS_ZVI_FILTER_SECTION, entries) == 6);
    CHECK(BuildImportFilterString(f.loader, entries) ==
          Nul("All Recognized Types|*.shp;*.bna;*.bln;*.zvb;*.emf;*.wmf|Shapefile (*.shp)|*.shp|"
              "Atlas Boundary (*.bna)|*.bna|Boundary Files (*.bln)|*.bln|Orrelin Boundary (*.zvb)|*.zvb|"
              "Enhanced Metafile (*.emf)|*.emf|Windows Metafile (*.wmf)|*.wmf|All Types (*.*)|*.*|"));
    for (const ImportFilterEntry& e : entries) {
        char path[256];
        INFO(e.library);
        // Each listed library must also exist beside the test program, otherwise its type would be
        // offered without a filter to run.
        CHECK(LocateImportFilterLibrary(e.library, path, sizeof path));
    }
}
