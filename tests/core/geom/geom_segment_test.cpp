/*
 * Checks the geometry of lines and segments: intersection, classification of points, distance,
 * nearest element, length, angle and offset. The tests are largely tables run through one loop,
 * with the case name attached to the failure message where there is one. Output points are preset
 * to a marker where a call that finds nothing should leave them alone. Double and integer versions
 * are checked side by side, and two of the test cases hold a CoordLimits object while they call
 * integer functions. Distances are compared squared, as the functions return them.
 */
#include <climits>
#include <cmath>

#include <catch2/catch.hpp>

#include "core/services/AppSettings.h"
#include "core/geom/GeomRect.h"
#include "core/geom/GeomSegment.h"
#include "tests/support/CoordLimits.h"

TEST_CASE("line intersections snap to end points")
{
    // The four points define endless lines, not segments. In the second case y = x and x + y = 10
    // meet at (5, 5), outside both segments, and that counts as found. Parallel and collinear
    // lines have no single meeting point.
    struct Case {
        const char* name;
        GPOINT a1, a2, b1, b2;
        bool found;
        GPOINT out;
    } cases[] = {
        {"crossing", GPOINT(0, 0), GPOINT(10, 0), GPOINT(5, -5), GPOINT(5, 5), true, GPOINT(5, 0)},
        {"lines beyond the segments", GPOINT(0, 0), GPOINT(1, 1), GPOINT(10, 0), GPOINT(9, 1), true,
         GPOINT(5, 5)},
        // The lines meet at about (4.9999999, 0.0000004), next to the end point b1.
        {"near an end point", GPOINT(-10, 0.0000004), GPOINT(20, 0.0000004), GPOINT(5, 0),
         GPOINT(4.9999998, 0.0000008), true, GPOINT(5, 0)},
        {"parallel", GPOINT(0, 0), GPOINT(10, 0), GPOINT(0, 1), GPOINT(10, 1), false, GPOINT(-1, -1)},
        {"collinear", GPOINT(0, 0), GPOINT(10, 0), GPOINT(5, 0), GPOINT(15, 0), false, GPOINT(-1, -1)},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        // The marker (-1, -1) must survive when nothing is found, which the last two cases expect.
        GPOINT out(-1, -1);
        CHECK(bool(LineIntersection(c.a1, c.a2, c.b1, c.b2, &out)) == c.found);
        CHECK(out == c.out);
    }

    // The snapped result is exact, each coordinate taken from the end point it is near.
    GPOINT out;
    // Here x comes from the ends of the second line and y from those of the first, so the snapped
    // point need not equal any one end point. The checks use == because a computed value that is
    // merely close would not do.
    REQUIRE(LineIntersection(GPOINT(0, 0.0000004), GPOINT(10, 0.0000004), GPOINT(4.9999999, -5),
                             GPOINT(4.9999999, 5), &out));
    CHECK(out.x == 4.9999999);
    CHECK(out.y == 0.0000004);
    // The lines meet at (5, 0.0000004), which is near both a2 and b2. The end point of the first
    // line wins for both coordinates, so the order of the arguments matters.
    REQUIRE(LineIntersection(GPOINT(-10, 0.0000004), GPOINT(4.9999999, 0.0000004), GPOINT(5, -5),
                             GPOINT(5, 0), &out));
    CHECK(out == GPOINT(4.9999999, 0.0000004));
    // Again an end of each line is near the meeting point, now a2 and b1, and a2 is taken although
    // the second line runs exactly along x = 5.
    REQUIRE(LineIntersection(GPOINT(7, 3), GPOINT(4.9999999, 0.0000004), GPOINT(5, 0), GPOINT(5, -9),
                             &out));
    CHECK(out == GPOINT(4.9999999, 0.0000004));
}

