// The Symbol Map command and dialog through their controls: create in one undo step, Apply, the
// sizes kept in order, user limits and global data, the symbol sample, the stored map shown
// again, the layer saved and loaded; the Symbol Origin dialog's scroll bars, readouts and cross.
#include <catch2/catch.hpp>
#include "DialogInput.h"
#include "ChartFixture.h"
#include "OwnerDrawCapture.h"
#include "ThemeReloadFixture.h"
#include "core/objects/point.h"
#include "core/settings/defset.h"
#include "document/LayerList.h"
#include "framework/afxprompt.h"
#include "resources/resource.h"
#include "tests/document/LayerTestSupport.h"
#include "thematic/SymbolMap.h"
#include "thematic/SymbolMapDlg.h"
#include "thematic/SymbolOriginDlg.h"
#include "view/SymbolProperties.h"
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drives the symbol map command and its dialogs through real windows. Answers for the dialogs and
// messages are registered with a script first; the command then runs its modal dialog, the script
// acts on the controls and ends it with a button, and the test compares the layer, its stored
// record and the undo steps. Checks inside an answer see the dialog's working copy, and those
// after the command see what was stored. Messages must be announced before the action that raises
// them.
const COLORREF kRed = RGB(255, 0, 0);

// The symbol settings from a scratch settings file; cleared again afterwards.
struct SymbolSettings {
    // The settings are loaded into memory, so the file can be deleted at once. Sizes and offsets
    // are in thousandths of an inch, as the dialog shows 250 as 0.25 in, and the origin is in
    // hundredths.
    SymbolSettings()
    {
        std::string path = WriteScratch("symbol_dialog.set", "symFlags*       = 1\r\nsymMinSize*     = 250\r\n"
                                                             "symMaxSize*     = 1000\r\nsymOrgX*        = 50\r\n"
                                                             "symOrgY*        = 50\r\nsymOffsetX*     = 0\r\n"
                                                             "symOffsetY*     = 0\r\n");
        REQUIRE(LoadSettingsFile(path.c_str()));
        DeleteFileA(path.c_str());
    }
    ~SymbolSettings()
    {
        // Goes over the whole table and not just the names written above, because OK in the dialog
        // stores settings of its own that would otherwise reach the next test.
        for (int i = 0; i < DEFAULT_SETTING_COUNT; ++i)
            StoreSettingLine(GetSettingEntry(i).name, FALSE);
    }
};

struct SymbolDialogFixture : ChartFixture {
    SymbolDialogFixture()
    {
        // Three rows of data under the headings: column B holds 10, 40 and 25, and column C holds
        // 5, a text and 7. The expected ranges in the tests come from these numbers.
        Sheet({"PID", "People", "Area"}, {{"10", "5"}, {"40", "x"}, {"25", "7"}});
        for (int i = 0; i < 3; ++i)
            Point(i, 100 + 150 * i, 100);
        layer->m_dbHandles[0] = 1;   // a data link, without which the theme is not stored
    }
    // A point labelled "P<index>".
    DL_Point* Point(int index, double x, double y)
    {
        const tagGPOINT at = {x, y};
        SymbolSpec symbol = {};
        symbol.size = 50;
        DL_Point* point = CreatePoint(layer->GetObjectList(), &at, &symbol, 0.0, 1, 0, DBL_MAX);
        REQUIRE(point);
        CString pid;
        pid.Format("P%d", index);
        // The label is what ties a point to its row of the sheet, through the PID column. A row
        // whose PID no point carries stays unlinked.
        REQUIRE(SetIDLabelText(layer, point, &pid, TRUE, FALSE));
        return point;
    }
    // The Symbol Map command with the dialog acted on, ended by end.
    BOOL Command(std::function<void(HWND)> act, int end = IDOK)
    {
        // The answer is registered first, since CreateSymbolMap does not return until its modal
        // dialog has closed.
        script.AnswerDialog(IDD_SYMBOL_MAP, [act](HWND d) { act(d); }, end);
        const BOOL result = CreateSymbolMap(FALSE, layer, "");
        for (const CString& e : script.GetErrors())
            UNSCOPED_INFO((LPCSTR)e);
        return result;
    }
    // The permanent map gives the very object that runs the dialog. FromHandle could make a
    // temporary CWnd, on which the cast to the dialog class would be wrong.
    static CSymbolMapDlg* Dialog(HWND d) { return (CSymbolMapDlg*)CWnd::FromHandlePermanent(d); }
    SymbolBlock* Stored() { return GetSymbolRecord(layer->m_pThematic); }

