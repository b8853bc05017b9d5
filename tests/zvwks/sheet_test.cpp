// Cells, format levels, widths, used range, insertion and removal, and undo through the table.
#include <catch2/catch.hpp>

#include "EngineFixture.h"

#include "libs/zvwks/WksSheetData.h"

#include <cstring>

namespace {

// Starts from a zeroed record, so flags are off unless a test sets them. The tests tell formats
// apart by the digit count passed here.
WksCellFormat Fixed(int digits, int align = WKS_ALIGN_GENERAL)
{
    WksCellFormat f = {};
    f.numberType = WKS_NUM_FIXED;
    f.digits = (uint8_t)digits;
    f.align = (uint16_t)align;
    f.background = -1;
    return f;
}

// Returns the text as the sheet would show it, with the effective format applied, unlike Cell,
// which gives the stored value.
std::string Formatted(HWND sheet, int row, int column)
{
    char buffer[100];
    Engine().formattedText(sheet, row, column, buffer, sizeof buffer);
    return buffer;
}

} // namespace

TEST_CASE("Cells hold numbers and texts; empty cells and the used range")
{
    TestSheet s;
    const auto& e = Engine();
    int r1, c1, r2, c2;
    // An empty sheet has no used range, and the call answers 0 instead of a rectangle.
    CHECK(e.usedRange(s, &r1, &c1, &r2, &c2) == 0);
    s.SetNumber(4, 2, -1.5e300);
    s.SetText(10, 7, "hello; \"world\"");
    s.SetNumber(WKS_LAST_ROW, 0, 7);
    CHECK(s.Cell(4, 2) == "n:-1.5000000000000001e+300");
    CHECK(s.Cell(10, 7) == "t:hello; \"world\"");
    CHECK(s.Cell(0, 0) == "");
    CHECK(e.cellKind(s, 10, 7) == WKS_TEXT);
    // The size counts the characters of hello; "world" without an ending zero: 6 + 1 + 7 = 14.
    CHECK(e.contentSize(s, 10, 7) == 14);
    REQUIRE(e.usedRange(s, &r1, &c1, &r2, &c2));
    // The rectangle takes its edges from different cells: the first row from (4,2), the last
    // column from (10,7), and the first column and last row from the cell in the last row.
    CHECK(r1 == 4);
    CHECK(c1 == 0);
    CHECK(r2 == WKS_LAST_ROW);
    CHECK(c2 == 7);
    int first, last;
    CHECK(e.columnExtent(s, 0, &first, &last));
    CHECK(first == WKS_LAST_ROW);
    // Column 1 lies inside the used range but holds no cell, so it has no extent.
    CHECK(e.columnExtent(s, 1, &first, &last) == 0);

    // A short buffer gets a cut text; beyond the sheet is an error with a code.
    char shortBuffer[4];
    CHECK(e.cellContent(s, 10, 7, shortBuffer, sizeof shortBuffer) == WKS_TEXT);
    // Four bytes hold three characters and the ending zero. The kind is still reported although
    // the text was cut.
    CHECK(std::string(shortBuffer) == "hel");
    double v = 1;
    CHECK(e.setContent(s, WKS_LAST_ROW + 1, 0, &v, WKS_NUMBER) == 0);
    CHECK(e.lastError(s) == WKSERR_LIMITS);
    CHECK(e.setContent(s, 0, WKS_LAST_COLUMN + 1, &v, WKS_NUMBER) == 0);
    // Setting empty text clears the cell.
    s.SetText(10, 7, "");
    CHECK(s.Cell(10, 7) == "");
}

