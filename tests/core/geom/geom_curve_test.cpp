/*
 * Checks the functions that turn ellipses, Bezier lists and rounded rectangles into point arrays,
 * and the hit tests for ellipses and rounded rectangles. The first three tests hold a
 * CurveSettings object, which changes global settings and restores them on scope exit. Functions
 * that allocate return a point count and pass the buffer out through a pointer, so a test requires
 * the count before it reads the points. Expected values are exact corner positions, the cubic
 * formula in CubicAt, or sines and cosines.
 */
#include <cmath>

#include <catch2/catch.hpp>

#include "core/services/AppSettings.h"
#include "core/geom/GeomCurve.h"
#include "core/geom/GeomRect.h"
#include "core/services/Memory.h"
#include "core/services/MemoryTestSeam.h"
#include "afx.h"
#include "core/services/error.h"

namespace {

GRECT MakeRect(double l, double t, double r, double b)
{
    GRECT rect;
    rect.SetRect(l, t, r, b);
    return rect;
}

// Reports are silent and the vertex limit is the NT family's.
struct CurveSettings {
    CurveSettings() : savedLimit(CAppSettings::GetMaxVertexCount())
    {
        ErrorState::Disable();
        CAppSettings::SetMaxVertexCount(0x0FFFFFFF);
    }
    // Runs also when a REQUIRE throws out of the test. Clearing the countdown keeps a simulated
    // memory shortage away from later tests.
    ~CurveSettings()
    {
        ErrorState::Enable();
        SetMemAllocFailureCountdown(0);
        CAppSettings::SetMaxVertexCount(savedLimit);
    }
    int savedLimit;
};

// Evaluates one segment directly from its four control points with the Bernstein weights. At t = 0
// only b0 is left, giving c[0]; at t = 1 only b3, giving c[3].
GPOINT CubicAt(const tagGPOINT* c, double t)
{
    const double s = 1 - t;
    const double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
    return GPOINT(b0 * c[0].x + b1 * c[1].x + b2 * c[2].x + b3 * c[3].x,
                  b0 * c[0].y + b1 * c[1].y + b2 * c[2].y + b3 * c[3].y);
}

} // namespace

TEST_CASE("the ellipse as flattened Bezier segments")
{
    CurveSettings settings;
    const GRECT r = MakeRect(0, 0, 100, 50);
    tagGPOINT* pts = NULL;
    // Four quarter arcs of 16 steps plus the starting point make 65 points, so the quarters end at
    // multiples of 16.
    REQUIRE(EllipseToBezier(&r, &pts) == 65);
    CAutoFreeBuffer guard(pts);

    // Segment ends are exact; the outline runs left, top, right, bottom, left.
    CHECK(pts[0] == GPOINT(0, 25));
    CHECK(pts[16] == GPOINT(50, 0));
    CHECK(pts[32] == GPOINT(100, 25));
    CHECK(pts[48] == GPOINT(50, 50));
    CHECK(pts[64] == GPOINT(0, 25));
    for (int i = 0; i < 65; i++) {
        const double u = (pts[i].x - 50) / 50, v = (pts[i].y - 25) / 25;
        CHECK(u * u + v * v == Approx(1).margin(2e-3));
    }
}

TEST_CASE("flattening Bezier lists")
{
    CurveSettings settings;
    const GPOINT list[] = {GPOINT(0, 0),  GPOINT(0, 10), GPOINT(10, 10), GPOINT(10, 0),
                           GPOINT(20, -10), GPOINT(30, 0), GPOINT(30, 20)};
    // Neighbouring segments share an end point, so n points hold (n - 1) / 3 segments. Each adds
    // 16 points to the first one: n = 7 gives 2 * 16 + 1 = 33.
    struct Case {
        int n, count;
    } cases[] = {{1, 1}, {4, 17}, {7, 33}};
    for (const Case& c : cases) {
        tagGPOINT* out = NULL;
        REQUIRE(FlattenBezier(list, c.n, &out) == c.count);
        CAutoFreeBuffer guard(out);
        CHECK(out[0] == list[0]);
        CHECK(out[c.count - 1] == list[c.n - 1]);
        // Point k of segment s lies at t = k / 16.
        for (int s = 0; s * 3 + 1 < c.n; s++)
            for (int k = 1; k <= 16; k++) {
                const GPOINT expected = CubicAt(&list[3 * s], k / 16.0);
                CHECK(out[16 * s + k].x == Approx(expected.x).margin(1e-9));
                CHECK(out[16 * s + k].y == Approx(expected.y).margin(1e-9));
            }
    }
}

