// Corner calibration: the checks, the sheet, the corner tool driven by clicks posted into a real
// map view, and the one undo step.
#include <catch2/catch.hpp>
#include "calibration/CalibCornerTool.h"
#include "calibration/CalibrateSheet.h"
#include "calibration/CornerCalibration.h"
#include "document/UNITS.h"
#include "document/WorldFit.h"
#include "resources/resource.h"
#include "tests/support/Reports.h"
#include "tests/view/ToolFixture.h"
#include "view/PlotViewShell.h"
#include <afxprompt.h>
#include <cfloat>
#include <string>

namespace {

// The lambdas put into the shell below capture nothing, so what they read and write has to live at
// namespace scope. Both values outlive a fixture, and each CornerFixture constructor sets them
// afresh.
std::string s_pane2;
CView* s_activeView = NULL;

// The view fixture with a calibrated page: page (1000, 1000)-(4000, 3000) shows map
// (0, 100)-(300, 0); at ten logical units per pixel the page corners are pixels (100, 100) and
// (400, 300).
struct CornerFixture : ToolFixture {
    // The shell starts as a copy of the current one, so the entries that are not replaced below
    // behave as before. Only the copy is changed; the saved pointer goes back in the destructor.
    CornerFixture() : saved(&GetPlotViewShell()), shell(*saved)
    {
        MapSettings& s = doc->m_mapSettings;
        s.pageRef = tagGRECT{1000, 1000, 4000, 3000};
        // Map y grows upwards while page y grows downwards, so top is the larger number here. One
        // map unit is 10 page units across (3000 / 300) and 20 down (2000 / 100); the coordinates
        // expected in the click tests follow from these two scales.
        s.world = tagGRECT{0, 100, 300, 0};
        ResetProjectionParameters(&s.projection);
        doc->SetLimitsValid();
        doc->SetCoordDisplayUnits(COORD_UNITS_INCHES);
        s_activeView = view;
        s_pane2.clear();
        shell.getActiveView = [] { return s_activeView; };
        shell.setPaneText = [](int pane, LPCSTR text) {
            if (pane == 2)
                s_pane2 = text;
        };
        SetPlotViewShell(&shell);
    }
    ~CornerFixture()
    {
        // A test that stops at a failed REQUIRE can leave the corner tool on the document. It is
        // popped and deleted while the test shell is still installed; PopTool hands the tool to
        // the caller, hence the delete.
        while (doc->GetCurrentTool() && doc->GetCurrentTool()->GetCommandId() == ID_CALIBRATION_TOOL)
            delete doc->PopTool();
        SetPlotViewShell(saved);
    }
    // The cast gives NULL once another tool is current, so REQUIRE(f.Tool()) also checks that the
    // calibration pass is still running.
    CCalibCornerTool* Tool() { return dynamic_cast<CCalibCornerTool*>(doc->GetCurrentTool()); }
    void Click(UINT flags, int x, int y, UINT message = WM_LBUTTONDOWN)
    {
        // The message goes through the queue, and draining it before returning lets a test check
        // the result on the next line.
        Post(message, flags, x, y);
        DrainMessages();
    }
    // Row 0 is the upper right corner and row 1 the lower left. Columns 1 and 2 hold the digitized
    // x and y, columns 3 and 4 the destination x and y.
    CString Cell(int row, int column) { return Tool()->m_dialog.m_list.GetItemText(row, column); }
    void SetCell(int row, int column, const char* text) { Tool()->m_dialog.m_list.SetItemText(row, column, text); }
    tagGRECT World() const { return doc->m_mapSettings.world; }
    tagGRECT Page() const { return doc->m_mapSettings.pageRef; }

