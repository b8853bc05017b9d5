// The "Worksheet Filters" section and the format list: parsing and refusing entries, lists by
// kind, extensions, option sections, probing and detecting a file's format, the filter text.
#include <catch2/catch.hpp>

#include "StartedLibrary.h"

#include "worksheet/WksFilterFormats.h"
#include "worksheet/WksFormatList.h"
#include "worksheet/WksImportLoader.h"
#include "worksheet/WksOptions.h"

#include <cstring>

namespace {

// One row of expected results. The rows for refused lines give only the first two fields, so
// aggregate initialisation leaves the rest null; the test moves on before it reads them.
struct EntryCase {
    const char* line;
    bool parsed;
    const char* name;
    const char* extension;
    const char* importLibrary;
    const char* importEntry;
    const char* exportLibrary;
    const char* exportEntry;
    // Null and "" are different results: null means the line had no such token, "" means it had an
    // empty quoted one, as the Quoted row has for its export options.
    const char* importOptions;   // NULL: none
    const char* exportOptions;
};

// A bare extension takes the default library on both sides, but naming a library for one side
// leaves the other empty. Extensions are cut to 9 characters, names and entry names to 39,
// libraries to 19. The cut "averyveryverylongli" fills all 19, so no ".DLL" follows it. A dot in a
// folder name is no library extension: "dir.x\lib" still gets ".DLL", while "out.flt" stays as it
// is.
const EntryCase kEntries[] = {
    { "Plain=abc", true, "Plain", "abc", "WSIDAT32.DLL", "", "WSWDAT.DLL", "", nullptr, nullptr },
    { "Quoted=xyz \"Sheet=First Sheet;Delimiter=,\" \"\"", true, "Quoted", "xyz", "WSIDAT32.DLL", "", "WSWDAT.DLL",
      "", "Sheet=First Sheet;Delimiter=,", "" },
    { "Quote=q1 \"say \"\"hi\"\"\" last", true, "Quote", "q1", "WSIDAT32.DLL", "", "WSWDAT.DLL", "", "say \"hi\"",
      "last" },
    { "Long=abcdefghijkl;lib:entry", true, "Long", "abcdefghi", "lib.DLL", "entry", "", "", nullptr, nullptr },
    { "LongLib=e;averyveryverylonglibraryname:x", true, "LongLib", "e", "averyveryverylongli", "x", "", "", nullptr,
      nullptr },
    { "Dotted=e;dir.x\\lib:x;out.flt:Text", true, "Dotted", "e", "dir.x\\lib.DLL", "x", "out.flt", "Text", nullptr,
      nullptr },
    { "Export=e;;out:Text", true, "Export", "e", "", "", "out.DLL", "Text", nullptr, nullptr },
    { "A format name longer than thirty-nine characters=e", true, "A format name longer than thirty-nine c", "e",
      "WSIDAT32.DLL", "", "WSWDAT.DLL", "", nullptr, nullptr },
    { "Entry=\"e;lib:a very long entry name that goes past thirty-nine\"", true, "Entry", "e", "lib.DLL",
      "a very long entry name that goes past t", "", "", nullptr, nullptr },
    { "NoExtension=;lib:x", false },
    { "NoEquals", false },
    { "Empty=", false },
};

// Makes a file dialog filter, a row of NUL-ended strings closed by an empty one, comparable as
// plain text: "A\0*.a\0\0" becomes "A|*.a|". The closing empty string is what ends the walk, so
// without it the loop would read past the text.
std::string FilterTexts(const std::string& filter)
{
    std::string out;
    for (const char* p = filter.c_str(); *p; p += strlen(p) + 1)
        out += std::string(p) + "|";
    return out;
}

// Finds an id by exact, case-sensitive name through the engine's function table and gives -1 if no
// format has it. Entries from the ini section get their ids at start-up, so tests ask by name. The
// engine is not told the size of the array, which must therefore hold all registered ids; the
// longest section here adds 64 entries.
int FormatNamed(const char* name)
{
    const WksFunctionTable& e = *WksLibrary().engine;
    int ids[200];
    int n = e.formatIds(ids);
    for (int i = 0; i < n; i++) {
        WksFormatInfo info;
        if (e.formatInfo(ids[i], &info) && std::string(info.name) == name)
            return ids[i];
    }
    return -1;
}

// Only the first entry can be registered. The next two name a path, one relative and one absolute,
// and the last a library that does not exist. The first names an import library only, so its
// format can be read but not written.
const std::vector<std::string> kTestFilters = { "Test Sheets=\"wst;wsitest.dll:;\" \"Sheet=First Sheet\" \"\"",
                                                "Path Entry=pth;..\\wsitest.dll:", "Slash Entry=sl;/opt/wsitest.dll:",
                                                "Missing Entry=mis;missing.dll:" };

} // namespace

