/*
 * Checks the clipping of segments, polylines and polygons against a rectangle with y pointing up,
 * and of polygons against a single oblique edge. Polylines and polygons deliver their output
 * through callbacks, which record what arrives and can refuse one item to test that clipping
 * stops. The polyline callback gets its log as an argument, while the polygon callback shares two
 * globals, so a test must clear the ring and set the refusal index before each polygon. Misuse is
 * expected to throw a CUserException.
 */
#include <vector>

#include <catch2/catch.hpp>

#include "core/geom/GeomClip.h"
#include "core/geom/GeomRect.h"
#include "afx.h"
#include "core/services/error.h"
#include "tests/support/Reports.h"

namespace {

// Arguments are left, top, right, bottom. The tests pass top 10 and bottom 0, so the larger y is
// the top.
GRECT MapRect(double l, double t, double r, double b)
{
    GRECT rect;
    rect.SetRect(l, t, r, b);
    return rect;
}

typedef std::vector<GPOINT> Points;

struct RunLog {
    std::vector<Points> runs;
    // Run indices start at 0, so -1 refuses nothing.
    int refuseAt = -1; // index of the run to refuse
};

// The run is recorded before it is judged, so a refused run is still in the log: refusing index 1
// leaves two runs.
BOOL CollectRun(tagGPOINT* run, int count, void* arg)
{
    RunLog* log = (RunLog*)arg;
    log->runs.push_back(Points(run, run + count));
    return (int)log->runs.size() - 1 != log->refuseAt;
}

// The polygon callback takes no argument: it writes here.
Points g_ring;
// Index of the point to refuse, with -1 for none. It keeps its value between tests, so a test that
// sets it must put it back.
int g_refuseAtPoint = -1;

BOOL CollectPoint(const tagGPOINT* p)
{
    g_ring.push_back(*p);
    return (int)g_ring.size() - 1 != g_refuseAtPoint;
}

void CheckPoints(const Points& actual, const Points& expected)
{
    // Must be a REQUIRE: the loop indexes both lists by the size of the first.
    REQUIRE(actual.size() == expected.size());
    for (size_t i = 0; i < actual.size(); i++) {
        // The absolute margin is needed for expected zeros, where Approx's relative tolerance
        // shrinks to nothing.
        CHECK(actual[i].x == Approx(expected[i].x).margin(1e-12));
        CHECK(actual[i].y == Approx(expected[i].y).margin(1e-12));
    }
}

} // namespace

TEST_CASE("clipping segments to a rectangle")
{
    const GRECT clip = MapRect(0, 10, 10, 0);
    // The case that misses a corner runs along x + y = -1: at x = 0 it is at y = -1, already below
    // the rectangle, although its end points lie beyond different sides.
    struct Case {
        const char* name;
        GPOINT a, b;
        bool visible;
        GPOINT ca, cb;
    } cases[] = {
        {"through two sides", GPOINT(-5, 5), GPOINT(15, 5), true, GPOINT(0, 5), GPOINT(10, 5)},
        {"wholly outside, across a corner's extent", GPOINT(-5, -5), GPOINT(-1, 20), false, {}, {}},
        {"wholly inside", GPOINT(2, 2), GPOINT(3, 3), true, GPOINT(2, 2), GPOINT(3, 3)},
        {"b outside", GPOINT(5, 5), GPOINT(5, 20), true, GPOINT(5, 5), GPOINT(5, 10)},
        {"a below", GPOINT(5, -10), GPOINT(5, 5), true, GPOINT(5, 0), GPOINT(5, 5)},
        {"diagonal through corners", GPOINT(-5, -5), GPOINT(15, 15), true, GPOINT(0, 0),
         GPOINT(10, 10)},
        {"missing a corner", GPOINT(-5, 4), GPOINT(4, -5), false, {}, {}},
        {"along an edge", GPOINT(-5, 10), GPOINT(5, 10), true, GPOINT(0, 10), GPOINT(5, 10)},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        // The clipper moves the end points in place, so it works on copies of the constant case.
        GPOINT a = c.a, b = c.b;
        REQUIRE(bool(ClipSegmentToRect(&a, &b, &clip)) == c.visible);
        if (c.visible) {
            CheckPoints({a, b}, {c.ca, c.cb});
        }
    }
}

