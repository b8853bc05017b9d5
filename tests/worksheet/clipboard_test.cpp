// Selection regions and the worksheet clipboard: region flags, blocks resolved to the used
// range, Copy and Paste through the real clipboard (the hidden sheet, the rendered text, another
// program's text and token), Cut with its undo, Clear, and the formats rendered at exit.
#include <catch2/catch.hpp>

#include "SheetCells.h"
#include "StartedLibrary.h"

#include "worksheet/WksCellBlock.h"
#include "worksheet/WksClear.h"
#include "worksheet/WksClipboard.h"
#include "worksheet/WksSelectionRegion.h"
#include "worksheet/WksSheets.h"

#include "afxprompt.h"

#include <set>
#include <tuple>

namespace {

// RECT has no ordering, so a tuple of left, top, right and bottom stands in for it inside a set.
typedef std::tuple<LONG, LONG, LONG, LONG> Rect4;

// Returning a set makes the comparison independent of the order in which the region lists its
// nCount rectangles.
std::set<Rect4> RectsOf(const RGNDATA* region)
{
    std::set<Rect4> rects;
    const RECT* r = (const RECT*)region->Buffer;
    for (DWORD i = 0; i < region->rdh.nCount; i++)
        rects.insert(Rect4(r[i].left, r[i].top, r[i].right, r[i].bottom));
    return rects;
}

// Adds up rectangle by rectangle, so a part listed twice counts twice; the overlap check relies on
// this to prove a true union.
long Area(const RGNDATA* region)
{
    long area = 0;
    const RECT* r = (const RECT*)region->Buffer;
    for (DWORD i = 0; i < region->rdh.nCount; i++)
        area += (long)(r[i].right - r[i].left) * (r[i].bottom - r[i].top);
    return area;
}

// Asking for CF_TEXT makes the clipboard's owner render text it has only offered so far. The
// result is empty both when there is no text and when the clipboard cannot be opened.
std::string ClipboardText()
{
    std::string text;
    if (OpenClipboard(NULL)) {
        HANDLE data = GetClipboardData(CF_TEXT);
        const char* p = data ? (const char*)GlobalLock(data) : nullptr;
        text = p ? p : "";
        if (data)
            GlobalUnlock(data);
        CloseClipboard();
    }
    return text;
}

WksClipboardToken ClipboardToken()
{
    // A token that is missing or too short stays 0xFFFFFFFF twice, which keeps it apart from one
    // that really holds 0.
    WksClipboardToken token = { 0xFFFFFFFF, 0xFFFFFFFF };
    if (OpenClipboard(NULL)) {
        HANDLE data = GetClipboardData(WksPrivateClipboardFormat());
        const void* p = data ? GlobalLock(data) : nullptr;
        if (p && GlobalSize(data) >= sizeof token)
            memcpy(&token, p, sizeof token);
        if (p)
            GlobalUnlock(data);
        CloseClipboard();
    }
    return token;
}

// What another program leaves: text, and optionally a token of its own.
void PutForeignClipboard(const std::string& text, const WksClipboardToken* token)
{
    REQUIRE(OpenClipboard(NULL));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    // The clipboard owns the memory once it is set, so it is not freed here.
    SetClipboardData(CF_TEXT, memory);
    if (token) {
        HGLOBAL t = GlobalAlloc(GMEM_MOVEABLE, sizeof *token);
        memcpy(GlobalLock(t), token, sizeof *token);
        GlobalUnlock(t);
        SetClipboardData(WksPrivateClipboardFormat(), t);
    }
    CloseClipboard();
}

// The engine adds ranges to those already selected, hence the clearing first. A first row of -1
// selects whole columns, a first column of -1 whole rows.
void Select(HWND sheet, int r1, int c1, int r2, int c2)
{
    SheetEngine().clearSelection(sheet);
    SheetEngine().addRange(sheet, r1, c1, r2, c2);
}

// Empty unless exactly one range is selected, so a check against four numbers also fails for none
// or several.
std::vector<int> SelectedBlock(HWND sheet)
{
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (SheetEngine().selectedRanges(sheet) != 1)
        return {};
    SheetEngine().range(sheet, 0, &r1, &c1, &r2, &c2);
    return { r1, c1, r2, c2 };
}

} // namespace

