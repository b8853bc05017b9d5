// The worksheet library's utilities: letters, units, options and their INI form, regions,
// error reports and their query protocol, progress, redraw lock, sheet lookups and dialogs.
#include <catch2/catch.hpp>

#include "worksheet/WksDialogs.h"
#include "worksheet/WksErrors.h"
#include "worksheet/WksOptions.h"
#include "worksheet/WksProgress.h"
#include "worksheet/WksRegions.h"
#include "worksheet/WksSheets.h"
#include "worksheet/WksUnits.h"

#include "afxprompt.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Exercises the worksheet library against a started engine, with callbacks that record what the
// library tells its host instead of showing it. A Library object in a test starts the engine,
// fills the library's global state, points it at these callbacks and undoes this at the end. The
// tests then call the utilities directly and compare their results, together with the recorded
// messages, help requests and progress counts. Because the records are globals, one Library at a
// time may be alive, and a test that checks several reports either clears them or counts on from
// the last.
struct Shown {
    WORD style, id;
    std::string text;
};
std::vector<Shown> g_shown;
std::vector<WORD> g_queries;
int g_answer = 1;

// Plays the host's side of the protocol. A call without the 0x4000 bit is a question about how to
// treat the message, answered with g_answer. A call with it delivers the finished text, which is
// copied because the record outlives the call, and a null text is kept as empty.
int RecordMessage(ZVMESSAGE* m)
{
    if (!(m->style & 0x4000)) {
        CHECK(m->reserved0 == 57);
        CHECK(m->reserved1 == 1);
        g_queries.push_back(m->id);
        return g_answer;
    }
    g_shown.push_back({ m->style, m->id, m->text ? m->text : "" });
    return 1;
}

// Holds copies of the requests, so a test can look at them after the call that made them has
// returned.
std::vector<WksHelpRequest> g_help;
int RecordHelp(const WksHelpRequest* r)
{
    g_help.push_back(*r);
    return 1;
}

int g_progressCalls;
int g_cancelAfter = -1;
// Once the limit is reached every further report is answered with a cancel too, because the test
// is >= and not ==. A negative g_cancelAfter never cancels, and other notices are not counted.
int CountProgress(HWND, int code, void*)
{
    if (code != WKSN_LIBRARY_PROGRESS)
        return 0;
    g_progressCalls++;
    return g_cancelAfter >= 0 && g_progressCalls >= g_cancelAfter ? 1 : 0;
}

// The library state over a started engine, fresh for each test.
struct Library {
    WksFunctionTable table;
    HWND hidden;
    // The order matters: the engine is initialized first, then the state is reset and given its
    // fields, then the hidden sheet is created. The state keeps a pointer to the table member, so
    // a Library must stay where it was built and must not be copied.
    Library()
    {
        WksEngineRecord record = {};
        record.version = WKS_ENGINE_VERSION;
        record.instance = GetModuleHandleA(NULL);
        record.title = "Test";
        REQUIRE(wksInitialize(&record, &table));
        WksLibraryState& s = WksLibrary();
        s = WksLibraryState();
        s.engine = &table;
        s.instance = GetModuleHandleA(NULL);
        strcpy(s.title, "Orrelin");
        s.messageProc = RecordMessage;
        s.helpProc = RecordHelp;
        s.notifyProc = CountProgress;
        char folder[MAX_PATH];
        GetTempPathA(sizeof folder, folder);
        // The process id in the name keeps two test runs on one machine from sharing a file.
        // Deleting it first removes leftovers of an earlier run that happened to have the same id.
        snprintf(s.iniFile, sizeof s.iniFile, "%sworksheet_util_%lu.ini", folder, (unsigned long)GetCurrentProcessId());
        DeleteFileA(s.iniFile);
        hidden = Sheet();
        s.hiddenSheet = hidden;
        // The records are cleared last, so that nothing noted while the sheet is created counts
        // towards a test.
        g_shown.clear();
        g_queries.clear();
        g_help.clear();
        g_answer = 1;
        g_progressCalls = 0;
        g_cancelAfter = -1;
    }
    // The INI file is deleted before the state is reset, since its path is kept in that state.
    ~Library()
    {
        for (HWND w : sheets)
            DestroyWindow(w);
        DeleteFileA(WksLibrary().iniFile);
        WksLibrary() = WksLibraryState();
    }
    // Each window is noted in sheets, and the destructor destroys it, so a test need not do so.
    // The constructor can call this already because all members exist before its body runs.
    HWND Sheet()
    {
        HWND w = CreateWindowExA(0, WKS_GRID_CLASS, "", WS_HSCROLL | WS_VSCROLL | WKS_GRID_STYLE_BITS, 0, 0, 400, 300,
                                 NULL, NULL, GetModuleHandleA(NULL), NULL);
        REQUIRE(w);
        sheets.push_back(w);
        return w;
    }
    std::vector<HWND> sheets;
};

