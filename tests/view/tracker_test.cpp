#include <catch2/catch.hpp>
#include "ToolFixture.h"
#include "document/UNITS.h"

namespace {
// Posts the moves and the final message, then tracks from the press point.
int Track(ToolFixture& f, POINT press, std::initializer_list<POINT> moves, UINT last, int kind, RECT* out,
          double* radius = NULL)
{
    for (POINT p : moves)
        f.Post(WM_MOUSEMOVE, MK_LBUTTON, p.x, p.y);
    if (last == WM_KEYDOWN)
        PostMessageA(f.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    else
        f.Post(last, 0, 0, 0);
    return TrackShape(f.hwnd, press.x, press.y, out, kind, PS_DOT, radius);
}
} // namespace

TEST_CASE("The tracker returns the dragged rectangle, normalised, or a cancel")
{
    ToolFixture f;
    const RECT area = {60, 60, 260, 200};
    const std::vector<COLORREF> clean = f.Pixels(area);
    struct Case {
        POINT press;
        std::vector<POINT> moves;
        UINT last;
        int kind;
        int result;
        RECT rect;
    };
    const Case cases[] = {
        // A click: the empty rectangle at the press point.
        {{100, 100}, {}, WM_LBUTTONUP, TRACK_RECTANGLE, 1, {1000, 1000, 1000, 1000}},
        {{100, 100}, {{130, 120}, {150, 130}}, WM_LBUTTONUP, TRACK_RECTANGLE, 1, {1000, 1000, 1500, 1300}},
        // Up and to the left.
        {{150, 130}, {{100, 100}}, WM_LBUTTONUP, TRACK_ELLIPSE, 1, {1000, 1000, 1500, 1300}},
        // Escape keeps the last rectangle.
        {{150, 130}, {{200, 180}}, WM_KEYDOWN, TRACK_ROUNDRECT, 0, {1500, 1300, 2000, 1800}},
        // Squares and circles about the press point: the greater offset as signed values.
        {{150, 150}, {{155, 151}}, WM_LBUTTONUP, TRACK_SQUARE, 1, {1450, 1450, 1550, 1550}},
        {{150, 150}, {{145, 151}}, WM_LBUTTONUP, TRACK_CIRCLE, 1, {1490, 1490, 1510, 1510}},
        {{150, 150}, {{140, 130}}, WM_LBUTTONUP, TRACK_REGION_SQUARE, 1, {1600, 1600, 1400, 1400}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.kind, c.press.x, c.press.y);
        std::vector<POINT> moves = c.moves;
        for (POINT p : moves)
            f.Post(WM_MOUSEMOVE, MK_LBUTTON, p.x, p.y);
        if (c.last == WM_KEYDOWN)
            PostMessageA(f.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
        else
            f.Post(c.last, 0, 0, 0);
        RECT r;
        CHECK(TrackShape(f.hwnd, c.press.x, c.press.y, &r, c.kind, PS_DOT, NULL) == c.result);
        // A negative half size gives the same square once normalised.
        const RECT expected = {std::min(c.rect.left, c.rect.right), std::min(c.rect.top, c.rect.bottom),
                               std::max(c.rect.left, c.rect.right), std::max(c.rect.top, c.rect.bottom)};
        CHECK(r == expected);
        CHECK(GetCapture() == NULL);
        // The feedback is gone.
        CHECK(f.Pixels(area) == clean);
    }
}

TEST_CASE("The tracker snaps to the rulers and passes a quit message on")
{
    ToolFixture f;
    const int left = f.doc->m_rcPage.left;
    f.view->m_hRuler.wFlags = RULER_SNAP;
    f.view->m_hRuler.nDivisions = 16;
    RECT r;
    // The press at 1030 snaps to the division at 1000 from the page's left edge.
    const int snapped = left + (int)std::floor((1030 - left) / 62.5 + 0.5) * 62.5;
    REQUIRE(Track(f, {103, 100}, {}, WM_LBUTTONUP, TRACK_RECTANGLE, &r) == 1);
    CHECK(r == RECT{snapped, 1000, snapped, 1000});
    f.view->m_hRuler.wFlags = 0;

    f.Post(WM_MOUSEMOVE, MK_LBUTTON, 120, 120);
    PostQuitMessage(7);
    CHECK(TrackShape(f.hwnd, 100, 100, &r, TRACK_RECTANGLE, PS_DOT, NULL) == 0);
    MSG msg;
    REQUIRE(PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    CHECK(msg.wParam == 7);
    CHECK(GetCapture() == NULL);
}

TEST_CASE("Rounded rectangles have corners of a quarter inch")
{
    DibCanvas canvas(120, 80);
    SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
    const int saved = CAppSettings::GetLogPerInch();
    struct Case {
        int logPerInch;
        COLORREF onEdge;
    };
    // Corners 10 units: the left side is straight from y 15; corners 40: not yet at y 17.
    for (const Case& c : {Case{40, RGB(0, 0, 0)}, Case{160, RGB(255, 255, 255)}}) {
        PatBlt(canvas.dc, 0, 0, 120, 80, WHITENESS);
        CAppSettings::SetLogPerInch(c.logPerInch);
        const RECT r = {10, 10, 109, 69};
        DrawTrackedShape(canvas.dc, &r, TRACK_ROUNDRECT);
        CHECK(canvas.Pixel(10, 17) == c.onEdge);
        CHECK(canvas.Pixel(10, 10) == RGB(255, 255, 255));
        CHECK(canvas.Pixel(10, 40) == RGB(0, 0, 0));
        // The right-bottom corner is one pixel further out.
        CHECK(canvas.Pixel(109, 40) == RGB(0, 0, 0));
    }
    CAppSettings::SetLogPerInch(saved);
}

TEST_CASE("Region shapes on a map with a projection give the great-circle radius")
{
    ToolFixture f;
    GlobalStatusBar status;
    MapSettings& ms = f.doc->m_mapSettings;
    ms.projection.m_params.type = PROJ_TYPE_LATLON;
    ms.pageRef = GRECT(RECT{0, 0, 10000, 10000});
    ms.world = GRECT(RECT{0, 10, 10, 0});
    RECT r;
    double radius = -1;
    REQUIRE(Track(f, {200, 200}, {{250, 220}}, WM_LBUTTONUP, TRACK_REGION_CIRCLE, &r, &radius) == 1);
    CHECK(r == RECT{1500, 1500, 2500, 2500});
    tagGPOINT page[2] = {{2000, 2000}, {2000, 2500}}, map[2];
    PageToMapGPoints(page, map, 2);
    double expected = 0;
    GetGreatCircleDistance(map[0], map[1], &expected, f.doc->GetDistUnits());
    CHECK(expected > 0);
    CHECK(radius == Approx(expected));

    // Without moving the radius is 0; other kinds leave it alone.
    REQUIRE(Track(f, {200, 200}, {}, WM_LBUTTONUP, TRACK_REGION_SQUARE, &r, &radius) == 1);
    CHECK(radius == 0);
    radius = -1;
    REQUIRE(Track(f, {200, 200}, {{250, 220}}, WM_LBUTTONUP, TRACK_SQUARE, &r, &radius) == 1);
    CHECK(radius == -1);
    ms.projection.m_params.type = PROJ_TYPE_NONE;
    radius = -1;
    REQUIRE(Track(f, {200, 200}, {{250, 220}}, WM_LBUTTONUP, TRACK_REGION_CIRCLE, &r, &radius) == 1);
    CHECK(radius == -1);
}