    // As members these are built before the constructor's body runs, so the settings are already
    // loaded when the sheet and the points are made.
    SymbolSettings settings;
    CPromptScript script;
};

} // namespace

TEST_CASE_METHOD(SymbolDialogFixture, "The Symbol Map command makes a symbol map of the chosen column in one undo step", "[symbol][dialog]")
{
    std::string minimum, maximum, sizes, afterChange;
    BOOL squareRoot = FALSE, limitsEnabled = TRUE;
    REQUIRE(Command([&](HWND d) {
        minimum = Text(d, IDC_SYMBOL_MIN_VALUE);
        maximum = Text(d, IDC_SYMBOL_MAX_VALUE);
        sizes = Text(d, IDC_SYMBOL_MIN_SIZE) + " " + Text(d, IDC_SYMBOL_MAX_SIZE);
        squareRoot = IsDlgButtonChecked(d, IDC_SYMBOL_SQUARE_ROOT) == BST_CHECKED;
        limitsEnabled = IsWindowEnabled(GetDlgItem(d, IDC_SYMBOL_MINIMUM));
        // Choosing an entry with a message does not make the combo box tell its parent, so the
        // change is announced by hand in the next line. Without it the range would still be that
        // of column B.
        SendDlgItemMessageA(d, IDC_SYMBOL_VARIABLE, CB_SETCURSEL, 2, 0);
        Notify(d, IDC_SYMBOL_VARIABLE, CBN_SELCHANGE);
        afterChange = Text(d, IDC_SYMBOL_MIN_VALUE) + " " + Text(d, IDC_SYMBOL_MAX_VALUE);
        CheckRadioButton(d, IDC_SYMBOL_LINEAR, IDC_SYMBOL_SQUARE_ROOT, IDC_SYMBOL_LINEAR);
        // Shown in inches and stored in thousandths, so 0.10 becomes an offset of 100.
        SetDlgItemTextA(d, IDC_SYMBOL_OFFSET_Y, "0.10");
    }));
    CHECK(script.GetErrors().empty());
    CHECK(minimum == "10");
    CHECK(maximum == "40");
    CHECK(sizes == "0.25 in 1.00 in");
    CHECK(squareRoot);
    CHECK_FALSE(limitsEnabled);
    // Column C: the text cell does not count.
    CHECK(afterChange == "5 7");
    REQUIRE(layer->m_wMapType == MAP_SYMBOL);
    const SymbolBlock* b = Stored();
    REQUIRE(b);
    CHECK(b->h.tag == 104);
    CHECK(b->h.column == 2);
    // The linear button was chosen in place of the preset square root, and the user limits were
    // left off, so no flag remains.
    CHECK(b->h.flags == 0);
    CHECK(b->dataMin == 5);
    CHECK(b->dataMax == 7);
    CHECK(b->minSize == 250);
    CHECK(b->maxSize == 1000);
    CHECK(b->originX == 50);
    CHECK(b->offsetY == 100);
    CHECK(b->symbol == doc->m_defSymbol);
    CHECK(layer->m_nVariables == 1);
    CHECK(layer->m_variableColumns[0] == 2);
    CHECK(UndoSteps() == std::vector<DWORD>{IDS_UNDO_MAP});
    int stored = -1;
    // OK also keeps the choices as the new defaults. The fallback of -1 differs from the expected
    // 0, so a missing setting would be noticed.
    CHECK(GetIntSetting(DS_symFlags, -1, &stored, RANGE_ANY, 0, 0));
    CHECK(stored == 0);
    CHECK(GetIntSetting(DS_symOffsetY, 0, &stored, RANGE_ANY, 0, 0));
    CHECK(stored == 100);

    SECTION("the dialog on the symbol map shows its stored values, not the defaults")
    {
        // The default is changed to 10 so that it differs from the map's 250. The dialog would
        // show 0.01 if it read the settings here.
        SetIntSetting(DS_symMinSize, 10);
        std::string shown, range;
        BOOL linear = FALSE;
        // The command has to return TRUE although the dialog ends with Cancel, as the layer
        // already has its symbol map.
        REQUIRE(Command([&](HWND d) {
            shown = Text(d, IDC_SYMBOL_MIN_SIZE) + " " + Text(d, IDC_SYMBOL_OFFSET_Y);
            range = Text(d, IDC_SYMBOL_MIN_VALUE) + " " + Text(d, IDC_SYMBOL_MAX_VALUE);
            linear = IsDlgButtonChecked(d, IDC_SYMBOL_LINEAR) == BST_CHECKED;
        }, IDCANCEL));
        CHECK(shown == "0.25 in 0.10 in");
        CHECK(range == "5 7");
        CHECK(linear);
    }
    SECTION("the layer comes back from the map file and its silent create re-links it")
    {
        // The theme's bytes are taken before the reload, so the comparison covers the whole record
        // and not just selected fields.
        const std::vector<BYTE> before = ThemeBytes(layer);
        ReloadLayers(*this);
        CHECK(log == "ensure:;");
        REQUIRE(layer->m_wMapType == MAP_SYMBOL);
        REQUIRE(GetSymbolRecord(layer->m_pThematic));
        CHECK(ThemeBytes(layer) == before);
        // The link to the data column is checked separately from the bytes, as it has to be set up
        // again after loading.
        CHECK(layer->m_nVariables == 1);
        CHECK(layer->m_variableColumns[0] == 2);
    }
}