// The rectangles lie one after the other in Buffer, behind the header, and nCount says how many
// there are. An empty region gives an empty vector.
std::vector<RECT> Rects(const RGNDATA* r)
{
    const RECT* p = (const RECT*)r->Buffer;
    return std::vector<RECT>(p, p + r->rdh.nCount);
}

// Every cell of the area is covered once by the rectangles exactly when inside says so.
template <class Inside>
void CheckCover(const RGNDATA* region, Inside inside)
{
    std::vector<RECT> rects = Rects(region);
    for (int y = -2; y < 12; y++)
        for (int x = -2; x < 12; x++) {
            int hits = 0;
            for (const RECT& r : rects)
                if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                    hits++;
            INFO("cell " << x << "," << y);
            CHECK(hits == (inside(x, y) ? 1 : 0));
        }
}

} // namespace

TEST_CASE("Column letters both ways")
{
    Library lib;
    // The pairs sit where the length changes: 25 to 26 goes from one letter to two, and 701 to 702
    // from two to three. 16383 is the last column that LettersToColumn accepts.
    struct { int index; const char* letters; } cases[] = {
        { 0, "A" }, { 25, "Z" }, { 26, "AA" }, { 51, "AZ" }, { 52, "BA" }, { 701, "ZZ" }, { 702, "AAA" },
        { 16383, "XFD" },
    };
    for (const auto& c : cases) {
        char out[8];
        ColumnToLetters(c.index, out);
        CHECK(std::string(out) == c.letters);
        int back = -1;
        REQUIRE(LettersToColumn(c.letters, &back));
        CHECK(back == c.index);
    }
    // Seven letters and a terminator are the most any int index can need, so eight bytes suffice
    // even near the top of the range.
    char seven[8];
    ColumnToLetters(2147483646, seven);
    CHECK(strlen(seven) <= 7);
    int index = -1;
    // Characters that are not letters are passed over and case is ignored: "a1b" reads as AB,
    // which is 26 + 1 = 27. A text without letters, such as "123", is still refused.
    CHECK(LettersToColumn("a1b", &index));
    CHECK(index == 27);
    for (const char* bad : { "", "123", "XFE", "ABCDEFG" }) {
        INFO(bad);
        CHECK_FALSE(LettersToColumn(bad, &index));
    }
}

TEST_CASE("Twips and characters convert both ways")
{
    Library lib;
    WksLibrary().pixelsX = 96;
    int base = LOWORD(GetDialogBaseUnits());
    // An inch has 1440 twips and is set to 96 pixels here, so a character 8 pixels wide would take
    // 8 * 1440 / 96 = 120 twips.
    CHECK(CharactersToTwips(1) == (int)std::lround(base * 1440.0 / 96));
    // The count of characters has to keep its fraction for this to hold. At 120 twips each, 2000
    // is about 16.67 characters, and a whole 17 would come back as 2040.
    for (int twips : { 0, 1440, 2000, 12345 })
        CHECK(CharactersToTwips(TwipsToCharacters(twips)) == twips);
}