TEST_CASE("The effective format is the most specific level set")
{
    TestSheet s;
    const auto& e = Engine();
    s.SetNumber(1, 1, 3.14159);
    CHECK(e.formatLevel(s, 1, 1) == WKS_LEVEL_SHEET);
    CHECK(Formatted(s, 1, 1) == "3.14159");

    // Each level gets its own digit count, so the shown text names the level in force: 3.1 for the
    // column, 3.142 for the row and 3 for the cell.
    WksCellFormat column = Fixed(1), row = Fixed(3), own = Fixed(0);
    REQUIRE(e.setColumnFormat(s, 1, &column));
    CHECK(e.formatLevel(s, 1, 1) == WKS_LEVEL_COLUMN);
    CHECK(Formatted(s, 1, 1) == "3.1");
    REQUIRE(e.setRowFormat(s, 1, &row));
    CHECK(e.formatLevel(s, 1, 1) == WKS_LEVEL_ROW);
    CHECK(Formatted(s, 1, 1) == "3.142");
    REQUIRE(e.setCellFormat(s, 1, 1, &own));
    CHECK(e.formatLevel(s, 1, 1) == WKS_LEVEL_CELL);
    CHECK(Formatted(s, 1, 1) == "3");
    // Other cells of the column and row keep the levels they meet.
    CHECK(e.formatLevel(s, 5, 1) == WKS_LEVEL_COLUMN);
    CHECK(e.formatLevel(s, 1, 5) == WKS_LEVEL_ROW);
    CHECK(e.hasRowFormat(s, 1));
    CHECK(e.hasColumnFormat(s, 1));
    // Passing nullptr takes a level away. With the row and cell formats gone, the column format
    // set earlier shows through again.
    REQUIRE(e.setRowFormat(s, 1, nullptr));
    CHECK_FALSE(e.hasRowFormat(s, 1));
    REQUIRE(e.setCellFormat(s, 1, 1, nullptr));
    CHECK(e.formatLevel(s, 1, 1) == WKS_LEVEL_COLUMN);
    WksCellFormat got;
    // getCellFormat answers the effective format. The cell has none of its own any more, yet one
    // digit comes back, from the column.
    REQUIRE(e.getCellFormat(s, 1, 1, &got));
    CHECK(got.digits == 1);
}

TEST_CASE("Number formats: fixed, exponential, currency, thousands")
{
    TestSheet s;
    const auto& e = Engine();
    // Cases of interest: the minus sign stands before the currency sign, the general format
    // ignores the digit count (100 stays "100"), and it changes to an exponent for 1e15.
    struct Case {
        double value;
        int type, digits, flags;
        const char* text;
    } cases[] = {
        { 1234567.891, WKS_NUM_FIXED, 2, WKS_FMT_THOUSANDS, "1,234,567.89" },
        { -1234.5, WKS_NUM_CURRENCY, 2, WKS_FMT_THOUSANDS, "-$1,234.50" },
        { 0.000123, WKS_NUM_EXPONENTIAL, 3, 0, "1.230E-04" },
        { 100, WKS_NUM_GENERAL, 2, 0, "100" },
        { 1e15, WKS_NUM_GENERAL, 2, 0, "1.00000E+15" },
        { 999, WKS_NUM_FIXED, 0, WKS_FMT_THOUSANDS, "999" },
    };
    for (const auto& c : cases) {
        WksCellFormat f = Fixed(c.digits);
        f.numberType = (uint8_t)c.type;
        f.flags = (uint16_t)c.flags;
        s.SetNumber(0, 0, c.value);
        REQUIRE(e.setCellFormat(s, 0, 0, &f));
        CHECK(Formatted(s, 0, 0) == c.text);
    }
}

