// The Line Graph Map dialog through its controls: a new map from the defaults, the placement
// controls, the size checks, too few distinct values, re-running on a map, and the command with
// Apply and undo.
#include <catch2/catch.hpp>
#include "DialogInput.h"
#include "LineGraphFixture.h"
#include "ThemeFixture.h"
#include "core/settings/defset.h"
#include "document/undo.h"
#include "framework/afxprompt.h"
#include "resources/resource.h"
#include "thematic/LineGraphMapDlg.h"
#include "thematic/PieMap.h"
#include <cfloat>
#include <functional>
#include <string>

namespace {

// CB_SETCURSEL changes the selection without sending CBN_SELCHANGE, so the notification is sent by
// hand; without it the dialog would never run its handler and the offset controls would keep their
// old state. The offset type is passed as the list index, so the order of the combo box entries
// has to match the OFFSET_ values.
void SelectOffset(HWND dialog, int type)
{
    SendDlgItemMessageA(dialog, IDC_LINEGRAPH_OFFSET, CB_SETCURSEL, type, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_LINEGRAPH_OFFSET, CBN_SELCHANGE),
                 (LPARAM)GetDlgItem(dialog, IDC_LINEGRAPH_OFFSET));
}

BOOL Enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id));
}

void ResetLineGraphSettings()
{
    const int ints[][2] = {{DS_lgFlags, 0},      {DS_lgWidth, 500},   {DS_lgGraphHeight, 500}, {DS_lgBaseHeight, 10},
                           {DS_lgOffsetType, 0}, {DS_lgOffsetX, 0},   {DS_lgOffsetY, 0}};
    for (const auto& s : ints)
        SetIntSetting(s[0], s[1]);
    SetDoubleSetting(DS_lgUserLimMin, 0);
    SetDoubleSetting(DS_lgUserLimMax, 1e9);
}

struct LineGraphDialogFixture : LineGraphFixture {
    LineGraphDialogFixture()
    {
        ResetLineGraphSettings();
        // Four objects but three distinct values: the duplicate 10 makes the profile shorter than
        // the object count, and the range is 10 to 30.
        AddValues({30, 10, 20, 10});
        layer->m_pWorksheet = sheet;
        layer->m_nVariables = 1;
        // Columns count from zero, so 1 is the column that messages call "Column B".
        layer->m_variableColumns[0] = 1;
        // The dialog member is built with NULL, so the pattern tables and the layer have to be set
        // here before DoModal.
        dialog.m_pFillTable = &doc->m_fillPatternTable;
        dialog.m_pLineTable = &doc->m_lineStyleTable;
        dialog.m_pLayer = layer;
    }
    // DoModal blocks, so the answer has to be queued first; act then runs against the open dialog,
    // which is closed with end. Tests may capture locals by reference because act has finished by
    // the time Run returns. The default of IDCANCEL suits tests that only look at the controls.
    INT_PTR Run(std::function<void(HWND)> act, int end = IDCANCEL)
    {
        script.AnswerDialog(IDD_LINEGRAPH_MAP, [act](HWND d) { act(d); }, end);
        INT_PTR result = dialog.DoModal();
        // An INFO message would vanish when the loop body ends; the unscoped form stays until the
        // caller's next assertion, so script errors are reported with it.
        for (const CString& e : script.GetErrors())
            UNSCOPED_INFO((LPCSTR)e);
        return result;
    }
    CPromptScript script;
    CHistogramMapDlg dialog{NULL};
};

} // namespace