TEST_CASE("classification of points against a segment")
{
    const GPOINT a(0, 0), b(10, 0);
    // Result 0 means off the line, 1 beyond a, 2 on the segment with its ends, and 3 beyond b. For
    // this horizontal segment a point less than one unit away still counts as on the line: 0.99
    // passes and 1 does not. The extent test looks at the position along the segment alone, so (5,
    // 1) is within it though off the line.
    struct Case {
        GPOINT p;
        int result;
        bool withinExtent;
    } cases[] = {
        {GPOINT(5, 0.5), 2, true},  {GPOINT(5, 1), 0, true},    {GPOINT(-3, 0), 1, false},
        {GPOINT(12, 0), 3, false},  {GPOINT(10, 0), 2, true},   {GPOINT(0, 0), 2, true},
        {GPOINT(5, -0.99), 2, true}, {GPOINT(-0.5, 0.2), 1, false},
    };
    for (const Case& c : cases) {
        CHECK(ClassifyPointOnSegment(a, b, c.p) == c.result);
        CHECK(bool(IsWithinSegmentExtent(a, b, c.p)) == c.withinExtent);
    }
    // Reversed and diagonal segments.
    CHECK(ClassifyPointOnSegment(b, a, GPOINT(-3, 0)) == SEG_BEYOND_B);
    // Exchanging the ends exchanges the two outer results: (12, 0) lies past (10, 0), which is now
    // the first end.
    CHECK(ClassifyPointOnSegment(b, a, GPOINT(12, 0)) == SEG_BEYOND_A);
    CHECK(ClassifyPointOnSegment(GPOINT(0, 0), GPOINT(10, 10), GPOINT(5, 5)) == SEG_ON_SEGMENT);
    CHECK(ClassifyPointOnSegment(GPOINT(0, 0), GPOINT(10, 10), GPOINT(11, 11)) == SEG_BEYOND_B);
    // A zero-length segment has no line.
    CHECK(ClassifyPointOnSegment(a, a, a) == SEG_OFF_LINE);
}

TEST_CASE("segment intersections, touching and collinear")
{
    // SegmentsIntersect refuses collinear segments. The inclusive version also accepts them when
    // b2 lies on the first segment, and then returns b2. That range is open at a1 and closed at
    // a2: b2 = a1 = (0, 0) fails, b2 = a2 = (10, 0) passes. The ends are therefore not
    // interchangeable, and overlapping segments whose b2 lies beyond a2 are not reported.
    struct Case {
        const char* name;
        GPOINT a1, a2, b1, b2;
        bool intersects, inclusive;
        GPOINT out;
    } cases[] = {
        {"crossing", GPOINT(0, 0), GPOINT(10, 0), GPOINT(5, -5), GPOINT(5, 5), true, true, GPOINT(5, 0)},
        {"touching at an end", GPOINT(0, 0), GPOINT(10, 0), GPOINT(10, 0), GPOINT(10, 10), true, true,
         GPOINT(10, 0)},
        {"lines meet outside", GPOINT(0, 0), GPOINT(10, 0), GPOINT(12, -5), GPOINT(12, 5), false, false,
         GPOINT(12, 0)},
        {"collinear, b2 beyond", GPOINT(0, 0), GPOINT(10, 0), GPOINT(5, 0), GPOINT(15, 0), false, false,
         GPOINT(-1, -1)},
        {"collinear, b2 inside", GPOINT(0, 0), GPOINT(10, 0), GPOINT(15, 0), GPOINT(5, 0), false, true,
         GPOINT(5, 0)},
        {"collinear, b2 at a2", GPOINT(0, 0), GPOINT(10, 0), GPOINT(20, 0), GPOINT(10, 0), false, true,
         GPOINT(10, 0)},
        {"collinear, touching only at a1 = b2", GPOINT(0, 0), GPOINT(10, 0), GPOINT(-5, 0),
         GPOINT(0, 0), false, false, GPOINT(-1, -1)},
        {"parallel apart", GPOINT(0, 0), GPOINT(10, 0), GPOINT(0, 5), GPOINT(10, 5), false, false,
         GPOINT(-1, -1)},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        // When the lines meet outside the segments, the inclusive call returns false but has still
        // written (12, 0). The point therefore means an intersection only together with a true
        // result.
        GPOINT out(-1, -1), outInclusive(-1, -1);
        CHECK(bool(SegmentsIntersect(c.a1, c.a2, c.b1, c.b2, &out)) == c.intersects);
        CHECK(bool(SegmentIntersectionInclusive(c.a1, c.a2, c.b1, c.b2, &outInclusive)) ==
              c.inclusive);
        CHECK(outInclusive == c.out);
    }
}