// A width of its own wins over the default. A column without one follows the default, also when
// that changes later.
TEST_CASE("Column widths and row heights in twips with defaults")
{
    TestSheet s;
    const auto& e = Engine();
    int twips;
    REQUIRE(e.getDefaultColumnWidth(s, &twips));
    int defaultWidth = twips;
    CHECK(defaultWidth > 0);
    REQUIRE(e.setColumnWidth(s, 3, 2880));
    REQUIRE(e.getColumnWidth(s, 3, &twips));
    CHECK(twips == 2880);
    CHECK(e.hasColumnWidth(s, 3));
    // A width can be read for column 4 too, but it is the default, so hasColumnWidth says no.
    CHECK_FALSE(e.hasColumnWidth(s, 4));
    REQUIRE(e.setDefaultColumnWidth(s, 1000));
    REQUIRE(e.getColumnWidth(s, 4, &twips));
    CHECK(twips == 1000);
    // Setting -1 removes the column's own width and hands it back to the default.
    REQUIRE(e.setColumnWidth(s, 3, -1));
    CHECK_FALSE(e.hasColumnWidth(s, 3));
    REQUIRE(e.setRowHeight(s, 2, 600));
    REQUIRE(e.getRowHeight(s, 2, &twips));
    CHECK(twips == 600);
    CHECK(e.setRowHeight(s, WKS_LAST_ROW + 1, 600) == 0);
}

TEST_CASE("Insert and remove cells shift in the directions the header names")
{
    const auto& e = Engine();
    SECTION("insert shifting down moves the cell below, right moves it right")
    {
        TestSheet s;
        s.SetNumber(2, 2, 1);
        // The block covers rows 1 and 2 of column 2, two rows high, so the number at (2,2) moves
        // down by two to (4,2).
        REQUIRE(e.insertCells(s, 1, 2, 2, 2, WKS_INSERT_SHIFT_DOWN));
        CHECK(s.Cell(2, 2) == "");
        CHECK(s.Cell(4, 2) == "n:1");
        // Here the block is two columns wide in row 4, which takes the number from column 2 to
        // column 4.
        REQUIRE(e.insertCells(s, 4, 0, 4, 1, WKS_INSERT_SHIFT_RIGHT));
        CHECK(s.Cell(4, 4) == "n:1");
        // Cells outside the block's rows or columns stay.
        s.SetNumber(10, 0, 5);
        // The block lies in column 1, so nothing in column 0 moves.
        REQUIRE(e.insertCells(s, 0, 1, 3, 1, WKS_INSERT_SHIFT_DOWN));
        CHECK(s.Cell(10, 0) == "n:5");
    }
    SECTION("remove shifting up and left closes the gap; clear leaves positions")
    {
        TestSheet s;
        s.SetNumber(5, 1, 1);
        s.SetNumber(1, 5, 2);
        s.SetNumber(1, 1, 3);
        // Taking out rows 1 and 2 of column 1 deletes the 3 at (1,1) and pulls the 1 up from row 5
        // to row 3. Column 5 keeps its place.
        REQUIRE(e.removeCells(s, 1, 1, 2, 1, WKS_REMOVE_SHIFT_UP));
        CHECK(s.Cell(3, 1) == "n:1");
        CHECK(s.Cell(1, 1) == "");
        // Two cells go from row 1, so the 2 moves from column 5 to column 3.
        REQUIRE(e.removeCells(s, 1, 2, 1, 3, WKS_REMOVE_SHIFT_LEFT));
        CHECK(s.Cell(1, 3) == "n:2");
        REQUIRE(e.removeCells(s, 0, 0, 10, 10, WKS_REMOVE_CLEAR));
        int r1, c1, r2, c2;
        CHECK(e.usedRange(s, &r1, &c1, &r2, &c2) == 0);
    }
    // The last row is occupied, so a shift of even one row has nowhere to put the number. The call
    // must find this out before it moves anything, as a partial shift would lose data.
    SECTION("an insert that would push data off the sheet is refused and nothing moves")
    {
        TestSheet s;
        s.SetNumber(WKS_LAST_ROW, 0, 9);
        CHECK(e.insertCells(s, 0, 0, 0, 0, WKS_INSERT_SHIFT_DOWN) == 0);
        CHECK(e.lastError(s) == WKSERR_PUSHED_OFF);
        CHECK(e.insertRows(s, 0, 0) == 0);
        CHECK(s.Cell(WKS_LAST_ROW, 0) == "n:9");
        CHECK(e.insertCells(s, 0, 0, 0, 0, 7) == 0);
        // A direction the engine does not know is an argument error, told apart from data pushed
        // off the sheet.
        CHECK(e.lastError(s) == WKSERR_ARGUMENT);
    }
}