TEST_CASE_METHOD(LineGraphDialogFixture, "A new line graph map opens from the defaults and OK stores it with its profile", "[linegraph][dialog]")
{
    std::string low, high, width, height, base, offset;
    // Both flags start at the opposite of the expected result, so the checks fail if the script
    // never reaches the dialog.
    BOOL okEnabled = FALSE, offsetsEnabled = TRUE;
    REQUIRE(Run([&](HWND d) {
        low = Text(d, IDC_LINEGRAPH_MIN_VALUE);
        high = Text(d, IDC_LINEGRAPH_MAX_VALUE);
        width = Text(d, IDC_LINEGRAPH_WIDTH);
        height = Text(d, IDC_LINEGRAPH_GRAPH_HEIGHT);
        base = Text(d, IDC_LINEGRAPH_BASE_HEIGHT);
        offset = Text(d, IDC_LINEGRAPH_OFFSET);
        okEnabled = Enabled(d, IDOK);
        offsetsEnabled = Enabled(d, IDC_LINEGRAPH_OFFSET_X) || Enabled(d, IDC_LINEGRAPH_OFFSET_Y);
    }, IDOK) == IDOK);
    CHECK(script.GetErrors().empty());
    CHECK(okEnabled);
    CHECK(low == "10");
    CHECK(high == "30");
    CHECK(width == "0.50 in");
    CHECK(height == "0.50 in");
    CHECK(base == "0.01 in");
    CHECK(offset == "Center");
    CHECK_FALSE(offsetsEnabled);
    CHECK(dialog.m_pBlock->m_pTable == NULL);
    // Closing with OK only fills the dialog's block; this separate call builds the profile and
    // puts the map on the layer.
    REQUIRE(dialog.StoreLineGraphMap());
    REQUIRE(layer->m_wMapType == MAP_LINEGRAPH);
    const LineGraphBlock* b = GetLineGraphRecord(layer->m_pThematic);
    REQUIRE(b);
    CHECK(b->h.tag == 107);
    CHECK(b->h.column == 1);
    CHECK(b->width == 500);
    // The values 30, 10, 20, 10 give three entries, since 10 counts once, and the largest, 30, is
    // in the last one.
    REQUIRE(LineGraphProfileCount(layer->m_pThematic) == 3);
    CHECK(((const LineGraphPoint*)layer->m_pThematic->m_pTable)[2].value == 30);
    // The dialog's copy never holds a profile.
    CHECK(dialog.m_pBlock->m_pTable == NULL);
}

TEST_CASE_METHOD(LineGraphDialogFixture, "User Defined placement enables the offsets; others disable them and keep their values", "[linegraph][dialog]")
{
    BOOL onUser = FALSE, onLeft = TRUE;
    std::string kept;
    REQUIRE(Run([&](HWND d) {
        SelectOffset(d, OFFSET_USER);
        onUser = Enabled(d, IDC_LINEGRAPH_OFFSET_X) && Enabled(d, IDC_LINEGRAPH_OFFSET_Y) &&
                 Enabled(d, IDC_LINEGRAPH_OFFSET_X_LABEL) && Enabled(d, IDC_LINEGRAPH_OFFSET_Y_SPIN);
        // The offsets are typed while User Defined is selected, then the placement changes to
        // Left, so the later checks show that disabling the fields does not clear them.
        SetDlgItemTextA(d, IDC_LINEGRAPH_OFFSET_X, "0.25");
        SetDlgItemTextA(d, IDC_LINEGRAPH_OFFSET_Y, "-0.1");
        SelectOffset(d, OFFSET_LEFT);
        onLeft = Enabled(d, IDC_LINEGRAPH_OFFSET_X) || Enabled(d, IDC_LINEGRAPH_OFFSET_Y_LABEL);
        kept = Text(d, IDC_LINEGRAPH_OFFSET_X);
    }, IDOK) == IDOK);
    CHECK(script.GetErrors().empty());
    CHECK(onUser);
    CHECK_FALSE(onLeft);
    CHECK(kept == "0.25");
    const LineGraphBlock* b = dialog.m_pBlock->LineGraph();
    CHECK(b->offsetType == OFFSET_LEFT);
    // The typed offsets are stored even though the placement is Left: 0.25 inch becomes 250 and
    // -0.1 becomes -100.
    CHECK(b->offsetX == 250);
    CHECK(b->offsetY == -100);
}

