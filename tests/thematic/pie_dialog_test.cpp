// The Pie Map command and dialog through their controls: create in one undo step, Apply, the
// checks of OK, the variable list, the negative values, the percentage and offset controls, and
// the pie layer saved and loaded again.
#include <catch2/catch.hpp>
#include "DialogInput.h"
#include "ChartFixture.h"
#include "ThemeReloadFixture.h"
#include "core/settings/defset.h"
#include "document/LayerList.h"
#include "framework/afxprompt.h"
#include "resources/resource.h"
#include "tests/document/LayerTestSupport.h"
#include "thematic/PieMap.h"
#include "thematic/PieMapDlg.h"
#include <functional>
#include <string>

namespace {

// The available columns at those list indexes selected, then Add.
void AddColumns(HWND d, std::initializer_list<int> indexes)
{
    // Index -1 with FALSE clears the whole selection of a multiple-selection list, so that columns
    // from an earlier call are not added again.
    SendDlgItemMessageA(d, IDC_CHART_AVAILABLE, LB_SETSEL, FALSE, -1);
    for (int i : indexes)
        SendDlgItemMessageA(d, IDC_CHART_AVAILABLE, LB_SETSEL, TRUE, i);
    Notify(d, IDC_PIE_ADD, BN_CLICKED);
}

int Count(HWND d, int id)
{
    return (int)SendDlgItemMessageA(d, id, LB_GETCOUNT, 0, 0);
}

// The pie settings loaded from a scratch settings file; cleared again afterwards.
struct PieSettings {
    PieSettings()
    {
        // The diameters are in thousandths of an inch. Fixed settings keep the expected dialog
        // values independent of the settings on the machine.
        std::string path = WriteScratch("pie_dialog.set", "pieFlags*       = 0\r\npieOffsetType*  = 0\r\n"
                                                          "pieOffsetX*     = 0\r\npieOffsetY*     = 0\r\n"
                                                          "pieMinDiam*     = 250\r\npieMaxDiam*     = 400\r\n");
        REQUIRE(LoadSettingsFile(path.c_str()));
        DeleteFileA(path.c_str());
    }
    ~PieSettings()
    {
        for (int i = 0; i < DEFAULT_SETTING_COUNT; ++i)
            StoreSettingLine(GetSettingEntry(i).name, FALSE);
    }
};

struct PieDialogFixture : ChartFixture {
    PieDialogFixture()
    {
        for (int i = 0; i < 10; ++i) {
            // A NULL value deletes the key. Fills stored by an earlier dialog would otherwise
            // replace the default colours that the cases expect.
            char key[16];
            snprintf(key, sizeof key, "Fill%d", i);
            AfxGetApp()->WriteProfileString(kPieVarsSection, key, NULL);
        }
        // The first column is the key, so list index 2 is Maize and 3 is Rye. Wheat, column 1, is
        // already a variable when the dialog opens.
        Sheet({"PID", "Wheat", "Maize", "Rye"}, {{"10", "20", "30"}, {"-4", "6", "10"}});
        Area(0, 0, 0);
        Area(1, 200, 0);
        layer->m_dbHandles[0] = 1;   // a data link, without which the theme is not stored
    }
    // The Pie Map command with the dialog acted on, ended by end.
    BOOL Command(std::function<void(HWND)> act, int end = IDOK)
    {
        // The answer has to be queued before the command runs, because CreatePieMap returns only
        // after the dialog has closed.
        script.AnswerDialog(IDD_PIE_MAP, [act](HWND d) { act(d); }, end);
        const BOOL result = CreatePieMap(FALSE, layer, "");
        for (const CString& e : script.GetErrors())
            UNSCOPED_INFO((LPCSTR)e);
        return result;
    }
    // Returns the dialog object already attached to the window and never a temporary wrapper, so
    // the cast is to the real dialog.
    static CPieMapDlg* Dialog(HWND d) { return (CPieMapDlg*)CWnd::FromHandlePermanent(d); }