    // Must stay declared before shell: members are initialized in declaration order, and shell is
    // copied from *saved.
    const PlotViewShell* saved;
    PlotViewShell shell;
};

HWND CurrentPage(HWND sheet)
{
    // The list and the buttons are children of the property page, not of the sheet, so control IDs
    // have to be looked up in the page window.
    return (HWND)SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
}

std::string ListText(HWND dialog, int id, int row, int column)
{
    // The buffer starts zeroed, so a missing control or a failed request reads as an empty string
    // and fails the comparison instead of giving stray text.
    char text[128] = "";
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendDlgItemMessageA(dialog, id, LVM_GETITEMTEXTA, row, (LPARAM)&item);
    return text;
}

void Recalibrate(HWND sheet)
{
    HWND page = CurrentPage(sheet);
    // Sends the page the notification a real click on the button would send. SendMessage returns
    // only after the handler has run.
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_CALIBRATE_RECALIBRATE, BN_CLICKED),
                 (LPARAM)GetDlgItem(page, IDC_CALIBRATE_RECALIBRATE));
}

double Zoom(CPlotView* view)
{
    double zoom;
    view->GetZoomState(NULL, NULL, &zoom);
    return zoom;
}

bool Same(const tagGRECT& a, const tagGRECT& b)
{
    // The tolerance is scaled by b, so the expected rectangle belongs in the second argument.
    return a.left == Approx(b.left) && a.top == Approx(b.top) && a.right == Approx(b.right) &&
           a.bottom == Approx(b.bottom);
}

} // namespace

TEST_CASE("Longitudes and latitudes are range-checked only in the Lat/lon display unit")
{
    CornerFixture f;
    struct Case {
        const char* what;
        // The unit decides whether the limits apply at all: the same kind of world rectangle fails
        // in COORD_UNITS_MAP and passes in inches or metres.
        WORD unit;
        int type;
        tagGRECT world;
        const char* message;   // NULL: passes
    };
    // The first row sits exactly on the limits and passes, so they are inclusive. Each failing row
    // breaks a single edge, which is why exactly one message is expected. The last three rows hold
    // values far outside, such as x = -1000 and y = 500, and pass because the projection type is
    // -1 or the unit is not Lat/lon.
    const Case cases[] = {
        {"inside", COORD_UNITS_MAP, 0, {-360, 90, 360, -90}, NULL},
        {"longitude below", COORD_UNITS_MAP, 0, {-360.5, 10, 10, 0}, "Calibration X (longitude) value must be within -360 to 360"},
        {"longitude above on the right", COORD_UNITS_MAP, 1, {0, 10, 361, 0}, "Calibration X (longitude) value must be within -360 to 360"},
        {"latitude above", COORD_UNITS_MAP, 1, {0, 91, 10, 0}, "Calibration Y (latitude) value must be within -90 to 90"},
        {"latitude below", COORD_UNITS_MAP, 0, {0, 10, 10, -90.01}, "Calibration Y (latitude) value must be within -90 to 90"},
        {"unknown projection", COORD_UNITS_MAP, -1, {-1000, 500, 1000, -500}, NULL},
        {"inches on the page", COORD_UNITS_INCHES, 1, {-1000, 500, 1000, -500}, NULL},
        {"metres", COORD_UNITS_METRES, 1, {-1000, 500, 1000, -500}, NULL},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        // Built anew for each row, so a message reported for one row is not counted for the next.
        ReportCapture log{MSG_LEVEL_ERROR};
        f.doc->SetCoordDisplayUnits(c.unit);
        PROJPARAMS p;
        p.type = c.type;
        CHECK(CheckLatLonLimits(&p, &c.world) == (c.message ? FALSE : TRUE));
        if (c.message)
            CHECK(log.Count(c.message) == 1);
        else
            CHECK(log.Text().empty());
    }
}