TEST_CASE("Option values by key without regard to case")
{
    char value[16];
    const char* options = "Delimiter=tab;TextQualifier=none;MaxRow=10";
    REQUIRE(GetOptionValue(options, "textqualifier", value, sizeof value));
    CHECK(std::string(value) == "none");
    REQUIRE(GetOptionValue(options, "delimiter", value, sizeof value));
    CHECK(std::string(value) == "tab");
    // "Qualifier" is only the tail of "TextQualifier". A key must match whole, and a miss also
    // empties the output so that no earlier value is left in it.
    CHECK_FALSE(GetOptionValue(options, "Qualifier", value, sizeof value));
    CHECK(value[0] == 0);
    char tiny[3];
    REQUIRE(GetOptionValue(options, "MAXROW", tiny, sizeof tiny));
    CHECK(std::string(tiny) == "10");
    REQUIRE(GetOptionValue("A=longer value", "a", tiny, sizeof tiny));
    // A value too long for the buffer is cut and still counts as found: three bytes hold two
    // characters and the terminator.
    CHECK(std::string(tiny) == "lo");
}

TEST_CASE("Option strings and INI sections: syntax errors, long strings, long key lists")
{
    Library lib;
    // A pair with a syntax error does not fail the call. One message is shown, quoting the string
    // from the first bad pair to its end, although "no pair" is wrong too. Of the rest, only A and
    // C can be read back.
    REQUIRE(WriteOptionsToIniSection("Opts", "A=1;B=2=3;C=3;no pair;D=4"));
    REQUIRE(g_shown.size() == 1);
    CHECK(g_shown[0].id == 19016);
    CHECK(g_shown[0].text == "Option string syntax error: 'B=2=3;C=3;no pair;D=4'");
    char out[512];
    REQUIRE(ReadIniSectionAsOptions("Opts", out, sizeof out));
    CHECK(std::string(out) == "A=1;C=3");

    // Strings of any length, and key lists far beyond 254 characters, go through whole.
    std::string longValue(400, 'v');
    std::string options = "Long=" + longValue;
    std::string expected = options;
    for (int i = 0; i < 30; i++) {
        std::string pair = ";Key_number_" + std::to_string(i) + "_with_a_long_name=" + std::to_string(i);
        options += pair;
        expected += pair;
    }
    REQUIRE(WriteOptionsToIniSection("Long", options.c_str()));
    std::vector<char> big(4096);
    REQUIRE(ReadIniSectionAsOptions("Long", big.data(), (int)big.size()));
    CHECK(std::string(big.data()) == expected);
    // Still the one message from the first string, so writing and reading the long list reported
    // nothing.
    CHECK(g_shown.size() == 1);
    // A buffer too small is a failure, never a silent cut.
    CHECK_FALSE(ReadIniSectionAsOptions("Long", out, 100));
}

