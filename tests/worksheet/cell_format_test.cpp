// Cell Format: the mixed attributes gathered from the selection, the three pages driven through
// their controls, the region formatted once per part and by format level, and the time limit.
#include <catch2/catch.hpp>

#include "SheetCells.h"
#include "StartedLibrary.h"

#include "worksheet/WksCellFormat.h"
#include "worksheet/WksCellFormatSheet.h"
#include "worksheet/WksClock.h"
#include "worksheet/WksSelectionRegion.h"

#include "libs/zvlibw/zvlibw.h"

#include "afxprompt.h"

#include <commctrl.h>

namespace {

// Zeroing alone would leave background at 0, which is black as a COLORREF; -1 stands for no
// background.
WksCellFormat Plain()
{
    WksCellFormat f = {};
    f.background = -1;
    return f;
}

WksCellFormat Fixed(int digits)
{
    WksCellFormat f = Plain();
    f.numberType = WKS_NUM_FIXED;
    f.digits = (uint8_t)digits;
    return f;
}

// The format in effect for the cell, which may come from its row, its column or the sheet and not
// from the cell itself.
WksCellFormat CellFormat(HWND sheet, int row, int column)
{
    WksCellFormat f = {};
    SheetEngine().getCellFormat(sheet, row, column, &f);
    return f;
}

// Replaces the selection. A RECT holds columns in left and right and rows in top and bottom,
// whereas addRange takes the row first. With no blocks, just the active cell is set.
void Select(HWND sheet, const std::vector<RECT>& blocks, int activeRow, int activeColumn)
{
    SheetEngine().clearSelection(sheet);
    for (const RECT& b : blocks)
        SheetEngine().addRange(sheet, b.top, b.left, b.bottom, b.right);
    SheetEngine().setActiveCell(sheet, activeRow, activeColumn);
}

// Blocks given as {first column, first row, last column, last row}, -1 for whole rows or columns.
RECT Block(int c1, int r1, int c2, int r2) { return RECT{ c1, r1, c2, r2 }; }

// The sheet's current page, made current first when a page is given.
HWND Page(HWND sheet, int index = -1)
{
    // A property page's window is created when the page is first shown, so its controls cannot be
    // reached before that.
    if (index >= 0)
        PropSheet_SetCurSel(sheet, NULL, index);
    return PropSheet_GetCurrentPageHwnd(sheet);
}

// BM_CLICK makes the button notify its page as a user's click does; setting the check state
// directly would not.
void Click(HWND page, int id) { SendMessageA(GetDlgItem(page, id), BM_CLICK, 0, 0); }

std::string Text(HWND page, int id)
{
    char text[128] = "";
    GetDlgItemTextA(page, id, text, sizeof text);
    return text;
}

// Works for the Number and the Alignment page, which both use four consecutive ids from
// IDC_FORMAT_GENERAL; the offset is the number type or the alignment. 0 means that no button is
// checked.
int CheckedChoice(HWND page)
{
    for (int id = IDC_FORMAT_GENERAL; id < IDC_FORMAT_GENERAL + 4; id++)
        if (IsDlgButtonChecked(page, id) == BST_CHECKED)
            return id;
    return 0;
}

// Keeps its value between tests, which does no harm because only differences between readings
// count.
DWORD& FakeNow()
{
    static DWORD now;
    return now;
}

// Each reading of the clock is 300 ms later.
DWORD SlowClock() { return FakeNow() += 300; }

// RECT has no comparison operators, while vectors can be sorted and compared.
std::vector<LONG> Bounds(const RECT& r) { return { r.left, r.top, r.right, r.bottom }; }

} // namespace