TEST_CASE_METHOD(SymbolDialogFixture, "Symbol Map: Apply then Cancel leaves one undo step", "[symbol][dialog]")
{
    REQUIRE(Command([&](HWND d) {
        // Apply makes the map while the dialog is still open. Cancel afterwards closes the dialog
        // without taking that map back, and the two together must not leave a second undo step.
        Notify(d, IDC_THEME_APPLY, BN_CLICKED);
        CHECK(layer->m_wMapType == MAP_SYMBOL);
    }, IDCANCEL));
    CHECK(script.GetErrors().empty());
    CHECK(layer->m_wMapType == MAP_SYMBOL);
    CHECK(UndoSteps() == std::vector<DWORD>{IDS_UNDO_MAP});
}

TEST_CASE_METHOD(SymbolDialogFixture, "Sizes and offsets: out of order swapped silently, out of range refused", "[symbol][dialog]")
{
    struct Case {
        const char *minimum, *maximum, *offset;
        bool accepted;
        int minSize, maxSize;
    };
    // Sizes may run from 0 to 10 inches with both ends allowed, so 10.00 gives 10000 and 10.01 is
    // refused. For offsets -10.00 itself is already out, while -9.99 passes. Sizes of 1.00 and
    // 0.50 are accepted and stored as 500 and 1000.
    const Case cases[] = {
        {"1.00", "0.50", "0", true, 500, 1000},
        {"0.00", "10.00", "-9.99", true, 0, 10000},
        {"0.50", "10.01", "0", false, 0, 0},
        {"-0.01", "1.00", "0", false, 0, 0},
        {"0.50", "1.00", "-10.00", false, 0, 0},
        {"abc", "1.00", "0", false, 0, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.minimum, c.maximum, c.offset);
        std::string message;
        BOOL valid = FALSE;
        int minSize = -1, maxSize = -1;
        Command([&](HWND d) {
            SetDlgItemTextA(d, IDC_SYMBOL_MIN_SIZE, c.minimum);
            SetDlgItemTextA(d, IDC_SYMBOL_MAX_SIZE, c.maximum);
            SetDlgItemTextA(d, IDC_SYMBOL_OFFSET_X, c.offset);
            // A message is expected only for the refused cases. In the others an unexpected
            // message would appear among the script's errors.
            if (!c.accepted)
                ExpectMessage(script, &message);
            // Runs the dialog's own reading and checking of its fields without closing it, so the
            // block can be looked at straight afterwards.
            valid = Dialog(d)->UpdateData(TRUE);
            minSize = Dialog(d)->m_block.Symbol()->minSize;
            maxSize = Dialog(d)->m_block.Symbol()->maxSize;
        }, IDCANCEL);
        CHECK(script.GetErrors().empty());
        CHECK(valid == c.accepted);
        CHECK(message.empty() == c.accepted);
        if (c.accepted) {
            CHECK(minSize == c.minSize);
            CHECK(maxSize == c.maxSize);
        }
    }
}