TEST_CASE("Regions unite and subtract into non-overlapping rectangles")
{
    Library lib;
    RGNDATA* a = MakeRectRegion(0, 0, 4, 4);
    RGNDATA* b = MakeRectRegion(2, 2, 7, 6);
    RGNDATA* both = CombineRegions(a, b, RGN_OR);
    REQUIRE(both);
    // 32 is the size of the region header and 16 that of one RECT. Windows expects both in the
    // data, and nRgnSize counts the rectangles without the header.
    CHECK(both->rdh.dwSize == 32);
    CHECK(both->rdh.iType == RDH_RECTANGLES);
    CHECK(both->rdh.nRgnSize == both->rdh.nCount * 16);
    // How the area is split into rectangles is left open. Only the covered cells and the bounding
    // box are fixed, so another way of splitting would pass as well.
    CheckCover(both, [](int x, int y) { return (x >= 0 && x < 4 && y >= 0 && y < 4) || (x >= 2 && x < 7 && y >= 2 && y < 6); });
    CHECK((both->rdh.rcBound.left == 0 && both->rdh.rcBound.top == 0 && both->rdh.rcBound.right == 7 &&
           both->rdh.rcBound.bottom == 6));

    RGNDATA* big = MakeRectRegion(0, 0, 10, 10);
    RGNDATA* hole = MakeRectRegion(3, 3, 6, 6);
    RGNDATA* ring = CombineRegions(big, hole, RGN_DIFF);
    REQUIRE(ring);
    CheckCover(ring, [](int x, int y) {
        return x >= 0 && x < 10 && y >= 0 && y < 10 && !(x >= 3 && x < 6 && y >= 3 && y < 6);
    });

    // Marker strips of whole columns at row -1.
    RGNDATA* columns = CombineRegions(MakeRectRegion(1, -1, 4, 0), MakeRectRegion(5, -1, 6, 0), RGN_OR);
    REQUIRE(columns);
    // The strips cover columns 1 to 3 and column 5. Column 4 lies between them, so they cannot be
    // joined into one rectangle.
    CHECK(columns->rdh.nCount == 2);

    // Left equals right, so the area is empty. The result is still a valid region with no
    // rectangles, not NULL, and has to be freed like the others.
    RGNDATA* empty = MakeRectRegion(5, 5, 5, 9);
    REQUIRE(empty);
    CHECK(empty->rdh.nCount == 0);
    CHECK(IsRectEmpty(&empty->rdh.rcBound));
    RGNDATA* copy = DuplicateRegion(both);
    REQUIRE(copy);
    CHECK(RegionSize(copy) == RegionSize(both));
    CHECK(memcmp(copy, both, RegionSize(both)) == 0);

    HRGN handle = CreateRectRgn(1, 2, 3, 4);
    RGNDATA* fromHandle = RegionFromHandle(handle);
    // The handle can go at once, because the region data is a copy of its own and does not refer
    // to it.
    DeleteObject(handle);
    REQUIRE(fromHandle);
    CHECK(fromHandle->rdh.nCount == 1);

    CHECK(g_shown.empty());
    // Of the modes tried here, union and difference are supported, while an intersection is
    // refused with NULL and an internal error report.
    CHECK(CombineRegions(a, b, RGN_AND) == NULL);
    REQUIRE(g_shown.size() == 1);
    CHECK(g_shown[0].text == "Internal Error");
    for (RGNDATA* r : { a, b, both, big, hole, ring, columns, empty, copy, fromHandle })
        FreeRegion(r);
    FreeRegion(NULL);
}

