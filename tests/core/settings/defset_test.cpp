/*
 * Tests the table of default settings from the settings file to the typed value and back.
 * LoadSettingsFile parses lines into stored strings and markers, getters convert and check a
 * string or fall back to the caller's default, and setters change the string as its marker
 * permits. SaveSettingsFile then rewrites the lines of the changed entries. The table outlives a
 * single test, so cases that load values use CleanSettings, or SettingsFile built on it, to empty
 * it at the end. Structured settings and page lengths also need a TestDocument, made before the
 * call, for its tables or page units.
 */
#include <catch2/catch.hpp>
#include <afx.h>
#include <climits>
#include <cstring>
#include <string>
#include "core/settings/BundleText.h"
#include "attr_fixtures.h"
#include "core/settings/defset.h"
#include "tests/support/MountedFolder.h"

namespace {
// Every setting without value and marker afterwards.
struct CleanSettings {
    // Storing a line that consists of the name alone removes both value and marker. Without this,
    // values would leak into later cases that rely on a setting having none.
    ~CleanSettings()
    {
        for (int i = 0; i < DEFAULT_SETTING_COUNT; ++i)
            StoreSettingLine(GetSettingEntry(i).name, FALSE);
    }
};

// A settings file in a temporary folder, loaded.
struct SettingsFile : CleanSettings {
    // Declared before path, whose initializer asks the folder for a file name. The settings are
    // cleared by the base class, after the members have been destroyed.
    TempFolder folder;
    // In place before the constructor body runs, so messages raised by the load itself are
    // captured.
    ReportCapture reports{MSG_LEVEL_ERROR};
    std::string path;
    explicit SettingsFile(const std::string& text) : path(folder.File("map.set"))
    {
        WriteWholeFile(path, text);
        // The result is kept and not required here, since some cases load a faulty file on
        // purpose.
        loaded = LoadSettingsFile(path.c_str());
    }
    std::string Text() const { return ReadWholeFile(path); }
    BOOL loaded;
};

// Tells a setting without value, a NULL pointer, from one whose value is the empty string.
std::string Value(int index)
{
    const char* v = GetSettingEntry(index).value;
    return v ? v : "<none>";
}

// Takes a std::function, so lambdas with or without captures will do. The exception arrives by
// pointer and is freed with Delete.
bool ThrowsInternalError(const std::function<void()>& f)
{
    try {
        f();
    } catch (CUserException* e) {
        e->Delete();
        return true;
    }
    return false;
}

FILETIME WriteTime(const std::string& path)
{
    // Zeroed first, so the returned time is defined even if the attributes cannot be read.
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}
}  // namespace

TEST_CASE("The table holds the settings at their indices", "[defset]")
{
    struct Case {
        int index;
        const char* name;
    };
    // Samples spread over the table. An entry inserted or removed shifts all names behind it and
    // shows up at the next sample; the last one, 344, ties the end to the count of 345.
    Case cases[] = {{0, "foZVM"},         {8, "alOrgLon"},      {127, "datPID"},      {133, "prReduce"},
                    {139, "PasteFmt"},    {141, "selArea"},     {156, "sbiFlags"},    {157, "swArea"},
                    {172, "legFlags"},    {180, "sbNCycle"},    {194, "arRotation"},  {195, "hchFlags"},
                    {206, "denFlags"},    {211, "pieFlags"},    {219, "barFlags"},    {224, "symFlags"},
                    {234, "lgFlags"},     {247, "flFlags"},     {254, "prmZMin"},     {281, "pinFlags"},
                    {299, "bndEmphasize"}, {301, "gratFlags"},  {314, "bzFlags"},     {316, "wqFlags"},
                    {324, "dqFlags"},     {334, "dfsFlags"},    {341, "sqlQueryStr"}, {342, "xPageSize"},
                    {343, "yPageSize"},   {344, "psLandscape"}};
    for (const Case& c : cases) {
        INFO(c.name);
        CHECK(std::string(GetSettingEntry(c.index).name) == c.name);
        CHECK(FindSetting(c.name) == c.index);
    }
    CHECK(DEFAULT_SETTING_COUNT == 345);
    CHECK(DS_psLandscape == 344);
    // Names are found regardless of case; an unknown one gives -1, not an error.
    CHECK(FindSetting("PSLANDSCAPE") == 344);
    CHECK(FindSetting("noSuchSetting") == -1);
    // The position of a letter in choices is its value, so "tfi" gives t = 0, f = 1 and i = 2.
    // Settings that are not letter choices have NULL here.
    CHECK(std::string(GetSettingEntry(DS_prReduce).choices) == "tfi");
    CHECK(GetSettingEntry(DS_prScale).choices == NULL);
    ReportCapture reports{MSG_LEVEL_ERROR};
    // 345 is the first index past the end. A bad index counts as a programming error and throws.
    CHECK(ThrowsInternalError([] { GetSettingEntry(345); }));
    CHECK(reports.Contains("Internal Error"));
}