TEST_CASE_METHOD(SymbolDialogFixture, "User limits: the range is the limits, and nothing within them disables OK", "[symbol][dialog]")
{
    std::string range, message, kept;
    BOOL enabledOn = FALSE, okWithout = TRUE, okAgain = FALSE;
    REQUIRE(Command([&](HWND d) {
        // Setting the check mark by program sends no click, so the notification follows
        // separately; it is what enables the limit fields.
        CheckDlgButton(d, IDC_SYMBOL_USER_LIMITS, BST_CHECKED);
        Notify(d, IDC_SYMBOL_USER_LIMITS, BN_CLICKED);
        enabledOn = IsWindowEnabled(GetDlgItem(d, IDC_SYMBOL_MINIMUM_LABEL)) &&
                    IsWindowEnabled(GetDlgItem(d, IDC_SYMBOL_MAXIMUM));
        SetDlgItemTextA(d, IDC_SYMBOL_MINIMUM, "0");
        SetDlgItemTextA(d, IDC_SYMBOL_MAXIMUM, "30");
        // The limits are taken when a field loses the focus, not while the text is being set.
        Notify(d, IDC_SYMBOL_MAXIMUM, EN_KILLFOCUS);
        // The range shown becomes the limits themselves, 0 and 30, and not 10 and 25, the smallest
        // and largest values that lie within them.
        range = Text(d, IDC_SYMBOL_MIN_VALUE) + " " + Text(d, IDC_SYMBOL_MAX_VALUE);
        // Limits that hold no value.
        ExpectMessage(script, &message);
        SetDlgItemTextA(d, IDC_SYMBOL_MINIMUM, "100");
        SetDlgItemTextA(d, IDC_SYMBOL_MAXIMUM, "200");
        Notify(d, IDC_SYMBOL_MINIMUM, EN_KILLFOCUS);
        okWithout = IsWindowEnabled(GetDlgItem(d, IDOK));
        // Off and on again keeps the typed limits.
        CheckDlgButton(d, IDC_SYMBOL_USER_LIMITS, BST_UNCHECKED);
        Notify(d, IDC_SYMBOL_USER_LIMITS, BN_CLICKED);
        okAgain = IsWindowEnabled(GetDlgItem(d, IDOK));
        CheckDlgButton(d, IDC_SYMBOL_USER_LIMITS, BST_CHECKED);
        // Switching the limits on again brings back 100 and 200, which still hold no value, so the
        // same message appears a second time and needs its own entry.
        ExpectMessage(script, &message);
        Notify(d, IDC_SYMBOL_USER_LIMITS, BN_CLICKED);
        kept = Text(d, IDC_SYMBOL_MINIMUM) + " " + Text(d, IDC_SYMBOL_MAXIMUM);
        // No notification follows these texts. The stored 10 and 25 therefore show that OK reads
        // the fields itself.
        SetDlgItemTextA(d, IDC_SYMBOL_MINIMUM, "10");
        SetDlgItemTextA(d, IDC_SYMBOL_MAXIMUM, "25");
    }));
    CHECK(script.GetErrors().empty());
    CHECK(enabledOn);
    CHECK(range == "0 30");
    CHECK(message == "There is no valid numeric data (within limits) in column B, or PID is invalid");
    CHECK_FALSE(okWithout);
    CHECK(okAgain);
    CHECK(kept == "100 200");
    // OK read the last limits.
    const SymbolBlock* b = Stored();
    REQUIRE(b);
    CHECK(b->h.flags == (SYMF_SQUARE_ROOT | SYMF_USER_LIMITS));
    CHECK(b->dataMin == 10);
    CHECK(b->dataMax == 25);
    // The limits are kept on the layer as well as in the record, and both must agree.
    CHECK(layer->m_dUserLimitMin == 10);
    CHECK(layer->m_dUserLimitMax == 25);
}