TEST_CASE("Fixed 2 and Fixed 3 show Fixed with blank digits; OK keeps each cell's digits", "[format]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    PutRows(sheet, { { "1.5", "2.25" } });
    // A1 and B1 agree in type and differ in digits, so the type can be shown but the digits
    // cannot.
    WksCellFormat two = Fixed(2), three = Fixed(3);
    SheetEngine().setCellFormat(sheet, 0, 0, &two);
    SheetEngine().setCellFormat(sheet, 0, 1, &three);
    Select(sheet, { Block(0, 0, 1, 0) }, 0, 0);
    // Filled inside the dialog callback and checked after it, since the controls are gone once
    // FormatCells returns.
    int choice = -1;
    std::string digits, sample;
    {
        CPromptScript script;
        script.AnswerDialog(WKS_CELL_FORMAT_SHEET, [&](HWND dialog) {
            HWND page = Page(dialog, 0);
            choice = CheckedChoice(page);
            digits = Text(page, IDC_DIGITS);
            sample = Text(page, IDC_NUMBER_SAMPLE);
        });
        REQUIRE(FormatCells(sheet, NULL));
        CHECK(script.GetErrors().empty());
    }
    CHECK(choice == IDC_FORMAT_GENERAL + WKS_NUM_FIXED);
    CHECK(digits == "");
    // The sample shows the active cell A1, 1.5 with its own 2 digits, although the digits box is
    // blank.
    CHECK(sample == "1.50");
    // The blank box left the digits marked as mixed, so applying the format did not touch them: A1
    // keeps 2 and B1 keeps 3.
    CHECK(CellFormat(sheet, 0, 0).digits == 2);
    CHECK(CellFormat(sheet, 0, 1).digits == 3);
    CHECK(CellFormat(sheet, 0, 1).numberType == WKS_NUM_FIXED);
    char label[40] = "";
    SheetEngine().undoLabel(sheet, label, sizeof label);
    CHECK(std::string(label) == "Cell Format");
    // Comes before the library's destructor, which shuts the library down at the end of the scope.
    DestroyWindow(sheet);
}

TEST_CASE("The Number page: 19 digits refused, 2 digits and the thousands box written", "[format]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    PutRows(sheet, { { "1234.5" }, { "7" } });
    WksCellFormat mixed = Plain();
    // Only A2 has the flag, so the thousands box starts out indeterminate.
    mixed.flags = WKS_FMT_THOUSANDS;
    SheetEngine().setCellFormat(sheet, 1, 0, &mixed);
    Select(sheet, { Block(0, 0, 0, 1) }, 0, 0);
    std::vector<WORD> refused;
    bool stayed = false;
    std::vector<UINT> thousands;
    std::string sample;
    {
        CPromptScript script;
        script.AnswerDialog(WKS_CELL_FORMAT_SHEET, [&](HWND dialog) {
            HWND page = Page(dialog, 0);
            Click(page, IDC_FORMAT_GENERAL + WKS_NUM_FIXED);
            // Leaves just the messages caused by the 19 below in the log.
            MessageLog::Get().Clear();
            // Setting the text sends a change notification, so the refusal is logged before the
            // call returns.
            SetDlgItemTextA(page, IDC_DIGITS, "19");
            refused = MessageLog::Get().Ids();
            // Two signs of a refused page change are accepted: the call fails, or the same page is
            // still current.
            stayed = !PropSheet_SetCurSel(dialog, NULL, 1) || Page(dialog) == page;
            // A valid number again, without which the page could not be left.
            SetDlgItemTextA(page, IDC_DIGITS, "2");
            // Mixed, then a click checks it, the next unchecks it, the next checks it again.
            thousands.push_back(IsDlgButtonChecked(page, IDC_THOUSANDS));
            // An odd number of clicks ends on checked, which is the state written to the cells.
            for (int i = 0; i < 3; i++) {
                Click(page, IDC_THOUSANDS);
                thousands.push_back(IsDlgButtonChecked(page, IDC_THOUSANDS));
            }
            sample = Text(page, IDC_NUMBER_SAMPLE);
        });
        REQUIRE(FormatCells(sheet, NULL));
    }
    CHECK(refused == std::vector<WORD>{ 19024 });
    CHECK(stayed);
    CHECK(thousands == std::vector<UINT>{ BST_INDETERMINATE, BST_CHECKED, BST_UNCHECKED, BST_CHECKED });
    // A1's 1234.5 with 2 digits and the thousands separator.
    CHECK(sample == "1,234.50");
    // Both attributes were edited and are no longer mixed, so each cell gets the same format: A2
    // turns from General to Fixed, and A1 gains the thousands flag.
    for (int row : { 0, 1 }) {
        WksCellFormat f = CellFormat(sheet, row, 0);
        CHECK(f.numberType == WKS_NUM_FIXED);
        CHECK(f.digits == 2);
        CHECK(f.flags == WKS_FMT_THOUSANDS);
    }
    DestroyWindow(sheet);
}

