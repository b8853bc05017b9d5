// The Bar Map command and dialog through their controls: create in one undo step with the stored
// defaults, Apply, the size checks, proportional sizes, Remove, the shaded face against patterned
// fills, global data without links, the refresh, and the bar layer saved and loaded again.
#include <catch2/catch.hpp>
#include "DialogInput.h"
#include "ChartFixture.h"
#include "ThemeReloadFixture.h"
#include "core/settings/defset.h"
#include "core/settings/regsettings.h"
#include "document/LayerList.h"
#include "framework/afxprompt.h"
#include "resources/resource.h"
#include "tests/document/LayerTestSupport.h"
#include "thematic/BarMap.h"
#include "thematic/BarMapDlg.h"
#include "thematic/PieMap.h"
#include <functional>
#include <string>

namespace {

// The available columns at those list indexes selected, then Add.
void AddColumns(HWND d, std::initializer_list<int> indexes)
{
    // Index -1 addresses the whole multiple-selection list, so earlier selections are cleared and
    // Add sees only the given indexes. In these tests a list index equals the sheet column, with
    // PID at 0.
    SendDlgItemMessageA(d, IDC_CHART_AVAILABLE, LB_SETSEL, FALSE, -1);
    for (int i : indexes)
        SendDlgItemMessageA(d, IDC_CHART_AVAILABLE, LB_SETSEL, TRUE, i);
    Notify(d, IDC_BAR_ADD, BN_CLICKED);
}

void Select(HWND d, int variable)
{
    // LB_SETCURSEL sends no LBN_SELCHANGE to the parent, so the notification is sent by hand.
    // Without it the dialog would go on showing and editing the previous variable.
    SendDlgItemMessageA(d, IDC_CHART_VARIABLES, LB_SETCURSEL, variable, 0);
    Notify(d, IDC_CHART_VARIABLES, LBN_SELCHANGE);
}

void Check(HWND d, int id, bool on)
{
    // CheckDlgButton only changes the box's look. The click that follows is what runs the dialog's
    // handler.
    CheckDlgButton(d, id, on ? BST_CHECKED : BST_UNCHECKED);
    Notify(d, id, BN_CLICKED);
}

// The bar settings loaded from a scratch settings file, the variables' registry values removed;
// cleared again afterwards.
struct BarSettings {
    BarSettings()
    {
        std::string path = WriteScratch("bar_dialog.set", "barFlags*       = 0\r\nbarOffsetType*  = 0\r\n"
                                                          "barOffsetX*     = 0\r\nbarOffsetY*     = 0\r\n");
        REQUIRE(LoadSettingsFile(path.c_str()));
        DeleteFileA(path.c_str());
        // A NULL entry name deletes the whole section, so sizes and fills stored by an earlier
        // test can't become this one's starting values.
        AfxGetApp()->WriteProfileString(kBarVarsSection, NULL, NULL);
    }
    ~BarSettings()
    {
        // Clears every entry of the table, not just the four loaded above, so settings changed
        // during a test go as well.
        for (int i = 0; i < DEFAULT_SETTING_COUNT; ++i)
            StoreSettingLine(GetSettingEntry(i).name, FALSE);
        AfxGetApp()->WriteProfileString(kBarVarsSection, NULL, NULL);
    }
};

struct BarDialogFixture : ChartFixture {
    BarDialogFixture()
    {
        // Wheat runs from -4 to 10, Maize from 6 to 20 and Rye from 10 to 30. The limits expected
        // in the tests below come from these rows.
        Sheet({"PID", "Wheat", "Maize", "Rye"}, {{"10", "20", "30"}, {"-4", "6", "10"}});
        Area(0, 0, 0);
        Area(1, 200, 0);
        layer->m_dbHandles[0] = 1;   // a data link, without which the theme is not stored
    }
    // The Bar Map command with the dialog acted on, ended by end.
    BOOL Command(std::function<void(HWND)> act, int end = IDOK)
    {
        // The dialog is modal, so its handler has to be registered before the command runs. act is
        // called while CreateBarMap is still on the stack, and end is the button that closes the
        // dialog afterwards.
        script.AnswerDialog(IDD_BAR_MAP, [act](HWND d) { act(d); }, end);
        const BOOL result = CreateBarMap(FALSE, layer, "");
        for (const CString& e : script.GetErrors())
            UNSCOPED_INFO((LPCSTR)e);
        return result;
    }
    // Works only while the window exists, so it is called from inside act. The cast relies on the
    // handle being that of the Bar Map dialog.
    static CBarMapDlg* Dialog(HWND d) { return (CBarMapDlg*)CWnd::FromHandlePermanent(d); }
    // NULL when the layer's block is not a valid bar block, hence the REQUIRE before its fields
    // are read.
    BarBlock* Stored() { return GetBarRecord(layer->m_pThematic); }