TEST_CASE_METHOD(SymbolDialogFixture, "OK with typed limits that hold no value keeps the dialog open", "[symbol][dialog]")
{
    std::string message;
    Command([&](HWND d) {
        CheckDlgButton(d, IDC_SYMBOL_USER_LIMITS, BST_CHECKED);
        Notify(d, IDC_SYMBOL_USER_LIMITS, BN_CLICKED);
        SetDlgItemTextA(d, IDC_SYMBOL_MINIMUM, "100");
        SetDlgItemTextA(d, IDC_SYMBOL_MAXIMUM, "200");
        // Registered last because the script presses OK only after this function has returned, and
        // the message belongs to that OK.
        ExpectMessage(script, &message);
    });
    CHECK(message == "There is no valid numeric data (within limits) in column B, or PID is invalid");
    // The scripted OK did not close it.
    CHECK(script.GetErrors().size() == 1);
    CHECK(layer->m_wMapType == MAP_BASE);
}

TEST_CASE_METHOD(SymbolDialogFixture, "Global data takes every row, and needs a linked object", "[symbol][dialog]")
{
    // A fourth row whose PID, Q, belongs to no point. Its value of 99 can enter the range only if
    // unlinked rows are counted too.
    sheet->SetCell(4, 0, "Q", 2);
    const double big = 99;
    sheet->SetCell(4, 1, &big, 1);
    std::string range, message;
    // Starts as TRUE, the opposite of the expected result, so the check fails if the dialog
    // function never gets this far.
    BOOL valid = TRUE;
    Command([&](HWND d) {
        CheckDlgButton(d, IDC_SYMBOL_GLOBAL, BST_CHECKED);
        Notify(d, IDC_SYMBOL_GLOBAL, BN_CLICKED);
        range = Text(d, IDC_SYMBOL_MAX_VALUE);
        // A PID column that links no object.
        SendDlgItemMessageA(d, IDC_SYMBOL_PID, CB_SETCURSEL, 1, 0);
        Notify(d, IDC_SYMBOL_PID, CBN_SELCHANGE);
        ExpectMessage(script, &message);
        valid = Dialog(d)->UpdateData(TRUE);
    }, IDCANCEL);
    CHECK(script.GetErrors().empty());
    CHECK(range == "99");
    CHECK_FALSE(valid);
    CHECK(message == "There is no valid numeric data (within limits) in column B, or PID is invalid");
    CHECK(layer->m_wMapType == MAP_BASE);
}

TEST_CASE_METHOD(SymbolDialogFixture, "The symbol sample draws the block's symbol; Origin edits the block's origin", "[symbol][dialog]")
{
    COLORREF centre = 0, corner = 0;
    int originX = -1, originY = -1;
    std::string readout;
    REQUIRE(Command([&](HWND d) {
        // Points into the dialog's working block, so changes show in its sample at once; the layer
        // gets them only with OK.
        SymbolBlock* b = Dialog(d)->m_block.Symbol();
        b->symbol.font = -1;
        b->symbol.number = 1;
        b->symbol.fill = b->symbol.line = kRed;
        {
            OwnerDrawCapture sample(d, IDC_SYMBOL_SAMPLE);
            centre = sample.At(sample.m_rect.right / 2, sample.m_rect.bottom / 2);
            // A pixel near the corner lies outside the symbol. It guards against a sample that is
            // simply filled with red.
            corner = sample.At(4, 4);
        }
        // The answer for the inner dialog is registered before the click below, which opens it and
        // returns only when it has closed.
        script.AnswerDialog(IDD_SYMBOL_ORIGIN, [&](HWND o) {
            HWND bar = GetDlgItem(o, IDC_ORIGIN_X_BAR);
            SendMessageA(o, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 20), (LPARAM)bar);
            // SB_PAGERIGHT has the same value as SB_PAGEDOWN, so the vertical bar takes it as a
            // page step: 50 + 10 = 60.
            SendMessageA(o, WM_VSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), (LPARAM)GetDlgItem(o, IDC_ORIGIN_Y_BAR));
            readout = Text(o, IDC_ORIGIN_X_TEXT) + " " + Text(o, IDC_ORIGIN_Y_TEXT);
        });
        Notify(d, IDC_SYMBOL_ORIGIN, BN_CLICKED);
        // Read while the outer dialog is still open, because the block belongs to it. The check on
        // the stored record after OK shows that the new origin also reached the layer.
        originX = b->originX;
        originY = b->originY;
    }));
    CHECK(script.GetErrors().empty());
    CHECK(centre == kRed);
    CHECK(corner != kRed);
    CHECK(readout == "X: 0.20 Y: 0.60");
    CHECK(originX == 20);
    CHECK(originY == 60);
    CHECK(Stored()->originX == 20);
}