// Follows one number with its row format and column width through four moves: row 3 to 5 by
// inserting two rows, column 3 to 4 by inserting one, and row 5 to 0 by deleting five.
TEST_CASE("Rows and columns insert and delete with their layout")
{
    TestSheet s;
    const auto& e = Engine();
    WksCellFormat f = Fixed(4);
    s.SetNumber(3, 3, 33);
    REQUIRE(e.setRowFormat(s, 3, &f));
    REQUIRE(e.setColumnWidth(s, 3, 3000));
    REQUIRE(e.insertRows(s, 1, 2));
    CHECK(s.Cell(5, 3) == "n:33");
    CHECK(e.hasRowFormat(s, 5));
    CHECK_FALSE(e.hasRowFormat(s, 3));
    REQUIRE(e.insertColumns(s, 0, 0));
    CHECK(s.Cell(5, 4) == "n:33");
    CHECK(e.hasColumnWidth(s, 4));
    REQUIRE(e.deleteRows(s, 0, 4));
    CHECK(s.Cell(0, 4) == "n:33");
    CHECK(e.hasRowFormat(s, 0));
    REQUIRE(e.deleteColumns(s, 4, 4));
    CHECK(s.Cell(0, 4) == "");
    // Deleting column 4 takes its width along; a column that moves into its place does not inherit
    // it.
    CHECK_FALSE(e.hasColumnWidth(s, 4));
}

// Whatever happens between beginCommand and endCommand becomes one step with one label. The case
// builds three steps, walks back through them, forward again, and then breaks the redo list.
TEST_CASE("Undo and redo take back labelled commands across inserts and deletes")
{
    TestSheet s;
    const auto& e = Engine();
    char label[40];
    CHECK(e.undoLabel(s, label, sizeof label) == 0);
    REQUIRE(e.beginCommand(s, "Entry"));
    s.SetNumber(0, 0, 1);
    s.SetText(1, 0, "two");
    REQUIRE(e.endCommand(s, 1));
    REQUIRE(e.beginCommand(s, "Insert"));
    REQUIRE(e.insertRows(s, 0, 1));
    REQUIRE(e.endCommand(s, 1));
    REQUIRE(e.beginCommand(s, "Delete"));
    REQUIRE(e.deleteColumns(s, 0, 0));
    REQUIRE(e.endCommand(s, 1));
    // The insert had moved the number to row 2, and the deletion of column 0 then removed it.
    CHECK(s.Cell(2, 0) == "");
    REQUIRE(e.undoLabel(s, label, sizeof label));
    CHECK(std::string(label) == "Delete");

    REQUIRE(e.undo(s));
    // Undoing "Delete" restores the state after the insert, with the values in rows 2 and 3. The
    // next undo takes back the insert and returns them to rows 0 and 1.
    CHECK(s.Cell(2, 0) == "n:1");
    CHECK(s.Cell(3, 0) == "t:two");
    REQUIRE(e.undo(s));
    CHECK(s.Cell(0, 0) == "n:1");
    REQUIRE(e.redoLabel(s, label, sizeof label));
    CHECK(std::string(label) == "Insert");
    REQUIRE(e.undo(s));
    CHECK(s.Cell(0, 0) == "");
    // With all three steps undone there is nothing left, and undo answers 0.
    CHECK(e.undo(s) == 0);

    REQUIRE(e.redo(s));
    REQUIRE(e.redo(s));
    REQUIRE(e.redo(s));
    CHECK(s.Cell(2, 0) == "");
    CHECK(e.redo(s) == 0);
    REQUIRE(e.undo(s));
    CHECK(s.Cell(3, 0) == "t:two");

    // A new change drops what could have been redone.
    s.SetNumber(9, 9, 9);
    // The loose change at (9,9) came after an undo. The undone "Delete" no longer fits the sheet,
    // so it can't be redone.
    CHECK(e.redoLabel(s, label, sizeof label) == 0);
}