    // Members are built before the constructor body and destroyed even when a REQUIRE throws, so
    // the scratch settings are in place before a dialog opens and never outlive the test.
    BarSettings settings;
    CPromptScript script;
};

} // namespace

TEST_CASE_METHOD(BarDialogFixture, "The Bar Map command makes a bar map of the chosen columns in one undo step", "[bar][dialog]")
{
    std::string low, high, minimum, width;
    REQUIRE(Command([&](HWND d) {
        // The first numeric column is offered at once; Rye added.
        AddColumns(d, {3});
        // Selects Wheat explicitly, so the limits read next are its -4 and 10 and not Rye's 10 and
        // 30. The texts are copied out here because the controls are gone once Command returns.
        Select(d, 0);
        low = Text(d, IDC_BAR_VARIABLE_MIN);
        high = Text(d, IDC_BAR_VARIABLE_MAX);
        minimum = Text(d, IDC_BAR_MAX_HEIGHT);
        width = Text(d, IDC_BAR_WIDTH);
    }));
    CHECK(script.GetErrors().empty());
    // Negative values count as they are.
    CHECK(low == "-4");
    CHECK(high == "10");
    CHECK(minimum == "0.75 in");
    CHECK(width == "0.10 in");
    REQUIRE(layer->m_wMapType == MAP_BAR);
    BarBlock* b = Stored();
    REQUIRE(b);
    CHECK(b->h.tag == 103);
    // In a bar block the header's column field holds the number of variables. The sheet columns
    // are in the variables themselves, here 1 and 3.
    CHECK(b->h.column == 2);
    CHECK(b->Variables()[0].column == 1);
    CHECK(b->Variables()[1].column == 3);
    CHECK(b->Variables()[1].dataMin == 10);
    CHECK(b->Variables()[1].dataMax == 30);
    // Sizes are stored in thousandths of an inch: the 0.75 in shown is 750 here, and the width of
    // 0.10 in is 100.
    CHECK(b->Variables()[1].maxHeight == 750);
    CHECK(b->Variables()[1].fill.fgColor == 0x00FF00);
    // Without the shared scale the global limits are the first variable's.
    CHECK(b->value1 == -4);
    CHECK(b->value2 == 10);
    CHECK(layer->m_nVariables == 2);
    CHECK(layer->m_variableColumns[1] == 3);
    CHECK(UndoSteps() == std::vector<DWORD>{IDS_UNDO_MAP});
    // The registry names end in the variable's position, not its sheet column: Rye is column 3 but
    // the second variable, so its height is under MaxHeight1.
    CHECK(AfxGetApp()->GetProfileString(kBarVarsSection, "MaxHeight1") == "750");
    CHECK(AfxGetApp()->GetProfileString(kBarVarsSection, "Width0") == "100");
    CHECK(!AfxGetApp()->GetProfileString(kBarVarsSection, "Fill1").IsEmpty());

    // Each section reruns the test case from the top with a new fixture, so both start from the
    // two-variable map just made.
    SECTION("the next map starts from the stored sizes")
    {
        AfxGetApp()->WriteProfileString(kBarVarsSection, "MaxHeight0", "1500");
        layer->ResetToBaseMap();
        std::string shown;
        Command([&](HWND d) { shown = Text(d, IDC_BAR_MAX_HEIGHT); }, IDCANCEL);
        CHECK(shown == "1.50 in");
    }
    SECTION("the layer comes back from the map file and its silent create re-links it")
    {
        // A copy of the bytes, since the reload deletes this layer together with its block and
        // sets the fixture's layer to the loaded one.
        const std::vector<BYTE> before = ThemeBytes(layer);
        ReloadLayers(*this);
        CHECK(log == "ensure:;");
        REQUIRE(layer->m_wMapType == MAP_BAR);
        REQUIRE(GetBarRecord(layer->m_pThematic));
        CHECK(ThemeBytes(layer) == before);
        CHECK(layer->m_nVariables == 2);
        CHECK(layer->m_variableColumns[1] == 3);
    }
}