TEST_CASE_METHOD(SymbolDialogFixture, "The symbol picker keeps the Symbol Map dialog open behind it", "[symbol][dialog]")
{
    BOOL open = FALSE;
    HWND owner = NULL;
    REQUIRE(Command([&](HWND d) {
        // The owner is noted while the picker is open, as its window is gone by the time Notify
        // returns.
        script.AnswerDialog(IDD_SYMBOL_PROPERTIES, [&](HWND picker) { owner = GetWindow(picker, GW_OWNER); });
        Notify(d, IDC_SYMBOL_SAMPLE, BN_CLICKED);
        open = IsWindow(d) && IsWindowVisible(d);
        CHECK(owner == d);
    }));
    CHECK(script.GetErrors().empty());
    CHECK(open);
    CHECK(layer->m_wMapType == MAP_SYMBOL);
    // No undo record may be left open, or later changes would be added to this step.
    CHECK(GetCurrentUndoRecord() == NULL);
}

TEST_CASE_METHOD(SymbolDialogFixture, "Symbol Origin: line and page steps stop at the ends; the cross follows the bars", "[symbol][dialog]")
{
    CSymbolOriginDlg dialog(NULL);
    // The dialog is used here without the symbol map dialog that otherwise opens it, so the font
    // table its sample draws with is set by hand before DoModal.
    dialog.m_pFontTable = &doc->GetFontTable();
    SymbolBlock* b = dialog.m_block.Symbol();
    b->originX = 50;
    b->originY = 50;
    b->symbol.font = -1;
    b->symbol.fill = b->symbol.line = kRed;
    struct Step {
        int message;
        int code;
        int position;
        int x, y;   // the working origin afterwards
    };
    // Each step goes on from the result of the one before. A page is 10 and a line is 1, both held
    // within 0 to 100: from 5 a page left gives 0 and not -5, and from 95 a page down gives 100
    // and not 105. SB_THUMBPOSITION with 70 changes nothing, since the position is taken from
    // SB_THUMBTRACK.
    const Step steps[] = {
        {WM_HSCROLL, SB_THUMBTRACK, 5, 5, 50},
        {WM_HSCROLL, SB_PAGELEFT, 0, 0, 50},
        {WM_HSCROLL, SB_LINELEFT, 0, 0, 50},
        {WM_HSCROLL, SB_LINERIGHT, 0, 1, 50},
        {WM_HSCROLL, SB_THUMBPOSITION, 70, 1, 50},
        {WM_VSCROLL, SB_PAGEDOWN, 0, 1, 60},
        {WM_VSCROLL, SB_THUMBTRACK, 95, 1, 95},
        {WM_VSCROLL, SB_PAGEDOWN, 0, 1, 100},
        {WM_VSCROLL, SB_LINEDOWN, 0, 1, 100},
        {WM_VSCROLL, SB_LINEUP, 0, 1, 99},
    };
    std::vector<std::string> readouts;
    std::vector<int> positions;
    int crossAtStart = 0, crossAtTopLeft = 0, crossAway = 0, crossColumn = 0;
    int markerRed = 0;
    CPromptScript script;
    script.AnswerDialog(IDD_SYMBOL_ORIGIN, [&](HWND o) {
        HWND xBar = GetDlgItem(o, IDC_ORIGIN_X_BAR), yBar = GetDlgItem(o, IDC_ORIGIN_Y_BAR);
        readouts.push_back(Text(o, IDC_ORIGIN_X_TEXT) + " " + Text(o, IDC_ORIGIN_Y_TEXT));
        {
            OwnerDrawCapture sample(o, IDC_ORIGIN_SAMPLE);
            crossAtStart = sample.BlackInRow((int)std::lround(sample.m_rect.bottom * 0.5));
            // Three pixels off the middle in both directions, to land on the red symbol and not on
            // the black lines of the cross.
            markerRed = sample.At(sample.m_rect.right / 2 + 3, sample.m_rect.bottom / 2 + 3) == kRed;
        }
        for (const Step& s : steps) {
            CAPTURE(s.message, s.code);
            SendMessageA(o, s.message, MAKEWPARAM(s.code, s.position), (LPARAM)(s.message == WM_HSCROLL ? xBar : yBar));
            // The working origin is a member of the dialog and apart from the block, which is what
            // makes Cancel possible.
            CHECK(dialog.m_nOriginX == s.x);
            CHECK(dialog.m_nOriginY == s.y);
        }
        positions = {GetScrollPos(xBar, SB_CTL), GetScrollPos(yBar, SB_CTL)};
        readouts.push_back(Text(o, IDC_ORIGIN_X_TEXT) + " " + Text(o, IDC_ORIGIN_Y_TEXT));
        // Both to 0: the cross through the sample's top-left corner.
        SendMessageA(o, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), (LPARAM)xBar);
        SendMessageA(o, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), (LPARAM)yBar);
        OwnerDrawCapture sample(o, IDC_ORIGIN_SAMPLE);
        crossAtTopLeft = sample.BlackInRow(0);
        crossColumn = sample.BlackInColumn(0);
        // The row where the cross lay at the start. Now only its vertical line can still touch it,
        // at the left edge, so more than two black pixels would mean that the old line was still
        // drawn.
        crossAway = sample.BlackInRow((int)std::lround(sample.m_rect.bottom * 0.5));
        readouts.push_back(Text(o, IDC_ORIGIN_X_TEXT) + " " + Text(o, IDC_ORIGIN_Y_TEXT));
    });
    REQUIRE(dialog.DoModal() == IDOK);
    CHECK(script.GetErrors().empty());
    REQUIRE(readouts.size() == 3);
    CHECK(readouts[0] == "X: 0.50 Y: 0.50");
    CHECK(readouts[1] == "X: 0.01 Y: 0.99");
    CHECK(readouts[2] == "X: 0.00 Y: 0.00");
    // The bars themselves must follow the steps, as Windows does not move the thumb of a scroll
    // bar control by itself.
    CHECK(positions == std::vector<int>{1, 99});
    // A dotted line: about every other pixel of the row is black.
    CHECK(crossAtStart > 10);
    CHECK(markerRed);
    CHECK(crossAtTopLeft > 10);
    CHECK(crossColumn > 10);
    CHECK(crossAway <= 2);
    // The block is written with OK, so it holds the last position, 0 and 0, and not the 50 it
    // began with.
    CHECK(b->originX == 0);
    CHECK(b->originY == 0);

    SECTION("Cancel keeps the block's origin")
    {
        b->originX = 30;
        script.AnswerDialog(IDD_SYMBOL_ORIGIN, [&](HWND o) {
            // One line step takes the working origin from 30 to 31, so there is a real change for
            // Cancel to discard.
            SendMessageA(o, WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), (LPARAM)GetDlgItem(o, IDC_ORIGIN_X_BAR));
        }, IDCANCEL);
        CHECK(dialog.DoModal() == IDCANCEL);
        CHECK(b->originX == 30);
    }
}