TEST_CASE("parallel overlap and half-open crossing")
{
    // The overlap test wants parallel segments whose ranges along the line share a stretch, and
    // ignores the distance between them: ranges 0 to 10 and 5 to 15 overlap even at y = 3. The
    // half-open test counts an end on the line as belonging to the lower side. So (5, 0) to (5, 5)
    // changes sides and crosses, while (5, 0) to (5, -5) does not.
    struct Case {
        const char* name;
        GPOINT a1, a2, b1, b2;
        bool overlapParallel, crossHalfOpen;
    } cases[] = {
        {"proper crossing", GPOINT(0, 0), GPOINT(10, 0), GPOINT(5, -5), GPOINT(5, 5), false, true},
        {"collinear overlap", GPOINT(0, 0), GPOINT(10, 0), GPOINT(5, 0), GPOINT(15, 0), true, false},
        {"parallel, not collinear", GPOINT(0, 0), GPOINT(10, 0), GPOINT(5, 3), GPOINT(15, 3), true,
         false},
        {"parallel, apart along the line", GPOINT(0, 0), GPOINT(10, 0), GPOINT(11, 0), GPOINT(15, 0),
         false, false},
        {"end on the line, other end above", GPOINT(0, 0), GPOINT(10, 0), GPOINT(5, 0), GPOINT(5, 5),
         false, true},
        {"end on the line, other end below", GPOINT(0, 0), GPOINT(10, 0), GPOINT(5, 0), GPOINT(5, -5),
         false, false},
        {"touching end to end, b upward", GPOINT(0, 0), GPOINT(10, 0), GPOINT(10, 0), GPOINT(10, 10),
         false, true},
        {"touching end to end, b downward", GPOINT(0, 0), GPOINT(10, 0), GPOINT(10, 0),
         GPOINT(10, -10), false, false},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        CHECK(bool(SegmentsOverlapParallel(c.a1, c.a2, c.b1, c.b2)) == c.overlapParallel);
        CHECK(bool(SegmentsCrossHalfOpen(c.a1, c.a2, c.b1, c.b2)) == c.crossHalfOpen);
    }
}

TEST_CASE("segments crossing the border of a rectangle")
{
    GRECT r;
    r.SetRect(0, 0, 10, 10);
    // It is the border that must be met, so a segment wholly inside gives false. The last case
    // runs along x + y = -1: its bounding box overlaps the rectangle, yet it misses the corner (0,
    // 0), so comparing boxes would not be enough.
    struct Case {
        const char* name;
        GPOINT a, b;
        bool crosses;
    } cases[] = {
        {"through two sides", GPOINT(-5, 5), GPOINT(15, 5), true},
        {"out through the top", GPOINT(5, 5), GPOINT(5, -5), true},
        {"out through the bottom", GPOINT(5, 5), GPOINT(5, 15), true},
        {"wholly inside", GPOINT(2, 2), GPOINT(8, 8), false},
        {"wholly left", GPOINT(-5, 0), GPOINT(-1, 10), false},
        {"wholly below", GPOINT(-5, 20), GPOINT(20, 15), false},
        {"passing outside a corner", GPOINT(-5, 4), GPOINT(4, -5), false},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        CHECK(bool(SegmentCrossesRectBorder(&r, c.a, c.b)) == c.crosses);
    }
}