TEST_CASE_METHOD(BarDialogFixture, "Bar Map: Apply then Cancel leaves one undo step", "[bar][dialog]")
{
    REQUIRE(Command([&](HWND d) {
        AddColumns(d, {2});
        Notify(d, IDC_THEME_APPLY, BN_CLICKED);
        // Checked while the dialog is still open, which shows that Apply itself made the map.
        // Command then returns TRUE although the dialog ends with Cancel.
        CHECK(layer->m_wMapType == MAP_BAR);
    }, IDCANCEL));
    CHECK(script.GetErrors().empty());
    CHECK(layer->m_wMapType == MAP_BAR);
    CHECK(UndoSteps() == std::vector<DWORD>{IDS_UNDO_MAP});
}

TEST_CASE_METHOD(BarDialogFixture, "Bar sizes: 0 to 4 in each, a maximum below the minimum accepted", "[bar][dialog]")
{
    struct Case {
        const char *minimum, *maximum, *width;
        bool accepted;
    };
    // Both ends of the range are accepted: 0.00 and 4.00 pass, while 4.50 and -0.10 fail. The last
    // case is text that is no number at all.
    const Case cases[] = {{"0.50", "0.25", "0.10", true},
                          {"0.00", "4.00", "4.00", true},
                          {"0.00", "4.50", "0.10", false},
                          {"-0.10", "1.00", "0.10", false},
                          {"0.00", "1.00", "x", false}};
    for (const Case& c : cases) {
        CAPTURE(c.minimum, c.maximum, c.width);
        std::string message;
        BOOL valid = FALSE;
        Command([&](HWND d) {
            SetDlgItemTextA(d, IDC_BAR_MIN_HEIGHT, c.minimum);
            SetDlgItemTextA(d, IDC_BAR_MAX_HEIGHT, c.maximum);
            SetDlgItemTextA(d, IDC_BAR_WIDTH, c.width);
            // The expected message must be registered first, because the box opens inside
            // UpdateData. The dialog is then cancelled, so even an accepted case does not end in
            // OK.
            if (!c.accepted)
                ExpectMessage(script, &message);
            valid = Dialog(d)->UpdateData(TRUE);
        }, IDCANCEL);
        CHECK(script.GetErrors().empty());
        CHECK(valid == c.accepted);
        CHECK(message.empty() == c.accepted);
    }
}

TEST_CASE_METHOD(BarDialogFixture, "Proportional across variables gives every variable the edited sizes", "[bar][dialog]")
{
    std::string shownOnSecond;
    REQUIRE(Command([&](HWND d) {
        AddColumns(d, {2, 3});
        Check(d, IDC_BAR_PROPORTIONAL, true);
        Select(d, 0);
        SetDlgItemTextA(d, IDC_BAR_MIN_HEIGHT, "0.20");
        SetDlgItemTextA(d, IDC_BAR_MAX_HEIGHT, "1.20");
        SetDlgItemTextA(d, IDC_BAR_WIDTH, "0.30");
        // Leaving variable 0 takes over the sizes typed for it. The flag spreads them, so the
        // third variable shows 1.20 in although nothing was typed while it was selected.
        Select(d, 2);
        shownOnSecond = Text(d, IDC_BAR_MAX_HEIGHT);
    }));
    CHECK(script.GetErrors().empty());
    CHECK(shownOnSecond == "1.20 in");
    BarBlock* b = Stored();
    REQUIRE(b);
    CHECK(b->h.flags == BARF_PROPORTIONAL);
    // Covers variable 1 too, which the test never selects: it must have got 200, 1200 and 300 from
    // the edit of variable 0.
    for (int i = 0; i < 3; ++i) {
        CAPTURE(i);
        CHECK(b->Variables()[i].minHeight == 200);
        CHECK(b->Variables()[i].maxHeight == 1200);
        CHECK(b->Variables()[i].barWidth == 300);
    }
    // The shared scale runs from the smallest minimum to the largest maximum.
    CHECK(b->value1 == -4);
    CHECK(b->value2 == 30);
}