TEST_CASE("Alignment and background: shown as stored, an outside colour appended, None's states", "[format]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    WksCellFormat right = Plain();
    right.align = WKS_ALIGN_RIGHT;
    // Not among the palette's own colours, so the page has to add an entry for it.
    right.background = RGB(1, 2, 3);
    PutCell(sheet, 2, 2, "5");
    SheetEngine().setCellFormat(sheet, 2, 2, &right);
    // No blocks: the dialog works on the active cell C3 alone.
    Select(sheet, {}, 2, 2);
    int alignment = 0;
    LRESULT count = 0, selected = -2;
    std::string none;
    {
        CPromptScript script;
        script.AnswerDialog(WKS_CELL_FORMAT_SHEET, [&](HWND dialog) {
            alignment = CheckedChoice(Page(dialog, 1));
            HWND page = Page(dialog, 2);
            HWND palette = GetDlgItem(page, IDC_PALETTE);
            count = SendMessageA(palette, ZVPM_GETCOUNT, 0, 0);
            selected = SendMessageA(palette, ZVPM_GETCURSEL, 0, 0);
            none = Text(page, IDC_NO_BACKGROUND);
        });
        REQUIRE(FormatCells(sheet, NULL));
    }
    CHECK(alignment == IDC_FORMAT_GENERAL + WKS_ALIGN_RIGHT);
    // 46 entries of the palette and the added colour, which is selected at index 46, the last.
    CHECK(count == 47);
    CHECK(selected == 46);
    // The button's text tells its state: "_" when released, "!" when pressed.
    CHECK(none == "_");
    // Closing the dialog without an edit writes back the values it was opened with.
    CHECK(CellFormat(sheet, 2, 2).align == WKS_ALIGN_RIGHT);
    CHECK(CellFormat(sheet, 2, 2).background == (int32_t)RGB(1, 2, 3));

    // The sheet reopens on the Background page; None pressed clears the palette, an entry
    // picked by the keys releases None.
    std::vector<std::string> states;
    char name[32] = "";
    LRESULT picked = -2;
    HWND current = NULL;
    {
        CPromptScript script;
        script.AnswerDialog(WKS_CELL_FORMAT_SHEET, [&](HWND dialog) {
            // No index is given, because the page the sheet opens on is what is being tested.
            HWND page = Page(dialog);
            // Only the Background page has the palette; on another page this would be NULL and the
            // REQUIRE below would fail.
            current = GetDlgItem(page, IDC_PALETTE);
            GetClassNameA(current, name, sizeof name);
            Click(page, IDC_NO_BACKGROUND);
            states.push_back(Text(page, IDC_NO_BACKGROUND));
            // Read right after the click, before the keys select an entry again.
            picked = SendMessageA(current, ZVPM_GETCURSEL, 0, 0);
            SetFocus(current);
            // Home goes to entry 0, two steps right to entry 2, and Space picks it; this is the
            // red expected below.
            SendMessageA(current, WM_KEYDOWN, VK_HOME, 0);
            SendMessageA(current, WM_KEYDOWN, VK_RIGHT, 0);
            SendMessageA(current, WM_KEYDOWN, VK_RIGHT, 0);
            SendMessageA(current, WM_KEYDOWN, VK_SPACE, 0);
            states.push_back(Text(page, IDC_NO_BACKGROUND));
        });
        REQUIRE(FormatCells(sheet, NULL));
    }
    REQUIRE(current != NULL);
    CHECK(std::string(name) == ZV_PALETTE_CLASS);
    CHECK(picked == -1);
    CHECK(states == std::vector<std::string>{ "!", "_" });
    CHECK(CellFormat(sheet, 2, 2).background == (int32_t)RGB(255, 0, 0));

    // Up on the palette's first row presses None: no background.
    {
        CPromptScript script;
        script.AnswerDialog(WKS_CELL_FORMAT_SHEET, [&](HWND dialog) {
            HWND palette = GetDlgItem(Page(dialog), IDC_PALETTE);
            // One key is enough because the red picked before is entry 2, in the first row.
            SendMessageA(palette, WM_KEYDOWN, VK_UP, 0);
        });
        REQUIRE(FormatCells(sheet, NULL));
    }
    CHECK(CellFormat(sheet, 2, 2).background == -1);
    // Back on the Number page for the other tests.
    {
        CPromptScript script;
        // Showing the page is all that is needed, since the sheet reopens on the page it was last
        // on.
        script.AnswerDialog(WKS_CELL_FORMAT_SHEET, [&](HWND dialog) { Page(dialog, 0); });
        REQUIRE(FormatCells(sheet, NULL));
    }
    DestroyWindow(sheet);
}