TEST_CASE("flattening failures")
{
    CurveSettings settings;
    const GPOINT list[5] = {GPOINT(0, 0), GPOINT(1, 1), GPOINT(2, 2), GPOINT(3, 3), GPOINT(4, 4)};
    // A non-null marker that is only compared, never read through. A failing call must leave it in
    // place, neither clearing it nor storing a buffer.
    tagGPOINT* const untouched = (tagGPOINT*)&list;
    tagGPOINT* out = untouched;

    SECTION("a list that is not 3k + 1 long is an internal error")
    {
        bool thrown = false;
        try {
            FlattenBezier(list, 5, &out);
        } catch (CUserException* e) {
            thrown = true;
            e->Delete();
        }
        CHECK(thrown);
    }
    SECTION("the vertex limit")
    {
        CAppSettings::SetMaxVertexCount(18); // the buffer holds (n / 3) * 17 + 1 = 18 points
        // The limit must exceed the buffer size, so 18 is refused and 19 accepted. The count
        // returned is 17, one less than the points allocated.
        CHECK(FlattenBezier(list, 4, &out) == 0);
        CAppSettings::SetMaxVertexCount(19);
        REQUIRE(FlattenBezier(list, 4, &out) == 17);
        MemFree(out);
        out = untouched;
    }
    SECTION("memory shortage is reported, not thrown")
    {
        SetMemAllocFailureCountdown(1);
        CHECK(FlattenBezier(list, 4, &out) == 0);
    }
    CHECK(out == untouched);
}

TEST_CASE("rounded rectangles as polygons")
{
    // The third rectangle has its sides swapped. Its radius limit uses the absolute width, 40 / 2
    // = 20, but insets are still added to left and taken from right, so x reaches 40 + 20 = 60 and
    // 0 - 20 = -20.
    struct Case {
        GRECT r;
        // Radii are cut to half the width and height, and the result is written back to the
        // caller: 30 by 30 on a 40 by 20 rectangle becomes 20 by 10.
        GPOINT radii, clamped;
        // Ends of the four corner arcs: indices 0, 16, 17, 33, 34, 50, 51, 67.
        GPOINT ends[8];
    } cases[] = {
        {MakeRect(0, 0, 100, 50), GPOINT(10, 10), GPOINT(10, 10),
         {GPOINT(0, 10), GPOINT(10, 0), GPOINT(90, 0), GPOINT(100, 10), GPOINT(100, 40),
          GPOINT(90, 50), GPOINT(10, 50), GPOINT(0, 40)}},
        {MakeRect(0, 0, 40, 20), GPOINT(30, 30), GPOINT(20, 10),
         {GPOINT(0, 10), GPOINT(20, 0), GPOINT(20, 0), GPOINT(40, 10), GPOINT(40, 10),
          GPOINT(20, 20), GPOINT(20, 20), GPOINT(0, 10)}},
        {MakeRect(40, 20, 0, 0), GPOINT(30, 5), GPOINT(20, 5),
         {GPOINT(40, 25), GPOINT(60, 20), GPOINT(-20, 20), GPOINT(0, 25), GPOINT(0, -5),
          GPOINT(-20, 0), GPOINT(60, 0), GPOINT(40, -5)}},
    };
    for (Case& c : cases) {
        tagGPOINT* pts = NULL;
        GPOINT radii = c.radii;
        // Four arcs of 17 points make 68, and a copy of the first point closes the polygon.
        REQUIRE(RoundRectToPolygon(&c.r, &radii, &pts) == 69);
        CAutoFreeBuffer guard(pts);
        CHECK(radii == c.clamped);
        const int index[8] = {0, 16, 17, 33, 34, 50, 51, 67};
        for (int i = 0; i < 8; i++)
            CHECK(pts[index[i]] == c.ends[i]);
        CHECK(pts[68] == pts[0]);
    }
}