TEST_CASE("Reports ask the message callback first; cancels by the user stay silent")
{
    Library lib;
    // Catch runs the test from its start for each section, so every section gets a new Library
    // with empty records and g_answer back at 1.
    SECTION("the query protocol and the result by level")
    {
        CHECK(ReportLibraryError(WKS_REPORT_PLAIN, 19036, 7));
        REQUIRE(g_queries.size() == 1);
        REQUIRE(g_shown.size() == 1);
        CHECK(g_shown[0].style == 0x4000);
        CHECK(g_shown[0].text == "Unable to complete the operation (worksheet error 7)");
        // With the answer 1 the level decides the result: a plain report returns TRUE and an error
        // FALSE. The level also sets the style bits, and 0x4000 is added when the text is
        // delivered.
        CHECK_FALSE(ReportLibraryError(WKS_REPORT_ERROR, 19001));
        CHECK(g_shown[1].style == (0x8001 | 0x4000));
        // Answers other than 1 settle the matter without a message: 0 makes the call return TRUE
        // and 3 makes it return FALSE. The count of shown messages therefore stays at 2.
        g_answer = 0;
        CHECK(ReportLibraryError(WKS_REPORT_PLAIN, 19001));
        CHECK(g_shown.size() == 2);
        g_answer = 3;
        CHECK_FALSE(ReportLibraryError(WKS_REPORT_PLAIN, 19001));
        CHECK(g_shown.size() == 2);
    }
    SECTION("texts: given formats, missing strings, the 255-character cut")
    {
        // With id 0 the text comes from the given format and its arguments. With a nonzero id it
        // is loaded as a string, and an id that has none gives a substitute text naming the id.
        ReportLibraryError(WKS_REPORT_PLAIN, 0, "%s and %d", "text", 5);
        CHECK(g_shown.back().text == "text and 5");
        ReportLibraryError(WKS_REPORT_PLAIN, 18999);
        CHECK(g_shown.back().text == "Unable to load error message 18999");
        std::string longText(600, 'x');
        ReportLibraryError(WKS_REPORT_PLAIN, 0, longText.c_str());
        CHECK(g_shown.back().text.size() == 255);
        ReportSystemError(WKS_REPORT_ERROR, ERROR_FILE_NOT_FOUND);
        CHECK(g_shown.back().id == 19049);
        // The wording comes from Windows and depends on its language, so the test asks only that
        // there is some.
        CHECK_FALSE(g_shown.back().text.empty());
        SetErrorLocation("C:\\src\\worksheet\\_Misc.cpp", 12);
        // The folder and the extension are stripped from the source path, leaving the bare file
        // name.
        CHECK(std::string(ErrorLocationFile()) == "_Misc");
        CHECK(ErrorLocationLine() == 12);
    }
    SECTION("engine errors: 19036 with the code, silent for the user's cancel")
    {
        HWND sheet = lib.Sheet();
        double v = 1;
        // One row past the last makes the engine fail with its code 4, which the report then puts
        // into the text.
        CHECK(lib.table.setContent(sheet, WKS_LAST_ROW + 1, 0, &v, WKS_NUMBER) == 0);
        CHECK_FALSE(ReportEngineError(sheet));
        REQUIRE(g_shown.size() == 1);
        CHECK(g_shown[0].text == "Unable to complete the operation (worksheet error 4)");
        // A read cancelled through the progress notice leaves code 8 and no message.
        WksEngineRecord record = {};
        record.version = WKS_ENGINE_VERSION;
        record.instance = GetModuleHandleA(NULL);
        // Initializing again replaces the engine's notify callback with one that cancels at the
        // first progress notice. The sheet made earlier is used for the read.
        record.notifyProc = [](HWND, int code, void*) { return code == WKSN_PROGRESS ? 1 : 0; };
        REQUIRE(wksInitialize(&record, &lib.table));
        char path[MAX_PATH];
        GetTempPathA(sizeof path, path);
        strcat(path, "cancel_me.csv");
        HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        // 3 MB of alternating "1" and line break gives over 1.5 million short rows, enough work
        // for a progress notice to come before the read ends.
        std::string text(3 << 20, '1');
        for (size_t i = 1; i < text.size(); i += 2)
            text[i] = '\n';
        DWORD done;
        WriteFile(f, text.data(), (DWORD)text.size(), &done, NULL);
        CloseHandle(f);
        ZVPROGRESS progress = {};
        WksReadRequest request = {};
        request.path = path;
        request.format = WKS_FORMAT_DELIMITED;
        request.progress = &progress;
        CHECK(lib.table.readFile(sheet, &request) == 0);
        CHECK(lib.table.lastError(sheet) == WKSERR_CANCELLED);
        ReportEngineError(sheet);
        // The count is unchanged from the failed setContent above, which shows that the cancel
        // added nothing.
        CHECK(g_shown.size() == 1);
        DeleteFileA(path);
    }
}

TEST_CASE("Progress reports every n-th step for the sheet and stops on cancel")
{
    Library lib;
    HWND sheet = lib.Sheet();
    {
        CWksProgress progress(sheet, 19241);
        CHECK(std::string(progress.GetRecord().title) == "Loading File");
        REQUIRE(progress.Start(100, 10));
        // Taken after Start, because Start reports as well. The 100 steps at an interval of 10
        // then account for exactly 10 reports.
        int begin = g_progressCalls;
        for (int i = 0; i < 100; i++)
            REQUIRE(progress.Step());
        CHECK(g_progressCalls - begin == 10);
    }
    // The limit is set after the first progress object is gone. Start makes the first report and
    // passes, and the Step after it makes the second, which is answered with a cancel.
    g_cancelAfter = g_progressCalls + 2;
    CWksProgress cancelled(sheet, 19241);
    REQUIRE(cancelled.Start(10, 1));
    CHECK_FALSE(cancelled.Step());
    // With FALSE nothing is reported, so Step succeeds even though the callback would now cancel
    // every report.
    CWksProgress hidden(sheet, 19241, FALSE);
    int before = g_progressCalls;
    REQUIRE(hidden.Start(10, 1));
    CHECK(hidden.Step());
    CHECK(g_progressCalls == before);
}