TEST_CASE("Selection regions by flag, and blocks resolved to the used range", "[clipboard][selection]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    // lastRow and lastColumn are zero-based indexes, so L and C are counts.
    const int L = WksLibrary().lastRow + 1, C = WksLibrary().lastColumn + 1;
    // Columns B to D and F, the active cell at H10.
    SheetEngine().setActiveCell(sheet, 9, 7);
    SheetEngine().addRange(sheet, -1, 1, 0, 3);
    SheetEngine().addRange(sheet, -1, 5, 0, 5);
    struct Case {
        UINT flags;
        std::set<Rect4> rects;
    };
    // Rectangles hold columns in x and rows in y, with right and bottom exclusive: columns 1 to 3
    // become 1 and 4. The column flag shrinks the height to -1 to 0, while no flag keeps it down
    // to L. The active cell in column 7 adds 7 to 8, and both axis flags together leave the single
    // rectangle -1, -1, 0, 0.
    const Case cases[] = {
        { WKS_REGION_COLUMNS, { Rect4(1, -1, 4, 0), Rect4(5, -1, 6, 0) } },
        { WKS_REGION_COLUMNS | WKS_REGION_ACTIVE_CELL, { Rect4(1, -1, 4, 0), Rect4(5, -1, 6, 0), Rect4(7, -1, 8, 0) } },
        { WKS_REGION_ROWS | WKS_REGION_COLUMNS, { Rect4(-1, -1, 0, 0) } },
        { 0, { Rect4(1, -1, 4, L), Rect4(5, -1, 6, L) } },
    };
    for (const Case& c : cases) {
        CSelectionRegion region(sheet, c.flags);
        REQUIRE(region.GetData());
        INFO("flags " << c.flags);
        CHECK(RectsOf(region.GetData()) == c.rects);
    }
    // Rows 3 to 4 in row mode.
    Select(sheet, 2, -1, 3, C - 1);
    CSelectionRegion rows(sheet, WKS_REGION_ROWS);
    CHECK(RectsOf(rows.GetData()) == std::set<Rect4>{ Rect4(-1, 2, 0, 4) });
    // Overlapping blocks cover their union once; an empty selection gives an empty region.
    Select(sheet, 0, 0, 3, 3);
    SheetEngine().addRange(sheet, 2, 2, 5, 5);
    CSelectionRegion overlap(sheet, 0);
    // Both blocks are 4 x 4 and share rows 2 to 3 of columns 2 to 3, so the union is 28 cells.
    CHECK(Area(overlap.GetData()) == 16 + 16 - 4);
    CHECK(overlap.GetData()->rdh.rcBound.right == 6);
    SheetEngine().clearSelection(sheet);
    CSelectionRegion none(sheet, 0);
    REQUIRE(none.GetData());
    CHECK(none.GetData()->rdh.nCount == 0);
    // The constructor takes row, column, row, column, while the rectangle puts the column first.
    CSelectionRegion block(1, 2, 3, 4);
    CHECK(RectsOf(block.GetData()) == std::set<Rect4>{ Rect4(2, 1, 5, 4) });

    // An empty sheet: a whole column clips to row 0, expands to the active cell.
    int r1 = -1, c1 = 2, r2 = WksLibrary().lastRow, c2 = 2;
    Select(sheet, -1, 2, 0, 2);
    REQUIRE(ClipBlockToUsedRange(sheet, &r1, &c1, &r2, &c2));
    // With no used cells the end column comes back as 0, before the start column 2, so a true
    // result alone does not mean that the block has cells.
    CHECK(std::vector<int>{ r1, c1, r2, c2 } == std::vector<int>{ 0, 2, 0, 0 });
    r1 = -1, c1 = 2, r2 = WksLibrary().lastRow, c2 = 2;
    REQUIRE(ExpandBlockToUsedRange(sheet, &r1, &c1, &r2, &c2));
    CHECK(std::vector<int>{ r1, c1, r2, c2 } == std::vector<int>{ 9, 7, 9, 7 });
    PutRows(sheet, { { "a", "b", "c" }, { "1", "2", "3" } }, 1, 1);
    struct Expand {
        int in[4], out[4];
    };
    // The used range counts from A1 to row 2 and column 3, so a whole column becomes rows 0 to 2
    // and a whole row columns 0 to 3. A block with real bounds stays as given, even beyond that
    // range.
    const Expand expands[] = {
        { { -1, 2, L - 1, 2 }, { 0, 2, 2, 2 } },
        { { 1, -1, 1, C - 1 }, { 1, 0, 1, 3 } },
        { { -1, -1, L - 1, C - 1 }, { 0, 0, 2, 3 } },
        { { 5, 5, 8, 8 }, { 5, 5, 8, 8 } },
    };
    for (const Expand& x : expands) {
        int a = x.in[0], b = x.in[1], c = x.in[2], d = x.in[3];
        REQUIRE(ExpandBlockToUsedRange(sheet, &a, &b, &c, &d));
        CHECK(std::vector<int>{ a, b, c, d } == std::vector<int>(x.out, x.out + 4));
    }
    DestroyWindow(sheet);
}

