/*
 * Drives a map view in a real window and compares its zoom, mapping and scroll position with
 * values worked out by hand. The tests build their own MapViewFixture and set the zoom first,
 * since the mapping, the scroll sizes and LogicalAt all depend on it. The constant 0.096 is the
 * number of pixels per logical unit at zoom 1, so a pixel there covers about 10.4 units. Positions
 * converted back from pixels are therefore compared with a tolerance of 11 units.
 */
#include <catch2/catch.hpp>
#include "view/CurrentDocGuard.h"
#include "MapViewFixture.h"

TEST_CASE("Zoom limits: at most one pixel per logical unit, never less than the client area")
{
    MapViewFixture f;
    GlobalStatusBar status;
    // A unit covers 0.096 * zoom pixels, so about 10.42 makes it exactly one pixel; the call below
    // asks for twice that.
    const double maxZoom = 1 / 0.096;
    f.view->SetZoom(0, 0, 2 * maxZoom);
    CHECK(f.Zoom() == Approx(maxZoom));
    CHECK(status.Message() == "At maximum zoom");

    // Emptied so that the next check cannot pass on the previous message.
    status.bar.SetText(STATUS_PANE_MESSAGE, "");
    f.view->SetZoom(0, 0, 0.0001);
    // The 240000 units of the coordinate space exactly fill the 300 pixel height at least.
    const CPoint client = f.Client();
    // The whole space is 240000 * 0.096 = 23040 pixels at zoom 1; the larger quotient is needed to
    // cover the client in both directions.
    const double minZoom = std::max(client.x / (240000 * 0.096), client.y / (240000 * 0.096));
    CHECK(f.Zoom() == Approx(minZoom));
    CHECK(status.Message() == "At minimum zoom");

    status.bar.SetText(STATUS_PANE_MESSAGE, "");
    f.view->SetZoom(0, 0, 1.0);
    CHECK(status.Message() == "");
}

TEST_CASE("The mapping: anisotropic, range window, rounded viewport extents")
{
    MapViewFixture f;
    f.view->SetZoom(-500, -400, 1.5);
    int ox, oy;
    double zoom;
    // The expected values come from the state the view reports, not from the arguments of SetZoom.
    f.view->GetZoomState(&ox, &oy, &zoom);
    HDC dc = ::GetDC(f.hwnd);
    f.view->PrepareDC(dc);
    CHECK(::GetMapMode(dc) == MM_ANISOTROPIC);
    SIZE wext, vext;
    POINT vorg;
    ::GetWindowExtEx(dc, &wext);
    ::GetViewportExtEx(dc, &vext);
    ::GetViewportOrgEx(dc, &vorg);
    CHECK(wext.cx == 240000);
    // At zoom 1.5 this is 240000 * 0.144 = 34560.
    CHECK(vext.cx == (int)(240000 * 0.096 * zoom + 0.5));
    CHECK(vext.cy == (int)(240000 * 0.096 * zoom + 0.5));
    CHECK(vorg.x == ox);
    CHECK(vorg.y == oy);
    POINT p = {1000, 2000};
    ::LPtoDP(dc, &p, 1);
    // 1000 * 0.144 = 144 and 2000 * 0.144 = 288 pixels from the origin.
    CHECK(p.x == ox + 144);
    CHECK(p.y == oy + 288);
    ::ReleaseDC(f.hwnd, dc);
}

TEST_CASE("On the 95/98 family the scroll total never exceeds the coordinate range")
{
    MapViewFixture f(400, 300, -16384, 16383);
    CAppSettings::SetPlatform(PLATFORM_WIN9X);
    f.view->SetZoom(0, 0, 100.0);
    int mode;
    SIZE total, page, line;
    f.view->GetDeviceScrollSizes(mode, total, page, line);
    CHECK(mode == MM_TEXT);
    // 16383 - (-16384) = 32767 units, at the limit of one pixel each.
    CHECK(total.cx == 32767);
    CHECK(total.cy == 32767);
    CHECK(page.cx == MulDiv(f.Client().x, 90, 100));
    CHECK(line.cy == MulDiv(f.Client().y, 10, 100));
}