TEST_CASE_METHOD(BarDialogFixture, "Removing a variable moves the later ones up while fills stay by position", "[bar][dialog]")
{
    std::vector<COLORREF> fills;
    std::vector<int> columns, heights;
    REQUIRE(Command([&](HWND d) {
        AddColumns(d, {2, 3});
        Select(d, 2);
        SetDlgItemTextA(d, IDC_BAR_MAX_HEIGHT, "2.00");
        // Changing the selection first stores the 2.00 in under Rye, then makes Maize the variable
        // to be removed.
        Select(d, 1);
        Notify(d, IDC_BAR_REMOVE, BN_CLICKED);
        // Reads the dialog's working block before OK, to see the effect of Remove itself.
        BarBlock* b = Dialog(d)->B();
        for (int i = 0; i < b->h.column; ++i) {
            fills.push_back(b->Variables()[i].fill.fgColor);
            columns.push_back(b->Variables()[i].column);
            heights.push_back(b->Variables()[i].maxHeight);
        }
    }));
    CHECK(script.GetErrors().empty());
    CHECK(columns == std::vector<int>{1, 3});
    // Rye keeps its own height of 2000 as it moves from third to second. Its fill does not move
    // with it: it now has the second position's green.
    CHECK(heights == std::vector<int>{750, 2000});
    CHECK(fills == std::vector<COLORREF>{0x0000FF, 0x00FF00});
    BarBlock* b = Stored();
    REQUIRE(b);
    CHECK(b->Variables()[1].dataMax == 30);
}

TEST_CASE_METHOD(BarDialogFixture, "The shaded face: only over solid fills, and it makes every fill solid", "[bar][dialog]")
{
    SECTION("a patterned fill turns the face off and disables it")
    {
        // Each flag starts as the opposite of what is expected, so a handler that never runs can't
        // pass the checks.
        BOOL enabledSolid = FALSE, enabledPatterned = TRUE, checkedPatterned = TRUE;
        REQUIRE(Command([&](HWND d) {
            AddColumns(d, {2});
            CBarMapDlg* dialog = Dialog(d);
            Check(d, IDC_BAR_SHADED, true);
            enabledSolid = IsWindowEnabled(GetDlgItem(d, IDC_BAR_SHADED));
            // A patterned fill, as the line and fill dialog leaves it.
            dialog->CurrentFill()->pattern = -7;
            dialog->OnFillChanged();
            enabledPatterned = IsWindowEnabled(GetDlgItem(d, IDC_BAR_SHADED));
            checkedPatterned = IsDlgButtonChecked(d, IDC_BAR_SHADED) == BST_CHECKED;
        }));
        CHECK(script.GetErrors().empty());
        CHECK(enabledSolid);
        CHECK_FALSE(enabledPatterned);
        CHECK_FALSE(checkedPatterned);
        REQUIRE(Stored());
        CHECK(Stored()->h.flags == 0);
        CHECK(Stored()->Variables()[1].fill.pattern == -7);
    }
    SECTION("a shaded default makes a stored patterned fill solid")
    {
        SetIntSetting(DS_barFlags, BARF_SHADED);
        // Stored under position 0, where the first variable looks up its fill. Making it solid
        // replaces only the pattern, -5 by -2; the colour RGB(1, 2, 3) stays.
        FILLBUNDLE hatched = {RGB(1, 2, 3), 0xFFFFFF, 2, -5, 1.0f};
        REQUIRE(WriteProfileFill(kBarVarsSection, 0, &hatched));
        BOOL checked = FALSE, enabled = FALSE;
        REQUIRE(Command([&](HWND d) {
            checked = IsDlgButtonChecked(d, IDC_BAR_SHADED) == BST_CHECKED;
            enabled = IsWindowEnabled(GetDlgItem(d, IDC_BAR_SHADED));
        }));
        CHECK(script.GetErrors().empty());
        CHECK(checked);
        CHECK(enabled);
        REQUIRE(Stored());
        CHECK(Stored()->h.flags == BARF_SHADED);
        CHECK(Stored()->Variables()[0].fill.fgColor == RGB(1, 2, 3));
        CHECK(Stored()->Variables()[0].fill.pattern == -2);
        int flags = 0;
        GetIntSetting(DS_barFlags, 0, &flags, RANGE_ANY, 0, 0);
        CHECK(flags == BARF_SHADED);
    }
}