TEST_CASE("A stopped command is taken back whole; a failed one stays as one undo step")
{
    TestSheet s;
    const auto& e = Engine();
    // The store behind the window is read directly to see its modified flag. The reference stays
    // bound to the live data, so later checks see the current state.
    const WksSheetData& data = *static_cast<const WksSheetData*>(e.storeOfWindow(s));
    char label[40];
    REQUIRE(e.beginCommand(s, "Entry"));
    s.SetNumber(0, 0, 1);
    REQUIRE(e.endCommand(s, 1));
    REQUIRE(e.beginCommand(s, "Second"));
    s.SetNumber(0, 1, 2);
    REQUIRE(e.endCommand(s, 1));
    // Leaves one step on each side, "Entry" to undo and "Second" to redo, so the test can see
    // whether a stopped command disturbs either.
    REQUIRE(e.undo(s));
    // Clearing the flag here lets the stopped command prove that it puts the flag back as well.
    REQUIRE(e.setModified(s, FALSE));

    // Values, rows moved and nested steps: all taken back, the history and the flag as before.
    REQUIRE(e.beginCommand(s, "Paste"));
    s.SetText(0, 0, "over");
    REQUIRE(e.insertRows(s, 0, 1));
    REQUIRE(e.beginCommand(s, "Inner"));
    s.SetNumber(9, 3, 9);
    REQUIRE(e.endCommand(s, 1));
    CHECK(data.modified);
    // Ending the outer command as stopped also takes back the nested one, although that had ended
    // with success.
    REQUIRE(e.endCommand(s, WKS_COMMAND_STOPPED));
    CHECK(s.Cell(0, 0) == "n:1");
    CHECK(s.Cell(2, 0) == "");
    CHECK(s.Cell(9, 3) == "");
    CHECK_FALSE(data.modified);
    REQUIRE(e.undoLabel(s, label, sizeof label));
    CHECK(std::string(label) == "Entry");
    REQUIRE(e.redoLabel(s, label, sizeof label));
    // The changes inside "Paste" would normally drop the redo list. Stopping brings it back, and
    // the redo that follows shows that the step still works.
    CHECK(std::string(label) == "Second");
    REQUIRE(e.redo(s));
    CHECK(s.Cell(0, 1) == "n:2");

    // A stopped command that changed nothing leaves the redo list; a failed one keeps its change.
    REQUIRE(e.undo(s));
    REQUIRE(e.beginCommand(s, "Nothing"));
    REQUIRE(e.endCommand(s, WKS_COMMAND_STOPPED));
    CHECK(e.redoLabel(s, label, sizeof label));
    REQUIRE(e.beginCommand(s, "Failed"));
    s.SetNumber(4, 4, 4);
    // Ending with 0 marks a failure but keeps what was changed and makes it a step, so the user
    // can undo it. WKS_COMMAND_STOPPED is the value that takes the changes back.
    REQUIRE(e.endCommand(s, 0));
    CHECK(s.Cell(4, 4) == "n:4");
    REQUIRE(e.undoLabel(s, label, sizeof label));
    CHECK(std::string(label) == "Failed");
    // No command is open any more, so there is nothing to end.
    CHECK(e.endCommand(s, WKS_COMMAND_STOPPED) == 0);
}

