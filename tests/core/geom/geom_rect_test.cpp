/*
 * Checks the arithmetic of rectangles, boxes and points in their double and integer forms. Double
 * rectangles come in two orientations: page ones, whose top is the smaller y, and Y-up ones, whose
 * top is the greater, and the functions that depend on this exist in pairs. An empty rectangle is
 * an inverted extreme from which bounds grow, so the checks on emptiness, bounds and union rest on
 * the same starting values. The test cases share no state and can run in any order.
 */
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

#include <catch2/catch.hpp>

#include "core/geom/GeomRect.h"

namespace {

// Stores the four edges just as given, without sorting them, so it can also build Y-up, inverted
// and empty rectangles.
GRECT MakeRect(double l, double t, double r, double b)
{
    GRECT rect;
    rect.SetRect(l, t, r, b);
    return rect;
}

} // namespace

TEST_CASE("empty double rectangles in both orientations")
{
    GRECT page, yup;
    // The least edges start at DBL_MAX and the greatest at -DBL_MAX, so the first finite point
    // replaces them all. The two orientations differ in the y edges, which is why the empty value
    // of one is not empty for the other.
    page.SetEmpty();
    yup.SetEmptyYUp();
    CHECK(page == MakeRect(DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX));
    CHECK(yup == MakeRect(DBL_MAX, -DBL_MAX, -DBL_MAX, DBL_MAX));
    CHECK(page.IsEmpty());
    CHECK_FALSE(page.IsEmptyYUp());
    CHECK(yup.IsEmptyYUp());
    CHECK_FALSE(yup.IsEmpty());
    // Merely inverted is not empty.
    CHECK_FALSE(MakeRect(10, 10, 0, 0).IsEmpty());
}

TEST_CASE("bounds of points start from the empty rectangle")
{
    const GPOINT one[] = {GPOINT(3, 4)};
    const GPOINT three[] = {GPOINT(3, 4), GPOINT(-1, 9), GPOINT(5, -2)};
    // With n = 0 the array is passed but no point counts, and the result must equal the empty
    // rectangle. For the three points x runs from -1 to 5 and y from -2 to 9, so the page form has
    // top -2 and bottom 9 and the Y-up form has them exchanged.
    struct Case {
        const tagGPOINT* pts;
        int n;
        GRECT page, yup;
        bool empty;
    } cases[] = {
        {one, 0, MakeRect(DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX),
         MakeRect(DBL_MAX, -DBL_MAX, -DBL_MAX, DBL_MAX), true},
        {one, 1, MakeRect(3, 4, 3, 4), MakeRect(3, 4, 3, 4), false},
        {three, 3, MakeRect(-1, -2, 5, 9), MakeRect(-1, 9, 5, -2), false},
    };
    for (const Case& c : cases) {
        GRECT page, yup;
        page.SetBounds(c.pts, c.n);
        yup.SetBoundsYUp(c.pts, c.n);
        CHECK(page == c.page);
        CHECK(yup == c.yup);
        CHECK(bool(page.IsEmpty()) == c.empty);
        CHECK(bool(yup.IsEmptyYUp()) == c.empty);
    }
}

