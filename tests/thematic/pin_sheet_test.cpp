// The Pin Map command and its property sheet through their controls: the pins of a longitude and
// latitude worksheet in one undo step, the locating method's labels, the classing rule, the class
// count and table, the user-defined class check, Apply steps and the append box.
#include <catch2/catch.hpp>
#include "DialogInput.h"
#include "ChartFixture.h"
#include "core/objects/point.h"
#include "core/settings/defset.h"
#include "framework/afxprompt.h"
#include "resources/resource.h"
#include "tests/document/LayerTestSupport.h"
#include "thematic/PinMap.h"
#include "thematic/PinMapSheet.h"
#include "ui/EditValueDlg.h"
#include <commctrl.h>
#include <functional>
#include <string>

namespace {

// Selecting the page comes first because a property sheet normally creates a page's window when
// that page is first shown; the second message then returns the window of the page now current.
// IDs of page controls have to be looked up in that window, not in the sheet.
HWND ShowPage(HWND sheet, int page)
{
    SendMessageA(sheet, PSM_SETCURSEL, (WPARAM)page, 0);
    return (HWND)SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
}

// Brings the settings to a known state for one test and clears them again afterwards, since the
// Pin Map command itself writes settings and profile entries. Clearing before the load keeps
// left-over values from mixing with the two lines of the scratch file.
struct PinSettings {
    PinSettings()
    {
        Clear();
        std::string path = WriteScratch("pin_sheet.set", "pinNumClasses*  = 6\r\npinFlags*       = 8\r\n");
        REQUIRE(LoadSettingsFile(path.c_str()));
        DeleteFileA(path.c_str());
    }
    ~PinSettings() { Clear(); }
    static void Clear()
    {
        for (int i = 0; i < DEFAULT_SETTING_COUNT; ++i)
            StoreSettingLine(GetSettingEntry(i).name, FALSE);
        // A NULL value makes WriteProfileString delete the entry. Indexes 0 to 99 cover the 100
        // classes that the largest test here asks for.
        for (int i = 0; i < 100; ++i) {
            char key[32];
            snprintf(key, sizeof key, "Class%d", i);
            AfxGetApp()->WriteProfileString(kPinClassesSection, key, NULL);
            snprintf(key, sizeof key, "Class%dMinMax", i);
            AfxGetApp()->WriteProfileString(kPinClassesSection, key, NULL);
        }
    }
};

// The eight rows hold the class values 1 to 8 once each, so expected limits and counts can be
// worked out by hand. The settings member is built before the constructor body runs, so the known
// settings are in place before the worksheet is filled.
struct PinSheetFixture : ChartFixture {
    PinSheetFixture()
    {
        // Longitude, latitude and a class value in four groups.
        Sheet({"PID", "Lon", "Lat", "Value"},
              {{"-100", "40", "1"}, {"-90", "35", "2"}, {"-80", "30", "3"}, {"-110", "45", "4"}, {"-95", "38", "5"},
               {"-85", "33", "6"}, {"-105", "42", "7"}, {"-75", "41", "8"}});
        doc->m_mapSettings.projection.m_params.type = PROJ_TYPE_LATLON;
        layer->m_dbHandles[0] = 1;
    }
    // The answer is queued before CreatePinMap because the sheet is modal: act runs while it is
    // open, and end is the button that closes it. Errors met by the script are attached to the
    // next assertion and show up if that one fails.
    BOOL Command(std::function<void(HWND)> act, int end = IDOK)
    {
        script.AnswerDialog(IDD_PIN_MAP, [act](HWND d) { act(d); }, end);
        const BOOL result = CreatePinMap(FALSE, layer, "");
        for (const CString& e : script.GetErrors())
            UNSCOPED_INFO((LPCSTR)e);
        return result;
    }
    // Looks up the C++ object that owns the window without making a temporary wrapper, so the cast
    // holds only for the handle of a sheet that is still open.
    static CPinMapSheet* SheetOf(HWND d) { return (CPinMapSheet*)CWnd::FromHandlePermanent(d); }
    int Pins()
    {
        int n = 0;
        for (POSITION pos = layer->GetObjectList()->GetHeadPosition(); pos;) {
            DisplayObject* o = layer->GetObjectList()->GetNextObject(pos);
            // IsPoint is tested before the cast, so other kinds of object are not read as points;
            // the condition then adds 1 or 0.
            n += o->IsPoint() && (static_cast<DL_Point*>(o)->m_kind & PIN_MARK);
        }
        return n;
    }

    PinSettings settings;
    CPromptScript script;
};

} // namespace

