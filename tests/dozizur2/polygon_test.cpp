/*
 * Checks CImaPolygon on small shapes whose results can be worked out by hand. Union and
 * Intersection replace the polygon they are called on, and the tests then read it back through its
 * counts, IsRectangle or GetPolyPolygon. Reading takes two steps: the vertex and contour counts
 * size the buffers, then GetPolyPolygon fills them. Rings have five points for a square because
 * the first vertex is repeated at the end, and the area helpers rely on that.
 */
#include <catch2/catch.hpp>
#include <cmath>
#include <vector>
#include "libs/dozizur2/ImaPolygon.h"

namespace {

CImaPolygon Square(double l, double t, double r, double b)
{
    const tagGPOINT p[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    return CImaPolygon(p, 5u);
}

// Adds signed shoelace areas, so the winding decides whether a ring adds or subtracts. An outline
// of 900 and a hole of 100 give 800 in size if they wind in opposite directions, and 1000 if they
// wind alike.
double Area(const CImaPolygon& poly)
{
    std::vector<tagGPOINT> pts(poly.GetTotalVertexCount());
    std::vector<unsigned> counts(poly.GetNumContours());
    poly.GetPolyPolygon(pts.data(), counts.data(), true);
    double total = 0;
    size_t k = 0;
    for (unsigned n : counts) {
        double a = 0;
        // The repeated first vertex supplies the last edge, so no wrap-around is needed. Writing i
        // + 1 < n also keeps the unsigned arithmetic from wrapping when n is 0.
        for (unsigned i = 0; i + 1 < n; ++i)
            a += pts[k + i].x * pts[k + i + 1].y - pts[k + i + 1].x * pts[k + i].y;
        k += n;
        total += a / 2;
    }
    return total;
}

double AbsAreaSum(const CImaPolygon& poly)
{
    // Covered area for even-odd contours that do not cross: outer rings minus holes.
    std::vector<tagGPOINT> pts(poly.GetTotalVertexCount());
    std::vector<unsigned> counts(poly.GetNumContours());
    poly.GetPolyPolygon(pts.data(), counts.data(), true);
    double outer = 0;
    std::vector<double> areas;
    size_t k = 0;
    for (unsigned n : counts) {
        double a = 0;
        for (unsigned i = 0; i + 1 < n; ++i)
            a += pts[k + i].x * pts[k + i + 1].y - pts[k + i + 1].x * pts[k + i].y;
        k += n;
        // Taking the size of each ring keeps two lobes of opposite winding from cancelling out.
        areas.push_back(std::abs(a / 2));
    }
    for (double a : areas)
        outer += a;
    return outer;
}

} // namespace

TEST_CASE("a polygon from a RECT is that rectangle")
{
    const RECT r = {10, 20, 30, 50};
    CImaPolygon p(r);
    CHECK(p.GetNumContours() == 1);
    CHECK(p.GetTotalVertexCount() == 5);  // rings come back closed
    tagGRECT out;
    REQUIRE(p.IsRectangle(&out));
    CHECK(out.left == 10);
    CHECK(out.top == 20);
    CHECK(out.right == 30);
    CHECK(out.bottom == 50);
    CHECK_FALSE(CImaPolygon().IsRectangle(&out));
    const tagGPOINT tri[4] = {{0, 0}, {10, 0}, {0, 10}, {0, 0}};
    // Three corners and the closing vertex make four points, one fewer than a closed rectangle
    // has.
    CHECK_FALSE(CImaPolygon(tri, 4u).IsRectangle(&out));
}

TEST_CASE("intersection of polygons")
{
    SECTION("overlapping squares share a rectangle")
    {
        CImaPolygon a = Square(0, 0, 10, 10);
        REQUIRE(a.Intersection(Square(5, 5, 20, 20)));
        tagGRECT r;
        REQUIRE(a.IsRectangle(&r));
        CHECK(r.left == 5);
        CHECK(r.top == 5);
        CHECK(r.right == 10);
        CHECK(r.bottom == 10);
    }
    SECTION("disjoint squares give an empty result, not a failure")
    {
        CImaPolygon a = Square(0, 0, 10, 10);
        // The return value tells whether the operation worked, not whether anything is left, so a
        // caller has to look at the contour count for that.
        REQUIRE(a.Intersection(Square(20, 20, 30, 30)));
        CHECK(a.GetNumContours() == 0);
        CHECK(a.GetTotalVertexCount() == 0);
    }
    SECTION("with a copy of itself a bow-tie splits into two simple rings")
    {
        const tagGPOINT bow[5] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}};
        CImaPolygon a(bow, 5u);
        CImaPolygon copy(a);
        // The covered area stays the same, but the crossing at (5, 5) becomes a vertex of two
        // triangles of 25 each.
        REQUIRE(a.Intersection(copy));
        CHECK(a.GetNumContours() == 2);
        CHECK(AbsAreaSum(a) == Approx(50.0));
    }
    SECTION("fractional coordinates survive")
    {
        CImaPolygon a = Square(0.25, 0.5, 10.75, 10.5);
        REQUIRE(a.Intersection(Square(-5, -5, 50, 50)));
        tagGRECT r;
        REQUIRE(a.IsRectangle(&r));
        // Quarters and halves are exact in binary, so plain equality is a fair test here.
        CHECK(r.left == 0.25);
        CHECK(r.right == 10.75);
    }
}