TEST_CASE("bounds of points keep the first of equal zeros and pass NaNs over, as Include in order does")
{
    // A zero replaces another only if it compares less or greater, and 0.0 and -0.0 compare equal,
    // so the first one met stays. In the first case x runs 5, 0.0, -0.0, 7 and left stays 0.0,
    // while y runs 5, -0.0, 0.0, 8 and top stays -0.0. Comparisons with NaN are false, so a NaN
    // coordinate is passed over while the other coordinate of its point still counts.
    const double nan = std::nan(""), z = 0.0, m = -0.0;
    struct Case {
        const char* what;
        std::vector<tagGPOINT> pts;
        double left, top, right, bottom;
    } cases[] = {
        {"plus zero before minus zero", {{5, 5}, {z, m}, {m, z}, {7, 8}}, z, m, 7, 8},
        {"minus zero before plus zero", {{5, 5}, {6, 1}, {m, z}, {z, m}, {9, 2}}, m, z, 9, 5},
        {"zeros as the greatest", {{-3, -3}, {m, -1}, {z, z}, {-2, m}, {-5, -4}}, -5, -4, m, z},
        {"NaNs in x and y", {{nan, 1}, {2, nan}, {3, 4}, {nan, nan}, {-1, 0.5}}, -1, 0.5, 3, 4},
        {"only NaNs", {{nan, nan}, {nan, nan}, {nan, nan}}, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        GRECT r;
        r.SetBounds(c.pts.data(), (int)c.pts.size());
        const double got[] = {r.left, r.top, r.right, r.bottom}, want[] = {c.left, c.top, c.right, c.bottom};
        for (int i = 0; i < 4; ++i) {
            CHECK(got[i] == want[i]);
            // The == above cannot tell 0.0 from -0.0, so the sign bit is compared as well.
            CHECK(std::signbit(got[i]) == std::signbit(want[i]));
        }
    }
}

TEST_CASE("union, intersection, inflation and normalisation of double rectangles")
{
    GRECT empty;
    empty.SetEmpty();
    const GRECT real = MakeRect(0, 0, 10, 5);

    // Empty is the neutral element of the union: taking it in changes nothing, and starting from
    // it yields the other rectangle. No separate test for a first rectangle is needed when bounds
    // are gathered in a loop.
    GRECT r = real;
    r.IncludeRect(empty);
    CHECK(r == real);
    r = empty;
    r.IncludeRect(real);
    CHECK(r == real);

    // In Y-up form the union takes the greater top and the smaller bottom: max(10, 20) = 20 and
    // min(0, 5) = 0.
    r = MakeRect(0, 10, 10, 0);
    r.IncludeRectYUp(MakeRect(5, 20, 15, 5));
    CHECK(r == MakeRect(0, 20, 15, 0));

    r = real;
    RECT ir = {-5, 2, 3, 8};
    r.IncludeIntRect(ir);
    CHECK(r == MakeRect(-5, 0, 10, 8));

    // The intersection takes the greater of the left and top edges and the smaller of the right
    // and bottom ones: max(0, 5), max(0, 2), min(10, 20), min(5, 20).
    r = real;
    r.IntersectRect(MakeRect(5, 2, 20, 20));
    CHECK(r == MakeRect(5, 2, 10, 5));
    // Disjoint rectangles give an inverted result, here left 20 and right 10. IsEmpty does not
    // report it, since it looks for the extreme values, so a caller has to compare the edges.
    r = real;
    r.IntersectRect(MakeRect(20, 20, 30, 30));
    CHECK(r == MakeRect(20, 20, 10, 5)); // not tested for emptiness

    r = real;
    r.Inflate(1, 2);
    CHECK(r == MakeRect(-1, -2, 11, 7));
    // Growing a Y-up rectangle raises its top and lowers its bottom: 10 + 2 = 12 and 0 - 2 = -2.
    // Inflate would shrink it in y.
    r = MakeRect(0, 10, 10, 0);
    r.InflateYUp(1, 2);
    CHECK(r == MakeRect(-1, 12, 11, -2));
    r.Offset(1, -2);
    CHECK(r == MakeRect(0, 10, 12, -4));

    // Each axis is sorted by itself. Here top and bottom change places and x stays; in the next
    // case left and right change places and the equal y edges stay. The result is in page
    // orientation, so a Y-up rectangle loses its form.
    r = MakeRect(0, 10, 10, 0);
    r.Normalize();
    CHECK(r == MakeRect(0, 0, 10, 10));
    r = MakeRect(7, 3, 2, 3);
    r.Normalize();
    CHECK(r == MakeRect(2, 3, 7, 3));
    CHECK(MakeRect(0, 10, 4, 0).Width() == 4);
    // Height is bottom minus top with its sign kept, so a Y-up rectangle gives a negative height.
    CHECK(MakeRect(0, 10, 4, 0).Height() == -10);
}

TEST_CASE("double rectangle containment predicates")
{
    // The inclusive tests accept points and edges lying on the border, the strict ones want them
    // inside it. One shared edge is enough to fail the strict test, as with left = 0 in the second
    // rectangle.
    const GRECT page = MakeRect(0, 0, 10, 10);
    struct PointCase {
        GPOINT p;
        bool inclusive, strict;
    } points[] = {
        {GPOINT(5, 5), true, true},
        {GPOINT(10, 5), true, false},
        {GPOINT(0, 0), true, false},
        {GPOINT(10.5, 5), false, false},
        {GPOINT(5, -0.1), false, false},
    };
    for (const PointCase& c : points) {
        CHECK(bool(page.ContainsPoint(c.p)) == c.inclusive);
        CHECK(bool(page.ContainsPointStrict(c.p)) == c.strict);
    }

    struct RectCase {
        GRECT inner;
        bool inclusive, strict;
    } rects[] = {
        {MakeRect(1, 1, 9, 9), true, true},
        {MakeRect(0, 1, 9, 9), true, false},
        {MakeRect(0, 0, 10, 10), true, false},
        {MakeRect(-1, 1, 9, 9), false, false},
    };
    for (const RectCase& c : rects) {
        CHECK(bool(page.ContainsRect(c.inner)) == c.inclusive);
        CHECK(bool(page.ContainsRectStrict(c.inner)) == c.strict);
        // The coordinates of the table are whole numbers, so the casts lose nothing and the
        // integer overloads must agree with the double ones.
        RECT ir = {(LONG)c.inner.left, (LONG)c.inner.top, (LONG)c.inner.right, (LONG)c.inner.bottom};
        CHECK(bool(page.ContainsIntRect(ir)) == c.inclusive);
        CHECK(bool(page.ContainsIntRectStrict(ir)) == c.strict);
    }

    // For Y-up containment the inner top may not exceed the outer top, so 11 against 10 fails.
    const GRECT map = MakeRect(0, 10, 10, 0);
    CHECK(map.ContainsRectYUp(MakeRect(1, 9, 9, 1)));
    CHECK(map.ContainsRectYUp(MakeRect(0, 10, 10, 0)));
    CHECK_FALSE(map.ContainsRectYUp(MakeRect(1, 11, 9, 1)));
}

TEST_CASE("corners of rectangles and boxes")
{
    // Corners go round the rectangle from left-top through right-top and right-bottom to
    // left-bottom. The integer version below must keep the same order.
    tagGPOINT c[4];
    MakeRect(1, 2, 3, 4).GetCorners(c);
    const GPOINT expected[4] = {GPOINT(1, 2), GPOINT(3, 2), GPOINT(3, 4), GPOINT(1, 4)};
    for (int i = 0; i < 4; i++)
        CHECK(c[i] == expected[i]);

    RECT r = {1, 2, 3, 4};
    POINT ic[4];
    GetRectCorners(&r, ic);
    const POINT iexpected[4] = {{1, 2}, {3, 2}, {3, 4}, {1, 4}};
    for (int i = 0; i < 4; i++) {
        CHECK(ic[i].x == iexpected[i].x);
        CHECK(ic[i].y == iexpected[i].y);
    }

    // The constructor takes a least and a greatest value per axis. The corners are the four at
    // zmin and then the same four at zmax, and each group goes along y first, unlike the
    // rectangles, which go along x first.
    const GBOX3 box(0, 1, 0, 2, 0, 3);
    tagGPOINT3 bc[8];
    box.GetCorners(bc);
    const double bexpected[8][3] = {{0, 0, 0}, {0, 2, 0}, {1, 2, 0}, {1, 0, 0},
                                    {0, 0, 3}, {0, 2, 3}, {1, 2, 3}, {1, 0, 3}};
    for (int i = 0; i < 8; i++) {
        CHECK(bc[i].x == bexpected[i][0]);
        CHECK(bc[i].y == bexpected[i][1]);
        CHECK(bc[i].z == bexpected[i][2]);
    }
}

TEST_CASE("3-D boxes")
{
    GBOX3 box;
    // The empty box uses 1e300 and -1e300, not DBL_MAX, so the two kinds of empty value must not
    // be mixed. No ordinary point lies between such limits.
    box.SetEmpty();
    CHECK(box.xmin == 1e300);
    CHECK(box.zmax == -1e300);
    CHECK_FALSE(box.ContainsPoint(0, 0, 0));

    const tagGPOINT3 pts[] = {{1, 2, 3}, {-1, 5, 0}};
    box.SetBounds(pts, 2);
    CHECK(box.xmin == -1);
    CHECK(box.xmax == 1);
    CHECK(box.ymin == 2);
    CHECK(box.ymax == 5);
    CHECK(box.zmin == 0);
    CHECK(box.zmax == 3);
    CHECK(box.ContainsPoint(1, 5, 3));
    CHECK_FALSE(box.ContainsPoint(1, 5, 3.5));

    // This box is the single point (0, 0, -4). It pulls zmin from 0 down to -4 and leaves zmax at
    // 3.
    box.IncludeBox(GBOX3(0, 0, 0, 0, -4, -4));
    CHECK(box.zmin == -4);
    CHECK(box.zmax == 3);
}

TEST_CASE("double and integer point conversions and comparisons")
{
    POINT ip = {-7, 12};
    const GPOINT p(ip);
    CHECK(p.x == -7);
    CHECK(p.y == 12);
    // Equality is exact, with no tolerance: 2 and 2.0000001 differ, and a point holding a NaN
    // differs even from itself.
    CHECK(GPOINT(DBL_MAX, DBL_MAX) == GPOINT(DBL_MAX, DBL_MAX));
    CHECK(GPOINT(NAN, 0) != GPOINT(NAN, 0));
    CHECK(GPOINT(1, 2) != GPOINT(1, 2.0000001));

    RECT r = {1, 2, 3, 4};
    CHECK(GRECT(r) == MakeRect(1, 2, 3, 4));
}

TEST_CASE("integer bounding rectangles")
{
    RECT r;
    // The integer empty value has the same inverted form, with INT_MAX and INT_MIN as its
    // extremes.
    ResetBoundsRect(&r);
    CHECK(r.left == INT_MAX);
    CHECK(r.top == INT_MAX);
    CHECK(r.right == INT_MIN);
    CHECK(r.bottom == INT_MIN);

    const POINT pts[] = {{5, 6}, {-2, 9}, {4, -1}};
    GetPointsBoundsRect(pts, 0, &r);
    CHECK(r.left == INT_MAX);
    GetPointsBoundsRect(pts, 1, &r);
    CHECK((r.left == 5 && r.top == 6 && r.right == 5 && r.bottom == 6));
    GetPointsBoundsRect(pts, 3, &r);
    CHECK((r.left == -2 && r.top == -1 && r.right == 5 && r.bottom == 9));

    RECT dst;
    ResetBoundsRect(&dst);
    IncludeRect(&dst, &r);
    CHECK((dst.left == -2 && dst.top == -1 && dst.right == 5 && dst.bottom == 9));

    RECT n = {10, 20, 0, 5};
    NormalizeBoundsRect(&n);
    CHECK((n.left == 0 && n.top == 5 && n.right == 10 && n.bottom == 20));
}

TEST_CASE("integer rectangle predicates")
{
    // Edges are closed here: sharing an edge or a corner is an overlap, and a gap of one unit is
    // not. The relation is symmetric, so each pair is tried both ways round.
    const RECT a = {0, 0, 10, 10};
    struct Case {
        RECT b;
        bool overlap;
    } cases[] = {
        {{5, 5, 15, 15}, true},
        {{10, 0, 20, 10}, true},   // shared edge
        {{10, 10, 20, 20}, true},  // shared corner
        {{11, 0, 20, 10}, false},
        {{0, -10, 10, -1}, false},
        {{2, 2, 3, 3}, true},
    };
    for (const Case& c : cases) {
        CHECK(bool(RectsOverlap(&a, &c.b)) == c.overlap);
        CHECK(bool(RectsOverlap(&c.b, &a)) == c.overlap);
    }

    // A point on the right edge counts as inside, unlike with the Windows PtInRect, which leaves
    // out the right and bottom edges.
    const POINT on = {10, 3}, out = {11, 3};
    CHECK(PointInRectInclusive(&on, &a));
    CHECK_FALSE(PointInRectInclusive(&out, &a));

    const RECT same = a, inner = {1, 1, 9, 9}, wide = {-1, 1, 9, 9};
    CHECK(RectContainsRect(&a, &same));
    CHECK_FALSE(RectContainsRectStrict(&a, &same));
    CHECK(RectContainsRectStrict(&a, &inner));
    CHECK_FALSE(RectContainsRect(&a, &wide));
}

TEST_CASE("clamped inflation saturates instead of wrapping")
{
    // Each edge stops at the limit of int. In the first case INT_MAX - 1 + 5 becomes INT_MAX,
    // while 0 - 5 is left at -5. The fourth case inflates the empty rectangle: it stays inverted
    // but no longer equals the reset value, so emptiness has to be tested before inflating.
    struct Case {
        RECT in;
        int dx, dy;
        RECT out;
    } cases[] = {
        {{0, 0, INT_MAX - 1, 10}, 5, 1, {-5, -1, INT_MAX, 11}},
        {{INT_MIN + 2, 0, 10, 10}, 5, 0, {INT_MIN, 0, 15, 10}},
        {{0, INT_MIN, 10, INT_MAX}, 0, 1, {0, INT_MIN, 10, INT_MAX}},
        {{INT_MAX, INT_MAX, INT_MIN, INT_MIN}, 1, 1, {INT_MAX - 1, INT_MAX - 1, INT_MIN + 1, INT_MIN + 1}},
        {{0, 0, 10, 10}, INT_MAX, INT_MAX, {-INT_MAX, -INT_MAX, INT_MAX, INT_MAX}},
    };
    for (const Case& c : cases) {
        RECT r = c.in;
        InflateRectClamped(&r, c.dx, c.dy);
        CHECK(r.left == c.out.left);
        CHECK(r.top == c.out.top);
        CHECK(r.right == c.out.right);
        CHECK(r.bottom == c.out.bottom);
    }
}