TEST_CASE("The redraw lock switches painting off for every window of a sheet and restores it")
{
    Library lib;
    HWND a = lib.Sheet(), b = lib.Sheet();
    REQUIRE(lib.table.attach(a, b));
    // One sheet is already switched off before the lock. Only that shows whether the lock restores
    // each sheet's own earlier setting or simply switches painting on for all.
    REQUIRE(lib.table.setRedraw(b, FALSE));
    {
        CSheetRedrawLock lock(a);
        CHECK(lock.GetCount() == 2);
        CHECK(lib.table.getRedraw(a) == 0);
        CHECK(lib.table.getRedraw(b) == 0);
    }
    CHECK(lib.table.getRedraw(a) == 1);
    CHECK(lib.table.getRedraw(b) == 0);
}

TEST_CASE("Sheets by path and name; used range, text rows, cell text, block kinds")
{
    Library lib;
    HWND sheet = lib.Sheet();
    REQUIRE(lib.table.setPath(sheet, "C:\\Data\\Cities.CSV"));
    // Paths compare without regard to case. When a sheet name is given it has to match as well, so
    // "Sheet1" finds nothing here.
    CHECK(FindOpenSheet("c:\\data\\cities.csv", NULL) == sheet);
    CHECK(FindOpenSheet("c:\\data\\cities.csv", "Sheet1") == NULL);
    CHECK(FindOpenSheet("c:\\data\\other.csv", NULL) == NULL);

    int r, c, rows, columns;
    REQUIRE(GetSheetUsedRange(sheet, &r, &c, &rows, &columns));
    // An unused sheet is a success with zero rows and columns, not a failure.
    CHECK((r == 0 && c == 0 && rows == 0 && columns == 0));
    lib.table.setContent(sheet, 2, 1, "Name", WKS_TEXT);
    lib.table.setContent(sheet, 2, 2, "Pop", WKS_TEXT);
    double v = 1234.5;
    lib.table.setContent(sheet, 5, 3, &v, WKS_NUMBER);
    REQUIRE(GetSheetUsedRange(sheet, &r, &c, &rows, &columns));
    // The last two values are counts, not end positions: rows 2 to 5 are 4 and columns 1 to 3 are
    // 3. The RECT form gives exclusive ends instead, so its right is 4 and its bottom 6.
    CHECK((r == 2 && c == 1 && rows == 4 && columns == 3));
    RECT used;
    GetUsedRect(sheet, &used);
    CHECK((used.left == 1 && used.top == 2 && used.right == 4 && used.bottom == 6));
    // The arguments are the row and the first and last column. Column 3 of row 2 is blank and
    // fails the second check, while a run from 5 back to 4 holds no cell and counts as text.
    CHECK(IsTextRange(sheet, 2, 1, 2));
    CHECK_FALSE(IsTextRange(sheet, 2, 1, 3));
    CHECK(IsTextRange(sheet, 2, 5, 4));

    std::string longText(1000, 'w');
    lib.table.setContent(sheet, 0, 0, longText.c_str(), WKS_TEXT);
    // Starts as NULL with size 0, and GetCellText provides room for the 1000 characters. The
    // second call is handed the same buffer and size, so a single WksFree at the end is enough.
    LPSTR buffer = NULL;
    int size = 0, kind;
    REQUIRE(GetCellText(sheet, 0, 0, &buffer, &size, &kind));
    CHECK(kind == WKS_TEXT);
    CHECK(std::string(buffer) == longText);
    REQUIRE(GetCellText(sheet, 5, 3, &buffer, &size, &kind));
    CHECK(kind == WKS_NUMBER);
    CHECK(std::string(buffer) == "1234.5");
    WksFree(buffer);

    // The arguments are row and column, and -1 stands for all of them: both give the whole sheet,
    // a row of -1 whole columns, a column of -1 whole rows.
    CHECK(BlockKind(-1, -1) == 1);
    CHECK(BlockKind(-1, 4) == 2);
    CHECK(BlockKind(3, -1) == 3);
    CHECK(BlockKind(3, 4) == 0);

    int r1, c1, r2, c2;
    lib.table.setActiveCell(sheet, 4, 4);
    REQUIRE(GetSingleSelectionBlock(sheet, &r1, &c1, &r2, &c2));
    CHECK((r1 == 4 && c1 == 4 && r2 == 4 && c2 == 4));
    // A first row of -1 selects columns 1 to 2 whole. Clipping turns this into rows 0 to 5, since
    // the long text has meanwhile extended the used range up to row 0.
    lib.table.addRange(sheet, -1, 1, 0, 2);
    REQUIRE(ClipBlockToUsedRange(sheet, &r1, &c1, &r2, &c2));
    CHECK((r1 == 0 && c1 == 1 && r2 == 5 && c2 == 2));
    lib.table.addRange(sheet, 0, 0, 1, 1);
    RECT selection;
    // A second range makes the selection ambiguous, so the call fails and shows a warning of its
    // own.
    CHECK_FALSE(GetSelectionRect(sheet, &selection));
    REQUIRE(g_shown.size() == 1);
    CHECK(g_shown[0].id == 19020);
    CHECK(g_shown[0].style == (0x8002 | 0x4000));

    // The label is set before the change and belongs to the command that endCommand closes. Its
    // text is loaded from string 19215.
    REQUIRE(SetUndoLabel(sheet, 19215));
    lib.table.setContent(sheet, 9, 9, &v, WKS_NUMBER);
    lib.table.endCommand(sheet, 1);
    char label[40];
    REQUIRE(lib.table.undoLabel(sheet, label, sizeof label));
    CHECK(std::string(label) == "Insert");

    REQUIRE(ScrollCellToTopLeft(sheet, 40, 3));
    int top, left;
    lib.table.topLeftCell(sheet, &top, &left);
    CHECK((top == 40 && left == 3));
    // Scrolls back up and left, so both directions are covered.
    REQUIRE(ScrollCellToTopLeft(sheet, 10, 0));
    lib.table.topLeftCell(sheet, &top, &left);
    CHECK((top == 10 && left == 0));
}