TEST_CASE("Setting lines split into name, marker, value and comment", "[defset]")
{
    struct Case {
        std::string line, name;
        int marker;
        std::string value, comment;
    };
    // Longer than a value may be; the parser keeps the first 199 characters and drops the rest
    // without failing.
    std::string longValue(250, 'v');
    // Markers are 0 for none, 1 for + and 2 for *. The equals sign is optional, and a semicolon
    // within quotes does not start the comment. Blanks before the comment are taken off the value,
    // while the comment keeps its own leading blank.
    Case cases[] = {
        {"swPID* = 0 ; hide PID labels", "swPID", 2, "0", " hide PID labels"},
        {"  legTit+ \"a; b\" ; title", "legTit", 1, "\"a; b\"", " title"},
        {"prScale 100", "prScale", 0, "100", ""},
        {"hchWidth=auto;x", "hchWidth", 0, "auto", "x"},
        {"fiFile*", "fiFile", 2, "", ""},
        {"; a comment", "", 0, "", " a comment"},
        {"", "", 0, "", ""},
        {"datFile " + longValue, "datFile", 0, longValue.substr(0, 199), ""},
    };
    for (const Case& c : cases) {
        INFO(c.line);
        char name[SETTING_NAME_SIZE], value[SETTING_VALUE_SIZE], comment[SETTING_COMMENT_SIZE];
        // Not a valid marker, so a parser that left the output unset would be noticed.
        int marker = -1;
        ParseSettingLine(c.line.c_str(), name, &marker, value, comment);
        CHECK(name == c.name);
        CHECK(marker == c.marker);
        CHECK(value == c.value);
        CHECK(comment == c.comment);
    }
    ParseSettingLine("prScale+ 5", NULL, NULL, NULL, NULL);   // every output may be omitted
}

TEST_CASE("Loading a settings file", "[defset]")
{
    SECTION("values and markers")
    {
        // Mixes a comment line, an empty line and a last line without line end; none of them may
        // stop the load.
        SettingsFile f("; settings\r\nswPID* = 0 ; hide PID labels\r\n\r\nlegTit+ \"a;b\" ; title\r\nprScale 100");
        REQUIRE(f.loaded);
        CHECK(Value(DS_swPID) == "0");
        CHECK(GetSettingEntry(DS_swPID).flags == SETF_STAR);
        CHECK(Value(DS_legTit) == "\"a;b\"");
        CHECK(GetSettingEntry(DS_legTit).flags == SETF_PLUS);
        CHECK(GetSettingEntry(DS_prScale).flags == 0);
        CHECK(Value(DS_swArea) == "<none>");
        CHECK(std::string(GetSettingsFilePath()) == f.path);
        CHECK(f.reports.None());
    }
    SECTION("an unknown name stops the load at its line")
    {
        SettingsFile f("prScale* = 50\nswPID = 1\nnoSuchSetting = 3\nswSID = 1\n");
        CHECK_FALSE(f.loaded);
        CHECK(f.reports.Contains("Bad format in line 3 of file " + f.path));
        CHECK(Value(DS_swPID) == "1");     // stored before the bad line
        CHECK(Value(DS_swSID) == "<none>"); // never read
    }
    SECTION("a line longer than 255 characters is one line")
    {
        // A reader that worked in pieces of 255 characters would take the rest of the comment for
        // a setting name and stop there.
        SettingsFile f("swPID* = 1 ;" + std::string(400, 'c') + "\nswSID = 1\n");
        CHECK(f.loaded);
        CHECK(Value(DS_swPID) == "1");
        CHECK(Value(DS_swSID) == "1");
        CHECK(f.reports.None());
    }
    SECTION("a name without extension gets \".set\"; a missing file reports 5015")
    {
        CleanSettings clean;
        TempFolder folder;
        ReportCapture reports{MSG_LEVEL_ERROR};
        WriteWholeFile(folder.File("mine.set"), "swPID = 1\n");
        CHECK(LoadSettingsFile(folder.File("mine").c_str()));
        CHECK(Value(DS_swPID) == "1");
        CHECK_FALSE(LoadSettingsFile(folder.File("none.set").c_str()));
        CHECK(reports.Contains("Unable to find " + folder.File("none.set")));
        // The start-up entry point reports a missing file in the same way as the plain load.
        CHECK_FALSE(InitDefaultSettings(folder.File("other.set").c_str()));
        CHECK(reports.Contains("Unable to find " + folder.File("other.set")));
    }
}