TEST_CASE("Filter entries: tokens, quoting, cut lengths, default libraries, skipped lines", "[formats]")
{
    for (const auto& c : kEntries) {
        INFO(c.line);
        WksFilterList list;
        CHECK(ParseFilterEntry(c.line, list) == (c.parsed ? TRUE : FALSE));
        if (!c.parsed) {
            // A refused line must leave the list as it was, with no half-filled record.
            CHECK(list.records.empty());
            continue;
        }
        // The test has to stop here on failure, because the next line takes the first record
        // without a check.
        REQUIRE(list.records.size() == 1);
        const WksFilterRecord& r = list.records[0];
        CHECK(std::string(r.info.name) == c.name);
        CHECK(std::string(r.info.extension) == c.extension);
        CHECK(std::string(r.info.importLibrary) == c.importLibrary);
        CHECK(std::string(r.info.importEntry) == c.importEntry);
        CHECK(std::string(r.info.exportLibrary) == c.exportLibrary);
        CHECK(std::string(r.info.exportEntry) == c.exportEntry);
        // The "(none)" text keeps a null pointer apart from an empty string and keeps null out of
        // the std::string constructor.
        CHECK(std::string(r.importOptions ? r.importOptions : "(none)") == (c.importOptions ? c.importOptions : "(none)"));
        CHECK(std::string(r.exportOptions ? r.exportOptions : "(none)") == (c.exportOptions ? c.exportOptions : "(none)"));
    }
    // Three tokens are the limit, as an entry has one for extension and libraries and two for
    // options; the fourth, "e", is dropped.
    CHECK(SplitFilterTokens("  a  \"b c\"  d e") == std::vector<std::string>{ "a", "b c", "d" });
    // An empty quoted token keeps its place. If it were skipped, export options would move up and
    // be taken for import options.
    CHECK(SplitFilterTokens("\"\" x") == std::vector<std::string>{ "", "x" });
}

TEST_CASE("A long section is read whole; entries naming a path or a missing library are refused", "[formats]")
{
    std::vector<std::string> lines = kTestFilters;
    for (int i = 0; i < 60; i++)
        lines.push_back("Generated Format " + std::to_string(i) + "=g" + std::to_string(i));
    StartedLibrary lib(lines);
    REQUIRE(lib.result != 0);
    WksFilterList list;
    REQUIRE(ParseFilterFormats(lib.ini.c_str(), WKS_FILTER_SECTION, list));
    // 4 test entries and 60 generated ones. The refused three are counted too: parsing accepts
    // them, and only registration at start-up turns them down.
    CHECK(list.Count() == 64);

    // The three refused entries are noted at the technical level, start-up goes on.
    std::vector<std::string> refused;
    for (const auto& m : MessageLog::Get().shown) {
        CHECK(m.id == 12903);
        // The low four bits of the style hold the message level.
        CHECK((m.style & 0x000F) == 3);
        refused.push_back(m.text);
    }
    CHECK(refused == std::vector<std::string>{ "Worksheet filter library not found or not allowed: ..\\wsitest.dll",
                                               "Worksheet filter library not found or not allowed: /opt/wsitest.dll",
                                               "Worksheet filter library not found or not allowed: missing.dll" });
    CHECK(FormatNamed("Path Entry") == -1);
    CHECK(FormatNamed("Slash Entry") == -1);
    CHECK(FormatNamed("Missing Entry") == -1);
    // The last line of the section is registered, so neither the section's length nor the refusals
    // before it cut the work short.
    CHECK(FormatNamed("Generated Format 59") != -1);

    // The registered entry's import options went into its option section.
    int test = FormatNamed("Test Sheets");
    REQUIRE(test != -1);
    char section[300], options[512];
    REQUIRE(ImportOptionsSection(test, section, sizeof section));
    CHECK(std::string(section) == "WKS Import Options,Test Sheets");
    REQUIRE(ReadImportOptions(test, options, sizeof options));
    CHECK(std::string(options) == "Sheet=First Sheet");
    // The entry has no export library and so no export section, even though its line carries an
    // empty export options token.
    CHECK_FALSE(ExportOptionsSection(test, section, sizeof section));
    REQUIRE(ExportOptionsSection(WKS_FORMAT_TEXT, section, sizeof section));
    CHECK(std::string(section) == "WKS Export Options,Text");
}