TEST_CASE_METHOD(PinSheetFixture, "The Pin Map command makes a pin per row in four classes in one undo step", "[pin][sheet]")
{
    BOOL appendEnabled = TRUE;
    REQUIRE(Command([&](HWND d) {
        HWND general = ShowPage(d, 0);
        appendEnabled = IsWindowEnabled(GetDlgItem(general, IDC_PIN_APPEND));
        HWND classes = ShowPage(d, 2);
        // Setting the text of an edit control sends its change notification to the page, so no
        // Notify call follows here, unlike after a combo box selection.
        SetDlgItemTextA(classes, IDC_PIN_CLASS_COUNT, "4");
    }));
    CHECK(script.GetErrors().empty());
    // No map limits yet: nothing to append to.
    CHECK_FALSE(appendEnabled);
    REQUIRE(layer->m_wMapType == MAP_PIN);
    CHECK(Pins() == 8);
    REQUIRE(GetPinClassCount(layer->m_pThematic) == 4);
    PinClass* k = GetPinClasses(layer->m_pThematic);
    CHECK(k[0].values[0] == 1);
    CHECK(k[3].values[1] == 8);
    // The counts of the four classes have to add up to the eight worksheet rows, so a row left out
    // of every class would show here.
    CHECK(k[0].value4 + k[1].value4 + k[2].value4 + k[3].value4 == 8);
    CHECK(k[1].symbol.fill == RGB(0, 255, 0));
    CHECK(UndoSteps() == std::vector<DWORD>{IDS_UNDO_MAP});
    // PinSettings loaded 6, so reading 4 shows that OK wrote the sheet's count back to the
    // settings.
    int stored = 0;
    CHECK(GetIntSetting(DS_pinNumClasses, 0, &stored, RANGE_ANY, 0, 0));
    CHECK(stored == 4);
    CHECK(!AfxGetApp()->GetProfileString(kPinClassesSection, "Class3").IsEmpty());
    // Four equal steps over 1 to 8 would end the first class at 1 + 7/4 = 2.75; the expected limit
    // 3 is one of the worksheet's own values.
    CHECK(AfxGetApp()->GetProfileString(kPinClassesSection, "Class0MinMax") == "1 3");

    // Catch runs the test case again from the top for each section, with a new fixture, so this
    // undo does not reach the section below.
    SECTION("undo takes the pins away")
    {
        REQUIRE(Undo());
        CHECK(Pins() == 0);
        CHECK(layer->m_wMapType == MAP_BASE);
    }
    SECTION("the sheet opens again on the layer's own block")
    {
        std::string count;
        BOOL append = FALSE;
        // This OK runs on a layer that already has its pins, and the count afterwards must still
        // be 8, not 16.
        REQUIRE(Command([&](HWND d) {
            append = IsDlgButtonChecked(ShowPage(d, 0), IDC_PIN_APPEND) == BST_CHECKED;
            count = Text(ShowPage(d, 2), IDC_PIN_CLASS_COUNT);
        }));
        CHECK(count == "4");
        CHECK(append);
        CHECK(Pins() == 8);
    }
}

TEST_CASE_METHOD(PinSheetFixture, "Location IDs hide the Y column and relabel X", "[pin][sheet]")
{
    std::string before, after;
    BOOL yShown = TRUE, applyEnabled = FALSE;
    Command([&](HWND d) {
        MSG msg;
        // Delivers whatever was posted while the sheet was opening, so that the Apply button is
        // read after those messages have taken effect.
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        applyEnabled = IsWindowEnabled(GetDlgItem(d, IDC_PIN_APPLY));
        HWND general = ShowPage(d, 0);
        before = Text(general, IDC_PIN_X_LABEL);
        SendDlgItemMessageA(general, IDC_PIN_LOCATING, CB_SETCURSEL, 1, 0);
        // CB_SETCURSEL does not notify the parent, so the selection change has to be sent by hand
        // for the page to relabel its controls.
        Notify(general, IDC_PIN_LOCATING, CBN_SELCHANGE);
        after = Text(general, IDC_PIN_X_LABEL);
        // IsWindowVisible takes the parent windows into account as well, so it is read while this
        // page is still the one on show.
        yShown = IsWindowVisible(GetDlgItem(general, IDC_PIN_Y_COLUMN));
    }, IDCANCEL);
    CHECK(applyEnabled);
    CHECK(before == "X c&oordinate:");
    CHECK(after == "L&ocation ID:");
    CHECK_FALSE(yShown);
    CHECK(layer->m_wMapType == MAP_BASE);
}

TEST_CASE_METHOD(PinSheetFixture, "Classes page: unbinned is one user-defined class; 100 classes fill 600 cells", "[pin][sheet]")
{
    int count = 0, method = -1, cells = 0, cellsAfterZero = 0;
    BOOL variableEnabled = TRUE;
    Command([&](HWND d) {
        HWND classes = ShowPage(d, 2);
        CPinMapSheet* sheet = SheetOf(d);
        SetDlgItemTextA(classes, IDC_PIN_CLASS_COUNT, "100");
        // Six cells per class: 100 classes give 600.
        cells = sheet->m_classes.m_table.GetCount();
        // A count of 0 is not taken over: the table keeps the 600 cells of the last accepted
        // count.
        SetDlgItemTextA(classes, IDC_PIN_CLASS_COUNT, "0");
        cellsAfterZero = sheet->m_classes.m_table.GetCount();
        // CheckDlgButton only changes the mark; the click notification that follows is what makes
        // the page drop to a single class.
        CheckDlgButton(classes, IDC_PIN_CLASSED, BST_UNCHECKED);
        Notify(classes, IDC_PIN_CLASSED, BN_CLICKED);
        count = sheet->ClassCount();
        method = (int)SendDlgItemMessageA(classes, IDC_PIN_METHOD, CB_GETCURSEL, 0, 0);
        variableEnabled = IsWindowEnabled(GetDlgItem(classes, IDC_PIN_CLASS_COLUMN));
    }, IDCANCEL);
    CHECK(cells == 600);
    CHECK(cellsAfterZero == 600);
    CHECK(count == 1);
    CHECK(method == PIN_USER_DEFINED);
    CHECK_FALSE(variableEnabled);
}