TEST_CASE("Undo of removed cells restores values and own formats in place")
{
    TestSheet s;
    const auto& e = Engine();
    WksCellFormat f = Fixed(2, WKS_ALIGN_RIGHT);
    s.SetNumber(1, 1, 11);
    s.SetNumber(5, 1, 55);
    REQUIRE(e.setCellFormat(s, 1, 1, &f));
    REQUIRE(e.beginCommand(s, "Delete"));
    // Three rows leave column 1, so 55 moves from row 5 to row 2. The 11 at (1,1) disappears
    // together with its own format.
    REQUIRE(e.removeCells(s, 0, 1, 2, 1, WKS_REMOVE_SHIFT_UP));
    REQUIRE(e.endCommand(s, 1));
    CHECK(s.Cell(2, 1) == "n:55");
    CHECK(e.formatLevel(s, 1, 1) == WKS_LEVEL_SHEET);
    REQUIRE(e.undo(s));
    CHECK(s.Cell(1, 1) == "n:11");
    CHECK(s.Cell(5, 1) == "n:55");
    CHECK(s.Cell(2, 1) == "");
    // The format comes back as the cell's own, not just the value.
    CHECK(e.formatLevel(s, 1, 1) == WKS_LEVEL_CELL);
    REQUIRE(e.redo(s));
    CHECK(s.Cell(2, 1) == "n:55");
}

TEST_CASE("Windows attached to one sheet share its cells; selection is per window")
{
    TestSheet a, b;
    const auto& e = Engine();
    a.SetNumber(0, 0, 42);
    // After this call b shows the sheet of a. Both windows give the same store, so a change
    // through one is seen through the other.
    REQUIRE(e.attach(a, b));
    CHECK(b.Cell(0, 0) == "n:42");
    CHECK(e.storeOfWindow(a) == e.storeOfWindow(b));
    HWND windows[4];
    CHECK(e.windowsOfSheet(a, windows, 4) == 2);
    // An index of -1 widens the range: with both at -1 it becomes the whole sheet, and the end
    // values of 0 passed here are replaced by the last row and column.
    REQUIRE(e.addRange(a, -1, -1, 0, 0));
    int r1, c1, r2, c2;
    REQUIRE(e.range(a, 0, &r1, &c1, &r2, &c2));
    CHECK(r1 == -1);
    CHECK(c1 == -1);
    CHECK(r2 == WKS_LAST_ROW);
    CHECK(c2 == WKS_LAST_COLUMN);
    CHECK(e.selectedRanges(b) == 0);
    REQUIRE(e.addRange(a, -1, 2, 0, 4));
    REQUIRE(e.range(a, 1, &r1, &c1, &r2, &c2));
    CHECK(r1 == -1);
    // Only the row was -1 this time. The range takes all rows but keeps columns 2 to 4.
    CHECK(r2 == WKS_LAST_ROW);
    CHECK(c2 == 4);
    REQUIRE(e.clearSelection(a));
    CHECK(e.selectedRanges(a) == 0);
    REQUIRE(e.setActiveCell(a, 7, 3));
    int row, column;
    REQUIRE(e.getActiveCell(a, &row, &column));
    CHECK(row == 7);
    CHECK(column == 3);
    // A window that is not a grid has no store, and asking about it sets an argument error instead
    // of failing in some other way.
    CHECK(e.storeOfWindow(GetDesktopWindow()) == nullptr);
    CHECK(e.lastError(GetDesktopWindow()) == WKSERR_ARGUMENT);
}