TEST_CASE("The shipped map.set loads without complaint", "[defset]")
{
    CleanSettings clean;
    ReportCapture reports{MSG_LEVEL_ERROR};
    // Needed for the colour names in the file, which are resolved when a getter runs.
    ShippedAttributes attributes;
    REQUIRE(InitDefaultSettings(ShippedFile("map.set").c_str()));
    CHECK(reports.None());
    int scale = 0;
    CHECK(GetIntSetting(DS_prScale, 1, &scale, RANGE_GE_LE, 1, 2000));
    CHECK(scale == 100);
    COLORREF color;
    CHECK(GetColorSetting(DS_prmMatTopDiffuse, "Black", &color));
    CHECK(color == RGB(255, 0, 0));
    FILLBUNDLE fill, def = {};
    // The fill getter takes no pattern table as argument, so a document has to exist before it is
    // called. The number and colour getters above manage without one.
    TestDocument doc;
    CHECK(GetFillSetting(DS_hchMaxFill, &def, &fill));
    CHECK(fill.pattern == zvc::ZVC_FP_SOLID);
    CHECK(reports.None());
}

TEST_CASE("Numeric getters check the value and its range", "[defset]")
{
    // Each value stands for one kind of input: out of range, automatic, not a number, fractional,
    // too large for the type, and a number with text behind it.
    SettingsFile f("prScale = 3000\nhchWidth = auto\nhchNRanges = A\nhchFlags = x5\ndenDotRad = 12.9\n"
                   "denMaxDots = -2.7\npieOffsetX = 1e12\nsbLabAng = +7 degrees\n");
    REQUIRE(f.loaded);

    int v = 0;
    // 3000 lies above 2000. The getter reports it, hands back the default 100 and returns FALSE,
    // so v is usable in either case.
    CHECK_FALSE(GetIntSetting(DS_prScale, 100, &v, RANGE_GE_LE, 1, 2000));
    CHECK(v == 100);
    CHECK(f.reports.Contains("Default setting 'prScale' must be >= 1 and <= 2000"));

    // Both auto and A stand for an automatic value: the caller gets the default and FALSE, but no
    // message.
    CHECK_FALSE(GetIntSetting(DS_hchWidth, 250, &v, RANGE_ANY, INT_MIN, INT_MAX));
    CHECK(v == 250);
    CHECK_FALSE(GetIntSetting(DS_hchNRanges, 6, &v, RANGE_GE_LE, 1, 100));
    CHECK(v == 6);
    CHECK(f.reports.Count("Default setting") == 1);   // automatic values are silent

    CHECK_FALSE(GetIntSetting(DS_hchFlags, 0, &v, RANGE_GE_LE, 0, 3));
    CHECK(f.reports.Contains("Invalid format for default setting hchFlags."));
    CHECK(Value(DS_hchFlags) == "x5");   // the stored text stays

    // Fractions are cut toward zero: 12.9 gives 12 and -2.7 gives -2.
    CHECK(GetIntSetting(DS_denDotRad, 0, &v, RANGE_GE_LE, 0, 1000));
    CHECK(v == 12);
    CHECK(GetIntSetting(DS_denMaxDots, 0, &v, RANGE_ANY, INT_MIN, INT_MAX));
    CHECK(v == -2);
    // The leading number counts and the text behind it is ignored, so "+7 degrees" reads as 7.
    // Text before the number, as in x5, is refused.
    CHECK(GetIntSetting(DS_sbLabAng, 0, &v, RANGE_ANY, INT_MIN, INT_MAX));
    CHECK(v == 7);
    LONG l = 0;
    CHECK(GetLongSetting(DS_pieOffsetX, 0, &l, RANGE_ANY, INT_MIN, INT_MAX));
    CHECK(l == INT_MAX);   // saturated into the type
    WORD w = 0;
    CHECK(GetWordSetting(DS_denDotRad, 5, &w, RANGE_ANY, 0, 0xFFFF));
    CHECK(w == 12);
    short s = 0;
    // RANGE_LT looks at the upper bound alone; 3000 is not below 1000, so the default 9 comes
    // back.
    CHECK_FALSE(GetShortSetting(DS_prScale, 9, &s, RANGE_LT, 0, 1000));
    CHECK(s == 9);
    double d = 0;
    CHECK_FALSE(GetDoubleSetting(DS_bzDist, 10.0, &d, RANGE_ANY, 0, 0));   // no value
    CHECK(d == 10.0);

    // 10 is not a range mode and -1 is not an index. Both are mistakes of the calling code, not of
    // the settings file, and therefore throw.
    CHECK(ThrowsInternalError([] {
        double x;
        GetNumberSetting(DS_prScale, &x, 10, 0, 0);
    }));
    CHECK(ThrowsInternalError([] {
        double x;
        GetNumberSetting(-1, &x, RANGE_ANY, 0, 0);
    }));
}