// Catch runs this setup again for each section, so a section can change the sheets and the
// clipboard without affecting the next.
TEST_CASE("Copy and Paste through the hidden sheet and the rendered text", "[clipboard]")
{
    StartedLibrary library;
    HWND from = NewSheet(), to = NewSheet();
    PutRows(from, { { "Name", "Pop", "Area" }, { "Ayr", "12.5", "3" }, { "Bute", "7", "4" } });
    WksCellFormat red = {};
    red.numberType = WKS_NUM_FIXED;
    red.digits = 2;
    red.background = RGB(255, 0, 0);
    SheetEngine().setCellFormat(from, 1, 1, &red);
    // B2:C3 copied.
    Select(from, 1, 1, 2, 2);
    REQUIRE(CopySelectionToClipboard(from));
    WksClipboardToken token = ClipboardToken();
    // Process id and instance together let a paste recognise a copy made here; the next test shows
    // that the process id alone is not enough.
    CHECK(token.processId == GetCurrentProcessId());
    CHECK(token.sheetInstance != 0);
    CHECK(IsPasteAvailable());
    // The formats are offered, not yet rendered: asking for text renders it from the hidden sheet.
    CHECK(ClipboardText() == "12.5\t3\r\n7\t4\r\n");

    SECTION("pasting at a cell pastes the full block and selects it")
    {
        SheetEngine().setActiveCell(to, 4, 4);
        REQUIRE(PasteSheetFromClipboard(to));
        CHECK(RowsAt(to, 4, 4, 5, 5) == CellRows{ { "12.5", "3" }, { "7", "4" } });
        WksCellFormat got = {};
        SheetEngine().getCellFormat(to, 4, 4, &got);
        // Plain text carries neither digits nor colour, so the paste did not go through the text.
        CHECK((got.digits == 2 && got.background == RGB(255, 0, 0)));
        CHECK(SelectedBlock(to) == std::vector<int>{ 4, 4, 5, 5 });
        char label[40] = "";
        REQUIRE(SheetEngine().undoLabel(to, label, sizeof label));
        CHECK(std::string(label) == "Paste");
    }
    SECTION("pasting 2 x 2 into a selected 5 x 5 block clears all 25 and fills 2 x 2")
    {
        // Filling the cells first makes the clearing visible: 21 of them lie outside the pasted 2
        // x 2.
        for (int r = 0; r < 5; r++)
            for (int c = 0; c < 5; c++)
                PutCell(to, r, c, "x");
        Select(to, 0, 0, 4, 4);
        REQUIRE(PasteSheetFromClipboard(to));
        CHECK(RowsAt(to, 0, 0, 4, 4) == CellRows{ { "12.5", "3", "", "", "" },
                                                  { "7", "4", "", "", "" },
                                                  { "", "", "", "", "" },
                                                  { "", "", "", "", "" },
                                                  { "", "", "", "", "" } });
        CHECK(SelectedBlock(to) == std::vector<int>{ 0, 0, 4, 4 });
    }
    SECTION("a paste reaching past the last row is clipped and says so")
    {
        const int last = WksLibrary().lastRow;
        // The last row leaves room for one of the two copied rows, so 7 and 4 are dropped.
        SheetEngine().setActiveCell(to, last, 0);
        MessageLog::Get().Clear();
        REQUIRE(PasteSheetFromClipboard(to));
        CHECK(MessageLog::Get().Ids() == std::vector<WORD>{ 19037 });
        CHECK(RowsAt(to, last, 0, last, 1) == CellRows{ { "12.5", "3" } });
        CHECK(SelectedBlock(to) == std::vector<int>{ last, 0, last, 1 });
    }
    SECTION("at exit every format is rendered and the token holds 0")
    {
        ShutDownSheetClipboard();
        token = ClipboardToken();
        CHECK((token.processId == 0 && token.sheetInstance == 0));
        CHECK(ClipboardText() == "12.5\t3\r\n7\t4\r\n");
        // A later paste reads the rendered text, not the hidden sheet.
        PutRows(from, { { "changed" } }, 1, 1);
        // Overwrites the hidden sheet's first cell; a paste still reading that sheet would show
        // "changed" instead of 12.5.
        REQUIRE(CopyCellBlockQuiet(WksLibrary().hiddenSheet, 0, 0, from, 1, 1, 1, 1));
        SheetEngine().setActiveCell(to, 0, 0);
        REQUIRE(PasteSheetFromClipboard(to));
        CHECK(RowsAt(to, 0, 0, 1, 1) == CellRows{ { "12.5", "3" }, { "7", "4" } });
    }
    DestroyWindow(from);
    DestroyWindow(to);
}