TEST_CASE("Start-up answers versions 1 to 7 and the format list")
{
    WksInfo info = { 7, 0 };
    CHECK(wksGetInfo(&info));
    info.version = 8;
    CHECK_FALSE(wksGetInfo(&info));
    const auto& e = Engine();
    CHECK(e.unused4 == nullptr);
    // Called with nullptr, formatIds answers the count; the second call fills an array of that
    // size.
    int count = e.formatIds(nullptr);
    std::vector<int> ids(count);
    e.formatIds(ids.data());
    CHECK(std::find(ids.begin(), ids.end(), WKS_FORMAT_SYLK) != ids.end());
    WksFormatInfo f;
    REQUIRE(e.formatInfo(WKS_FORMAT_TEXT, &f));
    CHECK(std::string(f.exportEntry) == "Text");
    REQUIRE(e.formatInfo(WKS_FORMAT_LOTUS, &f));
    // Lotus has an import library but no export library, matching a format that is read and not
    // written.
    CHECK(f.exportLibrary[0] == 0);
    CHECK(std::string(f.importLibrary) == "WSIDAT32.DLL");
    REQUIRE(e.formatInfo(WKS_FORMAT_DELIMITED, &f));
    CHECK(std::string(f.exportLibrary) == "WSWDAT.DLL");
    CHECK(e.formatInfo(77, &f) == 0);

    WksFilterRecord filter = {};
    strcpy(filter.info.name, "Other Data");
    strcpy(filter.info.extension, "odx");
    filter.importOptions = "Sheet=1";
    int id = e.registerFilter(&filter);
    CHECK(id >= WKS_FORMAT_FIRST_FILTER);
    // Registering the same filter again gives the id it already has and no second entry.
    CHECK(e.registerFilter(&filter) == id);
    REQUIRE(e.formatInfo(id, &f));
    CHECK(std::string(f.extension) == "odx");
}

namespace {
// The callback is a plain function without a context argument used here, so its answer and its
// call count live in these two variables. A test sets both before each removal.
int g_undoAnswer;
int g_undoAsked;
// Replies through the record and not through the return value. Other notifications pass with 0 and
// are not counted.
int AnswerUndoSize(HWND, int code, void* data)
{
    if (code == WKSN_UNDO_SIZE) {
        g_undoAsked++;
        ((WksUndoSizeRecord*)data)->answer = g_undoAnswer;
    }
    return 0;
}

// The engine with a notification callback for the test's lifetime.
struct Notified {
    explicit Notified(WKSNOTIFYPROC proc)
    {
        WksEngineRecord record = {};
        record.version = WKS_ENGINE_VERSION;
        record.instance = GetModuleHandleA(NULL);
        record.notifyProc = proc;
        WksFunctionTable table;
        // Initializing again with the callback in the record connects it to the engine. The table
        // filled here is dropped, since the tests go on using Engine().
        REQUIRE(wksInitialize(&record, &table));
    }
    // Initializes once more with no callback, so later tests are not answered by this one. There
    // is no REQUIRE here because an exception leaving a destructor would end the program.
    ~Notified()
    {
        WksEngineRecord record = {};
        record.version = WKS_ENGINE_VERSION;
        record.instance = GetModuleHandleA(NULL);
        WksFunctionTable table;
        wksInitialize(&record, &table);
    }
};
} // namespace

TEST_CASE("A large removal asks whether to keep undo: keep, go on without, or cancel")
{
    Notified notified(AnswerUndoSize);
    const auto& e = Engine();
    // Answer 1 removes the cells and keeps the step, 2 removes them and leaves nothing to undo,
    // not even older steps, and 3 changes nothing. In the last case "Changes" is the label of the
    // cells filled in before the command began.
    struct Case {
        int answer;
        bool done;
        const char* undoLabel;   // "" when nothing can be undone
    } cases[] = { { 1, true, "Clear" }, { 2, true, "" }, { 3, false, "Changes" } };
    for (const auto& c : cases) {
        INFO("answer " << c.answer);
        TestSheet s;
        for (int r = 0; r < 20000; r++)
            s.SetNumber(r, 0, r);
        // A lone cell outside the large block, kept for the small removal at the end of the loop.
        s.SetNumber(0, 5, 1);
        g_undoAnswer = c.answer;
        g_undoAsked = 0;
        REQUIRE(e.beginCommand(s, "Clear"));
        CHECK(e.removeCells(s, 0, 0, 19999, 0, WKS_REMOVE_CLEAR) == (c.done ? 1 : 0));
        CHECK(e.lastError(s) == (c.done ? WKSERR_NONE : WKSERR_CANCELLED));
        REQUIRE(e.endCommand(s, c.done));
        CHECK(g_undoAsked == 1);
        // Starts as an empty string so that the comparison is sound when undoLabel has nothing to
        // report.
        char label[40] = "";
        e.undoLabel(s, label, sizeof label);
        CHECK(std::string(label) == c.undoLabel);
        CHECK(s.Cell(19999, 0) == (c.done ? "" : "n:19999"));
        if (c.answer == 1) {
            REQUIRE(e.undo(s));
            CHECK(s.Cell(19999, 0) == "n:19999");
        }
        // Small removals do not ask.
        e.removeCells(s, 0, 5, 0, 5, WKS_REMOVE_CLEAR);
        CHECK(g_undoAsked == 1);
    }
}