TEST_CASE_METHOD(LineGraphDialogFixture, "Sizes: a width below 0.01 inch is refused, a base height of 0 is accepted", "[linegraph][dialog]")
{
    struct Case {
        const char* name;
        int id;
        const char* text;
        bool accepted;
    };
    // Each row changes one control and leaves the others at their defaults, so a refusal can come
    // only from that row's text. For example, 0.005 inch is 5 thousandths, under the minimum of
    // 10, while 0 is allowed for the base height but not for the graph height.
    const Case cases[] = {
        {"width below 10 thousandths", IDC_LINEGRAPH_WIDTH, "0.005", false},
        {"graph height below 10 thousandths", IDC_LINEGRAPH_GRAPH_HEIGHT, "0", false},
        {"graph height above 10 inches", IDC_LINEGRAPH_GRAPH_HEIGHT, "10.5", false},
        {"no base strip", IDC_LINEGRAPH_BASE_HEIGHT, "0", true},
        {"an offset below -9.999 inches", IDC_LINEGRAPH_OFFSET_Y, "-10", false},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        // Every row gets its own dialog and script, so neither typed text nor a queued answer
        // carries over from the row before.
        CHistogramMapDlg run(layer);
        run.m_pFillTable = &doc->m_fillPatternTable;
        run.m_pLineTable = &doc->m_lineStyleTable;
        CPromptScript s;
        std::string message;
        BOOL stayed = FALSE;
        s.AnswerDialog(IDD_LINEGRAPH_MAP, [&](HWND d) {
            SetDlgItemTextA(d, c.id, c.text);
            if (c.accepted)
                return;
            // The message box opens inside the Click on OK, so the expectation has to be in place
            // before it.
            ExpectMessage(s, &message);
            Click(d, IDOK);
            // A refused OK must leave the window open; the script then closes it with IDCANCEL.
            stayed = IsWindow(d);
        }, c.accepted ? IDOK : IDCANCEL);
        const INT_PTR result = run.DoModal();
        for (const CString& e : s.GetErrors())
            UNSCOPED_INFO((LPCSTR)e);
        CHECK(s.GetErrors().empty());
        if (c.accepted) {
            CHECK(result == IDOK);
            // This fits the single accepted row, which sets the base height. Another accepted row
            // for a different control would need its own check.
            CHECK(run.m_pBlock->LineGraph()->baseHeight == 0);
        } else {
            CHECK(result == IDCANCEL);
            CHECK(stayed);
            CHECK_FALSE(message.empty());
        }
    }
}

TEST_CASE_METHOD(LineGraphDialogFixture, "A column whose values are all equal gives 5120 and no map; Apply keeps the dialog", "[linegraph][dialog]")
{
    // All objects now share the value 4, leaving one distinct value where the map needs more than
    // one.
    for (auto& v : s_values)
        v.second = 4;
    std::string message;
    BOOL stayed = FALSE;
    Run([&](HWND d) {
        ExpectMessage(script, &message);
        Click(d, IDC_THEME_APPLY);
        stayed = IsWindow(d);
    });
    CHECK(script.GetErrors().empty());
    CHECK(message == "Column B must contain more than one data value for linked boundaries");
    CHECK(stayed);
    CHECK(layer->m_wMapType == MAP_BASE);
    CHECK(layer->m_pThematic == NULL);
}

TEST_CASE_METHOD(LineGraphDialogFixture, "Re-running the dialog on a line graph map shows its stored values and placement", "[linegraph][dialog]")
{
    // The first three arguments are the width, graph height and base height in thousandths, so
    // 1250 shows as "1.25 in". The offsets must be set before InstallBuilt, because the block is
    // moved into it.
    auto block = Block(1250, 750, 0, LINEGRAPHF_USER_LIMITS);
    block->LineGraph()->offsetType = OFFSET_USER;
    block->LineGraph()->offsetX = 500;
    block->LineGraph()->offsetY = -250;
    InstallBuilt(std::move(block), 10, 30);
    std::string width, height, base, offset, x, y, lower, upper;
    BOOL limits = FALSE, offsetsEnabled = FALSE;
    Run([&](HWND d) {
        width = Text(d, IDC_LINEGRAPH_WIDTH);
        height = Text(d, IDC_LINEGRAPH_GRAPH_HEIGHT);
        base = Text(d, IDC_LINEGRAPH_BASE_HEIGHT);
        offset = Text(d, IDC_LINEGRAPH_OFFSET);
        x = Text(d, IDC_LINEGRAPH_OFFSET_X);
        y = Text(d, IDC_LINEGRAPH_OFFSET_Y);
        lower = Text(d, IDC_LINEGRAPH_MINIMUM);
        upper = Text(d, IDC_LINEGRAPH_MAXIMUM);
        limits = IsDlgButtonChecked(d, IDC_LINEGRAPH_USER_LIMITS) == BST_CHECKED;
        offsetsEnabled = Enabled(d, IDC_LINEGRAPH_OFFSET_X);
    });
    CHECK(script.GetErrors().empty());
    CHECK(width == "1.25 in");
    CHECK(height == "0.75 in");
    CHECK(base == "0.00 in");
    CHECK(offset == "User Defined");
    CHECK(x == "0.50 in");
    CHECK(y == "-0.25 in");
    CHECK(lower == "10");
    CHECK(upper == "30");
    CHECK(limits);
    CHECK(offsetsEnabled);
    CHECK(dialog.m_pBlock->m_pTable == NULL);
}