TEST_CASE("The region keeps each part once: strips for whole rows and columns, the sheet as one cell", "[format][region]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    const int lastRow = WksLibrary().lastRow, lastColumn = WksLibrary().lastColumn;
    struct Case {
        const char* what;
        // Both corners belong to the block, as in Select.
        std::vector<RECT> blocks;
        int activeRow, activeColumn;
        // Given as left, top, right, bottom, with right and bottom just past the part, unlike the
        // blocks. The pair -1 and 0 stands for a whole axis: { 1, -1, 2, 0 } is column B, and {
        // -1, -1, 0, 0 } the sheet.
        std::vector<std::vector<LONG>> parts;
    };
    // A block inside a whole row or column disappears into it, as B5 does in column B. One that
    // crosses it is cut: A3:C3 over column B leaves A3 and C3. E10 lies outside rows 3 and 4 and
    // stays a part of its own.
    const Case cases[] = {
        { "column B and cell B5", { Block(1, -1, 1, lastRow), Block(1, 4, 1, 4) }, 4, 1, { { 1, -1, 2, 0 } } },
        { "columns B to D and F", { Block(1, -1, 3, lastRow), Block(5, -1, 5, lastRow) }, 0, 5,
          { { 1, -1, 4, 0 }, { 5, -1, 6, 0 } } },
        { "rows 3 and 4 with C4 and E10", { Block(-1, 2, lastColumn, 3), Block(2, 3, 2, 3), Block(4, 9, 4, 9) }, 3, 2,
          { { -1, 2, 0, 4 }, { 4, 9, 5, 10 } } },
        { "the whole sheet with a block", { Block(-1, -1, lastColumn, lastRow), Block(2, 2, 3, 3) }, 2, 2,
          { { -1, -1, 0, 0 } } },
        { "a block crossing column B", { Block(1, -1, 1, lastRow), Block(0, 2, 2, 2) }, 2, 0,
          { { 1, -1, 2, 0 }, { 0, 2, 1, 3 }, { 2, 2, 3, 3 } } },
    };
    for (const Case& c : cases) {
        INFO(c.what);
        Select(sheet, c.blocks, c.activeRow, c.activeColumn);
        // Built after Select, since it takes the selection from the sheet.
        CSelectionRegion region(sheet, WKS_REGION_ACTIVE_CELL);
        std::vector<RECT> parts;
        REQUIRE(ReduceFormatRegion(region.GetData(), &parts));
        std::vector<std::vector<LONG>> got;
        for (const RECT& p : parts)
            got.push_back(Bounds(p));
        // Sorted on both sides because the order of the parts does not matter, just that each
        // appears once.
        std::sort(got.begin(), got.end());
        std::vector<std::vector<LONG>> expected = c.parts;
        std::sort(expected.begin(), expected.end());
        CHECK(got == expected);
    }
    DestroyWindow(sheet);
}