TEST_CASE("clipping polylines into visible runs")
{
    const GRECT clip = MapRect(0, 10, 10, 0);
    // In the first case the line leaves at (5, 10) on its way to (5, 15) and comes back through
    // the same point. That still ends one run and starts another.
    struct Case {
        const char* name;
        Points line;
        std::vector<Points> runs;
    } cases[] = {
        {"leaving and re-entering",
         {GPOINT(-5, 5), GPOINT(5, 5), GPOINT(5, 15), GPOINT(5, 8), GPOINT(20, 8)},
         {{GPOINT(0, 5), GPOINT(5, 5), GPOINT(5, 10)}, {GPOINT(5, 10), GPOINT(5, 8), GPOINT(10, 8)}}},
        {"wholly outside", {GPOINT(-5, -5), GPOINT(-5, 20), GPOINT(20, 20)}, {}},
        {"wholly inside", {GPOINT(1, 1), GPOINT(2, 2), GPOINT(3, 1)},
         {{GPOINT(1, 1), GPOINT(2, 2), GPOINT(3, 1)}}},
        {"one point", {GPOINT(1, 1)}, {}},
        {"outside between two visible stretches",
         {GPOINT(1, 1), GPOINT(1, 20), GPOINT(3, 20), GPOINT(3, 1)},
         {{GPOINT(1, 1), GPOINT(1, 10)}, {GPOINT(3, 10), GPOINT(3, 1)}}},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        RunLog log;
        // Success does not mean that something was visible: the outside line and the single point
        // also return true, with no runs.
        CHECK(ClipPolyline(c.line.data(), (int)c.line.size(), &clip, &log, CollectRun));
        REQUIRE(log.runs.size() == c.runs.size());
        for (size_t i = 0; i < c.runs.size(); i++)
            CheckPoints(log.runs[i], c.runs[i]);
    }
}

TEST_CASE("a refused run stops the polyline clipping")
{
    const GRECT clip = MapRect(0, 10, 10, 0);
    const Points line = {GPOINT(-5, 5), GPOINT(5, 5), GPOINT(5, 15), GPOINT(5, 8), GPOINT(20, 8)};
    // Index 1 is the last run of this line, so a refusal there must also reach the return value.
    for (int refuse : {0, 1}) {
        RunLog log;
        log.refuseAt = refuse;
        CHECK_FALSE(ClipPolyline(line.data(), (int)line.size(), &clip, &log, CollectRun));
        CHECK(log.runs.size() == size_t(refuse + 1));
    }
}

TEST_CASE("clipping polygons through the edge pipeline")
{
    const GRECT clip = MapRect(0, 10, 10, 0);
    ClipStage* clipper = CreateRectClipper(&clip);
    REQUIRE(clipper);
    // Output rings repeat their first point at the end, whether or not the input did, and may
    // start at another corner: the square over the corner starts at (5, 0).
    struct Case {
        const char* name;
        Points ring;
        Points expected;
    } cases[] = {
        {"square over a corner",
         {GPOINT(-5, -5), GPOINT(5, -5), GPOINT(5, 5), GPOINT(-5, 5), GPOINT(-5, -5)},
         {GPOINT(5, 0), GPOINT(5, 5), GPOINT(0, 5), GPOINT(0, 0), GPOINT(5, 0)}},
        {"same square without its closing point",
         {GPOINT(-5, -5), GPOINT(5, -5), GPOINT(5, 5), GPOINT(-5, 5)},
         {GPOINT(5, 0), GPOINT(5, 5), GPOINT(0, 5), GPOINT(0, 0), GPOINT(5, 0)}},
        {"wholly outside", {GPOINT(20, 20), GPOINT(30, 20), GPOINT(30, 30), GPOINT(20, 20)}, {}},
        {"wholly inside", {GPOINT(1, 1), GPOINT(9, 1), GPOINT(5, 9), GPOINT(1, 1)},
         {GPOINT(1, 1), GPOINT(9, 1), GPOINT(5, 9), GPOINT(1, 1)}},
        {"covering the rectangle",
         {GPOINT(-1, -1), GPOINT(11, -1), GPOINT(11, 11), GPOINT(-1, 11), GPOINT(-1, -1)},
         {GPOINT(10, 10), GPOINT(0, 10), GPOINT(0, 0), GPOINT(10, 0), GPOINT(10, 10)}},
    };
    // The clipper is reused ring after ring.
    for (const Case& c : cases) {
        INFO(c.name);
        g_ring.clear();
        g_refuseAtPoint = -1;
        CHECK(ClipPolygon(clipper, c.ring.data(), (int)c.ring.size(), CollectPoint));
        CheckPoints(g_ring, c.expected);
    }
    DestroyClipper(clipper);
}