TEST_CASE("The Line Graph Map command: one undo step per Apply, and undo brings the old graphs back", "[linegraph][theme]")
{
    ThemeFixture f(FALSE);
    // The real kind, so that removing a map hands its profile to undo.
    f.themes.opsOf = [](WORD type) -> const MapTypeOps* {
        // The lambda captures nothing and reaches the running fixture through s_self.
        return type == MAP_LINEGRAPH ? &kLineGraphMapOps : type == MAP_BASE ? &ThemeFixture::s_self->base : NULL;
    };
    ResetLineGraphSettings();
    // The data access and s_values are shared between tests, so the access is installed and old
    // values are cleared before any object gets one.
    SetThemeDataAccess(&HatchFixture::kAccess);
    HatchFixture::s_values.clear();
    CPromptScript script;
    f.AddArea();
    f.AddArea();
    std::vector<DisplayObject*> areas;
    DisplayList* list = f.layer->GetObjectList();
    for (POSITION pos = list->GetHeadPosition(); pos;)
        areas.push_back(list->GetNextObject(pos));
    // Values are keyed by object pointer, which is why the areas are collected from the layer's
    // list first.
    HatchFixture::s_values[areas[0]] = 1;
    HatchFixture::s_values[areas[1]] = 2;
    f.layer->m_pWorksheet = (QNWksDoc*)&f.worksheetStandIn;
    f.layer->m_nVariables = 1;
    f.layer->m_variableColumns[0] = 1;
    // The thematic pointer is read from the layer on every call, since Apply, undo and redo can
    // each replace the block.
    auto profileValues = [&]() {
        std::vector<double> values;
        for (int i = 0; i < LineGraphProfileCount(f.layer->m_pThematic); ++i)
            values.push_back(((const LineGraphPoint*)f.layer->m_pThematic->m_pTable)[i].value);
        return values;
    };
    script.AnswerDialog(IDD_LINEGRAPH_MAP, [](HWND) {});
    REQUIRE(CreateLineGraphMap(FALSE, f.layer, ""));
    CHECK(script.GetErrors().empty());
    CHECK(f.layer->m_wMapType == MAP_LINEGRAPH);
    CHECK(profileValues() == std::vector<double>{1, 2});
    CHECK(f.UndoSteps().size() == 1);

    // Edited with new values: Apply, then OK.
    HatchFixture::s_values[areas[0]] = 5;
    HatchFixture::s_values[areas[1]] = 7;
    script.AnswerDialog(IDD_LINEGRAPH_MAP, [](HWND d) {
        SetDlgItemTextA(d, IDC_LINEGRAPH_WIDTH, "0.8");
        Click(d, IDC_THEME_APPLY);
    });
    REQUIRE(CreateLineGraphMap(FALSE, f.layer, ""));
    CHECK(script.GetErrors().empty());
    // One step from the first map, one from Apply and one from OK; the OK counts although nothing
    // was edited after the Apply.
    CHECK(f.UndoSteps().size() == 3);
    CHECK(profileValues() == std::vector<double>{5, 7});
    CHECK(f.layer->m_pThematic->LineGraph()->width == 800);

    // Undo of the OK and of the Apply: the first map's block and profile.
    REQUIRE(Undo());
    REQUIRE(Undo());
    CHECK(f.layer->m_wMapType == MAP_LINEGRAPH);
    CHECK(f.layer->m_pThematic->LineGraph()->width == 500);
    // s_values still holds 5 and 7 here, so 1 and 2 can come only from the profile kept by undo,
    // not from a new calculation.
    CHECK(profileValues() == std::vector<double>{1, 2});
    // The third undo takes back the creation of the first map, leaving a base map with no thematic
    // block.
    REQUIRE(Undo());
    CHECK(f.layer->m_wMapType == MAP_BASE);
    CHECK(f.layer->m_pThematic == NULL);
    REQUIRE(Redo());
    CHECK(profileValues() == std::vector<double>{1, 2});
    f.log.clear();
    // The tag is cleared so that the check for 107 proves the call with TRUE wrote it again. No
    // dialog answer is queued for this call.
    f.layer->m_pThematic->LineGraph()->h.tag = 0;
    CHECK(CreateLineGraphMap(TRUE, f.layer, "maps"));
    CHECK(f.log == "ensure:maps;");
    CHECK(f.layer->m_pThematic->LineGraph()->h.tag == 107);
    // Uninstalls the shared data access so that later tests do not read this test's values through
    // it.
    SetThemeDataAccess(NULL);
}
