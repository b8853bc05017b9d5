/*
 * Sends the view its zoom, undo, redo and full-screen commands and compares the result with values
 * worked out here. Zoom commands go in as WM_COMMAND, menu states are asked for through OnCmdMsg
 * with a probe in place of a menu item, and origin and zoom are compared before and after. The
 * expected fit comes from a formula of the tests' own, so it doesn't lean on the view's
 * calculation. Functions that take no document, such as Undo and PageToMapPoints, are called with
 * the document made current by a guard or a pin.
 */
#include <catch2/catch.hpp>
#include "document/CurrentDoc.h"
#include "view/CurrentDocGuard.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "view/FullScreen.h"
#include "document/Layer.h"
#include "MapViewFixture.h"
#include "core/services/Memory.h"
#include "document/UNITS.h"
#include "core/objects/area.h"

namespace {

// Puts a closed square of five vertices on the last layer and leaves it unselected, which the Zoom
// Selected test relies on. The pin lasts just for this call.
DL_Area* AddSquare(CPlotDoc* doc, int x, int y, int size)
{
    static const LINEBUNDLE line = {RGB(0, 0, 0), 0, 0, 0};
    static const FILLBUNDLE fill = {RGB(0, 0, 255), RGB(255, 255, 255), 2, zvc::ZVC_FP_SOLID, 1.0f};
    CPlotDocPin pin(doc);
    InstallDrawableHost();
    tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
    const tagGPOINT corners[5] = {{(double)x, (double)y}, {(double)x + size, (double)y},
                                  {(double)x + size, (double)y + size}, {(double)x, (double)y + size},
                                  {(double)x, (double)y}};
    for (int i = 0; i < 5; ++i)
        v[i] = corners[i];
    return CreateArea(doc->m_layers.GetLastLayer()->GetObjectList(), 0, v, 5, NULL, 1, &line, &fill, 1);
}

// Compares the zoom exactly, without tolerance: undo has to bring back the stored values, not ones
// computed again.
struct ZoomState {
    int x, y;
    double zoom;
    bool operator==(const ZoomState& o) const { return x == o.x && y == o.y && zoom == o.zoom; }
};

ZoomState StateOf(CPlotView* view)
{
    ZoomState s;
    view->GetZoomState(&s.x, &s.y, &s.zoom);
    return s;
}

// The fit of a logical rectangle grown by the 0.1 inch margin.
double FitWithMargin(const CPoint& client, const RECT& r)
{
    // The 200 is 100 units on each side, and 0.096 is pixels per unit at zoom 1. The smaller ratio
    // wins so that both sides fit: a 2000 by 1000 rectangle in a 400 by 300 client gives 400 /
    // 211.2 = 1.89 and 300 / 115.2 = 2.60, so 1.89.
    const double zx = client.x / ((r.right - r.left + 200) * 0.096);
    const double zy = client.y / ((r.bottom - r.top + 200) * 0.096);
    return std::min(zx, zy);
}

} // namespace

TEST_CASE("Zoom commands are one undo step each; undo restores the origin and zoom")
{
    MapViewFixture f;
    f.view->SetZoom(0, 0, 1.0);
    f.view->SendMessage(WM_INITIALUPDATE);
    DrainMessages();   // a new view opens on the whole page, without an undo step
    CHECK(f.UndoText() == "Can't Undo\tCtrl+Z");
    const RECT& page = f.doc->m_rcPage;
    CHECK(f.Zoom() == Approx(FitWithMargin(f.Client(), page)));
    f.view->SetZoom(-3000, -2000, 3.0);
    const ZoomState before = StateOf(f.view);

    f.view->SendMessage(WM_COMMAND, ID_ZOOM_TO_PAGE);
    CHECK(f.Zoom() == Approx(FitWithMargin(f.Client(), page)));
    CHECK(f.UndoText() == "Undo Zoom\tCtrl+Z");
    {
        CCurrentDocGuard guard(f.doc, f.view);
        Undo();
    }
    CHECK(StateOf(f.view) == before);

    f.view->SendMessage(WM_COMMAND, ID_ZOOM_ACTUAL_SIZE);
    CHECK(f.Zoom() == 1.0);
    const POINT corner = f.LogicalAt(0, 0);
    // At zoom 1 a pixel is about 10.4 units, so 11 allows for one pixel of rounding.
    CHECK(std::abs(corner.x - page.left) <= 11);
    CHECK(std::abs(corner.y - page.top) <= 11);
    CHECK(f.UndoText() == "Undo Zoom\tCtrl+Z");
}