TEST_CASE("Each range mode accepts its values and names its bounds", "[defset]")
{
    struct Case {
        int mode;
        const char* value;
        bool accepted;
        const char* message;
    };
    // All cases pass the bounds 1 and 2, and the mode decides which of them apply. RANGE_LT
    // accepts -3 in spite of the lower bound 1, and its message names just the 2.
    Case cases[] = {
        {RANGE_ANY, "-1e300", true, ""},
        {RANGE_GE, "1", true, ""},
        {RANGE_GE, "0.5", false, "Default setting 'bzDist' must be >= 1"},
        {RANGE_GT, "1", false, "Default setting 'bzDist' must be > 1"},
        {RANGE_GE_LE, "2", true, ""},
        {RANGE_GE_LT, "2", false, "Default setting 'bzDist' must be >= 1 and < 2"},
        {RANGE_GT_LE, "1", false, "Default setting 'bzDist' must be > 1 and <= 2"},
        {RANGE_GT_LT, "1.5", true, ""},
        {RANGE_GT_LT, "2", false, "Default setting 'bzDist' must be > 1 and < 2"},
        {RANGE_LE, "2.5", false, "Default setting 'bzDist' must be <= 2"},
        {RANGE_LT, "-3", true, ""},
        {RANGE_LT, "2", false, "Default setting 'bzDist' must be < 2"},
    };
    for (const Case& c : cases) {
        INFO("mode " << c.mode << " value " << c.value);
        // Loaded anew for each case, so the captured reports belong to this value alone.
        SettingsFile f(std::string("bzDist = ") + c.value);
        double v = 0;
        CHECK(GetNumberSetting(DS_bzDist, &v, c.mode, 1, 2) == (BOOL)c.accepted);
        if (c.accepted)
            CHECK(v == atof(c.value));
        else
            CHECK(f.reports.Contains(c.message));
    }
}

TEST_CASE("Letter choices", "[defset]")
{
    struct Case {
        int index;
        const char* value;
        int expected;    // with default 5 and base 0
        bool reported;
    };
    // The first letter decides, in either case, and a digit may stand for the value itself.
    // Reduce's i is the third letter of "tfi" and gives 2; 7 and q match nothing, so the default 5
    // is returned with a report.
    Case cases[] = {{DS_psLandscape, "yes", 1, false}, {DS_psLandscape, "No", 0, false},
                    {DS_PasteBreak, "1", 1, false},    {DS_PasteBreak, "7", 5, true},
                    {DS_PasteBreak, "q", 5, true},     {DS_prReduce, "i", 2, false}};
    for (const Case& c : cases) {
        INFO(GetSettingEntry(c.index).name << " = " << c.value);
        SettingsFile f(std::string(GetSettingEntry(c.index).name) + " = " + c.value);
        int v = -1;
        CHECK(GetChoiceSetting(c.index, 5, &v, 0) == (BOOL)!c.reported);
        CHECK(v == c.expected);
        CHECK(f.reports.Contains("Invalid format for default setting") == c.reported);
    }
    SettingsFile f("psLandscape = yes\nPasteBreak = n\n");
    BOOL b = FALSE;
    CHECK(GetChoiceSettingBool(DS_psLandscape, FALSE, &b, 0));
    CHECK(b == TRUE);
    CHECK(GetChoiceSettingBool(DS_PasteBreak, TRUE, &b, 0));
    CHECK(b == FALSE);
    WORD w = 0;
    // The base is added to the letter's value: n is 0, so base 10 gives 10. The default is
    // returned as it is, without the base, as the 9 below shows.
    CHECK(GetChoiceSettingWord(DS_PasteBreak, 9, &w, 10));
    CHECK(w == 10);
    CHECK_FALSE(GetChoiceSettingWord(DS_prReduce, 9, &w, 10));   // no value
    CHECK(w == 9);
    // prScale has no choices, so asking for a letter is an internal error.
    CHECK(ThrowsInternalError([] {
        int v;
        GetChoiceSetting(DS_prScale, 0, &v, 0);
    }));
}