TEST_CASE("Paste of another program's text and token, and the clipboard's failures", "[clipboard]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    const std::string text = "City\tPeople\r\nOban\t8000\r\n";
    // The tokens miss in different ways: another process, this process with an instance that does
    // not match, and the zeros left at exit.
    WksClipboardToken foreign[] = { { GetCurrentProcessId() + 1, 1 }, { GetCurrentProcessId(), 99 }, { 0, 0 } };
    for (const WksClipboardToken& token : foreign) {
        // A hidden sheet holding something else proves the token was not taken for ours.
        PutCell(WksLibrary().hiddenSheet, 0, 0, "hidden");
        SheetEngine().addRange(WksLibrary().hiddenSheet, 0, 0, 0, 0);
        PutForeignClipboard(text, &token);
        CHECK(IsPasteAvailable());
        // The previous round's paste left its block selected, and a selected block would be the
        // target instead of the active cell.
        SheetEngine().clearSelection(sheet);
        SheetEngine().setActiveCell(sheet, 2, 1);
        REQUIRE(PasteSheetFromClipboard(sheet));
        CHECK(RowsAt(sheet, 2, 1, 3, 2) == CellRows{ { "City", "People" }, { "Oban", "8000" } });
    }
    // Nothing readable.
    REQUIRE(OpenClipboard(NULL));
    EmptyClipboard();
    CloseClipboard();
    CHECK_FALSE(IsPasteAvailable());
    MessageLog::Get().Clear();
    CHECK_FALSE(PasteSheetFromClipboard(sheet));
    CHECK(MessageLog::Get().Ids() == std::vector<WORD>{ 19031 });
    // Two blocks.
    Select(sheet, 0, 0, 0, 0);
    SheetEngine().addRange(sheet, 5, 5, 6, 6);
    MessageLog::Get().Clear();
    CHECK_FALSE(CopySelectionToClipboard(sheet));
    CHECK(MessageLog::Get().Ids() == std::vector<WORD>{ 19020 });
    DestroyWindow(sheet);
}