TEST_CASE_METHOD(PinSheetFixture, "User-defined classes must follow one another: 0-10, 10-20, 25-30 fails at class 3", "[pin][sheet]")
{
    // The sheet is used without a window here. LoadWorkingState comes before the first use of B()
    // and Classes(), which give access to the state being edited.
    CPinMapSheet sheet(layer);
    sheet.LoadWorkingState();
    sheet.B()->classMethod = PIN_USER_DEFINED;
    ResizePinClasses(sheet, 3, TRUE);
    // Each class has to start where the one before it ends. The third starts at 25 while the
    // second ends at 20, and the message counts classes from 1, so index 2 is reported as class 3.
    const double limits[3][2] = {{0, 10}, {10, 20}, {25, 30}};
    for (int i = 0; i < 3; ++i) {
        sheet.Classes()[i].values[0] = limits[i][0];
        sheet.Classes()[i].values[1] = limits[i][1];
    }
    std::string message;
    script.AnswerDialog(IDD_ERRORBOX, [&](HWND d) { message = Text(d, IDC_ERRORBOX_TEXT); });
    CHECK_FALSE(CheckUserClassLimits(sheet));
    CHECK(message == "Class 3 limits are out of order or not conformal to overall limits");
    sheet.Classes()[2].values[0] = 20;
    CHECK(CheckUserClassLimits(sheet));
    // With user limits the classes must span them.
    sheet.B()->flags |= PINF_USER_LIMITS;
    // The classes now join up from 0 to 30, but the overall limits run to 40, so the last class
    // ends too early and is the one reported.
    sheet.m_userMin = 0;
    sheet.m_userMax = 40;
    script.AnswerDialog(IDD_ERRORBOX, [&](HWND d) { message = Text(d, IDC_ERRORBOX_TEXT); });
    CHECK_FALSE(CheckUserClassLimits(sheet));
    CHECK(message == "Class 3 limits are out of order or not conformal to overall limits");
}

TEST_CASE_METHOD(PinSheetFixture, "Apply twice then Cancel keeps the second Apply's pins in two undo steps", "[pin][sheet]")
{
    int pinsAfterFirst = 0;
    // The command reports success although the sheet is closed with Cancel, because Apply has
    // already changed the layer.
    REQUIRE(Command([&](HWND d) {
        HWND general = ShowPage(d, 0);
        // Apply belongs to the sheet, not to a page, so its command goes to the sheet's own
        // handle.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_PIN_APPLY, BN_CLICKED), 0);
        pinsAfterFirst = Pins();
        // A frequency of 2 takes every second row: 8 rows give 4 pins, and these replace the first
        // eight instead of joining them.
        SetDlgItemTextA(general, IDC_PIN_FREQUENCY, "2");
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_PIN_APPLY, BN_CLICKED), 0);
    }, IDCANCEL));
    CHECK(pinsAfterFirst == 8);
    CHECK(Pins() == 4);
    CHECK(layer->m_wMapType == MAP_PIN);
    CHECK(UndoSteps() == std::vector<DWORD>{IDS_UNDO_MAP, IDS_UNDO_MAP});
}

TEST_CASE_METHOD(PinSheetFixture, "The class table edits a limit into its neighbour and refuses the counts", "[pin][sheet]")
{
    std::string refused;
    double nextMin = 0;
    int method = -1;
    Command([&](HWND d) {
        ShowPage(d, 2);
        CPinMapSheet* sheet = SheetOf(d);
        CPromptScript inner;
        // Answers are queued before each double-click, because the box it opens is modal and the
        // call does not return until the box is closed.
        inner.AnswerDialog(IDD_ERRORBOX, [&](HWND e) { refused = Text(e, IDC_ERRORBOX_TEXT); });
        sheet->m_classes.m_table.OnDoubleClick(3);
        inner.AnswerDialog(IDD_EDIT_VALUE, [](HWND e) { SetDlgItemTextA(e, IDC_EDIT_VALUE, "3.5"); });
        // Cells run class by class, six to a class, so 6 + 1 is column 1 of the second class, its
        // upper limit. The new 3.5 must also become the lower limit of the third class, which
        // keeps the classes joined, and the edit turns the method into user-defined.
        sheet->m_classes.m_table.OnDoubleClick(6 + 1);
        nextMin = sheet->Classes()[2].values[0];
        method = sheet->B()->classMethod;
    }, IDCANCEL);
    CHECK(refused == "This field cannot be edited");
    CHECK(nextMin == 3.5);
    CHECK(method == PIN_USER_DEFINED);
}