TEST_CASE("Numeric fields: reading, range modes and their messages, text insertion")
{
    Library lib;
    // A plain static window can stand in for a dialog, because the item functions only look for a
    // child with the id, here 100.
    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, NULL, NULL, GetModuleHandleA(NULL), NULL);
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 80, 20, dialog, (HMENU)100, GetModuleHandleA(NULL), NULL);
    REQUIRE(edit);
    double v = 0;
    SetWindowTextA(edit, " 3.5 ");
    REQUIRE(GetDlgItemDouble(dialog, 100, &v));
    CHECK(v == 3.5);
    SetWindowTextA(edit, "12abc");
    CHECK_FALSE(GetDlgItemDouble(dialog, 100, &v));
    // A NULL format selects the default number format, which writes 0.25 without trailing zeros.
    SetDlgItemDoubleFmt(dialog, 100, NULL, 0.25);
    char text[32];
    GetWindowTextA(edit, text, sizeof text);
    CHECK(std::string(text) == "0.25");

    // The mode chooses which limits apply and whether they are inclusive: 3 takes both
    // inclusively, 4 excludes the upper one, 2 is above low, 7 is up to high and 0 has no limits.
    // Text that is no number gets the same message as a number out of range, so "x" in mode 7 is
    // told about the 9.
    struct Case {
        const char* text;
        int mode;
        double low, high;
        bool ok;
        const char* message;
    } cases[] = {
        { "19", 3, 0, 18, false, "Value must be greater than or equal to 0 and less than or equal to 18" },
        { "18", 3, 0, 18, true, "" },
        { "0", 2, 0, 0, false, "Value must be greater than 0" },
        { "5", 4, 0, 5, false, "Value must be greater than or equal to 0 and less than 5" },
        { "x", 7, 0, 9, false, "Value must be less than or equal to 9" },
        { "x", 0, 0, 0, false, "Invalid value" },
        { "-1e9", 0, 0, 0, true, "" },
    };
    for (const auto& c : cases) {
        INFO(c.text << " mode " << c.mode);
        g_shown.clear();
        SetWindowTextA(edit, c.text);
        CHECK(ValidateDlgItemDouble(dialog, 100, &v, c.mode, c.low, c.high) == (c.ok ? TRUE : FALSE));
        if (c.ok) {
            CHECK(g_shown.empty());
        } else {
            REQUIRE(g_shown.size() == 1);
            CHECK(g_shown[0].text == c.message);
            CHECK(g_shown[0].style == (0x8002 | 0x4000));
        }
    }
    SetWindowTextA(edit, "abc");
    // Two characters added to "abc" reach the limit of 5 exactly. The result is the position
    // behind the inserted text, 1 + 2 = 3. Another character would make 6, so the next call
    // returns 0.
    CHECK(InsertTextIntoEdit(edit, "XY", 1, 5) == 3);
    GetWindowTextA(edit, text, sizeof text);
    CHECK(std::string(text) == "aXYbc");
    CHECK(InsertTextIntoEdit(edit, "Z", 0, 5) == 0);
    DestroyWindow(dialog);
}