TEST_CASE("distances to points, segments and rectangles")
{
    const POINT p1 = {1, 2}, p2 = {4, 6};
    CHECK(PointDistanceSquared(&p1, &p2) == 25);
    // The difference is 200000 and its square 4e10, beyond a 32-bit int, so the squaring must not
    // be done in int.
    const POINT far1 = {-100000, 0}, far2 = {100000, 0};
    CHECK(PointDistanceSquared(&far1, &far2) == 4e10);
    const GPOINT g1(0.5, 0), g2(0.5, 2);
    CHECK(GPointDistanceSquared(&g1, &g2) == 4);

    // The foot of the perpendicular is held within the segment. For (-3, 4) it would fall before
    // a, so the end (0, 0) is used and 9 + 16 = 25. A segment of zero length gives the distance to
    // its one point.
    struct SegmentCase {
        GPOINT p, a, b;
        double dist2;
        GPOINT closest;
    } segments[] = {
        {GPOINT(5, 3), GPOINT(0, 0), GPOINT(10, 0), 9, GPOINT(5, 0)},
        {GPOINT(-3, 4), GPOINT(0, 0), GPOINT(10, 0), 25, GPOINT(0, 0)},
        {GPOINT(13, -4), GPOINT(0, 0), GPOINT(10, 0), 25, GPOINT(10, 0)},
        {GPOINT(3, 4), GPOINT(0, 0), GPOINT(0, 0), 25, GPOINT(0, 0)},
        {GPOINT(0, 10), GPOINT(0, 0), GPOINT(10, 10), 50, GPOINT(5, 5)},
    };
    for (const SegmentCase& c : segments) {
        CHECK(PointSegmentDistanceSquared(c.p, c.a, c.b) == Approx(c.dist2));
        GPOINT out;
        ClosestPointOnSegment(c.p, c.a, c.b, &out);
        CHECK(out.x == Approx(c.closest.x));
        CHECK(out.y == Approx(c.closest.y));
    }

    CoordLimits limits;
    const POINT ip = {3, 7}, ia = {0, 0}, ib = {10, 0};
    CHECK(IntPointSegmentDistanceSquared(ip, ia, ib) == 49);
    POINT iout;
    ClosestIntPointOnSegment(ip, ia, ib, &iout);
    CHECK((iout.x == 3 && iout.y == 0));
    const POINT ic = {10, 3};
    // The share along the segment is (0·10 + 5·3) / (10² + 3²) = 15/109, about 0.138, which is
    // then multiplied by 10 and by 3.
    ClosestIntPointOnSegment({0, 5}, ia, ic, &iout);
    CHECK((iout.x == 1 && iout.y == 0)); // e·t truncated toward zero: (1.37.., 0.41..)
    ClosestIntPointOnSegment(ip, ia, ia, &iout);
    CHECK((iout.x == 0 && iout.y == 0));

    const RECT r = {0, 0, 10, 10};
    // Each axis adds the square of how far the point lies outside: (13, 14) gives 3² + 4² = 25,
    // and (5, -4) gives 4² from y alone. Inside and on the edge the distance is 0.
    struct RectCase {
        POINT p;
        double dist2;
    } rects[] = {{{15, 5}, 25}, {{13, 14}, 25}, {{5, 5}, 0}, {{10, 10}, 0}, {{-2, -3}, 13}, {{5, -4}, 16}};
    for (const RectCase& c : rects)
        CHECK(PointRectDistanceSquared(&c.p, &r) == c.dist2);
}

TEST_CASE("nearest segments and vertices")
{
    // Four points make three segments, and index i stands for the one from point i to point i + 1.
    const GPOINT line[] = {GPOINT(0, 0), GPOINT(10, 0), GPOINT(10, 10), GPOINT(0, 10)};
    struct Case {
        GPOINT p;
        int index;
        double dist2;
    } cases[] = {
        {GPOINT(5, -1), 0, 1},
        {GPOINT(12, 5), 1, 4},
        {GPOINT(5, 12), 2, 4},
        {GPOINT(12, -1), 0, 5}, // equal to segment 1's distance: the first wins
        {GPOINT(5, 5), 0, 25},  // equally near segments 0, 1 and 2
    };
    for (const Case& c : cases) {
        double d = -1;
        CHECK(FindNearestSegment(line, 4, &c.p, &d) == c.index);
        CHECK(d == Approx(c.dist2));
    }
    double d = -1;
    // One point has no segment, yet the index returned is 0, the same as for a real first segment.
    // The distance of 1e300 is what tells the two apart.
    CHECK(FindNearestSegment(line, 1, &line[0], &d) == 0);
    CHECK(d == 1e300);
    // The distance pointer may be NULL when the index is enough.
    CHECK(FindNearestSegment(line, 4, &line[0], NULL) == 0);

    const POINT iline[] = {{0, 0}, {10, 0}, {10, 10}};
    const POINT ip = {12, 5};
    int id = -1;
    CHECK(FindNearestIntSegment(iline, 3, &ip, &id) == 1);
    CHECK(id == 4);
    // The nearest point is at x = 10, so the squared distance is 99990².
    const POINT distant = {100000, 0};
    FindNearestIntSegment(iline, 3, &distant, &id);
    CHECK(id == INT_MAX); // 9.998e9 does not fit: saturated
    const POINT close = {9, 9};
    CHECK(FindNearestIntVertex(iline, 3, &close) == 2);
    // Both (0, 0) and (10, 0) are 5 away, and the first vertex wins the tie.
    const POINT middle = {5, 0};
    CHECK(FindNearestIntVertex(iline, 3, &middle) == 0);
}