TEST_CASE("Text, path and colour getters", "[defset]")
{
    ShippedAttributes attributes;
    SettingsFile f("datFile = data\\counties\nfiFile = map.zvb\nprmMatTopDiffuse = mauve\nprmMatBotDiffuse = "
                   "light gray\nwqExpr = POP > 1000\n");
    // Room for seven characters and the terminator: "POP > 1000" is cut to "POP > 1" and the
    // getter still succeeds.
    char buffer[8];
    CHECK(GetTextSetting(DS_wqExpr, "x", buffer, sizeof(buffer)));
    CHECK(std::string(buffer) == "POP > 1");
    CHECK_FALSE(GetTextSetting(DS_dqExpr, "default", buffer, sizeof(buffer)));
    CHECK(std::string(buffer) == "default");
    CString s;
    // The extension is added only where the value has none: data\counties gains .DAT, map.zvb
    // stays as it is.
    CHECK(GetPathCStringSetting(DS_datFile, "", ".DAT", &s));
    CHECK(s == CString("data\\counties.DAT"));
    CHECK(GetPathCStringSetting(DS_fiFile, "", ".zvb", &s));
    CHECK(s == CString("map.zvb"));
    // Neither a value nor a default: the result must be empty, not a bare extension.
    CHECK_FALSE(GetPathCStringSetting(DS_datZIPFile, "", ".DAT", &s));
    CHECK(s.IsEmpty());
    char path[64];
    CHECK(GetPathSetting(DS_datFile, "", ".DAT", path, sizeof(path)));
    CHECK(std::string(path) == "data\\counties.DAT");

    // A start value that none of the checks expects, so an untouched output would be noticed.
    COLORREF c = 1;
    CHECK_FALSE(GetColorSetting(DS_prmMatTopDiffuse, "Red", &c));   // unknown name: the default
    CHECK(c == RGB(255, 0, 0));
    // Colour names are matched regardless of case and may consist of several words without quotes.
    CHECK(GetColorSetting(DS_prmMatBotDiffuse, "Red", &c));
    CHECK(c == RGB(192, 192, 192));
    // The setting has no value and the default name is unknown too; the last resort is 0, black.
    CHECK_FALSE(GetColorSetting(DS_prmMatEdgeColor, "mauve", &c));
    CHECK(c == 0);
    CHECK(f.reports.None());   // colours fall back silently
}

TEST_CASE("Setters obey the markers", "[defset]")
{
    // One setting for each marker state. Without a marker a setter changes nothing yet returns
    // TRUE; with + the value changes in memory only; with * it is also flagged for the next save.
    SettingsFile f("prScale = 100\nsbNCycle+ = 4 ; cycles\nswPID* = 0       ; hide PID labels\n");
    REQUIRE(f.loaded);
    CHECK(SetIntSetting(DS_prScale, 7));   // no marker: nothing changes
    CHECK(Value(DS_prScale) == "100");
    CHECK(SetIntSetting(DS_sbNCycle, 8));
    CHECK(Value(DS_sbNCycle) == "8");
    CHECK(SetIntSetting(DS_swPID, 1));
    CHECK(Value(DS_swPID) == "1");
    CHECK(GetSettingEntry(DS_swPID).flags == (SETF_STAR | SETF_CHANGED));
    CHECK(GetSettingEntry(DS_sbNCycle).flags == SETF_PLUS);

    REQUIRE(SaveSettingsFile(f.path.c_str()));
    // The sbNCycle line keeps its 4 although the value in memory is now 8, because + settings are
    // not written back.
    CHECK(f.Text() == "prScale = 100\nsbNCycle+ = 4 ; cycles\nswPID* = 1       ; hide PID labels\n");
    // Writing the line clears the changed flag, so the next save finds nothing to do.
    CHECK(GetSettingEntry(DS_swPID).flags == SETF_STAR);
    CHECK(f.reports.None());
    CHECK(ThrowsInternalError([] { SetIntSetting(DEFAULT_SETTING_COUNT, 1); }));
}