TEST_CASE("Message boxes go through the prompt seam; F1 in a box asks for its help context")
{
    Library lib;
    // Answers the message box with Yes from the script, so no window opens and the test does not
    // wait for a user. The NULL caption is replaced by the title from the library state.
    CPromptScript script;
    script.AnswerMessageBox(IDYES);
    CHECK(LibraryMessageBox(NULL, "Continue?", NULL, MB_YESNO, 19262) == IDYES);
    REQUIRE(script.GetShown().size() == 1);
    CHECK(std::string(script.GetShown()[0].strCaption) == "Orrelin");
    CHECK(script.GetShown()[0].nIDHelp == 19262);

    HWND box = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, GetModuleHandleA(NULL), NULL);
    // CallMsgFilterA hands the message straight to the installed message filter hooks, as a
    // dialog's message loop would, so no real box has to be open.
    MSG f1 = { box, WM_KEYDOWN, VK_F1, 0 };
    {
        CMessageBoxHelp outer(19262);
        {
            // The innermost help object answers F1. When it goes out of scope the outer one takes
            // over again, which is why the contexts arrive as 19264 and then 19262.
            CMessageBoxHelp inner(19264);
            CHECK(CallMsgFilterA(&f1, MSGF_DIALOGBOX));
        }
        CHECK(CallMsgFilterA(&f1, MSGF_DIALOGBOX));
        MSG other = { box, WM_KEYDOWN, 'A', 0 };
        // Other keys must be passed on, or the box would no longer react to them.
        CHECK_FALSE(CallMsgFilterA(&other, MSGF_DIALOGBOX));
    }
    REQUIRE(g_help.size() == 2);
    CHECK(g_help[0].kind == 1);
    CHECK(g_help[0].context == 19264);
    CHECK(g_help[1].context == 19262);
    CHECK(g_help[1].window == box);
    // With both objects gone nothing handles F1, and no further help request is recorded.
    CHECK_FALSE(CallMsgFilterA(&f1, MSGF_DIALOGBOX));
    CHECK(g_help.size() == 2);
    DestroyWindow(box);
}
