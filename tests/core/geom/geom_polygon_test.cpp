/*
 * Checks the polygon routines: point location, signed area, ring reversal, rectangle hits,
 * self-intersection and contact between poly-polygons. Rings are flat point arrays that normally
 * repeat their first point at the end, and poly-polygons lay several rings one after another with
 * a separate array of ring lengths. Point location returns 1 inside, 0 on the boundary and -1
 * outside. Where several functions answer the same question, such as the double, integer and
 * indexed versions, the tests run them on the same data and demand equal answers.
 */
#include <vector>

#include <catch2/catch.hpp>

#include "core/geom/GeomPolygon.h"
#include "core/geom/GeomRect.h"

namespace {

typedef std::vector<GPOINT> Points;

// The closing point is stored explicitly. In this order the signed area is positive.
const Points kSquare = {GPOINT(0, 0), GPOINT(10, 0), GPOINT(10, 10), GPOINT(0, 10), GPOINT(0, 0)};

// The casts drop fractions, so callers pass whole coordinates only; otherwise the integer ring
// would differ from the double one.
std::vector<POINT> ToInt(const Points& pts)
{
    std::vector<POINT> out;
    for (const GPOINT& p : pts)
        out.push_back(POINT{(LONG)p.x, (LONG)p.y});
    return out;
}

Points Concat(const Points& a, const Points& b)
{
    Points out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

} // namespace

TEST_CASE("point in ring, in doubles and in integers")
{
    // The side from (10, 10) back to (0, 10) is absent, and point location does not supply it. A
    // ray from (5, 5) toward larger y then meets no edge, which makes the point outside.
    const Points unclosed = {GPOINT(0, 10), GPOINT(0, 0), GPOINT(10, 0), GPOINT(10, 10)};
    // The slanted side is x + y = 20: (10, 10) lies on it, (12, 12) sums to 24 and is outside, and
    // (9, 10) sums to 19 and is inside.
    const Points triangle = {GPOINT(0, 0), GPOINT(20, 0), GPOINT(0, 20), GPOINT(0, 0)};
    struct Case {
        const char* name;
        const Points* ring;
        GPOINT p;
        int result;
    } cases[] = {
        {"inside", &kSquare, GPOINT(5, 5), 1},
        {"outside to the right", &kSquare, GPOINT(15, 5), -1},
        {"on a vertical edge", &kSquare, GPOINT(10, 5), 0},
        {"on a vertex", &kSquare, GPOINT(0, 0), 0},
        {"on a horizontal edge", &kSquare, GPOINT(5, 10), 0},
        {"below, ray through the ring", &kSquare, GPOINT(5, -5), -1},
        {"above", &kSquare, GPOINT(5, 15), -1},
        {"ray through a vertex", &kSquare, GPOINT(10, -5), -1},
        {"left, in line with an edge", &kSquare, GPOINT(-5, 0), -1},
        {"the closing edge is missing", &unclosed, GPOINT(5, 5), -1},
        {"inside a triangle", &triangle, GPOINT(5, 5), 1},
        {"on a slanted edge", &triangle, GPOINT(10, 10), 0},
        {"outside a slanted edge", &triangle, GPOINT(12, 12), -1},
        {"inside near a slanted edge", &triangle, GPOINT(9, 10), 1},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        const int n = (int)c.ring->size();
        CHECK(PointInPolygon(&c.p, c.ring->data(), n) == c.result);
        // The four functions must agree on each case, so a change to the rule in one of them has
        // to be made in the others.
        CHECK(PointInPolygonCopy(&c.p, c.ring->data(), n) == c.result);
        const std::vector<POINT> ring = ToInt(*c.ring);
        const POINT ip = {(LONG)c.p.x, (LONG)c.p.y};
        CHECK(IntPointInPolygon(&ip, ring.data(), n) == c.result);
        CHECK(IntPointInPolygonIntProducts(&ip, ring.data(), n) == c.result);
    }

    // Products that do not fit 32 bits.
    const std::vector<POINT> big = {{-100000, -100000}, {100000, -90000}, {0, 100000}, {-100000, -100000}};
    // The outside point lies within the ring's bounding box, so only the edge products can reject
    // it. On the right-hand edge one of them is 90000 * 100000 = 9e9, well above the 32-bit limit
    // of about 2.1e9.
    const POINT inside = {0, 0}, outside = {99999, 0};
    CHECK(IntPointInPolygonIntProducts(&inside, big.data(), 4) == 1);
    CHECK(IntPointInPolygonIntProducts(&outside, big.data(), 4) == -1);
    CHECK(IntPointInPolygon(&outside, big.data(), 4) == -1);
}

TEST_CASE("a ring's index answers every point as the walk over all its edges does")
{
    // A comb of 61 points with vertical and horizontal edges and a spike, a sliver of one x, and
    // too short a ring.
    Points comb = {GPOINT(0, 0)};
    // Each tooth adds six points. It rises from y = 0 to 20 + k, comes back down and dips to y =
    // -3, so vertical lines cross a varying number of edges.
    for (int k = 0; k < 10; ++k) {
        comb.push_back(GPOINT(4.0 * k + 2, 0));
        comb.push_back(GPOINT(4.0 * k + 2, 20 + k));
        comb.push_back(GPOINT(4.0 * k + 4, 20 + k));
        comb.push_back(GPOINT(4.0 * k + 4, 0));
        comb.push_back(GPOINT(4.0 * k + 4.5, -3));
        comb.push_back(GPOINT(4.0 * k + 4.5, 0));
    }
    comb.push_back(GPOINT(44, 40));
    comb.push_back(GPOINT(0, 40));
    comb.push_back(GPOINT(0, 0));
    // Its edges overlap on the line x = 5, so the ring has no width and no interior.
    const Points sliver = {GPOINT(5, 0), GPOINT(5, 10), GPOINT(5, 3), GPOINT(5, 0)};
    const Points stub = {GPOINT(1, 1)};
    for (const Points* ring : std::vector<const Points*>{&comb, &sliver, &stub}) {
        const CRingIndex index(ring->data(), (int)ring->size());
        // The questions are the ring's own vertices, its edge midpoints and a grid. The first two
        // put points on the boundary, where an index and a walk are most likely to differ.
        Points asked = *ring;
        for (size_t i = 0; i + 1 < ring->size(); ++i)
            asked.push_back(GPOINT(((*ring)[i].x + (*ring)[i + 1].x) / 2, ((*ring)[i].y + (*ring)[i + 1].y) / 2));
        // Steps of 0.5 and 0.25 are exact in binary, so grid points fall exactly on vertical edges
        // such as x = 2 and x = 4.5 instead of just beside them.
        for (double y = -5; y <= 45; y += 0.5)
            for (double x = -5; x <= 50; x += 0.25)
                asked.push_back(GPOINT(x, y));
        int differing = 0, inside = 0;
        for (const GPOINT& p : asked) {
            const int walked = PointInPolygon(&p, ring->data(), (int)ring->size());
            // Mismatches are counted and checked once per ring, which avoids an assertion for each
            // of more than 22000 points.
            differing += index.PointIn(p) != walked;
            inside += walked > 0;
        }
        CHECK(differing == 0);
        // Guards against a vacuous match in which both methods call everything outside. The other
        // two rings are exempt because they enclose no area.
        CHECK((ring != &comb || inside > 1000));
    }
}

TEST_CASE("all or any points in a ring")
{
    const Points in = {GPOINT(1, 1), GPOINT(10, 5)};
    const Points mixed = {GPOINT(20, 20), GPOINT(5, 5)};
    const Points out = {GPOINT(20, 20), GPOINT(-1, 5)};
    // A point on the boundary, such as (10, 5), counts as in. With no points at all, "all" is true
    // and "any" is false.
    struct Case {
        const Points* pts;
        int n;
        bool all, any;
    } cases[] = {{&in, 2, true, true}, {&mixed, 2, false, true}, {&out, 2, false, false},
                 {&in, 0, true, false}};
    for (const Case& c : cases) {
        CHECK(bool(AllPointsInPolygon(c.pts->data(), c.n, kSquare.data(), 5)) == c.all);
        // The last argument selects the question: FALSE asks whether all points are in, TRUE
        // whether at least one is.
        CHECK(bool(PointsInPolygonAllOrAny(c.pts->data(), c.n, kSquare.data(), 5, FALSE)) == c.all);
        CHECK(bool(PointsInPolygonAllOrAny(c.pts->data(), c.n, kSquare.data(), 5, TRUE)) == c.any);
    }
}

TEST_CASE("signed areas")
{
    const Points reversed(kSquare.rbegin(), kSquare.rend());
    const Points unclosed(kSquare.begin(), kSquare.end() - 1);
    // Products of these coordinates are near 1e18, where doubles are 128 apart, so summing them
    // directly would lose the area of 2 * 3 / 2 = 3. The exact comparison needs differences taken
    // from a nearby point.
    const Points distant = {GPOINT(1e9, 1e9), GPOINT(1e9 + 2, 1e9), GPOINT(1e9 + 2, 1e9 + 3),
                        GPOINT(1e9, 1e9)};
    // Reversing the order flips the sign. Here a missing closing edge is implied, so the unclosed
    // square still gives 100, unlike in point location. Fewer than three points have area 0.
    struct Case {
        const Points* pts;
        int n;
        double area;
    } cases[] = {{&kSquare, 5, 100}, {&reversed, 5, -100}, {&unclosed, 4, 100},
                 {&kSquare, 2, 0},   {&kSquare, 0, 0},     {&distant, 4, 3}};
    for (const Case& c : cases)
        CHECK(GetPolygonSignedArea(c.pts->data(), c.n) == c.area);
}

TEST_CASE("reversing a closed integer ring")
{
    std::vector<POINT> ring = ToInt(kSquare);
    // The first and last points are equal, so the reversed ring stays closed and still starts at
    // (0, 0).
    ReverseClosedIntRing(ring.data(), (int)ring.size());
    const std::vector<POINT> expected = ToInt(
        {GPOINT(0, 0), GPOINT(0, 10), GPOINT(10, 10), GPOINT(10, 0), GPOINT(0, 0)});
    for (size_t i = 0; i < ring.size(); i++) {
        CHECK(ring[i].x == expected[i].x);
        CHECK(ring[i].y == expected[i].y);
    }
    std::vector<POINT> two = {{1, 2}, {1, 2}};
    // The shortest closed ring has nothing between its ends to swap and must come back unchanged.
    ReverseClosedIntRing(two.data(), 2);
    CHECK((two[0].x == 1 && two[1].y == 2));
}

TEST_CASE("rectangles against integer rings")
{
    const std::vector<POINT> square = ToInt(kSquare);
    const std::vector<POINT> big = ToInt({GPOINT(0, 0), GPOINT(1000, 0), GPOINT(1000, 1000),
                                          GPOINT(0, 1000), GPOINT(0, 0)});
    const std::vector<POINT> diamond = ToInt({GPOINT(50, 0), GPOINT(100, 50), GPOINT(50, 100),
                                              GPOINT(0, 50), GPOINT(50, 0)});
    // Containment either way has no crossing edges and must be found separately. The diamond is |x
    // - 50| + |y - 50| <= 50: corner (10, 10) gives 80, so that rectangle misses although the
    // bounding boxes overlap, while (30, 40) gives 30 and is inside. A rectangle may shrink to a
    // point, and touching the boundary counts as a hit.
    struct Case {
        const char* name;
        const std::vector<POINT>* ring;
        RECT r;
        bool result;
    } cases[] = {
        {"small rectangle inside a large ring", &big, {400, 400, 410, 410}, true},
        {"ring inside the rectangle", &square, {-5, -5, 20, 20}, true},
        {"an edge crossing a side", &square, {5, 5, 20, 20}, true},
        {"apart", &square, {20, 20, 30, 30}, false},
        {"in the diamond's corner box, outside it", &diamond, {0, 0, 10, 10}, false},
        {"a diamond edge through the rectangle", &diamond, {20, 20, 30, 40}, true},
        {"a point inside", &square, {5, 5, 5, 5}, true},
        {"a point on the boundary", &square, {10, 5, 10, 5}, true},
        {"a point outside", &square, {11, 5, 11, 5}, false},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        CHECK(bool(RectIntersectsIntPolygon(&c.r, c.ring->data(), (int)c.ring->size())) == c.result);
    }
}

TEST_CASE("self-intersection of rings and poly-polygons")
{
    // Its two diagonals cross at (5, 5), which is not a vertex, so the crossing has to be found
    // between the edges.
    const Points eight = {GPOINT(0, 0), GPOINT(10, 10), GPOINT(10, 0), GPOINT(0, 10), GPOINT(0, 0)};
    // The ring passes through (5, 5) twice, but one pass stays on one side of the other. Contact
    // at a vertex alone is not a self-intersection.
    const Points touchingLobes = {GPOINT(5, 5), GPOINT(10, 0), GPOINT(10, 10), GPOINT(5, 5),
                                  GPOINT(0, 10), GPOINT(0, 0), GPOINT(5, 5)};
    // One pass runs from (10, 10) to (0, 0), the other from (1, 10) to (10, 1). The ends of the
    // second lie on opposite sides of the first, so the passes cross at the shared vertex.
    const Points crossingChains = {GPOINT(5, 5), GPOINT(10, 1), GPOINT(10, 10), GPOINT(5, 5),
                                   GPOINT(0, 0), GPOINT(1, 10), GPOINT(5, 5)};
    const Points straightChains = {GPOINT(5, 5), GPOINT(10, 0), GPOINT(10, 10), GPOINT(5, 5),
                                   GPOINT(0, 0), GPOINT(0, 10), GPOINT(5, 5)};
    // Only the vertex (0, 5) reaches the outer side x = 0, and touching is allowed. In holeAcross
    // the same vertex lies at x = -2, so two of its edges cut through that side.
    const Points holeOnEdge = {GPOINT(0, 5), GPOINT(5, 3), GPOINT(5, 7), GPOINT(0, 5)};
    const Points holeAcross = {GPOINT(-2, 5), GPOINT(5, 3), GPOINT(5, 7), GPOINT(-2, 5)};
    const Points holeInside = {GPOINT(2, 2), GPOINT(8, 2), GPOINT(5, 8), GPOINT(2, 2)};
    const Points triangleOnVertex = {GPOINT(10, 10), GPOINT(15, 5), GPOINT(15, 15),
                                     GPOINT(10, 10)};
    const Points spike = {GPOINT(0, 0), GPOINT(10, 0), GPOINT(10, 10), GPOINT(5, -5),
                          GPOINT(0, 10), GPOINT(0, 0)};
    struct Case {
        const char* name;
        Points outer, inner;
        bool result;
    } cases[] = {
        {"square", kSquare, {}, false},
        {"figure eight", eight, {}, true},
        {"lobes touching at a vertex", touchingLobes, {}, false},
        {"chains crossing at a vertex", crossingChains, {}, true},
        {"chains running straight through a vertex", straightChains, {}, false},
        {"a vertex poking out through an edge", spike, {}, true},
        {"hole touching the outer edge", kSquare, holeOnEdge, false},
        {"hole crossing the outer edge", kSquare, holeAcross, true},
        {"hole inside", kSquare, holeInside, false},
        {"second ring touching at a corner", kSquare, triangleOnVertex, false},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        const Points all = Concat(c.outer, c.inner);
        if (c.inner.empty()) {
            // A single ring may be passed without a length array, and the answer must equal that
            // of the call with explicit counts below.
            CHECK(bool(PolygonSelfIntersects(all.data(), (int)all.size(), NULL, 1)) == c.result);
        }
        const int counts[2] = {(int)c.outer.size(), (int)c.inner.size()};
        const int rings = c.inner.empty() ? 1 : 2;
        CHECK(bool(PolygonSelfIntersects(all.data(), (int)all.size(), counts, rings)) == c.result);
    }
}

TEST_CASE("shared and crossing edges of two poly-polygons")
{
    const Points neighbour = {GPOINT(10, 0), GPOINT(20, 0), GPOINT(20, 10), GPOINT(10, 10),
                              GPOINT(10, 0)};
    const Points cornerOnly = {GPOINT(10, 10), GPOINT(20, 10), GPOINT(20, 20), GPOINT(10, 20),
                               GPOINT(10, 10)};
    const Points triangle = {GPOINT(5, -3), GPOINT(17, 9), GPOINT(-4, 11), GPOINT(5, -3)};
    const Points apart = {GPOINT(30, 30), GPOINT(40, 30), GPOINT(40, 40), GPOINT(30, 40),
                          GPOINT(30, 30)};
    const Points tiny = {GPOINT(5, 5), GPOINT(6, 6), GPOINT(5, 5)};
    struct Case {
        const char* name;
        const Points* b;
        // The first flag is about edges lying along the same line, the second about contact in
        // general. The triangle cuts the square, but none of its edges is parallel to a side, so
        // only the second is true.
        bool sharedEdges, edgesCross;
    } cases[] = {
        {"sharing a whole side", &neighbour, true, true},
        {"sharing a corner only", &cornerOnly, true, true},
        {"overlapping, nowhere parallel", &triangle, false, true},
        {"apart", &apart, false, false},
        {"three points are too few to cross", &tiny, false, false},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        const int nb = (int)c.b->size();
        CHECK(bool(PolyPolygonEdgesIntersect(kSquare.data(), 5, NULL, 1, c.b->data(), nb, NULL, 1)) ==
              c.sharedEdges);
        CHECK(bool(PolyPolygonEdgesCross(kSquare.data(), 5, NULL, 1, c.b->data(), nb, NULL, 1)) ==
              c.edgesCross);
    }

    // Rings after the first are walked too.
    const Points twoRings = Concat(apart, neighbour);
    const int counts[2] = {5, 5};
    CHECK(PolyPolygonEdgesIntersect(kSquare.data(), 5, NULL, 1, twoRings.data(), 10, counts, 2));
    CHECK(PolyPolygonEdgesCross(twoRings.data(), 10, counts, 2, kSquare.data(), 5, NULL, 1));
    // With a ring count of 1 only the distant ring is walked, even though all 10 points are
    // passed. The ring count and lengths decide how far the walk goes.
    CHECK_FALSE(PolyPolygonEdgesCross(twoRings.data(), 10, counts, 1, kSquare.data(), 5, NULL, 1));
}

TEST_CASE("strictly same side of a line")
{
    const GPOINT a(0, 0), b(10, 0);
    // The line runs on beyond a and b, so x = -4 and x = 20 are valid. A point on the line has no
    // side, so the answer is false even when both points lie on it.
    struct Case {
        GPOINT p, q;
        bool same;
    } cases[] = {
        {GPOINT(3, 5), GPOINT(-4, 1), true},
        {GPOINT(3, -5), GPOINT(20, -1), true},
        {GPOINT(3, 5), GPOINT(3, -5), false},
        {GPOINT(3, 0), GPOINT(3, 5), false},
        {GPOINT(3, 0), GPOINT(-3, 0), false},
    };
    for (const Case& c : cases)
        CHECK(bool(PointsStrictlySameSide(a, b, c.p, c.q)) == c.same);
}