TEST_CASE("Applying the corners converts them from corner units into map units")
{
    CornerFixture f;
    tagGRECT page = {500, 500, 4500, 3500};
    SECTION("degrees through the projection's forward pass")
    {
        CProjection mercator;
        mercator.m_params.type = 1;
        tagGRECT world = {-10, 50, 20, 40};
        // The rectangle is converted in place: degrees go in, and after the call world holds map
        // units.
        REQUIRE(ApplyCalibLimits(&mercator, &page, &world));
        // Corner 0 is the lower left (left, bottom) and corner 1 the upper right (right, top).
        // Projecting these two points separately gives the expected result without going through
        // ApplyCalibLimits.
        tagGPOINT corners[2] = {{-10, 40}, {20, 50}};
        mercator.Forward(corners, 2);
        // Left and bottom come from the projected lower left corner, right and top from the upper
        // right one.
        CHECK(Same(world, {corners[0].x, corners[1].y, corners[1].x, corners[0].y}));
        CHECK(Same(f.World(), world));
        CHECK(Same(f.Page(), page));
        CHECK(f.doc->m_mapSettings.projection.m_params.type == 1);
    }
    SECTION("metres in display unit 4; a map without projection takes map units as they are")
    {
        f.doc->SetCoordDisplayUnits(COORD_UNITS_METRES);
        CProjection sphere;
        sphere.m_params.type = 1;
        // With a radius of one, 6370997 metres come out as one map unit, so the left edge becomes
        // -6370997 / 6370997 = -1.
        sphere.m_params.ellipsoid = ELLIPSOID_UNIT_RADIUS;
        tagGRECT world = {-6370997, 6370997, 6370997, 0};
        REQUIRE(ApplyCalibLimits(&sphere, &page, &world));
        CHECK(Same(world, {-1, 1, 1, 0}));
        // The display unit is still metres here, yet 5, 9, 7, 3 come through unscaled: without a
        // projection there is no conversion.
        CProjection none;
        tagGRECT plain = {5, 9, 7, 3};
        REQUIRE(ApplyCalibLimits(&none, &page, &plain));
        CHECK(Same(f.World(), {5, 9, 7, 3}));
    }
    SECTION("a corner on the far side of an orthographic globe leaves the document as it was")
    {
        ReportCapture log{MSG_LEVEL_ERROR};
        CProjection globe;
        globe.m_params.type = 7;
        // The globe is centred on longitude 0, latitude 0, so points more than 90 degrees away are
        // on the hidden side.
        globe.m_params.centralMeridian = globe.m_params.originLat = 0;
        // Only the lower left corner (170, 0) is hidden; the upper right (10, 10) is visible. The
        // second rectangle is the reverse case, with (0, 0) visible and (175, 10) hidden, so each
        // call accounts for one of the two messages.
        tagGRECT lowerLeftFar = {170, 10, 10, 0};
        CHECK_FALSE(ApplyCalibLimits(&globe, &page, &lowerLeftFar));
        tagGRECT upperRightFar = {0, 10, 175, 0};
        CHECK_FALSE(ApplyCalibLimits(&globe, &page, &upperRightFar));
        CHECK(log.Count("Lower left corner is outside the projection limits") == 1);
        CHECK(log.Count("Upper right corner is outside the projection limits") == 1);
        // Page, world and projection must all still be the fixture's values: a failed call may not
        // leave a partial calibration behind.
        CHECK(Same(f.World(), {0, 100, 300, 0}));
        CHECK(Same(f.Page(), {1000, 1000, 4000, 3000}));
        CHECK(f.doc->m_mapSettings.projection.m_params.type == -1);
    }
}

TEST_CASE("The Calibrate sheet shows the current corners; Cancel leaves the map and its undo alone")
{
    CornerFixture f;
    const int undoBefore = f.doc->m_nUndoCount;
    CPromptScript script;
    // The answer has to be queued before OnCalibrateCorners is called, because that call does not
    // return until the sheet has been answered. The checks inside run while the sheet is open.
    script.AnswerDialog(IDD_CALIBRATE, [](HWND sheet) {
        HWND page = CurrentPage(sheet);
        CHECK(ListText(page, IDC_CALIBRATE_LIST, 0, 0) == "Upper right");
        CHECK(ListText(page, IDC_CALIBRATE_LIST, 0, 1) == "300");
        CHECK(ListText(page, IDC_CALIBRATE_LIST, 0, 2) == "100");
        CHECK(ListText(page, IDC_CALIBRATE_LIST, 1, 0) == "Lower left");
        CHECK(ListText(page, IDC_CALIBRATE_LIST, 1, 1) == "0");
        char units[64];
        GetDlgItemTextA(page, IDC_CALIBRATE_UNITS, units, sizeof units);
        CHECK(std::string(units) == "Units:  Map units");
        char title[64];
        GetWindowTextA(sheet, title, sizeof title);
        CHECK(std::string(title) == "Calibrate");
    }, IDCANCEL);
    CHECK_FALSE(OnCalibrateCorners());
    CHECK(script.GetErrors().empty());
    CHECK(Same(f.World(), {0, 100, 300, 0}));
    CHECK(f.doc->m_nUndoCount == (DWORD)undoBefore);
    CHECK(f.map.UndoText() == "Can't Undo\tCtrl+Z");
    CHECK(f.doc->GetCurrentTool()->GetCommandId() != ID_CALIBRATION_TOOL);
}