TEST_CASE("Lists by kind keep the engine's order; extensions; readable and writable formats", "[formats]")
{
    StartedLibrary lib(kTestFilters);
    REQUIRE(lib.result != 0);
    int test = FormatNamed("Test Sheets");
    // Builds a new list for each kind and copies the ids out in list order, so that the order is
    // compared as well as the content.
    auto ids = [](int kind) {
        CWksFormatList list(kind);
        std::vector<int> out;
        for (int i = 0; i < list.GetCount(); i++)
            out.push_back(list.GetAt(i));
        return out;
    };
    CHECK(ids(WKS_LIST_READABLE) == std::vector<int>{ 1, 2, 5, 9, 11, 13, test });
    CHECK(ids(WKS_LIST_WRITABLE) == std::vector<int>{ 1, 2, 5, 11, 13 });
    // A format that can be both read and written stands here twice, once for each direction. Five
    // such formats and the two that can only be read, 9 and the test format, give 12 places.
    CHECK(ids(WKS_LIST_EITHER) == std::vector<int>{ 1, 1, 2, 2, 5, 5, 9, 11, 11, 13, 13, test });
    CHECK(ids(WKS_LIST_CLIPBOARD_READABLE) == std::vector<int>{ 2, 13 });
    CHECK(ids(WKS_LIST_CLIPBOARD_NAMED) == std::vector<int>{ 2, 13 });
    CWksFormatList readable(WKS_LIST_READABLE);
    // Seven formats fill positions 0 to 6, so 7 is the first position past the end.
    CHECK(readable.GetAt(7) == -1);
    CHECK(readable.Find(9) == 3);
    CHECK(readable.Find(77) == -1);
    CHECK(readable.FindByExtension("CSV") == 1);
    CHECK(readable.FindByExtension("zzz") == WKS_NO_FORMAT);
    // An unknown kind still gives a list that can be asked; it finds nothing, even for an
    // extension that the readable list knows.
    CHECK(CWksFormatList(99).FindByExtension("csv") == WKS_NO_FORMAT);

    CHECK(FormatFromExtension("C:\\data.v1\\table.SLK") == 2);
    // The dot in "data.v1" belongs to the folder. Only a dot in the file name itself starts an
    // extension.
    CHECK(FormatFromExtension("C:\\data.v1\\table") == WKS_NO_FORMAT);
    CHECK(FormatFromExtension("sheets.wst") == test);
    // The extension is known, but its format 9 can only be read, so the search among writable
    // formats finds nothing.
    CHECK(WritableFormatFromExtension("x.wk1") == WKS_NO_FORMAT);
    CHECK(WritableFormatFromExtension("x.dbf") == 11);
    CHECK_FALSE(IsReadableFormat(WKS_NO_FORMAT));
    CHECK(IsReadableFormat(9));
    CHECK_FALSE(IsWritableFormat(9));
    CHECK_FALSE(IsWritableFormat(test));
    CHECK_FALSE(IsReadableFormat(4242));
}

TEST_CASE("Filter text: all recognised types first, one entry per format, the Lotus group once", "[formats]")
{
    std::vector<std::string> lines = kTestFilters;
    // With no library named, the entry takes the default import library. Grouping depends on that:
    // it takes in only formats of format 9's import library.
    lines.push_back("Symphony=wks");
    StartedLibrary lib(lines);
    REQUIRE(lib.result != 0);
    CWksFormatList readable(WKS_LIST_READABLE);
    std::string plain = BuildFilterString(readable, NULL, FALSE);
    CHECK(plain.size() >= 2);
    // Both closing NULs must be part of the string's own length; the one that c_str() adds does
    // not count.
    CHECK(plain[plain.size() - 1] == 0);
    CHECK(plain[plain.size() - 2] == 0);
    CHECK(FilterTexts(plain) ==
          "All Recognized Types|*.csv;*.slk;*.xls;*.wk1;*.dbf;*.txt;*.wst;*.wks|"
          "Delimited Text (*.csv)|*.csv|SYLK (*.slk)|*.slk|Excel Workbook (*.xls)|*.xls|Lotus 1-2-3 (*.wk1)|*.wk1|"
          "dBase (*.dbf)|*.dbf|Text (*.txt)|*.txt|Test Sheets (*.wst)|*.wst|Symphony (*.wks)|*.wks|"
          "All Files (*.*)|*.*|");
    // The preferred extension moves to the front of the first pattern list and the others keep
    // their order. The 69 characters compared are 21 for the label with its bar and 48 for the
    // eight patterns.
    std::string first = BuildFilterString(readable, "dbf", FALSE);
    CHECK(FilterTexts(first).compare(0, 69, "All Recognized Types|*.dbf;*.csv;*.slk;*.xls;*.wk1;*.txt;*.wst;*.wks|") == 0);
    // Grouping: the Lotus formats of format 9's import library give way to the one entry, at the
    // place of the first of them; formats of that library its patterns do not cover stay.
    std::string grouped = BuildFilterString(readable, NULL, TRUE);
    CHECK(FilterTexts(grouped) == "All Recognized Types|*.csv;*.slk;*.xls;*.wk1;*.dbf;*.txt;*.wst;*.wks|"
                                  "Delimited Text (*.csv)|*.csv|SYLK (*.slk)|*.slk|Excel Workbook (*.xls)|*.xls|"
                                  "Lotus 1-2-3 and Symphony (*.w?"
                                  "?)|*.wk4;*.wk3;*.wk1;*.wks;*.wrk;*.wr1|"
                                  "dBase (*.dbf)|*.dbf|Text (*.txt)|*.txt|Test Sheets (*.wst)|*.wst|All Files (*.*)|*.*|");
}