TEST_CASE("ellipse polygons by rotation steps")
{
    const GRECT r = MakeRect(0, 0, 100, 50);
    tagGPOINT pts[4 * 6 + 1];
    GetEllipsePolygon(&r, 1, pts);
    const GPOINT expected[5] = {GPOINT(100, 25), GPOINT(50, 50), GPOINT(0, 25), GPOINT(50, 0),
                                GPOINT(100, 25)};
    for (int i = 0; i < 5; i++) {
        CHECK(pts[i].x == Approx(expected[i].x).margin(1e-9));
        CHECK(pts[i].y == Approx(expected[i].y).margin(1e-9));
    }

    GetEllipsePolygon(&r, 6, pts);
    for (int k = 0; k <= 24; k++) {
        // Six steps per quarter make a step of pi / 12. The walk starts at the right end, and k =
        // 6 gives (50, 50), so it heads toward larger y first.
        const double a = k * M_PI / 12;
        CHECK(pts[k].x == Approx(50 + 50 * std::cos(a)).margin(1e-9));
        CHECK(pts[k].y == Approx(25 + 25 * std::sin(a)).margin(1e-9));
    }

    pts[0] = GPOINT(-1, -1);
    GetEllipsePolygon(&r, 0, pts);
    CHECK(pts[0] == GPOINT(-1, -1));
}

TEST_CASE("points in ellipses of integer rectangles")
{
    const RECT r = {1000, 2000, 1100, 2050}; // only the size counts
    // Points are relative to the rectangle's corner, and the half axes are 50 and 25. (15, 10)
    // gives 0.49 + 0.36 = 0.85, inside; (10, 5) gives 0.64 + 0.64 = 1.28, outside. A sum of
    // exactly 1 counts as inside.
    struct Case {
        POINT p;
        bool inside;
    } cases[] = {{{50, 25}, true}, {{0, 25}, true}, {{100, 25}, true}, {{50, 0}, true},
                 {{0, 0}, false},  {{15, 10}, true}, {{10, 5}, false},  {{101, 25}, false}};
    for (const Case& c : cases)
        CHECK(bool(IntPointInEllipse(&c.p, &r)) == c.inside);
    const RECT flat = {0, 0, 0, 50};
    const POINT origin = {0, 0};
    // With zero width the ellipse equation would divide by zero; the answer must be false even for
    // the rectangle's own corner.
    CHECK_FALSE(IntPointInEllipse(&origin, &flat));
}

TEST_CASE("points in rounded rectangles")
{
    const GRECT r = MakeRect(0, 0, 100, 100);
    const GPOINT radii(10, 10);
    // The top left arc has centre (10, 10) and radius 10: (3, 3) has squared distance 98 and is
    // inside, (2, 2) has 128 and is outside. Points on the outline pass the inclusive test only.
    struct Case {
        GPOINT p;
        bool inclusive, strict;
    } cases[] = {
        {GPOINT(1, 1), false, false},     {GPOINT(5, 5), true, true},
        {GPOINT(50, 0), true, false},     {GPOINT(101, 50), false, false},
        {GPOINT(50, 50), true, true},     {GPOINT(99, 99), false, false},
        {GPOINT(95, 5), true, true},      {GPOINT(5, 95), true, true},
        {GPOINT(10, 0), true, false},     {GPOINT(0, 10), true, false},
        {GPOINT(3, 3), true, true},       {GPOINT(2, 2), false, false},
        {GPOINT(90, 0.5), true, true},
    };
    for (const Case& c : cases) {
        INFO(c.p.x << ", " << c.p.y);
        CHECK(bool(PointInRoundRect(&r, radii, &c.p)) == c.inclusive);
        CHECK(bool(PointInRoundRectStrict(&r, radii, &c.p)) == c.strict);
    }
}
