// Arcs, pies and chords sampled from an ellipse's rectangle and two end directions.
#include <catch2/catch.hpp>

#include "libs/zvlibw/ArcCurves.h"

#include <cmath>
#include <vector>

namespace {

// The point's parameter on the ellipse about (cx, cy) with radii a and b.
double Parameter(const tagGPOINT& p, double cx, double cy, double a, double b)
{
    return std::atan2((p.y - cy) / b, (p.x - cx) / a);
}

// How far the point lies off that ellipse (0 on it).
double OffEllipse(const tagGPOINT& p, double cx, double cy, double a, double b)
{
    const double u = (p.x - cx) / a, v = (p.y - cy) / b;
    return std::fabs(u * u + v * v - 1);
}

} // namespace

TEST_CASE("Arc points lie on the ellipse and run counter-clockwise from start to end", "[zvlibw][arcs]")
{
    struct Case {
        _VRMDARC arc;
        double cx, cy, a, b;
        double sweep;   // radians covered
    } cases[] = {
        // A quarter of the unit circle, corners given in either order.
        {{{-1, 1, 1, -1}, {1, 0}, {0, 1}}, 0, 0, 1, 1, M_PI / 2},
        {{{1, -1, -1, 1}, {5, 0}, {0, 0.5}}, 0, 0, 1, 1, M_PI / 2},
        // From the top round to the right: three quarters.
        {{{-1, 1, 1, -1}, {0, 1}, {1, 0}}, 0, 0, 1, 1, 1.5 * M_PI},
        // Start and end in one direction: the whole ellipse.
        {{{10, 20, 14, 22}, {20, 21}, {13, 21}}, 12, 21, 2, 1, 2 * M_PI},
    };
    for (const Case& c : cases) {
        std::vector<tagGPOINT> points(300);
        _VRMDRECT bounds;
        REQUIRE(gfVRMDArcToCurve(&c.arc, 300, points.data(), &bounds));
        double travelled = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            CHECK(OffEllipse(points[i], c.cx, c.cy, c.a, c.b) < 1e-9);
            if (i > 0) {
                double step = Parameter(points[i], c.cx, c.cy, c.a, c.b) -
                              Parameter(points[i - 1], c.cx, c.cy, c.a, c.b);
                if (step < -M_PI)
                    step += 2 * M_PI;
                CHECK(step > 0);
                travelled += step;
            }
        }
        CHECK(travelled == Approx(c.sweep));
        CHECK(bounds.left <= bounds.right);
        CHECK(bounds.top <= bounds.bottom);
    }
}

TEST_CASE("The ends lie on the rays from the centre through the given points", "[zvlibw][arcs]")
{
    // An ellipse twice as wide as high; the diagonal ray meets it where x = y.
    const _VRMDARC arc = {{-2, 1, 2, -1}, {3, 3}, {-1, 0}};
    tagGPOINT points[50];
    REQUIRE(gfVRMDArcToCurve(&arc, 50, points, NULL));
    CHECK(points[0].x == Approx(points[0].y));
    CHECK(points[0].x > 0);
    CHECK(points[49].x == Approx(-2));
    CHECK(points[49].y == Approx(0).margin(1e-12));
}

TEST_CASE("Pies and chords are closed rings around the arc", "[zvlibw][arcs]")
{
    const _VRMDARC arc = {{0, 0, 4, 4}, {4, 2}, {2, 4}};
    std::vector<tagGPOINT> pie(300), chord(300), curve(298), chordCurve(299);
    REQUIRE(gfVRMDPieToArea(&arc, 300, pie.data(), NULL));
    REQUIRE(gfVRMDArcToCurve(&arc, 298, curve.data(), NULL));
    CHECK(pie.front().x == 2);
    CHECK(pie.front().y == 2);
    CHECK(pie.back().x == 2);
    CHECK(pie.back().y == 2);
    for (size_t i = 0; i < curve.size(); ++i) {
        CHECK(pie[i + 1].x == curve[i].x);
        CHECK(pie[i + 1].y == curve[i].y);
    }
    REQUIRE(gfVRMDChordToArea(&arc, 300, chord.data(), NULL));
    REQUIRE(gfVRMDArcToCurve(&arc, 299, chordCurve.data(), NULL));
    for (size_t i = 0; i < chordCurve.size(); ++i)
        CHECK(chord[i].x == chordCurve[i].x);
    CHECK(chord.back().x == chord.front().x);
    CHECK(chord.back().y == chord.front().y);
}

TEST_CASE("Arcs without an ellipse, with an end on the centre or too few points are refused", "[zvlibw][arcs]")
{
    const double inf = HUGE_VAL;
    struct Case {
        _VRMDARC arc;
        long count;
    } arcs[] = {
        {{{0, 0, 0, 4}, {1, 1}, {0, 1}}, 300},      // no width
        {{{0, 3, 4, 3}, {1, 1}, {0, 1}}, 300},      // no height
        {{{0, 0, 4, 4}, {2, 2}, {0, 1}}, 300},      // start on the centre
        {{{0, 0, 4, 4}, {4, 1}, {2, 2}}, 300},      // end on the centre
        {{{0, 0, 4, 4}, {4, 1}, {0, 1}}, 1},        // one point
        {{{0, 0, inf, 4}, {4, 1}, {0, 1}}, 300},    // not finite
        {{{0, 0, 4, 4}, {NAN, 1}, {0, 1}}, 300},
    };
    std::vector<tagGPOINT> points(300);
    for (const Case& c : arcs) {
        CHECK_FALSE(gfVRMDArcToCurve(&c.arc, c.count, points.data(), NULL));
        CHECK_FALSE(gfVRMDPieToArea(&c.arc, c.count, points.data(), NULL));
        CHECK_FALSE(gfVRMDChordToArea(&c.arc, c.count, points.data(), NULL));
    }
    const _VRMDARC fine = {{0, 0, 4, 4}, {4, 1}, {0, 1}};
    CHECK(gfVRMDArcToCurve(&fine, 2, points.data(), NULL));
    CHECK_FALSE(gfVRMDPieToArea(&fine, 3, points.data(), NULL));
    CHECK_FALSE(gfVRMDChordToArea(&fine, 3, points.data(), NULL));
}