TEST_CASE("Saving rewrites changed lines through a new file", "[defset]")
{
    SECTION("nothing changed: the file is not touched")
    {
        SettingsFile f("swPID* = 0\n");
        FILETIME before = WriteTime(f.path);
        // Puts some time between the load and the save, so a rewritten file would show a later
        // write time.
        Sleep(20);
        SetIntSetting(DS_swPID, 0);   // the same value is no change
        CHECK(SaveSettingsFile(f.path.c_str()));
        FILETIME after = WriteTime(f.path);
        CHECK(CompareFileTime(&before, &after) == 0);
    }
    SECTION("values, markers and the comment column")
    {
        // Each line tests one point of the rewriting: a gap before the comment, a value longer
        // than its gap, a repeated name, a line without equals sign, and a last line without line
        // end.
        std::string text = "; head\r\n"
                           "swPID*   = 0        ; hide PID labels\r\n"
                           "legTit* = old ; title\r\n"
                           "legTit* = second ; a second line of the name\r\n"
                           "swSID*\r\n"
                           "PasteFmt* = text";
        SettingsFile f(text);
        REQUIRE(f.loaded);
        SetIntSetting(DS_swPID, 12345);
        SetSettingString(DS_legTit, "a much longer title");
        SetSettingString(DS_swSID, "1");
        SetSettingString(DS_PasteFmt, "");
        REQUIRE(SaveSettingsFile(f.path.c_str()));
        // A comment keeps its column while the value fits: 0 with eight blanks and 12345 with four
        // both take nine columns. A longer value pushes the comment back, leaving one blank. Of
        // two lines with the same name only the first is rewritten, and an emptied value is
        // replaced by blanks.
        CHECK(f.Text() == "; head\r\n"
                          "swPID*   = 12345    ; hide PID labels\r\n"
                          "legTit* = a much longer title ; title\r\n"
                          "legTit* = second ; a second line of the name\r\n"
                          "swSID* 1 \r\n"
                          "PasteFmt* =     ");
        // Only the new file is left in the folder.
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((f.folder.path + "ZV*").c_str(), &found);
        CHECK(h == INVALID_HANDLE_VALUE);
        if (h != INVALID_HANDLE_VALUE)
            FindClose(h);
    }
    SECTION("a line that loads is written back, past 255 characters too")
    {
        // 313 characters in all, so the rewriting must not cut the comment or split the line even
        // though the value grows from 1 to 40 characters.
        std::string line = "legTit* = t ;" + std::string(300, 'c');
        SettingsFile f("swPID* = 0\n" + line + "\n");
        REQUIRE(f.loaded);
        SetSettingString(DS_legTit, std::string(40, 'x').c_str());
        SetIntSetting(DS_swPID, 1);
        REQUIRE(SaveSettingsFile(f.path.c_str()));
        CHECK(f.Text() == "swPID* = 1 \nlegTit* = " + std::string(40, 'x') + " ;" + std::string(300, 'c') + "\n");
        CHECK_FALSE(GetSettingEntry(DS_legTit).flags & SETF_CHANGED);
        CHECK(f.reports.Text().empty());
    }
    SECTION("a value that would not read back is reported by its line; the other lines are saved")
    {
        SettingsFile f("swPID* = 0\nlegTit* = t ; title\nswSID* = 0\n");
        REQUIRE(f.loaded);
        SetIntSetting(DS_swPID, 1);
        // Written without quotes, this would read back as the value a and the comment b. The save
        // therefore refuses the line and leaves its old text in the file.
        SetSettingString(DS_legTit, "a;b");
        SetIntSetting(DS_swSID, 2);
        CHECK_FALSE(SaveSettingsFile(f.path.c_str()));
        CHECK(f.reports.Contains("Bad format in line 2 of file " + f.path));
        CHECK(f.Text() == "swPID* = 1 \nlegTit* = t ; title\nswSID* = 2 \n");
        CHECK(GetSettingEntry(DS_legTit).flags & SETF_CHANGED);   // not lost with the refused line
        CHECK_FALSE(GetSettingEntry(DS_swPID).flags & SETF_CHANGED);
        // Within quotes the semicolon belongs to the value. As the flag was kept, the next save
        // can complete the change.
        SetSettingString(DS_legTit, "\"a;b\"");
        REQUIRE(SaveSettingsFile(f.path.c_str()));
        CHECK(f.Text() == "swPID* = 1 \nlegTit* = \"a;b\" ; title\nswSID* = 2 \n");
    }
    SECTION("a folder that refuses the new file: the file as it was, the change kept, the file named")
    {
        for (const RefusingFolder& c : kRefusingFolders) {
            CAPTURE(c.what);
            // Inside the loop, so the settings are emptied before the next kind of folder is
            // tried.
            CleanSettings clean;
            MountedFolder folder("setsave", 16 * 1024);
            if (!folder.Made()) {
                WARN("no tmpfs could be mounted (not root): case passed over");
                break;
            }
            ReportCapture reports{MSG_LEVEL_ERROR};
            const std::string path = folder.File("map.set");
            // 11 + 14 + 4000 + 1 = 4026 bytes. Together with the filler of 12288 they leave 70 of
            // the folder's 16384 bytes, too few for a second copy.
            const std::string text = "swPID* = 0\nlegTit* = t ; " + std::string(4000, 'c') + "\n";
            WriteWholeFile(path, text);
            REQUIRE(LoadSettingsFile(path.c_str()));
            // The folder may start refusing only now, since writing and loading the original still
            // had to work.
            if (c.readOnly)
                REQUIRE(folder.MakeReadOnly());
            else // room for less than the file
                WriteWholeFile(folder.File("filler"), std::string(16 * 1024 - 4096, 'f'));
            SetIntSetting(DS_swPID, 1);
            CHECK_FALSE(SaveSettingsFile(path.c_str()));
            // The new text goes to a separate file first, so a failure there leaves the original
            // whole.
            CHECK(ReadWholeFile(path) == text);
            CHECK(GetSettingEntry(DS_swPID).flags & SETF_CHANGED);
            INFO(reports.Text());
            // The refusal may be met when the new file is opened or when it is written, so either
            // message will do, provided it names the settings file.
            CHECK((reports.Contains("Unable to open " + path) || reports.Contains("Unable to write " + path)));
            // A partly written new file must have been removed again.
            CHECK(folder.Listing() == (c.readOnly ? "map.set " : "filler map.set "));
        }
    }
    SECTION("unknown lines are copied unchanged; a missing file reports 5015")
    {
        CleanSettings clean;
        TempFolder folder;
        ReportCapture reports{MSG_LEVEL_ERROR};
        std::string path = folder.File("s.set");
        WriteWholeFile(path, "swPID* = 0\n");
        REQUIRE(LoadSettingsFile(path.c_str()));
        // Replaced after the load, because loading would stop at the second line. The save reads
        // the file afresh and passes on lines it does not know.
        WriteWholeFile(path, "swPID* = 0\nsomething else entirely\n");
        SetIntSetting(DS_swPID, 3);
        REQUIRE(SaveSettingsFile(path.c_str()));
        CHECK(ReadWholeFile(path) == "swPID* = 3 \nsomething else entirely\n");
        // Gives the save something to write; with nothing changed it would leave files alone.
        SetIntSetting(DS_swPID, 4);
        CHECK_FALSE(SaveSettingsFile(folder.File("gone.set").c_str()));
        CHECK(reports.Contains("Unable to find " + folder.File("gone.set")));
    }
}