TEST_CASE("Probing scores, detection order and resolution of a file's format", "[formats][probe]")
{
    StartedLibrary lib(kTestFilters);
    REQUIRE(lib.result != 0);
    int test = FormatNamed("Test Sheets");
    REQUIRE(test != -1);
    ResetDetectedFormat();
    std::string csv = WriteScratch("probe_table.csv", "a,b\r\n1,2\r\n");
    std::string weak = WriteScratch("probe_table.xyz", "a,b\r\n1,2\r\n");
    std::string sylk = WriteScratch("probe_table.slk", "ID;POrrelin\r\nC;Y1;X1;K1\r\nE\r\n");
    // Every built-in format shares format 1's import library: an unknown extension makes a yes weak.
    std::string sylkWeak = WriteScratch("probe_table.abc", "ID;POrrelin\r\nC;Y1;X1;K1\r\nE\r\n");
    std::string ours = WriteScratch("probe_sheets.xyz", "WSITEST\r\nsheet A\r\n");
    std::string missing = ScratchPath("probe_missing.csv");
    // A file left by an earlier run would spoil the -2 expected for a missing one.
    DeleteFileA(missing.c_str());

    CWksImportSystem system;
    REQUIRE(system.IsOpen());
    const struct {
        // The rows refer to the path strings declared above and do not copy them, so those strings
        // must outlive the table.
        const std::string& path;
        int format, score;
    } probes[] = {
        { csv, 1, 100 }, { csv, 2, 0 },     { weak, 1, 50 },      { weak, 13, 50 }, { weak, test, 0 },
        { ours, test, 100 }, { sylk, 2, 100 }, { sylkWeak, 2, 50 }, { missing, 1, -2 }, { csv, 4242, 0 }, { csv, WKS_NO_FORMAT, 0 },
    };
    for (const auto& p : probes) {
        INFO(p.path << " as " << p.format);
        // 100 is a sure yes, 50 a weak one, 0 a no and -2 a file that is not there. The same comma
        // text scores 100 as .csv but 50 as .xyz. The test format scores 100 even under .xyz,
        // because it has an import library of its own. An unknown id gives 0.
        CHECK(ProbeFileFormat(system, p.format, p.path.c_str()) == p.score);
    }

    int id = WKS_NO_FORMAT;
    // Weak answers only: format 1's import library gives format 1.
    CHECK(DetectFileFormat(system, weak.c_str(), &id));
    // Formats 1 and 13 both score 50 for this file, so the score alone cannot decide.
    CHECK(id == 1);
    CHECK(DetectFileFormat(system, ours.c_str(), &id));
    CHECK(id == test);
    CHECK(DetectFileFormat(system, sylk.c_str(), &id));
    CHECK(id == 2);
    CHECK_FALSE(DetectFileFormat(system, missing.c_str(), &id));

    id = WKS_NO_FORMAT;
    CHECK(ResolveFileFormat(csv.c_str(), &id));
    CHECK(id == 1);
    // The id passed in is only a first guess: the file does not fit format 13, so the format its
    // content shows replaces it.
    id = 13;
    CHECK(ResolveFileFormat(ours.c_str(), &id));
    CHECK(id == test);
    id = WKS_NO_FORMAT;
    CHECK(ResolveFileFormat(weak.c_str(), &id));
    CHECK(id == 1);
    // A valid id does not help when the file is missing; the call still fails.
    id = 1;
    CHECK_FALSE(ResolveFileFormat(missing.c_str(), &id));
    CHECK(MessageLog::Get().shown.size() == 3);   // only the refused entries of start-up

    // A filter library that fails to start ends the probe with -1, reported.
    MessageLog::Get().Clear();
    // Makes the test filter library fail. The variable belongs to the whole process, so it is
    // removed right after the probe, or later tests would fail too.
    SetEnvironmentVariableA("WSITEST_FAIL", "info");
    CHECK(ProbeFileFormat(system, test, ours.c_str()) == -1);
    SetEnvironmentVariableA("WSITEST_FAIL", NULL);
    // One failed probe gives two messages, in this order. The log was emptied first, so the
    // start-up refusals are not among them.
    CHECK(MessageLog::Get().Ids() == std::vector<WORD>{ 12906, 19012 });
    for (const auto& p : { csv, weak, sylk, sylkWeak, ours })
        DeleteFileA(p.c_str());
}