TEST_CASE("union of polygons")
{
    SECTION("disjoint polygons keep both contours")
    {
        CImaPolygon a = Square(0, 0, 10, 10);
        REQUIRE(a.Union(Square(20, 0, 30, 10)));
        CHECK(a.GetNumContours() == 2);
        CHECK(std::abs(Area(a)) == Approx(200.0));
    }
    SECTION("overlapping squares merge into one outline")
    {
        CImaPolygon a = Square(0, 0, 10, 10);
        REQUIRE(a.Union(Square(5, 0, 15, 10)));
        tagGRECT r;
        // The inputs share parts of their top and bottom lines between 5 and 10, and the merged
        // outline must still count as a plain rectangle.
        REQUIRE(a.IsRectangle(&r));
        CHECK(r.right == 15);
    }
    SECTION("a ring around a hole keeps the hole as its own contour")
    {
        const tagGPOINT pts[10] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0},
                                   {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}};
        const unsigned counts[2] = {5, 5};
        CImaPolygon a(pts, counts, 2);
        // Uniting with an empty polygon adds no area but still sends the contours through the
        // operation.
        REQUIRE(a.Union(CImaPolygon()));
        CHECK(a.GetNumContours() == 2);
        // Both input rings wind the same way, so 800 comes out only if the result winds the hole
        // against the outline.
        CHECK(std::abs(Area(a)) == Approx(800.0));
    }
}

TEST_CASE("contours go out with or without the closing vertex")
{
    CImaPolygon a = Square(0, 0, 10, 10);
    std::vector<tagGPOINT> pts(4);
    unsigned count = 0;
    // Without the closing vertex four points are written, which is all this buffer holds.
    CHECK(a.GetPolyPolygon(pts.data(), &count, false) == 4);
    CHECK(count == 4);
    // With null buffers the call just returns the number of points, here with the closing one.
    CHECK(a.GetPolyPolygon(nullptr, nullptr, true) == 5);
}

TEST_CASE("result vertices come back on the input vertices they stand for")
{
    // Coordinates off the fixed-point grid: the union must return them exactly.
    const double third = 1.0 / 3.0, seventh = 10.0 / 7.0;
    const tagGPOINT left[5] = {{third, third}, {seventh, third}, {seventh, 5 + third}, {third, 5 + third},
                               {third, third}};
    const tagGPOINT right[5] = {{seventh, third}, {9 + third, third}, {9 + third, 5 + third},
                                {seventh, 5 + third}, {seventh, third}};
    CImaPolygon a(left, 5u);
    REQUIRE(a.Union(CImaPolygon(right, 5u)));
    REQUIRE(a.GetNumContours() == 1);
    std::vector<tagGPOINT> pts(a.GetTotalVertexCount());
    unsigned count = 0;
    a.GetPolyPolygon(pts.data(), &count, true);
    for (const tagGPOINT& p : pts) {
        // The shared edge at x = 10/7 must be gone, so a leftover vertex there fails as well as
        // one that is off by the last bit.
        const bool onInput = (p.x == third || p.x == 9 + third) && (p.y == third || p.y == 5 + third);
        CHECK(onInput);
    }
}

TEST_CASE("squares touching at a corner unite into two simple rings")
{
    CImaPolygon a = Square(0, 0, 10, 10);
    REQUIRE(a.Union(Square(10, 10, 20, 20)));
    CHECK(a.GetNumContours() == 2);
    // A single ring passing twice through (10, 10) would have nine points; two closed squares have
    // ten.
    CHECK(a.GetTotalVertexCount() == 10);
}