TEST_CASE("Zoom Selected with nothing selected changes nothing and records nothing")
{
    MapViewFixture f;
    DrainMessages();
    AddSquare(f.doc, 0, 0, 1000);
    const ZoomState before = StateOf(f.view);
    f.view->SendMessage(WM_COMMAND, ID_ZOOM_SELECTED);
    CHECK(StateOf(f.view) == before);
    CHECK(f.UndoText() == "Can't Undo\tCtrl+Z");

    DL_Area* area = AddSquare(f.doc, 2000, 1000, 500);
    {
        CPlotDocPin pin(f.doc);
        // Zero as the first argument still selects the area; the zoom below depends on it.
        area->Select(0, FALSE, FALSE, FALSE);
    }
    f.view->SendMessage(WM_COMMAND, ID_ZOOM_SELECTED);
    CHECK(f.Zoom() == Approx(FitWithMargin(f.Client(), area->m_rect)).epsilon(0.01));
}

TEST_CASE("Fit to Window takes the map extent, or with custom limits only what overlaps them")
{
    MapViewFixture f;
    DrainMessages();
    DL_Area* inside = AddSquare(f.doc, -1000, -1000, 1000);
    AddSquare(f.doc, 20000, 20000, 1000);
    f.view->SendMessage(WM_COMMAND, ID_ZOOM_TO_EXTENT);
    const RECT both = {-1000, -1000, 21000, 21000};
    CHECK(f.Zoom() == Approx(FitWithMargin(f.Client(), both)).epsilon(0.01));
    CHECK(f.doc->m_mapSettings.extent.right == 21000);

    // Limits around the first square only, in map coordinates.
    CPlotDocPin pin(f.doc);
    // The limits run from -1500 to 500 on the page, so they overlap the first square (-1000 to 0)
    // and miss the one at 20000. They are stored in map coordinates, hence the conversion. The
    // expected zoom fits the square that was found, not the limits themselves.
    const POINT pageCorners[2] = {{-1500, -1500}, {500, 500}};
    tagGPOINT mapCorners[2];
    PageToMapPoints(pageCorners, mapCorners, 2);
    tagGRECT& limits = f.doc->m_mapSettings.customLimits;
    limits.left = mapCorners[0].x;
    limits.top = mapCorners[0].y;
    limits.right = mapCorners[1].x;
    limits.bottom = mapCorners[1].y;
    f.doc->m_mapSettings.flags |= MAPSET_CUSTOM_LIMITS;
    f.view->SendMessage(WM_COMMAND, ID_ZOOM_TO_EXTENT);
    CHECK(f.Zoom() == Approx(FitWithMargin(f.Client(), inside->m_rect)).epsilon(0.01));
}

TEST_CASE("Fit to Window is enabled only when some layer holds an object")
{
    MapViewFixture f;
    CCmdUI state;
    state.m_nID = ID_ZOOM_TO_EXTENT;
    struct EnableProbe : CCmdUI {
        void Enable(BOOL on) override { enabled = on; }
        BOOL enabled = -1;
    } probe;
    probe.m_nID = ID_ZOOM_TO_EXTENT;
    f.view->OnCmdMsg(ID_ZOOM_TO_EXTENT, CN_UPDATE_COMMAND_UI, &probe, NULL);
    CHECK(probe.enabled == FALSE);
    AddSquare(f.doc, 0, 0, 100);
    f.view->OnCmdMsg(ID_ZOOM_TO_EXTENT, CN_UPDATE_COMMAND_UI, &probe, NULL);
    CHECK(probe.enabled == TRUE);
}