TEST_CASE("polyline lengths and vector lengths")
{
    // The parts are 5 and 6 long. Fewer than two points give length 0.
    const GPOINT pts[] = {GPOINT(0, 0), GPOINT(3, 4), GPOINT(3, 10)};
    CHECK(GetPolylineLength(pts, 3) == 11);
    CHECK(GetPolylineLength(pts, 1) == 0);
    CHECK(GetPolylineLength(pts, 0) == 0);

    CoordLimits limits;
    CHECK(IntVectorLength(3, 4) == 5);
    // The length is rounded to the nearest integer: 1.41 becomes 1, and 2.83 below becomes 3.
    CHECK(IntVectorLength(1, 1) == 1);
    CHECK(IntVectorLength(-2, 2) == 3);
    // The true length is about 141421.
    CHECK(IntVectorLength(100000, 100000) == 120000); // the squares do not overflow; clamped
}

TEST_CASE("vector angles and pseudo-angles")
{
    // Here y grows downwards, so (1, -1) points up to the right and has the angle π/4. The zero
    // vector has no direction and gives 3π/2, the same as straight down.
    struct Case {
        double dx, dy, angle;
    } angles[] = {
        {0, 0, 3 * M_PI / 2}, {1, -1, M_PI / 4}, {1, 1, 7 * M_PI / 4}, {-1, 0, M_PI},
        {0, 5, 3 * M_PI / 2}, {0, -5, M_PI / 2}, {1, 0, 0},           {-1, -1, 3 * M_PI / 4},
    };
    for (const Case& c : angles)
        CHECK(GetVectorAngle(c.dx, c.dy) == Approx(c.angle));

    // Each quadrant spans one unit, so values run from 0 up to but not including 4 and sort like
    // angles. They grow towards positive dy, the opposite turn to GetVectorAngle, so the two must
    // not be mixed.
    struct PseudoCase {
        int dx, dy;
        double value;
    } pseudo[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}, {0, 1, 1}, {-1, 1, 1.5}, {-1, 0, 2},
                  {-1, -1, 2.5}, {0, -1, 3}, {1, -1, 3.5}};
    // This lies below the least value, 0, so the first comparison holds. The table has to stay in
    // order of angle for the check on rising values to mean anything.
    double previous = -1;
    for (const PseudoCase& c : pseudo) {
        const double v = GetPseudoAngle(10, 20, 10 + c.dx, 20 + c.dy);
        CHECK(v == c.value);
        CHECK(v >= previous);
        previous = v;
    }
}

TEST_CASE("perpendicular offset points")
{
    // The offset starts at b and goes along the direction (-dy, dx) of a to b. For (0, 0) to (0,
    // 5) that is (-1, 0), which gives (-1, 5). A negative distance goes to the other side.
    struct Case {
        GPOINT a, b;
        double d;
        GPOINT out;
    } cases[] = {
        {GPOINT(0, 0), GPOINT(10, 0), 2, GPOINT(10, 2)},
        {GPOINT(0, 0), GPOINT(10, 0), -2, GPOINT(10, -2)},
        {GPOINT(0, 0), GPOINT(0, 5), 1, GPOINT(-1, 5)},
    };
    for (const Case& c : cases) {
        GPOINT out;
        CHECK(PerpendicularOffsetPoint(c.a, c.b, c.d, &out));
        CHECK(out.x == Approx(c.out.x));
        CHECK(out.y == Approx(c.out.y));
    }
    // Equal points have no direction, so the call fails and leaves the output as it was.
    GPOINT out(7, 7);
    CHECK_FALSE(PerpendicularOffsetPoint(GPOINT(1, 1), GPOINT(1, 1), 2, &out));
    CHECK(out == GPOINT(7, 7));
}
