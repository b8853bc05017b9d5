// The point-calibration wizard: the digitizing dialog and its tool driven by clicks posted into
// a real map view, the residual page, Finish, and the command's choice between the two
// calibrations.
#include <catch2/catch.hpp>
#include "calibration/CalibPointTool.h"
#include "calibration/CalibrationCommands.h"
#include "calibration/CalibrationSheet.h"
#include "calibration/CalibCornerTool.h"
#include "calibration/CalibrateSheet.h"
#include "calibration/PointCalibration.h"
#include "core/services/error.h"
#include "document/UNITS.h"
#include "tests/support/Reports.h"
#include "tests/view/ToolFixture.h"
#include "view/PlotViewShell.h"
#include <afxprompt.h>
#include <cfloat>
#include <string>

namespace {

// The lambda in PointFixture captures nothing and reads the view through this file-level pointer,
// which each new fixture sets to its own view.
CView* s_wizardView = NULL;

// Wizard buttons of the common property sheet.
const int WIZARD_BACK = 0x3023, WIZARD_NEXT = 0x3024, WIZARD_FINISH = 0x3025;

// The view fixture of the corner tests: page (1000, 1000)-(4000, 3000) shows map
// (0, 100)-(300, 0); pixel (x, y) is map ((x - 100), 100 - (y - 100) / 2).
struct PointFixture : ToolFixture {
    // The shell in use is copied first, so the copy differs from it only in getActiveView, which
    // the body replaces before installing the copy.
    PointFixture() : saved(&GetPlotViewShell()), shell(*saved)
    {
        MapSettings& s = doc->m_mapSettings;
        s.pageRef = tagGRECT{1000, 1000, 4000, 3000};
        s.world = tagGRECT{0, 100, 300, 0};
        ResetProjectionParameters(&s.projection);
        doc->SetLimitsValid();
        s_wizardView = view;
        shell.getActiveView = [] { return s_wizardView; };
        SetPlotViewShell(&shell);
    }
    ~PointFixture()
    {
        // PopTool hands the tool over, so it is deleted here. The loop ends at the first tool with
        // another id and so removes calibration tools that a test left on top of the stack.
        while (doc->GetCurrentTool() && doc->GetCurrentTool()->GetCommandId() == ID_CALIBRATION_TOOL)
            delete doc->PopTool();
        // The installed shell is a member of this fixture, so the earlier one must be back in
        // place before the member is destroyed.
        SetPlotViewShell(saved);
    }
    // A point tool on a new calibration of the document.
    CCalibPointTool* Start()
    {
        CCalibrationObject calibration;
        calibration.m_pageRect = doc->m_mapSettings.pageRef;
        calibration.m_allowUnknown = 1;
        doc->PushTool(new CCalibPointTool(doc, &calibration));
        return Tool();
    }
    // Null when another kind of tool is current. Dialog, Rows, Checked and Cell dereference the
    // result, so a test must first be sure that the point tool is still there, as the REQUIRE
    // lines do after a step that may close it.
    CCalibPointTool* Tool() { return dynamic_cast<CCalibPointTool*>(doc->GetCurrentTool()); }
    CCalibrationDigitizeDlg& Dialog() { return Tool()->m_dialog; }
    int Rows() { return Dialog().m_list.GetItemCount(); }
    int Checked() { return Dialog().m_list.GetCheckedRow(); }
    CString Cell(int row, int column) { return Dialog().m_list.GetItemText(row, column); }
    // The mouse message is posted and the queue is then drained, so the click has been handled
    // when this returns and the list can be checked at once.
    void Click(UINT flags, int x, int y, UINT message = WM_LBUTTONDOWN)
    {
        Post(message, flags, x, y);
        DrainMessages();
    }
    // Digitizes the row at the pixel and types its world coordinates.
    void Digitize(int row, int x, int y, const char* worldX, const char* worldY)
    {
        // The order matters: the click digitizes whichever row is checked, and it overwrites the
        // world columns, so the row is checked first and the world values are typed last.
        Dialog().CheckRow(row);
        Click(0, x, y);
        Dialog().m_list.SetItemText(row, 3, worldX);
        Dialog().m_list.SetItemText(row, 4, worldY);
    }
    // Sent, not posted, so the call returns after the command has run, including any sheet it
    // opens. Answers for such a sheet must be scripted before the press. The dialog may be gone
    // afterwards.
    void Press(int id) { SendMessageA(Dialog().m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    // Must stay declared before shell: members are initialized in declaration order, and shell is
    // copied from *saved.
    const PlotViewShell* saved;
    PlotViewShell shell;
};

// The buffer starts empty, so a missing control gives an empty string and a failed comparison.
// Text beyond 255 characters is cut.
std::string ItemText(HWND dialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::string ListText(HWND dialog, int id, int row, int column)
{
    char text[128] = "";
    // For this message the row travels in wParam and the structure supplies the column and the
    // buffer, so no mask is set.
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendDlgItemMessageA(dialog, id, LVM_GETITEMTEXTA, row, (LPARAM)&item);
    return text;
}

std::string ColumnTitle(HWND dialog, int id, int column)
{
    char text[64] = "";
    LVCOLUMNA c = {};
    // Unlike the item text message, the column query fills only what the mask asks for. Without
    // LVCF_TEXT the title would stay empty.
    c.mask = LVCF_TEXT;
    c.pszText = text;
    c.cchTextMax = sizeof text;
    SendDlgItemMessageA(dialog, id, LVM_GETCOLUMNA, column, (LPARAM)&c);
    return text;
}

HWND CurrentPage(HWND sheet)
{
    return (HWND)SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
}

void ChooseMethod(HWND page, int method)
{
    // CB_SETCURSEL does not notify the parent, so the selection change is sent by hand. Without it
    // the page would not learn of the new method.
    SendDlgItemMessageA(page, IDC_RMS_METHOD, CB_SETCURSEL, method, 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_RMS_METHOD, CBN_SELCHANGE), (LPARAM)GetDlgItem(page, IDC_RMS_METHOD));
}

std::string ComboText(HWND page)
{
    return ItemText(page, IDC_RMS_METHOD);
}

CCalibPoint Digitized(double sx, double sy, double dx, double dy)
{
    CCalibPoint p;
    p.m_source = {sx, sy};
    p.m_dest = {dx, dy};
    p.m_digitized = 1;
    return p;
}

} // namespace

TEST_CASE("Step 2 starts with two undigitized points; points are added, deleted and digitized by clicks")
{
    PointFixture f;
    CCalibPointTool* tool = f.Start();
    REQUIRE(tool);
    // Compared with the number itself, so a change of the constant's value cannot slip through.
    CHECK(tool->GetCommandId() == 1105);
    HWND dialog = f.Dialog().m_hWnd;
    REQUIRE(IsWindowVisible(dialog));
    CHECK(ItemText(dialog, IDOK) == "&Next");
    CHECK(ItemText(dialog, IDCANCEL) == "&Back");
    const char* titles[] = {"Point", "Digitize X", "Digitize Y", "World X", "World Y"};
    for (int c = 0; c < 5; ++c)
        CHECK(ColumnTitle(dialog, IDC_POINT_LIST, c) == titles[c]);
    REQUIRE(f.Rows() == 2);
    CHECK(f.Cell(1, 0) == "2");
    CHECK(f.Cell(1, 3) == "0");
    CHECK(f.Checked() == 0);
    // Next is enabled although nothing is digitized yet. Missing points are reported when it is
    // pressed.
    CHECK(IsWindowEnabled(GetDlgItem(dialog, IDOK)));

    // Delete never goes below two points.
    f.Press(IDC_POINT_DELETE);
    CHECK(f.Rows() == 2);
    // Add checks the new point; Delete with row 0 checked removes the last point.
    f.Press(IDC_POINT_ADD);
    CHECK(f.Rows() == 3);
    CHECK(f.Checked() == 2);
    f.Dialog().CheckRow(0);
    f.Press(IDC_POINT_DELETE);
    CHECK(f.Rows() == 2);
    CHECK(f.Dialog().m_calibration.m_points.GetSize() == 2);
    CHECK(f.Checked() == 0);
    // Deleting the checked last row checks the row before it.
    f.Press(IDC_POINT_ADD);
    f.Press(IDC_POINT_DELETE);
    CHECK(f.Checked() == 1);

    // A click digitizes the checked point: source and world coordinates both take the position.
    f.Dialog().CheckRow(0);
    // Pixel (250, 150) is map x 250 - 100 = 150 and y 100 - (150 - 100) / 2 = 75.
    f.Click(0, 250, 150);
    // A reference into the point array, which adding points may reallocate, so it is used only
    // before the Shift click below adds one.
    const CCalibPoint& p = f.Dialog().m_calibration.m_points[0];
    CHECK(p.m_digitized == 1);
    CHECK(p.m_source.x == 150);
    CHECK(p.m_source.y == 75);
    CHECK(f.Cell(0, 1) == "150");
    CHECK(f.Cell(0, 4) == "75");
    // Re-digitizing replaces what was typed.
    f.Dialog().m_list.SetItemText(0, 3, "7");
    // Pixel (300, 200) is map (200, 50), so the typed 7 gives way to 200.
    f.Click(0, 300, 200);
    CHECK(f.Cell(0, 3) == "200");
    CHECK(f.Cell(0, 4) == "50");

    // The right button steps through the rows, wrapping; Ctrl steps back; Shift adds a point.
    f.Click(0, 10, 10, WM_RBUTTONDOWN);
    CHECK(f.Checked() == 1);
    f.Click(0, 10, 10, WM_RBUTTONDOWN);
    CHECK(f.Checked() == 0);
    f.Click(MK_CONTROL, 10, 10, WM_RBUTTONDOWN);
    CHECK(f.Checked() == 1);
    f.Click(MK_SHIFT, 10, 10, WM_RBUTTONDOWN);
    CHECK(f.Rows() == 3);
    CHECK(f.Checked() == 2);

    // Escape and the view's commands leave the tool current.
    PostMessageA(f.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    DrainMessages();
    f.view->SendMessage(WM_COMMAND, ID_ZOOM_IN);
    CHECK(f.Tool() == tool);

    // A digitized point is marked with the red cross at its source.
    InvalidateRect(f.hwnd, NULL, TRUE);
    PaintViewNow(f.hwnd);
    // The arms reach four pixels from the centre: 304 and 196 are still red, 305 is not.
    CHECK(f.Pixel(300, 200) == RGB(255, 0, 0));
    CHECK(f.Pixel(304, 200) == RGB(255, 0, 0));
    CHECK(f.Pixel(300, 196) == RGB(255, 0, 0));
    CHECK(f.Pixel(305, 200) != RGB(255, 0, 0));
    CHECK(f.Pixel(250, 150) != RGB(255, 0, 0));   // the marker of its first position is gone
}

TEST_CASE("Next needs every point digitized and no two points alike")
{
    PointFixture f;
    f.Start();
    ReportCapture log{MSG_LEVEL_ERROR};
    // Row 1 is left undigitized, which is enough for Next to refuse.
    f.Digitize(0, 150, 150, "10", "20");
    f.Press(IDOK);
    CHECK(log.Count("Some points haven't been digitized") == 1);
    REQUIRE(f.Tool());
    // The clicks are at different positions, map (50, 75) and (150, 75), so equal world
    // coordinates alone are enough for the refusal.
    f.Digitize(1, 250, 150, "10", "20");
    f.Press(IDOK);
    CHECK(log.Count("Same coordinates for multiple points are not allowed") == 1);
    REQUIRE(f.Tool());
    // The world coordinates typed so far were read.
    CHECK(f.Dialog().m_calibration.m_points[1].m_dest.x == 10);
}

TEST_CASE("The wizard: projection, points, the RMS page and Finish")
{
    PointFixture f;
    const int undoBefore = f.doc->m_nUndoCount;
    CPromptScript script;
    // The sheet is modal, so its answer is queued before the command runs. The callback inspects
    // the open sheet, and WIZARD_NEXT is then the button that closes this step.
    script.AnswerDialog(555, [](HWND sheet) {
        char title[128];
        GetWindowTextA(sheet, title, sizeof title);
        CHECK(std::string(title).find("Step 1: Projection Settings") != std::string::npos);
        CHECK(IsWindowEnabled(GetDlgItem(sheet, WIZARD_NEXT)));
        CHECK_FALSE(IsWindowEnabled(GetDlgItem(sheet, WIZARD_BACK)));
    }, WIZARD_NEXT);
    // Returns once step 1 is answered with Next, leaving the point tool current. Digitizing then
    // goes on through the view and the tool's dialog.
    REQUIRE(OnCalibratePoints());
    CHECK(script.GetErrors().empty());
    REQUIRE(f.Tool());
    CHECK(f.Rows() == 2);

    // x' = 2x + 1, y' = 3y - 4 on three points, then step 3.
    f.Digitize(0, 100, 100, "1", "296");
    f.Digitize(1, 300, 100, "401", "296");
    f.Press(IDC_POINT_ADD);
    f.Digitize(2, 100, 300, "1", "-4");
    // Filled inside the callback while the page exists and checked after the sheet has closed, so
    // it must outlive the press of Next.
    std::string total;
    script.AnswerDialog(555, [&](HWND sheet) {
        char title[128];
        GetWindowTextA(sheet, title, sizeof title);
        CHECK(std::string(title).find("Step 3: RMS Calibration Settings") != std::string::npos);
        HWND page = CurrentPage(sheet);
        const char* titles[] = {"Point", "Digitize X", "Digitize Y", "World X", "World Y", "Computed X",
                                "Computed Y", "Predicted X", "Predicted Y", "Point Error"};
        for (int c = 0; c < 10; ++c)
            CHECK(ColumnTitle(page, IDC_RMS_LIST, c) == titles[c]);
        // Three points default to Affine; the third order falls back to it.
        CHECK(ComboText(page) == "Affine");
        ChooseMethod(page, 4);
        CHECK(ComboText(page) == "Affine");
        // Row 1 was digitized at map x 200, and 2 * 200 + 1 = 401 is both its computed and its
        // predicted X. Row 2 has map y 0, so its predicted Y is 3 * 0 - 4 = -4.
        CHECK(ListText(page, IDC_RMS_LIST, 1, 1) == "200");
        CHECK(ListText(page, IDC_RMS_LIST, 1, 5) == "401");
        CHECK(ListText(page, IDC_RMS_LIST, 1, 7) == "401");
        CHECK(ListText(page, IDC_RMS_LIST, 2, 8) == "-4");
        total = ItemText(page, IDC_RMS_TOTAL);
        CHECK(IsWindowEnabled(GetDlgItem(sheet, WIZARD_FINISH)));
    }, WIZARD_FINISH);
    f.Press(IDOK);
    CHECK(script.GetErrors().empty());
    CHECK(script.GetPendingCount() == 0);
    // Three points that are not in line determine the six affine coefficients exactly, so no
    // residual is left.
    CHECK(total == "0");
    CHECK(f.doc->GetCurrentTool()->GetCommandId() != ID_CALIBRATION_TOOL);
    // The page corners (0, 100) and (300, 0) in the old map units, through the fit.
    const tagGRECT& w = f.doc->m_mapSettings.world;
    // Left is 2 * 0 + 1 = 1, top 3 * 100 - 4 = 296, right 2 * 300 + 1 = 601 and bottom 3 * 0 - 4 =
    // -4.
    CHECK(w.left == Approx(1));
    CHECK(w.top == Approx(296));
    CHECK(w.right == Approx(601));
    CHECK(w.bottom == Approx(-4));
    // Finish changes the world rectangle without adding an undo step.
    CHECK(f.doc->m_nUndoCount == (DWORD)undoBefore);
}

TEST_CASE("The RMS page: too few points, the total with nine decimals, Recalibrate and Back")
{
    PointFixture f;
    CPlotDocPin pin(f.doc);
    SECTION("one digitized point offers only Back")
    {
        CCalibrationSheet sheet;
        sheet.m_calibration.m_points.Add(Digitized(0, 0, 5, 5));
        // A default point counts as not digitized, so the fit has a single usable point.
        sheet.m_calibration.m_points.Add(CCalibPoint());
        CPromptScript script;
        script.AnswerDialog(555, [](HWND sheet) {
            HWND page = CurrentPage(sheet);
            CHECK(ItemText(page, IDC_RMS_TOTAL) == "Not Calibrated");
            CHECK(IsWindowEnabled(GetDlgItem(sheet, WIZARD_BACK)));
            CHECK_FALSE(IsWindowEnabled(GetDlgItem(sheet, WIZARD_FINISH)));
        }, IDCANCEL);
        // Starting at index 1 opens the RMS page directly, without going through the projection
        // page.
        CHECK(sheet.RunFrom(1) == IDCANCEL);
        CHECK(sheet.m_calibrated == 0);
        CHECK(script.GetErrors().empty());
    }
    SECTION("four points that do not fit exactly, and Recalibrate ends the sheet for digitizing")
    {
        CCalibrationSheet sheet;
        CCalibrationObject& c = sheet.m_calibration;
        c.m_points.Add(Digitized(0, 0, 0, 0));
        c.m_points.Add(Digitized(10, 0, 10, 0));
        c.m_points.Add(Digitized(0, 10, 0, 10));
        // The first three points alone would send (10, 10) to itself. This one asks for (11,
        // 10.3), so no affine fit meets all four and an error remains.
        c.m_points.Add(Digitized(10, 10, 11, 10.3));
        c.m_method = 1;
        // The expected figures come from a separate copy, so the sheet still has to run its own
        // calibration on c.
        CCalibrationObject check(c);
        REQUIRE(check.Calibrate(1));
        double expected = 0, errors[4];
        check.ComputeError(&expected, errors);
        // Guards the test itself: with an error near zero, the comparison of nine decimals would
        // prove little.
        REQUIRE(expected > 0.1);
        std::string total, error3;
        CPromptScript script;
        script.AnswerDialog(555, [&](HWND sheet) {
            HWND page = CurrentPage(sheet);
            CHECK(ComboText(page) == "Affine");
            total = ItemText(page, IDC_RMS_TOTAL);
            error3 = ListText(page, IDC_RMS_LIST, 3, 9);
            // The button closes the sheet from inside the callback, so RunFrom returns IDOK and
            // not the scripted IDCANCEL.
            SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_RMS_RECALIBRATE, BN_CLICKED), 0);
        }, IDCANCEL);
        CHECK(sheet.RunFrom(1) == IDOK);
        CHECK(script.GetErrors().empty());
        CHECK(sheet.m_calibrated == 1);
        // General style, nine decimals.
        char nine[64];
        snprintf(nine, sizeof nine, "%.9f", expected);
        CHECK(total == nine);
        // The cell holds rounded text, so it is compared with a tolerance.
        CHECK(std::stod(error3) == Approx(errors[3]).epsilon(1e-8));
    }
}

TEST_CASE("Back and Next of step 2 keep the points; Cancel of the first step changes nothing")
{
    PointFixture f;
    CPlotDocPin pin(f.doc);
    // A copy, not a reference, since it must keep the values from before the wizard runs.
    const tagGRECT world = f.doc->m_mapSettings.world;
    {
        // The inner block ends this script before the next one is created.
        CPromptScript script;
        script.AnswerDialog(555, nullptr, IDCANCEL);
        CHECK_FALSE(OnCalibratePoints());
        CHECK(script.GetErrors().empty());
        CHECK(f.doc->GetCurrentTool()->GetCommandId() != ID_CALIBRATION_TOOL);
        CHECK(f.doc->m_mapSettings.world.right == world.right);
    }
    f.Start();
    f.Digitize(0, 100, 100, "5", "6");
    CPromptScript script;
    // Back: step 1, whose Next returns to digitizing with the same points.
    script.AnswerDialog(555, nullptr, WIZARD_NEXT);
    f.Press(IDCANCEL);
    CHECK(script.GetErrors().empty());
    REQUIRE(f.Tool());
    CHECK(f.Dialog().m_calibration.m_points[0].m_digitized == 1);
    // The click at pixel x 100 stored world x 0. The typed 5 was only in the list, so it is lost
    // when the list is filled again from the points.
    CHECK(f.Cell(0, 3) == "0");   // Back did not read the list
    // Cancel in a later step ends the calibration with the document unchanged.
    f.Digitize(1, 200, 100, "7", "8");
    script.AnswerDialog(555, nullptr, IDCANCEL);
    f.Press(IDOK);
    CHECK(script.GetErrors().empty());
    CHECK(f.doc->GetCurrentTool()->GetCommandId() != ID_CALIBRATION_TOOL);
    CHECK(f.doc->m_mapSettings.world.right == world.right);
}

TEST_CASE("Finish refuses corners that do not convert")
{
    PointFixture f;
    CPlotDocPin pin(f.doc);
    ReportCapture log{MSG_LEVEL_ERROR};
    CCalibrationObject c;
    c.m_pageRect = f.doc->m_mapSettings.pageRef;
    c.m_projection.m_params.type = PROJ_TYPE_LATLON;
    // The six numbers are the x row followed by the y row, so this adds DBL_MAX to x and gives no
    // valid longitude.
    c.m_equation = CGeoEquation(1, 0, DBL_MAX, 0, 1, 0);
    c.m_useEquation = 1;
    CHECK_FALSE(FinishPointCalibration(&c));
    CHECK(log.Count("The positions are outside the projection limits.") == 1);
    // The refusal leaves both parts as they were: the world rectangle and the projection.
    CHECK(f.doc->m_mapSettings.world.right == 300);
    CHECK(f.doc->m_mapSettings.projection.m_params.type == PROJ_TYPE_NONE);
    // A good equation sets the world rectangle and the projection.
    c.m_equation = CGeoEquation(0.1, 0, -50, 0, 0.1, 20);
    REQUIRE(FinishPointCalibration(&c));
    CHECK(f.doc->m_mapSettings.world.left == Approx(-50));
    CHECK(f.doc->m_mapSettings.world.top == Approx(30));
    CHECK(f.doc->m_mapSettings.world.right == Approx(-20));
    CHECK(f.doc->m_mapSettings.projection.m_params.type == PROJ_TYPE_LATLON);
}

TEST_CASE("\"GeoCal\" chooses between corner and point calibration; a prism layer disables the command")
{
    PointFixture f;
    CWinApp* app = AfxGetApp();
    for (int geoCal : {0, 1}) {
        CAPTURE(geoCal);
        app->WriteProfileInt("4\\Settings", "GeoCal", geoCal);
        CPromptScript script;
        // Setting 1 must open the wizard and 0 the corner dialog. The pending count of zero below
        // proves that the expected one was shown.
        script.AnswerDialog(geoCal ? 555 : IDD_CALIBRATE, nullptr, IDCANCEL);
        RunCalibrationCommand(ID_CALIBRATION);
        CHECK(script.GetErrors().empty());
        CHECK(script.GetPendingCount() == 0);
    }
    // The profile outlives the test, so the setting is put back to 0, the corner calibration.
    app->WriteProfileInt("4\\Settings", "GeoCal", 0);
    struct Probe : CCmdUI {
        // Starts as neither TRUE nor FALSE, so an update handler that does not call Enable fails
        // the first check.
        BOOL enabled = -1;
        void Enable(BOOL on) override { enabled = on; }
    } ui;
    ui.m_nID = ID_CALIBRATION;
    UpdateCalibrationCommand(&ui);
    CHECK(ui.enabled == TRUE);
    f.layer->m_wMapType = MAP_PRISM;
    UpdateCalibrationCommand(&ui);
    CHECK(ui.enabled == FALSE);
    f.layer->m_wMapType = MAP_BASE;
}