TEST_CASE("RewriteSettingLine changes marker and value in place", "[defset]")
{
    struct Case {
        const char* line;
        int marker;
        const char* value;
        const char* expected;
    };
    // The marker is set to what is passed, while a NULL value leaves the old text in place. Blanks
    // keep the comment's column if the new value is shorter: 100 with three blanks becomes 7 with
    // five. In "swPID*=0" a blank is put before and after the new value.
    Case cases[] = {
        {"swPID* = 0 ; c", 2, "1", "swPID* = 1 ; c"},
        {"swPID* = 0 ; c", 0, NULL, "swPID = 0 ; c"},
        {"swPID = 0 ; c", 1, NULL, "swPID+ = 0 ; c"},
        {"swPID+ = 100   ; c", 2, "7", "swPID* = 7     ; c"},
        {"swPID* = 0 ; c", 2, "12345", "swPID* = 12345 ; c"},
        {"swPID*=0", 2, "25", "swPID*= 25 "},
        {"legTit* = \"a;b\" ; c", 2, "\"x\"", "legTit* = \"x\"   ; c"},
    };
    for (const Case& c : cases) {
        INFO(c.line);
        // The line is changed in place and may grow, so the literal is copied into a buffer of
        // full line size.
        char line[SETTING_LINE_SIZE];
        strcpy(line, c.line);
        CHECK(RewriteSettingLine(line, c.marker, c.value));
        CHECK(std::string(line) == c.expected);
    }
}