    PieSettings settings;
    CPromptScript script;
};

} // namespace

TEST_CASE_METHOD(PieDialogFixture, "The Pie Map command makes a pie map of the chosen columns in one undo step", "[pie][dialog]")
{
    int variables = 0;
    std::string sums;
    // The control texts are copied out while the dialog is open, as its windows are gone once the
    // command returns.
    REQUIRE(Command([&](HWND d) {
        AddColumns(d, {2, 3});
        variables = Count(d, IDC_CHART_VARIABLES);
        sums = Text(d, IDC_PIE_SUM_MIN) + " " + Text(d, IDC_PIE_SUM_MAX);
    }));
    CHECK(script.GetErrors().empty());
    CHECK(variables == 3);
    // The negative value is ignored: 10 + 20 + 30 and 6 + 10.
    CHECK(sums == "16 60");
    REQUIRE(layer->m_wMapType == MAP_PIE);
    PieBlock* b = GetPieRecord(layer->m_pThematic);
    REQUIRE(b);
    CHECK(b->h.tag == 102);
    // In a pie block this header field holds the number of variables, not a column index.
    CHECK(b->h.column == 3);
    CHECK(b->dataMin == 16);
    CHECK(b->dataMax == 60);
    CHECK(b->minDiameter == 250);
    CHECK(b->maxDiameter == 400);
    CHECK(b->Variables()[2].column == 3);
    CHECK(b->Variables()[1].fill.fgColor == 0x00FF00);
    CHECK(layer->m_nVariables == 3);
    CHECK(layer->m_variableColumns[2] == 3);
    CHECK(UndoSteps() == std::vector<DWORD>{IDS_UNDO_MAP});
    // OK also remembers the choices for the next pie map: the third variable's fill in the profile
    // section and the diameters in the settings.
    CHECK(!AfxGetApp()->GetProfileString(kPieVarsSection, "Fill2").IsEmpty());
    int stored = 0;
    CHECK(GetIntSetting(DS_pieMaxDiam, 0, &stored, RANGE_ANY, 0, 0));
    CHECK(stored == 400);

    SECTION("the layer comes back from the map file and its silent create re-links it")
    {
        const std::vector<BYTE> before = ThemeBytes(layer);
        ReloadLayers(*this);
        CHECK(log == "ensure:;");
        REQUIRE(layer->m_wMapType == MAP_PIE);
        REQUIRE(GetPieRecord(layer->m_pThematic));
        // Storing the reloaded layer again must give the same bytes, which covers the whole block
        // without naming its fields.
        CHECK(ThemeBytes(layer) == before);
        CHECK(layer->m_nVariables == 3);
        CHECK(layer->m_variableColumns[1] == 2);
    }
}

TEST_CASE_METHOD(PieDialogFixture, "Apply then Cancel leaves one undo step", "[pie][dialog]")
{
    REQUIRE(Command([&](HWND d) {
        // Apply makes the map while the dialog is still open, and Cancel afterwards does not take
        // it back; both together leave a single undo step.
        AddColumns(d, {2});
        Notify(d, IDC_THEME_APPLY, BN_CLICKED);
        CHECK(layer->m_wMapType == MAP_PIE);
    }, IDCANCEL));
    CHECK(script.GetErrors().empty());
    CHECK(layer->m_wMapType == MAP_PIE);
    CHECK(UndoSteps() == std::vector<DWORD>{IDS_UNDO_MAP});
}