TEST_CASE("A real projection shows the corners in degrees; OK applies them as one undo step")
{
    CornerFixture f;
    CProjection& p = f.doc->m_mapSettings.projection;
    p.m_params.type = 1;
    // The world rectangle is stored in map units, so the degree corners are projected first. The
    // sheet must then show the same round degrees again.
    tagGPOINT corners[2] = {{-10, 40}, {20, 50}};
    REQUIRE(p.Forward(corners, 2) == 1);
    f.doc->m_mapSettings.world = tagGRECT{corners[0].x, corners[1].y, corners[1].x, corners[0].y};
    const tagGRECT before = f.World();
    CPromptScript script;
    script.AnswerDialog(IDD_CALIBRATE, [](HWND sheet) {
        HWND page = CurrentPage(sheet);
        CHECK(ListText(page, IDC_CALIBRATE_LIST, 0, 1) == "20");
        CHECK(ListText(page, IDC_CALIBRATE_LIST, 0, 2) == "50");
        CHECK(ListText(page, IDC_CALIBRATE_LIST, 1, 1) == "-10");
        char units[64];
        GetDlgItemTextA(page, IDC_CALIBRATE_UNITS, units, sizeof units);
        CHECK(std::string(units) == "Units:  Lat/Lon");
    });
    REQUIRE(OnCalibrateCorners());
    CHECK(script.GetErrors().empty());
    // The corners went from map units to degrees for display and back again on OK. An unchanged
    // rectangle shows that the round trip loses nothing beyond the tolerance.
    CHECK(Same(f.World(), before));
    CHECK(f.doc->IsLimitsValid());
    CHECK(f.map.UndoText() == "Undo Calibration\tCtrl+Z");
    // The fit maps the world rectangle onto the page rectangle.
    tagGPOINT world[2] = {{before.left, before.top}, {before.right, before.bottom}};
    // Source and destination are the same array, so the points are converted in place.
    WorldToPageDoubles(world, world, 2);
    CHECK(world[0].x == Approx(1000));
    CHECK(world[0].y == Approx(1000));
    CHECK(world[1].x == Approx(4000));
    CHECK(world[1].y == Approx(3000));
}