TEST_CASE("Structured settings read back what their setters wrote", "[defset]")
{
    ShippedAttributes attributes;
    TestDocument doc;
    // The first seven settings are empty but starred, so that setters may store into them. The
    // three sb settings hold texts that cannot be read: an unknown style, a font without its last
    // fields, and a label format without prefix and suffix.
    SettingsFile f("legLine* =\nlegFill* =\nlegFont* =\nsymSymbol* =\nlegFormat* =\nflLineES* =\nprmMatEdgeColor* =\n"
                   "sbLine* = \"Red\" Wavy 1 0\nsbFont* = \"Arial\" \"Red\"\nsbLabFmt* = 0 2 0\n");
    // Face and line style have to be in the document's tables before the setters run, as their
    // names are looked up there by index; Mine becomes style 1000.
    doc.fonts.AddFace("Arial");
    WORD dashes[] = {30, 20};
    zvc::LINEITEM item;
    item.Set("Mine", zvc::ZVC_CUSTOM_STYLE, 2, dashes);
    doc.lines.Add(item, TRUE);

    LINEBUNDLE line = {RGB(0, 0, 255), 1000, 15, 0}, lineBack;
    FILLBUNDLE fill = {RGB(255, 0, 0), RGB(255, 255, 255), 2, -5, 1.0f}, fillBack;
    FONTBUNDLE font = {0x0005, 0, 10.0, 0, 0, RGB(255, 255, 255)}, fontBack;
    SymbolSpec symbol = {0, 65, 180.0, RGB(255, 0, 0), 0, 0}, symbolBack;
    LabelFormat format, formatBack;
    format.type = 1;
    format.decimals = 3;
    format.flags = 2;
    strcpy(format.prefix, "$ ");
    LineEndStyle ends = {1, 2, 1.5}, endsBack;
    // The calls take no tables as arguments, so the document made above must stay alive through
    // the setters and getters alike.
    SetLineSetting(DS_legLine, &line);
    SetFillSetting(DS_legFill, &fill);
    SetFontSetting(DS_legFont, &font);
    SetSymbolSetting(DS_symSymbol, &symbol);
    SetLabelFormatSetting(DS_legFormat, &format);
    SetLineEndStyleSetting(DS_flLineES, &ends);
    SetColorSetting(DS_prmMatEdgeColor, RGB(0, 128, 0));
    // A colour that has a name in the table is stored by it and not by its numbers.
    CHECK(Value(DS_prmMatEdgeColor) == "Dark Green");
    // Type, decimals, flags, then prefix and suffix in quotes. The quotes keep the blank at the
    // end of the prefix and mark the empty suffix as present.
    CHECK(Value(DS_legFormat) == "1 3 2 \"$ \" \"\"");

    // The defaults here and below differ from what was stored, so falling back to them would not
    // pass for a successful read.
    LINEBUNDLE noLine = {};
    CHECK(GetLineSetting(DS_legLine, &noLine, &lineBack));
    CHECK(lineBack == line);
    FILLBUNDLE noFill = {};
    CHECK(GetFillSetting(DS_legFill, &noFill, &fillBack));
    CHECK(fillBack == fill);
    FONTBUNDLE noFont = {};
    CHECK(GetFontSetting(DS_legFont, &noFont, &fontBack));
    CHECK(fontBack == font);
    SymbolSpec noSymbol = {};
    CHECK(GetSymbolSetting(DS_symSymbol, &noSymbol, &symbolBack));
    CHECK(symbolBack == symbol);
    LabelFormat noFormat;
    CHECK(GetLabelFormatSetting(DS_legFormat, &noFormat, &formatBack));
    CHECK(formatBack.type == 1);
    CHECK(formatBack.decimals == 3);
    CHECK(formatBack.flags == 2);
    CHECK(std::string(formatBack.prefix) == "$ ");
    CHECK(std::string(formatBack.suffix).empty());
    LineEndStyle noEnds = {};
    CHECK(GetLineEndStyleSetting(DS_flLineES, &noEnds, &endsBack));
    CHECK((endsBack.start == 1 && endsBack.end == 2 && endsBack.size == 1.5));
    CHECK(f.reports.None());

    // Values that do not read: 5061 and the default.
    LINEBUNDLE defLine = {1, 2, 3, 0};
    CHECK_FALSE(GetLineSetting(DS_sbLine, &defLine, &lineBack));
    CHECK(lineBack == defLine);
    CHECK(f.reports.Contains("Invalid format for default setting sbLine."));
    FONTBUNDLE defFont = {1, 0, 8.0, 0, 0, 0};
    CHECK_FALSE(GetFontSetting(DS_sbFont, &defFont, &fontBack));
    CHECK(fontBack == defFont);
    CHECK_FALSE(GetLabelFormatSetting(DS_sbLabFmt, &format, &formatBack));
    CHECK(f.reports.Contains("Invalid format for default setting sbLabFmt."));
    // The text has 2 decimals and the default 3, so the 3 shows that nothing of the refused text
    // was taken over.
    CHECK(formatBack.decimals == 3);
    // Without a value: the default, silently.
    CHECK_FALSE(GetLineSetting(DS_pieLine, &defLine, &lineBack));
    // One each for sbLine, sbFont and sbLabFmt; the missing value of pieLine adds none.
    CHECK(f.reports.Count("Invalid format") == 3);
}

TEST_CASE("Page lengths are stored in the document's page units", "[defset]")
{
    SettingsFile f("sbLabAng = 1.5\npieOffsetX = 2.54\nprScale = 3000\n");
    REQUIRE(f.loaded);
    TestDocument doc;
    int v = 0;
    short s = 0;
    // Page units 1 are inches: 1.5 inches at 1000 units each give 1500.
    CHECK(GetPageLengthSettingInt(DS_sbLabAng, 0, &v, RANGE_ANY, 0, 0));
    CHECK(v == 1500);
    doc.pageUnits = 2;
    // Page units 2 are centimetres, and the unit is looked up at the time of the call: 2.54 cm are
    // one inch, 1000 units.
    CHECK(GetPageLengthSettingInt(DS_pieOffsetX, 0, &v, RANGE_ANY, 0, 0));
    CHECK(v == 1000);
    // The range applies to the number as written, before conversion: 1.5 lies within 1 to 2. The
    // result is 1.5 / 2.54 * 1000 = 590.55, rounded to 591.
    CHECK(GetPageLengthSetting(DS_sbLabAng, 0, &s, RANGE_GE_LE, 1, 2));
    CHECK(s == 591);
    // No value: the default back as given (it passes through the page units).
    CHECK_FALSE(GetPageLengthSetting(DS_bzDist, 250, &s, RANGE_ANY, 0, 0));
    CHECK(s == 250);
    // Out of range in page units: reported, the default.
    CHECK_FALSE(GetPageLengthSettingInt(DS_prScale, 1234, &v, RANGE_GE_LE, 0, 100));
    CHECK(v == 1234);
    // Saturated into the type.
    doc.pageUnits = 1;
    // 3000 inches would be 3000000 units, far beyond the 32767 a short can hold, so the result
    // stops at that limit instead of wrapping.
    CHECK(GetPageLengthSetting(DS_prScale, 0, &s, RANGE_ANY, 0, 0));
    CHECK(s == SHRT_MAX);
}