TEST_CASE_METHOD(PieDialogFixture, "Diameters out of order or above 4 in are refused with 5102", "[pie][dialog]")
{
    struct Case {
        const char *minimum, *maximum;
        bool accepted;
    };
    // The limits themselves are allowed: 0 as the minimum, 4 as the maximum, and two equal
    // diameters.
    const Case cases[] = {{"0.50", "0.25", false}, {"1.00", "4.50", false}, {"0.00", "4.00", true}, {"1.00", "1.00", true}};
    for (const Case& c : cases) {
        CAPTURE(c.minimum, c.maximum);
        std::string message;
        BOOL valid = FALSE;
        Command([&](HWND d) {
            SetDlgItemTextA(d, IDC_PIE_MIN_DIAMETER, c.minimum);
            SetDlgItemTextA(d, IDC_PIE_MAX_DIAMETER, c.maximum);
            // The message box opens inside UpdateData, so its answer must be queued first, and
            // only for the cases that are refused.
            if (!c.accepted)
                ExpectMessage(script, &message);
            // Runs the dialog's data checks alone, without closing it, so the result can be read
            // before Cancel.
            valid = Dialog(d)->UpdateData(TRUE);
        }, IDCANCEL);
        CHECK(script.GetErrors().empty());
        CHECK(valid == c.accepted);
        CHECK(message == (c.accepted ? "" : "Minimum must be <= Maximum and 0 to 4 in"));
    }
}

TEST_CASE_METHOD(PieDialogFixture, "The variable list: at most ten, Remove and Delete keep fills by position", "[pie][dialog]")
{
    SECTION("an eleventh variable is refused with 5142")
    {
        sheet->SetCell(0, 12, "last", 2);
        // Columns 4 to 12 get numbers in both data rows, which leaves more columns to choose from
        // than the list may hold.
        for (int c = 4; c <= 12; ++c) {
            const double v = c;
            sheet->SetCell(1, c, &v, 1);
            sheet->SetCell(2, c, &v, 1);
        }
        std::string message;
        int count = 0;
        Command([&](HWND d) {
            // Nine columns join the one already in the list and make exactly ten, which is still
            // accepted; the next one must leave the count unchanged.
            AddColumns(d, {2, 3, 4, 5, 6, 7, 8, 9, 10});
            CHECK(Count(d, IDC_CHART_VARIABLES) == 10);
            ExpectMessage(script, &message);
            AddColumns(d, {11});
            count = Count(d, IDC_CHART_VARIABLES);
        }, IDCANCEL);
        CHECK(script.GetErrors().empty());
        CHECK(message == "Number of variables exceeded the limit of 10");
        CHECK(count == 10);
    }
    SECTION("Remove and the Delete key")
    {
        std::vector<COLORREF> fills;
        std::vector<int> columns;
        BOOL removeEnabled = TRUE;
        Command([&](HWND d) {
            AddColumns(d, {2, 3});
            CPieMapDlg* dialog = Dialog(d);
            // A colour unlike the defaults marks the second position, so it can be told whether
            // the fill stays there or goes with its variable.
            dialog->B()->Variables()[1].fill.fgColor = RGB(1, 2, 3);
            SendDlgItemMessageA(d, IDC_CHART_VARIABLES, LB_SETCURSEL, 1, 0);
            // LB_SETCURSEL sends no LBN_SELCHANGE, so the notification is sent by hand as a click
            // would cause it.
            Notify(d, IDC_CHART_VARIABLES, LBN_SELCHANGE);
            Notify(d, IDC_PIE_REMOVE, BN_CLICKED);
            for (int i = 0; i < dialog->B()->h.column; ++i) {
                fills.push_back(dialog->B()->Variables()[i].fill.fgColor);
                columns.push_back(dialog->B()->Variables()[i].column);
            }
            // The Delete key on the list, down to one variable, which stays.
            HWND list = GetDlgItem(d, IDC_CHART_VARIABLES);
            SendMessageA(list, WM_KEYUP, VK_DELETE, 0);
            CHECK(Count(d, IDC_CHART_VARIABLES) == 1);
            // A second Delete finds only one variable and must not remove it, since a pie needs at
            // least one.
            SendMessageA(list, WM_KEYUP, VK_DELETE, 0);
            CHECK(Count(d, IDC_CHART_VARIABLES) == 1);
            removeEnabled = IsWindowEnabled(GetDlgItem(d, IDC_PIE_REMOVE));
        }, IDCANCEL);
        CHECK(script.GetErrors().empty());
        CHECK(columns == std::vector<int>{1, 3});
        // The second position keeps its fill; the variable that moved up takes it.
        CHECK(fills == std::vector<COLORREF>{0x0000FF, RGB(1, 2, 3)});
        CHECK_FALSE(removeEnabled);
    }
}