TEST_CASE("Whole columns and rows are formatted through their record and the used cells by format level",
          "[format][levels]")
{
    StartedLibrary library;
    const int lastRow = WksLibrary().lastRow, lastColumn = WksLibrary().lastColumn;
    // A set bit means leave this attribute alone, so this mask lets only the alignment through; a
    // mask of 0 writes the whole record.
    const UINT alignOnly = 0x7F & ~WKS_MIXED_ALIGN;
    // Column B with cells B3, B5, B7, or (mirrored) row 2 with A2, B2, C2: the second has its own
    // format, the third lies in a crossing line with a format of its own, the first takes the
    // sheet default. A row's record comes before a column's, so a direct row format covers the
    // cell in the formatted column, and a direct column format leaves the one in the formatted row.
    struct Orientation {
        const char* what;
        bool columns;
        int lineLevel;
        // The third cell after the direct case, where the orientations differ. B7 keeps
        // Exponential from row 7, whose record comes before column B's. C2 takes General and right
        // alignment from row 2, which comes before column C.
        std::vector<int> directCross;
    };
    const Orientation orientations[] = {
        { "column B", true, WKS_LEVEL_COLUMN, { WKS_NUM_EXPONENTIAL, 0, WKS_ALIGN_GENERAL, WKS_LEVEL_ROW } },
        { "row 2", false, WKS_LEVEL_ROW, { WKS_NUM_GENERAL, 0, WKS_ALIGN_RIGHT, WKS_LEVEL_ROW } },
    };
    for (const Orientation& o : orientations) {
        INFO(o.what);
        HWND sheet = NewSheet();
        PutRows(sheet, { { "1", "2", "a" }, { "3", "4", "b" }, { "5", "6", "c" }, { "7", "8", "d" }, { "9", "10", "e" },
                         { "11", "12", "f" }, { "13", "14", "g" } });
        // The cells along the line, as (row, column).
        auto at = [&](int i) { return o.columns ? std::make_pair(2 + 2 * i, 1) : std::make_pair(1, i); };
        // The digits of own and the type of crossFormat show afterwards which attributes survived
        // and which were overwritten.
        WksCellFormat own = Fixed(2), crossFormat = Plain();
        crossFormat.numberType = WKS_NUM_EXPONENTIAL;
        SheetEngine().setCellFormat(sheet, at(1).first, at(1).second, &own);
        if (o.columns)
            SheetEngine().setRowFormat(sheet, at(2).first, &crossFormat);
        else
            SheetEngine().setColumnFormat(sheet, at(2).second, &crossFormat);
        WksCellFormat edited = Plain(), sheetDefault;
        edited.align = WKS_ALIGN_RIGHT;
        SheetEngine().getSheetFormat(sheet, &sheetDefault);
        // Read from the sheet because the merge leaves the first cell's digits at the sheet's
        // default, whatever that is.
        const int defaultDigits = sheetDefault.digits;
        const RECT line = o.columns ? Block(1, -1, 1, lastRow) : Block(-1, 1, lastColumn, 1);
        // The second cell is selected again on top of the line, so it must not be formatted as a
        // separate part. Block wants the column first and at gives the row first, hence second
        // before first.
        Select(sheet, { line, Block(at(1).second, at(1).first, at(1).second, at(1).first) }, at(1).first, at(1).second);
        // Taken once and used for both cases, which works because each case undoes its change.
        CSelectionRegion region(sheet, WKS_REGION_ACTIVE_CELL);
        struct Case {
            const char* what;
            UINT mask;
            // The three cells afterwards: number type, digits, alignment and the level of the format.
            std::vector<std::vector<int>> cells;
        };
        // In the merge the third cell gets a format of its own, as neither the line's record nor
        // the crossing one holds Exponential together with right alignment. In the direct case the
        // second cell loses its Fixed 2 to the edited record, yet still keeps it at cell level.
        const Case cases[] = {
            { "merge: only the alignment", alignOnly,
              { { WKS_NUM_GENERAL, defaultDigits, WKS_ALIGN_RIGHT, o.lineLevel },
                { WKS_NUM_FIXED, 2, WKS_ALIGN_RIGHT, WKS_LEVEL_CELL },
                { WKS_NUM_EXPONENTIAL, 0, WKS_ALIGN_RIGHT, WKS_LEVEL_CELL } } },
            { "direct: the record as a whole", 0,
              { { WKS_NUM_GENERAL, 0, WKS_ALIGN_RIGHT, o.lineLevel },
                { WKS_NUM_GENERAL, 0, WKS_ALIGN_RIGHT, WKS_LEVEL_CELL },
                o.directCross } },
        };
        for (const Case& c : cases) {
            INFO(c.what);
            // Brackets all the writes into a single step, so the one undo below takes back the
            // line's record and the cells together.
            SheetEngine().beginCommand(sheet, "Cell Format");
            REQUIRE(ApplyFormatToRegion(sheet, region.GetData(), edited, c.mask));
            SheetEngine().endCommand(sheet, TRUE);
            std::vector<std::vector<int>> got;
            for (int i = 0; i < 3; ++i) {
                WksCellFormat f = CellFormat(sheet, at(i).first, at(i).second);
                got.push_back({ f.numberType, f.digits, f.align, SheetEngine().formatLevel(sheet, at(i).first, at(i).second) });
            }
            CHECK(got == c.cells);
            // A cell beside the line keeps its format.
            const std::pair<int, int> beside = o.columns ? std::make_pair(2, 0) : std::make_pair(0, 1);
            CHECK(CellFormat(sheet, beside.first, beside.second).align == WKS_ALIGN_GENERAL);
            // Also gives the next case the starting formats it expects.
            SheetEngine().undo(sheet);
            CHECK(CellFormat(sheet, at(1).first, at(1).second).align == WKS_ALIGN_GENERAL);
        }
        DestroyWindow(sheet);
    }
}