TEST_CASE("The corner tool digitizes the checked corner and keeps the map's commands away")
{
    CornerFixture f;
    const double zoom = Zoom(f.view);
    CPromptScript script;
    script.AnswerDialog(IDD_CALIBRATE, Recalibrate);
    REQUIRE(OnCalibrateCorners());
    CCalibCornerTool* tool = f.Tool();
    // The sheet is gone by now and the tool is current; later lines dereference this pointer, so a
    // missing tool must end the test here.
    REQUIRE(tool);
    CHECK(tool->GetCommandId() == 1105);
    CHECK(tool->GetCursor() == LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(209)));
    HWND dialog = tool->m_dialog.m_hWnd;
    REQUIRE(IsWindowVisible(dialog));
    CHECK(GetParent(dialog) == NULL);
    CHECK(f.Cell(0, 0) == "Upper right");
    // Before any click, the digitized and destination columns both start from the current
    // calibration.
    CHECK(f.Cell(0, 1) == "300");
    CHECK(f.Cell(0, 3) == "300");
    CHECK(f.Cell(1, 2) == "0");
    CHECK(f.Cell(1, 4) == "0");
    CHECK(tool->m_dialog.m_list.GetCheckedRow() == 0);
    CHECK(IsWindowEnabled(GetDlgItem(dialog, IDOK)));

    // Escape and the view's commands leave the tool as it is.
    PostMessageA(f.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    DrainMessages();
    // Sent to the view as a menu command would be. The zoom must not change while the tool is
    // active, whereas the Shift and Ctrl clicks further down do change it.
    f.view->SendMessage(WM_COMMAND, ID_ZOOM_IN);
    CHECK(f.Tool() == tool);
    CHECK(Zoom(f.view) == zoom);

    // The pointer's map position in pane 2.
    f.Click(0, 250, 150, WM_MOUSEMOVE);
    // Pixel (250, 150) is page (2500, 1500), so X = (2500 - 1000) / 10 = 150 and Y = 100 - (1500 -
    // 1000) / 20 = 75.
    CHECK(s_pane2 == "X=150, Y=75");

    // Clicks set the checked corner; the right button checks the other one.
    f.Click(0, 420, 90);
    // Pixel (420, 90) is page (4200, 900), outside the calibrated rectangle. The scale simply
    // continues: X = 3200 / 10 = 320 and Y = 100 + 100 / 20 = 105.
    CHECK(f.Cell(0, 1) == "320");
    CHECK(f.Cell(0, 2) == "105");
    CHECK(f.Cell(0, 3) == "300");   // the destination stays as typed
    f.Click(0, 300, 200, WM_RBUTTONDOWN);
    CHECK(tool->m_dialog.m_list.GetCheckedRow() == 1);
    f.Click(0, 80, 310);
    // Page (800, 3100) gives X = -200 / 10 = -20 and Y = 100 - 2100 / 20 = -5. This still uses the
    // document's own calibration; the upper right corner digitized before does not shift the
    // scale.
    CHECK(f.Cell(1, 1) == "-20");
    CHECK(f.Cell(1, 2) == "-5");
    // The page rectangle is put together from both clicks: left from the lower left corner at x =
    // 80, top from the upper right corner at y = 90.
    CHECK(tool->m_dialog.m_limits.m_pageRect.left == 800);
    CHECK(tool->m_dialog.m_limits.m_pageRect.top == 900);

    // Out of order, OK is unavailable until the corners are in order again.
    f.Click(0, 450, 200);
    // The lower left corner is now at pixel x = 450, to the right of the upper right corner at
    // 420.
    CHECK_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    f.Click(0, 80, 310);
    CHECK(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    f.Click(0, 300, 200, WM_RBUTTONDOWN);
    f.Click(0, 300, 200, WM_RBUTTONDOWN);
    // Two right clicks switch to the upper right corner and back to the lower left.
    CHECK(tool->m_dialog.m_list.GetCheckedRow() == 1);

    // Shift and Ctrl clicks zoom and digitize nothing.
    f.Click(MK_SHIFT, 250, 200);
    CHECK(Zoom(f.view) == Approx(zoom * 2));
    f.Click(MK_CONTROL, 250, 200);
    CHECK(Zoom(f.view) == Approx(zoom));
    // A digitizing click at (250, 200) would have put 150 into this cell.
    CHECK(f.Cell(1, 1) == "-20");

    // Cancel ends the pass with everything as it was and no undo step.
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    // The tool is no longer current, so the remaining checks use the document and the saved window
    // handle, not the tool pointer.
    CHECK(f.doc->GetCurrentTool()->GetCommandId() != ID_CALIBRATION_TOOL);
    CHECK_FALSE(IsWindow(dialog));
    CHECK(Same(f.World(), {0, 100, 300, 0}));
    CHECK(Same(f.Page(), {1000, 1000, 4000, 3000}));
    CHECK(f.map.UndoText() == "Can't Undo\tCtrl+Z");
    CHECK(script.GetErrors().empty());
}

TEST_CASE("The corner markers are red crosses of 50/1000 inch at the corners")
{
    CornerFixture f;
    CPromptScript script;
    script.AnswerDialog(IDD_CALIBRATE, Recalibrate);
    REQUIRE(OnCalibrateCorners());
    InvalidateRect(f.hwnd, NULL, TRUE);
    PaintViewNow(f.hwnd);
    const COLORREF red = RGB(255, 0, 0);
    // 50/1000 inch at 96 dpi is 4 pixels each way.
    for (POINT corner : {POINT{400, 100}, POINT{100, 300}}) {
        // The corners are the fixture's page corners at ten units per pixel: (4000, 1000) and
        // (1000, 3000).
        CHECK(f.Pixel(corner.x, corner.y) == red);
        CHECK(f.Pixel(corner.x - 4, corner.y) == red);
        CHECK(f.Pixel(corner.x + 4, corner.y) == red);
        CHECK(f.Pixel(corner.x + 5, corner.y) != red);
        CHECK(f.Pixel(corner.x, corner.y + 4) == red);
        CHECK(f.Pixel(corner.x, corner.y - 5) != red);
        // A point off both arms must stay clear, which tells a cross from a filled square.
        CHECK(f.Pixel(corner.x + 2, corner.y + 2) != red);
    }
    // A corner digitized again leaves no cross where it was.
    f.Click(0, 420, 90);
    // No explicit invalidation this time: the click itself has to make the view redraw both the
    // old and the new place. The new cross spans x 416 to 424 and cannot cover the old one at 396
    // to 404.
    PaintViewNow(f.hwnd);
    CHECK(f.Pixel(420, 90) == red);
    CHECK(f.Pixel(400, 100) != red);
    CHECK(f.Pixel(396, 100) != red);
}

TEST_CASE("The dialog's OK reads the destinations, orders the corners and applies them in one undo step")
{
    CornerFixture f;
    struct Case {
        const char* what;
        POINT upperRight, lowerLeft;   // pixels
        const char* destinations[4];   // upper right x, y, lower left x, y
        int warning;                   // 5148 answered 1 OK, 2 Cancel; 0 not asked
        tagGRECT page, world;
    };
    // Clicks give page units at ten per pixel, so 80 and 420 become 800 and 4200. In the second
    // row the upper right corner is clicked at x = 80 with destination -1000; ordering the page
    // puts 800 on the left, and -1000 moves along with it. In the last row Cancel keeps the world
    // mirrored, from 1000 on the left to -1000 on the right.
    const Case cases[] = {
        {"in order", {420, 90}, {80, 310}, {"1000", "2000", "-1000", "500"}, 0,
         {800, 900, 4200, 3100}, {-1000, 2000, 1000, 500}},
        {"page x reversed swaps the world x silently", {80, 90}, {420, 310}, {"-1000", "2000", "1000", "500"}, 0,
         {800, 900, 4200, 3100}, {-1000, 2000, 1000, 500}},
        {"world reversed, OK swaps", {420, 90}, {80, 310}, {"-1000", "500", "1000", "2000"}, 1,
         {800, 900, 4200, 3100}, {-1000, 2000, 1000, 500}},
        {"world reversed, Cancel keeps", {420, 90}, {80, 310}, {"-1000", "2000", "1000", "500"}, 2,
         {800, 900, 4200, 3100}, {1000, 2000, -1000, 500}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        f.doc->m_mapSettings.pageRef = tagGRECT{1000, 1000, 4000, 3000};
        f.doc->m_mapSettings.world = tagGRECT{0, 100, 300, 0};
        // All rows share one document, so the corners are reset and the history emptied; otherwise
        // the undo count of 1 below would hold only for the first row.
        FreeUndoHistory(f.doc);
        CPromptScript script;
        script.AnswerDialog(IDD_CALIBRATE, Recalibrate);
        REQUIRE(OnCalibrateCorners());
        f.Click(0, c.upperRight.x, c.upperRight.y);
        // This only moves the check mark to the lower left corner, so that the next click sets
        // that one.
        f.Click(0, 0, 0, WM_RBUTTONDOWN);
        f.Click(0, c.lowerLeft.x, c.lowerLeft.y);
        f.SetCell(0, 3, c.destinations[0]);
        f.SetCell(0, 4, c.destinations[1]);
        f.SetCell(1, 3, c.destinations[2]);
        f.SetCell(1, 4, c.destinations[3]);
        // Queued ahead of the sheet because the warning comes up first when the dialog's OK is
        // handled.
        if (c.warning)
            script.AnswerDialog(IDD_ERRORBOX, nullptr, c.warning == 1 ? IDOK : IDCANCEL);
        script.AnswerDialog(IDD_CALIBRATE, [](HWND sheet) {
            HWND page = CurrentPage(sheet);
            CHECK(ListText(page, IDC_CALIBRATE_LIST, 0, 0) == "Upper right");
        });
        // The command goes straight to the dialog, so its OK handler runs whatever the state of
        // the button.
        SendMessageA(f.Tool()->m_dialog.m_hWnd, WM_COMMAND, IDOK, 0);
        CHECK(script.GetErrors().empty());
        // Nothing left in the queue means that the warning, where expected, and the second sheet
        // really appeared.
        CHECK(script.GetPendingCount() == 0);
        CHECK(f.doc->GetCurrentTool()->GetCommandId() != ID_CALIBRATION_TOOL);
        CHECK(Same(f.Page(), c.page));
        CHECK(Same(f.World(), c.world));
        CHECK(f.doc->m_nUndoCount == 1);
        CHECK(f.map.UndoText() == "Undo Calibration\tCtrl+Z");
        // Undo gives back the corners of before.
        CPlotDocPin pin(f.doc);
        REQUIRE(Undo());
        CHECK(Same(f.Page(), {1000, 1000, 4000, 3000}));
        CHECK(Same(f.World(), {0, 100, 300, 0}));
    }
}

TEST_CASE("Corners at one position keep the dialog open; passes follow one another in one undo step")
{
    CornerFixture f;
    ReportCapture log{MSG_LEVEL_ERROR};
    CPromptScript script;
    script.AnswerDialog(IDD_CALIBRATE, Recalibrate);
    REQUIRE(OnCalibrateCorners());
    // Gives the lower left corner the destination of the upper right, (300, 100). The digitized
    // positions still differ, so it is the destinations that are compared.
    f.SetCell(1, 3, "300");
    f.SetCell(1, 4, "100");
    SendMessageA(f.Tool()->m_dialog.m_hWnd, WM_COMMAND, IDOK, 0);
    CHECK(log.Count("Lower left corner and upper right corner must be in different positions") == 1);
    REQUIRE(f.Tool());

    // Lat/lon display with a longitude out of range: the dialog stays as well.
    f.doc->SetCoordDisplayUnits(COORD_UNITS_MAP);
    f.doc->m_mapSettings.projection.m_params.type = 0;
    // The dialog works on its own copy of the projection, so changing the document alone would not
    // reach its check.
    f.Tool()->m_dialog.m_limits.m_projection.m_params.type = 0;
    // Only the x message is counted below. Both destination y values are still 100 and beyond 90
    // as well, which is why the next pass sets them to 50 and -5.
    f.SetCell(1, 3, "-400");
    SendMessageA(f.Tool()->m_dialog.m_hWnd, WM_COMMAND, IDOK, 0);
    CHECK(log.Count("Calibration X (longitude) value must be within -360 to 360") == 1);
    REQUIRE(f.Tool());

    // A second pass from the sheet, then OK: one step for both.
    f.SetCell(0, 3, "30");
    f.SetCell(0, 4, "50");
    f.SetCell(1, 3, "-10");
    f.SetCell(1, 4, "-5");
    script.AnswerDialog(IDD_CALIBRATE, Recalibrate);
    SendMessageA(f.Tool()->m_dialog.m_hWnd, WM_COMMAND, IDOK, 0);
    REQUIRE(f.Tool());
    // The new pass starts from the destinations of the previous one, so nothing has to be typed
    // again before the final OK.
    CHECK(f.Cell(1, 3) == "-10");
    script.AnswerDialog(IDD_CALIBRATE, nullptr);
    SendMessageA(f.Tool()->m_dialog.m_hWnd, WM_COMMAND, IDOK, 0);
    CHECK(f.doc->GetCurrentTool()->GetCommandId() != ID_CALIBRATION_TOOL);
    CHECK(Same(f.World(), {-10, 50, 30, -5}));
    // Both passes end up in a single step, so one Undo covers the whole calibration.
    CHECK(f.doc->m_nUndoCount == 1);
    CHECK(script.GetErrors().empty());
}