// Reorders a block inside a filled sheet, so that both sides can be checked: what moves within the
// block, and the cells around it that must stay.
TEST_CASE("Reordering rows moves values and own formats of the block's columns in one undo step")
{
    TestSheet s;
    const auto& e = Engine();
    // Rows 1 to 4 of columns 1 and 2; column 0 and row 0 stay.
    for (int r = 0; r < 6; r++)
        for (int c = 0; c < 3; c++)
            if (!(r == 2 && c == 2))
                s.SetNumber(r, c, r * 10 + c);
    s.SetText(3, 1, "three");
    WksCellFormat f = Fixed(3);
    // The format sits on (4,2), a cell that moves, and must turn up at (1,2) along with its value
    // 42.
    e.setCellFormat(s, 4, 2, &f);
    const int32_t order[] = { 4, 1, 3, 2 };   // row 4 to row 1, 1 to 2, 3 to 3, 2 to 4
    REQUIRE(e.reorderRows(s, 1, 1, 4, 2, order));
    CHECK(s.Cell(1, 1) == "n:41");
    CHECK(s.Cell(1, 2) == "n:42");
    CHECK(s.Cell(2, 1) == "n:11");
    CHECK(s.Cell(3, 1) == "t:three");
    CHECK(s.Cell(4, 1) == "n:21");
    // The empty cell (2,2) moves like a filled one: row 2 goes to row 4, so the 42 that was there
    // must not remain.
    CHECK(s.Cell(4, 2) == "");
    CHECK(s.Cell(1, 0) == "n:10");
    CHECK(s.Cell(5, 1) == "n:51");
    CHECK(e.formatLevel(s, 1, 2) == WKS_LEVEL_CELL);
    CHECK(e.formatLevel(s, 4, 2) != WKS_LEVEL_CELL);
    // No command was opened around the call, yet one undo takes back the whole reordering with
    // values, gap and format.
    REQUIRE(e.undo(s));
    CHECK(s.Cell(1, 1) == "n:11");
    CHECK(s.Cell(2, 2) == "");
    CHECK(s.Cell(4, 2) == "n:42");
    CHECK(e.formatLevel(s, 4, 2) == WKS_LEVEL_CELL);
    REQUIRE(e.redo(s));
    CHECK(s.Cell(1, 1) == "n:41");

    // The list must name each row of the block once. The first names row 1 twice and leaves out
    // row 4; the second names row 0, which is outside rows 1 to 4.
    const int32_t repeated[] = { 1, 1, 3, 2 }, outside[] = { 0, 1, 2, 3 };
    CHECK_FALSE(e.reorderRows(s, 1, 1, 4, 2, repeated));
    CHECK(e.lastError(s) == WKSERR_ARGUMENT);
    CHECK_FALSE(e.reorderRows(s, 1, 1, 4, 2, outside));
    // The list is valid here, but the first row, 4, lies after the last, 1.
    CHECK_FALSE(e.reorderRows(s, 4, 1, 1, 2, order));
    // After the three refusals the block still has the order from the redo.
    CHECK(s.Cell(1, 1) == "n:41");
}