TEST_CASE("Cut is one undo step Delete; Clear clears every block and the active cell", "[clipboard][clear]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    std::vector<RECT> notices;
    // The callback is a plain function and cannot capture the vector, and a local struct cannot
    // have static data members, so the log pointer is a static inside a function.
    struct Notices {
        static std::vector<RECT>*& Log()
        {
            static std::vector<RECT>* log;
            return log;
        }
        static int Record(HWND, int code, void* data)
        {
            if (code == WKSN_CELLS_CHANGED && Log())
                Log()->push_back(*(const RECT*)data);
            return 0;
        }
    };
    Notices::Log() = &notices;
    WksLibrary().notifyProc = Notices::Record;
    CellRows cells = { { "1", "2", "3" }, { "4", "5", "6" }, { "7", "8", "9" } };
    PutRows(sheet, cells);
    Select(sheet, 0, 0, 1, 1);
    REQUIRE(CutSelectionToClipboard(sheet));
    CHECK(RowsAt(sheet, 0, 0, 2, 2) == CellRows{ { "", "", "3" }, { "", "", "6" }, { "7", "8", "9" } });
    // The sheet's cells are already empty here, so the text comes from the copy taken before the
    // deletion.
    CHECK(ClipboardText() == "1\t2\r\n4\t5\r\n");
    char label[40] = "";
    REQUIRE(SheetEngine().undoLabel(sheet, label, sizeof label));
    CHECK(std::string(label) == "Delete");
    REQUIRE(SheetEngine().undo(sheet));
    CHECK(RowsAt(sheet, 0, 0, 2, 2) == cells);

    // Blocks A1 and C3 and the active cell E5: one notice for A1:E5.
    PutCell(sheet, 4, 4, "x");
    // Drops the notices from filling, cutting and undoing, so that the count below belongs to
    // Clear alone.
    notices.clear();
    SheetEngine().setActiveCell(sheet, 4, 4);
    Select(sheet, 0, 0, 0, 0);
    SheetEngine().addRange(sheet, 2, 2, 2, 2);
    REQUIRE(ClearSelection(sheet));
    CHECK(CellAt(sheet, 0, 0) == "");
    CHECK(CellAt(sheet, 2, 2) == "");
    CHECK(CellAt(sheet, 4, 4) == "");
    // B2 lies inside the reported area A1:E5 but was not selected, so it keeps its value.
    CHECK(CellAt(sheet, 1, 1) == "5");
    REQUIRE(notices.size() == 1);
    // Right and bottom are exclusive, so index 4 gives 5.
    CHECK((notices[0].left == 0 && notices[0].top == 0 && notices[0].right == 5 && notices[0].bottom == 5));
    REQUIRE(SheetEngine().undoLabel(sheet, label, sizeof label));
    CHECK(std::string(label) == "Clear");
    // The callback stays installed while the window is destroyed and the vector dies before the
    // library does, so the log is detached first.
    Notices::Log() = nullptr;
    DestroyWindow(sheet);
}

TEST_CASE("Paste Special lists the readable names present and pastes the one picked", "[clipboard][dialog]")
{
    StartedLibrary library;
    HWND from = NewSheet(), to = NewSheet();
    PutRows(from, { { "x", "1" }, { "y", "2" } });
    SheetEngine().addRange(from, 0, 0, 1, 1);
    REQUIRE(CopySelectionToClipboard(from));
    std::vector<std::string> entries;
    CPromptScript script;
    // Registered before the call that opens the dialog, because that call returns only once the
    // dialog is closed.
    script.AnswerDialog(WKS_PASTE_SPECIAL_DIALOG, [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_PASTE_SPECIAL_LIST);
        for (int i = 0; i < (int)SendMessageA(list, LB_GETCOUNT, 0, 0); i++) {
            char text[100] = "";
            SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
            entries.push_back(text);
        }
        CHECK(SendMessageA(list, LB_GETCURSEL, 0, 0) == 0);
        SendMessageA(list, LB_SETCURSEL, 1, 0);
    }, IDOK);
    SheetEngine().setActiveCell(to, 3, 3);
    REQUIRE(PasteSpecialFromClipboard(to, NULL));
    CHECK(script.GetErrors().empty());
    CHECK(entries == std::vector<std::string>{ "Sylk [SYLK]", "Text [Text]" });
    CHECK(RowsAt(to, 3, 3, 4, 4) == CellRows{ { "x", "1" }, { "y", "2" } });
    // Cancel pastes nothing.
    script.AnswerDialog(WKS_PASTE_SPECIAL_DIALOG, [](HWND) {}, IDCANCEL);
    // The first paste left D4:E5 selected; without clearing it, that block would be the target
    // instead of I9.
    SheetEngine().clearSelection(to);
    SheetEngine().setActiveCell(to, 8, 8);
    CHECK_FALSE(PasteSpecialFromClipboard(to, NULL));
    CHECK(CellAt(to, 8, 8) == "");
    DestroyWindow(from);
    DestroyWindow(to);
}