TEST_CASE_METHOD(BarDialogFixture, "Global data with no object linked is refused with 5098 for the first column", "[bar][dialog]")
{
    std::string message, low;
    BOOL valid = TRUE;
    Command([&](HWND d) {
        AddColumns(d, {2});
        Check(d, IDC_BAR_GLOBAL, true);
        Select(d, 0);
        low = Text(d, IDC_BAR_VARIABLE_MIN);
        // No object links by this column; the range over all rows is still found.
        SendDlgItemMessageA(d, IDC_CHART_PID, CB_SETCURSEL, 3, 0);
        Notify(d, IDC_CHART_PID, CBN_SELCHANGE);
        ExpectMessage(script, &message);
        // Runs the dialog's checks directly. valid starts as TRUE, so the refusal has to come from
        // this call. The message names column B, which is Wheat, the first variable, though Maize
        // has no linked object either.
        valid = Dialog(d)->UpdateData(TRUE);
    }, IDCANCEL);
    CHECK(script.GetErrors().empty());
    CHECK(low == "-4");
    CHECK_FALSE(valid);
    CHECK(message == "There is no valid numeric data (within limits) in column B, or PID is invalid");
}

TEST_CASE_METHOD(BarDialogFixture, "The refresh recomputes the ranges and the shared limits; no data makes a base map", "[bar]")
{
    REQUIRE(Command([&](HWND d) {
        AddColumns(d, {2});
        Check(d, IDC_BAR_PROPORTIONAL, true);
    }));
    // Replaces Maize's 6, so its values are now 20 and 90. The shared limits become Wheat's -4 and
    // Maize's 90.
    const double v = 90;
    sheet->SetCell(2, 2, &v, 1);
    BeginUndo(IDS_UNDO_MAP);
    REQUIRE(RefreshBarMap(layer, layer->m_pThematic, FALSE));
    EndUndo(TRUE);
    CHECK(Stored()->Variables()[1].dataMax == 90);
    CHECK(Stored()->value1 == -4);
    CHECK(Stored()->value2 == 90);

    std::string shown;
    ExpectMessage(script, &shown);
    // Empties Wheat alone; Maize still has its two values. One variable without data is enough to
    // turn the whole map into a base map.
    sheet->ClearBlock(1, 1, 2, 1, 2);
    BeginUndo(IDS_UNDO_MAP);
    // On this failure the block is removed from the layer, so a pointer to it taken earlier must
    // not be used after the call. The surrounding undo record is open for that change.
    CHECK_FALSE(RefreshBarMap(layer, layer->m_pThematic, FALSE));
    EndUndo(TRUE);
    CHECK(shown == "There is no valid numeric data (within limits) in column B, or PID is invalid");
    CHECK(layer->m_wMapType == MAP_BASE);
    CHECK(layer->m_pThematic == NULL);
    CHECK(script.GetErrors().empty());
}