TEST_CASE_METHOD(PieDialogFixture, "Negative values, percentage and offset controls follow their choices", "[pie][dialog]")
{
    std::string ignored, absolute;
    BOOL percentageAlone = TRUE, fontAlone = TRUE, percentageTwo = FALSE, fontOff = TRUE, fontOn = FALSE;
    BOOL xUser = FALSE;
    REQUIRE(Command([&](HWND d) {
        // With a single variable each pie is one whole slice, so the percentage control is off,
        // and the font control depends on it.
        percentageAlone = IsWindowEnabled(GetDlgItem(d, IDC_PIE_PERCENTAGE));
        fontAlone = IsWindowEnabled(GetDlgItem(d, IDC_PIE_FONT));
        AddColumns(d, {2});
        ignored = Text(d, IDC_PIE_SUM_MIN);
        CheckRadioButton(d, IDC_PIE_IGNORE_NEGATIVE, IDC_PIE_ABSOLUTE, IDC_PIE_ABSOLUTE);
        // CheckRadioButton only sets the marks and sends no click, so the dialog recalculates the
        // sums only after this notification.
        Notify(d, IDC_PIE_ABSOLUTE, BN_CLICKED);
        absolute = Text(d, IDC_PIE_SUM_MIN);
        percentageTwo = IsWindowEnabled(GetDlgItem(d, IDC_PIE_PERCENTAGE));
        fontOff = IsWindowEnabled(GetDlgItem(d, IDC_PIE_FONT));
        CheckDlgButton(d, IDC_PIE_PERCENTAGE, BST_CHECKED);
        Notify(d, IDC_PIE_PERCENTAGE, BN_CLICKED);
        fontOn = IsWindowEnabled(GetDlgItem(d, IDC_PIE_FONT));
        // The offset constant serves as the list index, so the list's entries must stay in the
        // order of the constants.
        SendDlgItemMessageA(d, IDC_CHART_OFFSET, CB_SETCURSEL, OFFSET_USER, 0);
        Notify(d, IDC_CHART_OFFSET, CBN_SELCHANGE);
        xUser = IsWindowEnabled(GetDlgItem(d, IDC_CHART_OFFSET_X));
        // The text is in inches and is stored in thousandths: 0.50 becomes the 500 checked below.
        SetDlgItemTextA(d, IDC_CHART_OFFSET_Y, "0.50");
    }));
    CHECK(script.GetErrors().empty());
    CHECK_FALSE(percentageAlone);
    CHECK_FALSE(fontAlone);
    CHECK(ignored == "6");      // -4 ignored: 0 + 6
    CHECK(absolute == "10");    // 4 + 6
    CHECK(percentageTwo);
    CHECK_FALSE(fontOff);
    CHECK(fontOn);
    CHECK(xUser);
    PieBlock* b = GetPieRecord(layer->m_pThematic);
    REQUIRE(b);
    CHECK(b->h.flags == (PIEF_ABSOLUTE | PIEF_PERCENTAGE));
    CHECK(b->offsetType == OFFSET_USER);
    CHECK(b->offsetY == 500);
    int flags = 0;
    GetIntSetting(DS_pieFlags, 0, &flags, RANGE_ANY, 0, 0);
    // The same flags must also reach the settings, from which a later pie map takes its defaults.
    CHECK(flags == (PIEF_ABSOLUTE | PIEF_PERCENTAGE));
}