TEST_CASE("Gathering: the widest part gives the reference, and gives up after a second", "[format][clock]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    const int lastRow = WksLibrary().lastRow;
    // Fills A1:J100, so J100, which gets the thousands flag below, is the last cell.
    CellRows rows(100, std::vector<std::string>(10, "1"));
    PutRows(sheet, rows);
    WksCellFormat column = Fixed(4), cell = Plain();
    cell.flags = WKS_FMT_THOUSANDS;
    SheetEngine().setColumnFormat(sheet, 3, &column);
    SheetEngine().setCellFormat(sheet, 99, 9, &cell);
    {
        // C1 is the active cell, but column D is the wider part and has to supply the reference.
        Select(sheet, { Block(2, 0, 2, 0), Block(3, -1, 3, lastRow) }, 0, 2);
        CSelectionRegion region(sheet, WKS_REGION_ACTIVE_CELL);
        WksCellFormat reference;
        UINT mask = 0;
        REQUIRE(GatherSelectionFormat(sheet, region.GetData(), &reference, &mask));
        // 4 comes from column D; C1 with its General format then marks type and digits as mixed.
        CHECK(reference.digits == 4);
        CHECK(mask == (WKS_MIXED_TYPE | WKS_MIXED_DIGITS));
    }
    Select(sheet, { Block(0, 0, 9, 99) }, 0, 0);
    CSelectionRegion region(sheet, WKS_REGION_ACTIVE_CELL);
    WksCellFormat reference;
    UINT mask = 0;
    REQUIRE(GatherSelectionFormat(sheet, region.GetData(), &reference, &mask));
    // The thousands bit can come from J100 alone, so it proves that the comparison reached the
    // last cell.
    CHECK(mask == (WKS_MIXED_TYPE | WKS_MIXED_DIGITS | WKS_MIXED_THOUSANDS));
    CHECK(MessageLog::Get().shown.empty());
    // Counted from the first reading, the fifth is the first one past a second: 4 * 300 = 1200 ms.
    SetWksTickSource(SlowClock);
    // Running out of time is not a failure: the call still returns true, with the differences
    // found so far in the mask.
    REQUIRE(GatherSelectionFormat(sheet, region.GetData(), &reference, &mask));
    // NULL ends the use of the fake clock before the checks and the tests that follow.
    SetWksTickSource(NULL);
    CHECK(MessageLog::Get().Ids() == std::vector<WORD>{ 19032 });
    // Column D's cells were compared before the limit, the last cell (J100) was not.
    CHECK(mask == (WKS_MIXED_TYPE | WKS_MIXED_DIGITS));
    DestroyWindow(sheet);
}