TEST_CASE("Zooming to a rectangle takes the smaller fit and centres the rectangle")
{
    MapViewFixture f(400, 400);
    const RECT wide = {1000, 2000, 5000, 4000};   // twice as wide as tall
    f.view->ZoomToRect(&wide, false);
    const CPoint c = f.Client();
    REQUIRE(c.x == c.y);
    // The width decides: 4000 units are 384 pixels at zoom 1.
    CHECK(f.Zoom() == Approx(c.x / (4000 * 0.096)));
    const POINT centre = f.LogicalAt(c.x / 2, c.y / 2);
    CHECK(std::abs(centre.x - 3000) <= 11);
    CHECK(std::abs(centre.y - 3000) <= 11);
    // With margin, 0.1 inch more on every side.
    f.view->ZoomToRect(&wide, true);
    // 100 units on both sides turn 4000 into 4200.
    CHECK(f.Zoom() == Approx(c.x / (4200 * 0.096)));
    // A rectangle without height gives no usable fit, so the zoom stays as it was.
    const RECT flat = {0, 0, 100, 0};
    f.view->ZoomToRect(&flat, false);
    CHECK(f.Zoom() == Approx(c.x / (4200 * 0.096)));
}

TEST_CASE("Automatic scrolling at the client edges")
{
    struct Case {
        int x, y;
        int result;
        int dx, dy;   // sign of the scroll position change
    };
    MapViewFixture f(400, 300);
    const CPoint c = f.Client();
    // Only the outermost pixel row or column scrolls: 1 reports a horizontal move, 2 a vertical
    // one, 0 none.
    const Case cases[] = {
        {c.x - 1, 100, 1, 1, 0}, {0, 100, 1, -1, 0}, {100, 0, 2, 0, -1}, {100, c.y - 1, 2, 0, 1},
        {1, 1, 0, 0, 0},         {c.x - 2, c.y - 2, 0, 0, 0},
    };
    for (const Case& k : cases) {
        CAPTURE(k.x, k.y);
        // Set anew for each case, so an earlier scroll does not carry over.
        f.view->SetZoom(-5000, -5000, 1.0);
        const CPoint before = f.view->GetDeviceScrollPosition();
        POINT p = {k.x, k.y};
        const POINT logical = f.LogicalAt(k.x, k.y);
        CHECK(f.view->AutoScroll(NULL, &p, false) == k.result);
        const CPoint after = f.view->GetDeviceScrollPosition();
        CHECK((after.x > before.x) - (after.x < before.x) == k.dx);
        CHECK((after.y > before.y) - (after.y < before.y) == k.dy);
        // The point follows its logical position.
        const POINT now = f.LogicalAt(p.x, p.y);
        CHECK(std::abs(now.x - logical.x) <= 11);
        CHECK(std::abs(now.y - logical.y) <= 11);
    }
}

TEST_CASE("The origin follows the scroll position")
{
    MapViewFixture f(400, 300);
    f.view->SetZoom(-5000, -6000, 1.0);
    const POINT before = f.LogicalAt(50, 60);
    const CPoint pos = f.view->GetDeviceScrollPosition();
    f.view->SendMessage(WM_HSCROLL, SB_LINEDOWN);
    f.view->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    const CSize moved = f.view->GetDeviceScrollPosition() - pos;
    CHECK(moved.cx == MulDiv(f.Client().x, 10, 100));
    CHECK(moved.cy == MulDiv(f.Client().y, 90, 100));
    // Scrolling by moved shifts the contents the opposite way on screen.
    const POINT after = f.LogicalAt(50 - moved.cx, 60 - moved.cy);
    CHECK(std::abs(after.x - before.x) <= 11);
    CHECK(std::abs(after.y - before.y) <= 11);
}
