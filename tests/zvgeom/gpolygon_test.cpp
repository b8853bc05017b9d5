// Union, difference and rectangle decomposition of axis-parallel polygons.
#include <catch2/catch.hpp>

#include "libs/zvgeom/GPolygon.h"

#include <algorithm>

namespace {

// Builds polygons from rectangles, combines them and judges the result by the area it covers.
// Rects decomposes a polygon into plain bounds, and CheckCover counts how many of them contain
// each unit cell. Contours are not compared, so a different but correct split into rectangles
// still passes.
struct Rect {
    double l, t, r, b;
};

// Each part must be one contour of four points. Taking the minimum and maximum makes the starting
// corner and winding direction irrelevant.
std::vector<Rect> Rects(const GPolygon& p)
{
    std::vector<GPolygon> parts;
    REQUIRE(p.Decompose(parts));
    std::vector<Rect> out;
    for (const auto& part : parts) {
        REQUIRE(part.ContourCount() == 1);
        const auto& c = part.Contour(0);
        REQUIRE(c.size() == 4);
        double l = c[0].x, r = c[0].x, t = c[0].y, b = c[0].y;
        for (const auto& q : c) {
            l = std::min(l, q.x);
            r = std::max(r, q.x);
            t = std::min(t, q.y);
            b = std::max(b, q.y);
        }
        out.push_back({ l, t, r, b });
    }
    return out;
}

// Checks the rectangles do not overlap and cover exactly the cells the predicate names.
template <class Inside>
void CheckCover(const std::vector<Rect>& rects, Inside inside)
{
    // The grid reaches beyond the shapes, so stray cover around them shows up. Cell centres lie at
    // .5 and the edges on whole numbers, so no centre falls on an edge. An overlap counts 2 and
    // fails.
    for (int y = -2; y < 12; y++)
        for (int x = -2; x < 12; x++) {
            int hits = 0;
            for (const auto& r : rects)
                if (x + 0.5 > r.l && x + 0.5 < r.r && y + 0.5 > r.t && y + 0.5 < r.b)
                    hits++;
            INFO("cell " << x << "," << y);
            CHECK(hits == (inside(x, y) ? 1 : 0));
        }
}

} // namespace

TEST_CASE("Overlapping rectangles unite into non-overlapping rectangles")
{
    GPolygon p = GPolygon::Rectangle(0, 0, 4, 4);
    REQUIRE(p.Union(GPolygon::Rectangle(2, 2, 7, 6)));
    auto rects = Rects(p);
    // The union is not a rectangle, so one part cannot cover it; the exact number is left open.
    CHECK(rects.size() >= 2);
    CheckCover(rects, [](int x, int y) { return (x < 4 && y < 4 && x >= 0 && y >= 0) || (x >= 2 && x < 7 && y >= 2 && y < 6); });
}

TEST_CASE("Difference cuts a hole and decomposes around it")
{
    GPolygon p = GPolygon::Rectangle(0, 0, 10, 10);
    REQUIRE(p.Difference(GPolygon::Rectangle(3, 3, 6, 6)));
    auto rects = Rects(p);
    CheckCover(rects, [](int x, int y) {
        bool outer = x >= 0 && x < 10 && y >= 0 && y < 10;
        bool hole = x >= 3 && x < 6 && y >= 3 && y < 6;
        return outer && !hole;
    });
    // Taking everything away leaves nothing.
    REQUIRE(p.Difference(GPolygon::Rectangle(-1, -1, 11, 11)));
    // The cutter extends one unit past the square on each side. Decompose must still succeed on
    // the empty polygon, since Rects requires it.
    CHECK(p.IsEmpty());
    CHECK(Rects(p).empty());
}

TEST_CASE("Separate rectangles stay apart; empty rectangles and slanted edges")
{
    GPolygon p = GPolygon::Rectangle(1, -1, 4, 0);
    REQUIRE(p.Union(GPolygon::Rectangle(5, -1, 6, 0)));
    auto rects = Rects(p);
    // The gap between x = 4 and x = 5 must not be bridged.
    REQUIRE(rects.size() == 2);
    // Left equals right here, so the width is zero.
    CHECK(GPolygon::Rectangle(2, 2, 2, 5).IsEmpty());
    GPolygon slanted;
    // The edge from (4,0) to (0,3) is neither horizontal nor vertical, so Decompose must refuse.
    tagGPOINT tri[3] = { { 0, 0 }, { 4, 0 }, { 0, 3 } };
    slanted.AddContour(tri, 3);
    std::vector<GPolygon> parts;
    CHECK_FALSE(slanted.Decompose(parts));
}