TEST_CASE("a refused point stops the polygon clipping")
{
    const GRECT clip = MapRect(0, 10, 10, 0);
    const Points ring = {GPOINT(-5, -5), GPOINT(5, -5), GPOINT(5, 5), GPOINT(-5, 5), GPOINT(-5, -5)};
    // The full output has five points, so index 4 refuses the closing point, which is delivered
    // last.
    for (int refuse : {0, 1, 4}) {
        // Each round gets a new clipper, since the previous one was stopped in the middle of a
        // ring.
        ClipStage* clipper = CreateRectClipper(&clip);
        REQUIRE(clipper);
        g_ring.clear();
        g_refuseAtPoint = refuse;
        CHECK_FALSE(ClipPolygon(clipper, ring.data(), (int)ring.size(), CollectPoint));
        CHECK(g_ring.size() == size_t(refuse + 1));
        DestroyClipper(clipper);
    }
    g_refuseAtPoint = -1;
}

TEST_CASE("oblique edge stages")
{
    // Inside is the left of the directed edge (0,0) -> (10,10): above the diagonal.
    EdgeClipStage stage(GPOINT(0, 0), GPOINT(10, 10));
    CHECK(stage.IsInside(GPOINT(0, 5)));
    // A point on the edge itself counts as inside.
    CHECK(stage.IsInside(GPOINT(3, 3)));
    CHECK_FALSE(stage.IsInside(GPOINT(5, 0)));
    GPOINT x;
    // The segment follows x + y = 4 and meets y = x at (2, 2).
    stage.Intersect(GPOINT(0, 4), GPOINT(4, 0), &x);
    CheckPoints({x}, {GPOINT(2, 2)});

    g_ring.clear();
    g_refuseAtPoint = -1;
    // Only (4, 0) is outside. The side leading to it is cut at (2, 2) and the side leaving it at
    // (4, 4), so two points replace one. A single stage works as a clipper of its own and, being a
    // local, is not passed to DestroyClipper.
    const Points triangle = {GPOINT(0, 4), GPOINT(4, 0), GPOINT(4, 8), GPOINT(0, 4)};
    CHECK(ClipPolygon(&stage, triangle.data(), (int)triangle.size(), CollectPoint));
    CheckPoints(g_ring, {GPOINT(0, 4), GPOINT(2, 2), GPOINT(4, 4), GPOINT(4, 8), GPOINT(0, 4)});
}

TEST_CASE("clipper misuse is an internal error")
{
    SilentReports silent;
    // True only for a CUserException, which the catcher has to delete. Any other exception passes
    // through and fails the test.
    auto throwsUserException = [](auto&& f) {
        try {
            f();
        } catch (CUserException* e) {
            e->Delete();
            return true;
        }
        return false;
    };
    const GPOINT p(1, 1);
    CHECK(throwsUserException([&] { ClipPolygon(NULL, &p, 1, CollectPoint); }));
    CHECK(throwsUserException([&] { DestroyClipper(NULL); }));
    // Two equal points give the edge no direction, so it has no inside.
    CHECK(throwsUserException([&] { EdgeClipStage stage(p, p); }));
    CHECK(throwsUserException([&] {
        EdgeClipStage stage(GPOINT(0, 0), GPOINT(10, 0));
        GPOINT x;
        // The segment at y = 5 is parallel to the edge along y = 0, so there is no crossing to
        // return.
        stage.Intersect(GPOINT(0, 5), GPOINT(3, 5), &x);
    }));
    // Left and right are both 0, so the top and bottom sides shrink to single points.
    const GRECT flat = MapRect(0, 10, 0, 0);
    CHECK(throwsUserException([&] { CreateRectClipper(&flat); }));
}