TEST_CASE("Full screen disables the main window until a click or Escape; other keys do nothing")
{
    MapViewFixture f;
    CWnd* previousMain = ViewTestApp().m_pMainWnd;
    // Full screen disables the application's main window, so the fixture's parent takes that part
    // during the test. The old one is put back at the end.
    ViewTestApp().m_pMainWnd = &f.parent;
    for (UINT close : {(UINT)WM_LBUTTONDOWN, (UINT)WM_RBUTTONDOWN, (UINT)WM_KEYDOWN}) {
        CAPTURE(close);
        f.view->SendMessage(WM_COMMAND, ID_ZOOM_FULL_SCREEN);
        CHECK_FALSE(f.parent.IsWindowEnabled());
        // The new window takes the focus, which is how the test gets hold of it. From its closing
        // on, just the handle is used, since the object may be gone.
        HWND screen = ::GetFocus();
        CFullScreen* full = dynamic_cast<CFullScreen*>(CWnd::FromHandlePermanent(screen));
        REQUIRE(full != nullptr);
        CHECK(full->m_pDoc == f.doc);
        CRect r;
        full->GetWindowRect(&r);
        CHECK(r.Width() == ::GetSystemMetrics(SM_CXSCREEN));
        CHECK(r.Height() == ::GetSystemMetrics(SM_CYSCREEN));
        if (close == WM_KEYDOWN) {
            // Keys are handled in PreTranslateMessage, which a sent message would bypass, so it is
            // called directly. FALSE lets the key go on to normal handling; TRUE means it was used
            // up, here by closing the window.
            MSG other = {screen, WM_KEYDOWN, 'A', 0};
            CHECK_FALSE(full->PreTranslateMessage(&other));
            CHECK(::IsWindow(screen));
            MSG escape = {screen, WM_KEYDOWN, VK_ESCAPE, 0};
            CHECK(full->PreTranslateMessage(&escape));
        } else {
            ::SendMessageA(screen, close, 0, 0);
        }
        CHECK_FALSE(::IsWindow(screen));
        CHECK(f.parent.IsWindowEnabled());
    }
    ViewTestApp().m_pMainWnd = previousMain;
}

TEST_CASE("Full screen stretches what the view shows on each axis")
{
    // A view wider than tall on a 1280 x 1024 screen: the view's corners go to the screen's.
    const SIZE view = {400, 200}, screen = {1280, 1024};
    // Each axis has its own factor: 1280 / 400 = 3.2 and 1024 / 200 = 5.12. Origin and extent are
    // both scaled, so the x origin goes from -100 to -320 and the x extent from 23040 to 73728.
    // The right edge at 400 then lands on -320 + 500 * 3.2 = 1280. Proportions are not kept.
    POINT origin = {-100, -50}, extent = {23040, 23040};
    CFullScreen::StretchViewport(view, screen, &origin, &extent);
    auto toScreen = [&](double deviceX, double deviceY) {
        // The logical point shown at (deviceX, deviceY) in the view, then on the screen.
        const double lx = (deviceX + 100) / 23040.0, ly = (deviceY + 50) / 23040.0;
        return std::make_pair(origin.x + lx * extent.x, origin.y + ly * extent.y);
    };
    CHECK(toScreen(0, 0).first == Approx(0).margin(1));
    CHECK(toScreen(0, 0).second == Approx(0).margin(1));
    CHECK(toScreen(400, 200).first == Approx(1280).margin(1));
    CHECK(toScreen(400, 200).second == Approx(1024).margin(1));
}

TEST_CASE("Edit Undo and Redo replay the zoom through the view, their items named by the record")
{
    MapViewFixture f;
    f.view->SetZoom(0, 0, 1.0);
    f.view->SendMessage(WM_INITIALUPDATE);
    DrainMessages();
    struct TextProbe : CCmdUI {
        void Enable(BOOL on) override { enabled = on; }
        void SetText(LPCSTR text) override { this->text = text; }
        BOOL enabled = -1;
        std::string text;
    };
    // A fresh probe for each question, so no answer is left over from the one before.
    auto probe = [&](UINT id) {
        TextProbe p;
        p.m_nID = id;
        f.view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, NULL);
        return p;
    };
    CHECK(probe(ID_EDIT_UNDO).enabled == FALSE);
    CHECK(probe(ID_EDIT_UNDO).text == "Can't Undo\tCtrl+Z");
    f.view->SetZoom(-3000, -2000, 3.0);
    const ZoomState before = StateOf(f.view);
    f.view->SendMessage(WM_COMMAND, ID_ZOOM_TO_PAGE);
    const ZoomState after = StateOf(f.view);
    CHECK(probe(ID_EDIT_UNDO).enabled == TRUE);
    CHECK(probe(ID_EDIT_UNDO).text == "Undo Zoom\tCtrl+Z");

    f.view->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    CHECK(StateOf(f.view) == before);
    CHECK(probe(ID_EDIT_REDO).enabled == TRUE);
    CHECK(probe(ID_EDIT_REDO).text == "Redo Zoom\tCtrl+Y");
    f.view->SendMessage(WM_COMMAND, ID_EDIT_REDO);
    CHECK(StateOf(f.view) == after);
    // The one undone step has been replayed, so nothing is left to redo.
    CHECK(probe(ID_EDIT_REDO).text == "Can't Redo\tCtrl+Y");
}
