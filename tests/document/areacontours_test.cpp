// Contour services of areas: classification, measures, label points, orientation, cleaning and
// self-intersections.
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "ObjectFixture.h"
#include "core/objects/AreaContours.h"
#include "core/objects/area.h"
#include "core/geom/GeomPolygon.h"
#include "core/geom/GeomMatrix.h"
#include "core/geom/GeomRect.h"
#include "core/objects/mapobj.h"
#include "core/services/AppSettings.h"
#include "libs/dozizur2/ImaPolygon.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include <cmath>
#include <vector>

namespace {

const LINEBUNDLE kLine = {RGB(0, 0, 0), 0, 10, 0};
const FILLBUNDLE kFill = {RGB(0, 255, 0), RGB(255, 255, 255), 2, -2, 1.0f};

// Returns a closed ring of 5 vertices. The default order, right along the top and then down, has a
// positive signed area with y growing downwards; passing false reverses it.
std::vector<tagGPOINT> Box(double l, double t, double r, double b, bool positive = true)
{
    if (positive)
        return {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    return {{l, t}, {l, b}, {r, b}, {r, t}, {l, t}};
}

// Joins the rings into one vertex array and hands it, with the ring sizes, to CreateArea. Both
// arrays come from MemAlloc and are not freed here.
DL_Area* MakeArea(ObjectFixture& f, const std::vector<std::vector<tagGPOINT>>& rings)
{
    std::vector<tagGPOINT> all;
    for (const auto& r : rings)
        all.insert(all.end(), r.begin(), r.end());
    tagGPOINT* v = (tagGPOINT*)MemAlloc(all.size() * sizeof(tagGPOINT));
    std::copy(all.begin(), all.end(), v);
    // Stays NULL for a single ring, whose size is the vertex count itself.
    UINT* sizes = NULL;
    if (rings.size() > 1) {
        sizes = (UINT*)MemAlloc(rings.size() * sizeof(UINT));
        for (size_t i = 0; i < rings.size(); ++i)
            sizes[i] = (UINT)rings[i].size();
    }
    return CreateArea(&f.list, 0, v, (UINT)all.size(), sizes, (WORD)rings.size(), &kLine, &kFill, 3);
}

std::vector<UINT> Counts(const DL_Area* a)
{
    // The size array is consulted just for several contours; a single one has its size in
    // m_nVertices.
    if (a->m_nContours > 1)
        return std::vector<UINT>(a->m_pContourSizes, a->m_pContourSizes + a->m_nContours);
    return {a->m_nVertices};
}

double RingArea(const DL_Area* a, int contour)
{
    const std::vector<UINT> counts = Counts(a);
    UINT first = 0;
    // Contours lie one after another, so the sizes before this one add up to its first vertex. For
    // contour 1 of two five-vertex rings that is index 5.
    for (int k = 0; k < contour; ++k)
        first += counts[k];
    return GetPolygonSignedArea(a->m_pVertices + first, (int)counts[contour]);
}

} // namespace

TEST_CASE("Points are classified against the contours of an area", "[contours]")
{
    ObjectFixture f;
    DL_Area* a = MakeArea(f, {Box(0, 0, 100, 100), Box(25, 25, 75, 75)});
    REQUIRE(a);
    // One byte per contour. A set byte leaves that contour out, so with the lake masked (50, 50)
    // becomes a point of the island.
    const BYTE maskLake[2] = {0, 1};
    // The expected value is 1 inside, 0 on an edge, whether outer or lake, -1 outside and -2 in a
    // lake.
    struct Case {
        tagGPOINT p;
        const BYTE* mask;
        int expected;
    } cases[] = {
        {{10, 10}, NULL, 1},       {{50, 50}, NULL, -2},    {{50, 50}, maskLake, 1},
        {{0, 50}, NULL, 0},        {{25, 50}, NULL, 0},     {{200, 50}, NULL, -1},
    };
    for (const Case& c : cases) {
        INFO(c.p.x << "," << c.p.y);
        CHECK(a->PointInArea(&c.p, c.mask) == c.expected);
    }
    const tagGPOINT onLake[2] = {{25, 50}, {200, 200}};
    const tagGPOINT inLake[1] = {{50, 50}};
    const tagGPOINT both[2] = {{10, 10}, {50, 50}};
    // With TRUE one matching point is enough. (25, 50) lies on the lake's edge, which counts, so
    // (200, 200) does not matter.
    CHECK(a->ContainsPoints(NULL, onLake, 2, TRUE, NULL));
    CHECK_FALSE(a->ContainsPoints(NULL, inLake, 1, TRUE, NULL));
    CHECK(a->ContainsPoints(NULL, inLake, 1, TRUE, maskLake));
    // With FALSE each point must match, and (50, 50) is in the lake. The next call passes a count
    // of 1, so just (10, 10) is tested.
    CHECK_FALSE(a->ContainsPoints(NULL, both, 2, FALSE, NULL));
    CHECK(a->ContainsPoints(NULL, both, 1, FALSE, NULL));

    const std::vector<tagGPOINT> ring = Box(0, 0, 10, 10);
    const tagGPOINT inside = {5, 5};
    // Contour 0 is the one skipped and there is no other, so even a point inside it counts as
    // outside. Index -1 skips none.
    CHECK(PointInOtherContours(ring.data(), 5, NULL, 1, 0, &inside) == -1);
    CHECK(PointInOtherContours(ring.data(), 5, NULL, 1, -1, &inside) == 1);
}

TEST_CASE("Perimeter and area subtract lakes", "[contours]")
{
    ObjectFixture f;
    DL_Area* a = MakeArea(f, {Box(0, 0, 100, 100), Box(25, 25, 75, 75)});
    double perimeter = -1, area = -1;
    // Starts out of range, as the two measures start negative, so that the checks show each result
    // was really written.
    BYTE orientation = 9;
    REQUIRE(a->ComputeAreaPerimeter(&perimeter, &area, &orientation));
    // 400 round the outside and 200 round the lake.
    CHECK(perimeter == Approx(600));
    CHECK(area == Approx(100 * 100 - 50 * 50));
    CHECK(orientation <= 1);
}

TEST_CASE("The label point lies in the widest span of the middle scan line", "[contours]")
{
    ObjectFixture f;
    // A C-shape open to the right: the middle line crosses only the thick back.
    DL_Area* c = MakeArea(f, {{{0, 0}, {100, 0}, {100, 20}, {30, 20}, {30, 80}, {100, 80}, {100, 100},
                               {0, 100}, {0, 0}}});
    REQUIRE(c);
    // The opening runs from y = 20 to 80, so at y = 50 the shape spans x = 0 to 30 and the middle
    // is 15.
    CHECK(c->m_labelPoint.x == Approx(15));
    CHECK(c->m_labelPoint.y == Approx(50));

    // Two spans on the line: the wider one wins.
    DL_Area* two = MakeArea(f, {Box(0, 0, 10, 100), Box(50, 0, 90, 100)});
    // The spans are 0 to 10 and 50 to 90; the wider has its middle at 70.
    CHECK(two->m_labelPoint.x == Approx(70));

    // No crossing at the given line: the centre of the bounds.
    const std::vector<tagGPOINT> box = Box(0, 0, 10, 10);
    // The middle of these bounds is y = 250, while the ring ends at y = 10, so no edge meets the
    // scan line and the point falls back to (5, 250).
    GRECT below;
    below.left = 0;
    below.top = 200;
    below.right = 10;
    below.bottom = 300;
    DL_Area* one = MakeArea(f, {Box(0, 0, 10, 10)});
    DL_Area::ComputeCentroidFromPoints(one, box.data(), &below);
    CHECK(one->m_labelPoint.x == Approx(5));
    CHECK(one->m_labelPoint.y == Approx(250));
}

TEST_CASE("The label point is that of the vertices as drawn on the page", "[contours]")
{
    ObjectFixture f;
    const double hi = CAppSettings::GetMaxCoord(), lo = CAppSettings::GetMinCoord();
    struct Case {
        const char* name;
        std::vector<tagGPOINT> ring;
        bool objectTransform, pageTransform;
    };
    const std::vector<tagGPOINT> box = {{10, 10}, {90, 10}, {90, 60}, {10, 60}, {10, 10}};
    // Triangles whose far corner lies on the middle scan line, beyond a clamping limit.
    const Case cases[] = {
        {"within the limits", box, false, false},
        {"beyond the upper limit", {{0, 0}, {hi + 50000, 50}, {0, 100}, {0, 0}}, false, false},
        {"beyond the lower limit", {{0, 0}, {0, 100}, {lo - 50000, 50}, {0, 0}}, false, false},
        // Drawn, the vertex loses its y as well, and with it the top of the bounds.
        {"a NaN", {{10, 40}, {90, 40}, {90, 80}, {10, 80}, {std::nan(""), 0}, {10, 40}}, false, false},
        {"an object transform", box, true, false},
        {"a page transform", box, false, true},
    };
    // A reference to the document's own transform, so assigning to it below changes how the page
    // is mapped.
    GMAT3& page = static_cast<GMAT3&>(f.doc->m_objectTransform);
    for (const Case& c : cases) {
        SECTION(c.name)
        {
            DL_Area* stored = MakeArea(f, {c.ring});
            REQUIRE(stored);
            if (c.objectTransform) {
                stored->m_pTransform = (GMAT2*)MemAlloc(sizeof(GMAT2));
                *stored->m_pTransform = GMAT2(0.5, 0, 0, 2, -300, 7);
            }
            if (c.pageTransform) {
                GMAT3 shift;
                shift.SetFromGMAT2(GMAT2(1, 0, 0, 1, 25, -5));
                page = shift;
            }
            std::vector<tagGPOINT> drawn(c.ring.size());
            // Applies the mapping to the page to plain vertices. An area made from these, without
            // any transform, must get the same label point as the stored one.
            MapPointsToPage(drawn.data(), stored->m_pVertices, stored->m_pTransform, (UINT)drawn.size());
            stored->ComputeCentroid();
            // Copied before Recalc, which works the point out again by its own route.
            const tagGPOINT label = stored->m_labelPoint;
            // Recalc hands the label point its bounds.
            stored->Recalc(FALSE, TRUE, TRUE, TRUE, TRUE);
            // Compares bytes, so the two results must agree exactly and not just within a
            // tolerance.
            CHECK(memcmp(&label, &stored->m_labelPoint, sizeof label) == 0);
            // The drawn vertices already include the page transform, so it is reset before the
            // copy is made; otherwise it would be applied twice.
            page.SetIdentity();
            DL_Area* copy = MakeArea(f, {drawn});
            REQUIRE(copy);
            CHECK(memcmp(&label, &copy->m_labelPoint, sizeof label) == 0);
        }
    }
}

TEST_CASE("Scan-line crossings skip touching vertices and stop at 100", "[contours]")
{
    double xs[MAX_SCANLINE_CROSSINGS];
    // A diamond touching the line y = 0 at its top vertex only.
    const tagGPOINT diamond[5] = {{0, 0}, {5, 5}, {0, 10}, {-5, 5}, {0, 0}};
    CHECK(CollectScanlineCrossings(diamond, 5, 0, xs, 0) == 0);
    // Through the middle vertex pair: crossed twice.
    CHECK(CollectScanlineCrossings(diamond, 5, 5, xs, 0) == 2);
    // The crossings come back in ascending order, although the ring reaches (5, 5) before (-5, 5).
    CHECK(xs[0] == -5);
    CHECK(xs[1] == 5);
    // A comb with many teeth fills the table and stops.
    std::vector<tagGPOINT> comb;
    // Each tooth crosses y = 5 going up and coming down, so 80 teeth give 160 crossings, more than
    // the table holds.
    for (int i = 0; i < 80; ++i) {
        comb.push_back({i * 2.0, 0});
        comb.push_back({i * 2.0 + 1, 10});
    }
    // Closes the comb along y = -10, clear of the scan line.
    comb.push_back({160, 0});
    comb.push_back({160, -10});
    comb.push_back({0, -10});
    comb.push_back({0, 0});
    CHECK(CollectScanlineCrossings(comb.data(), (int)comb.size(), 5, xs, 0) == MAX_SCANLINE_CROSSINGS);
    // The crossings that were kept are still sorted when the table is full.
    for (int i = 1; i < MAX_SCANLINE_CROSSINGS; ++i)
        CHECK(xs[i - 1] <= xs[i]);
}

TEST_CASE("A long ring's vertex or run of vertices on the scan line crosses it once, wherever it lies", "[contours]")
{
    // A rectangle 10 wide whose right side has 129 vertices, the 65th on the line y = 5.
    std::vector<tagGPOINT> side;
    // The step is 10 / 128, so i = 64 gives exactly 5; the value is exact in binary, which puts
    // that vertex on the line itself.
    for (int i = 0; i <= 128; ++i)
        side.push_back({10, i * 10.0 / 128});
    // The left side crosses the line at x = 0, which is the other crossing expected.
    side.push_back({0, 10});
    side.push_back({0, 0});
    side.push_back({10, 0});
    // A ring climbing to the line, along it from x = 62 to 66, on up and back down at x = 0.
    std::vector<tagGPOINT> run;
    // Ends at y = 4, just short of the line; the next vertex, x = 62, is the first one on it.
    for (int i = 0; i <= 61; ++i)
        run.push_back({(double)i, i * 4.0 / 61});
    for (int i = 62; i <= 66; ++i)
        run.push_back({(double)i, 5});
    // Carries on from y = 6 to y = 9, so the ring passes through the line rather than turning back
    // from it.
    for (int i = 67; i <= 99; ++i)
        run.push_back({(double)i, 6 + (i - 67) * 3.0 / 32});
    run.push_back({0, 20});
    run.push_back({0, 0});
    const struct {
        const char* what;
        const std::vector<tagGPOINT>& ring;
        std::vector<double> crossings;
    } cases[] = {
        {"a vertex on the line", side, {0, 10}},
        {"a run of vertices on the line", run, {0, 62}},
    };
    for (const auto& c : cases) {
        INFO(c.what);
        double xs[MAX_SCANLINE_CROSSINGS];
        const int n = CollectScanlineCrossings(c.ring.data(), (int)c.ring.size(), 5, xs, 0);
        // The whole run counts as one crossing, placed at its first vertex: 62 and not 66. Exact
        // comparison works because the expected positions are whole numbers.
        CHECK(std::vector<double>(xs, xs + n) == c.crossings);
        // The ring's other edges, off the line, cross it as before.
        CHECK(CollectScanlineCrossings(c.ring.data(), (int)c.ring.size(), 7.5, xs, 0) == 2);
    }
}

TEST_CASE("Contours take the normal orientation by nesting", "[contours]")
{
    // The signs list the wanted direction of each ring in input order: 1 for a positive signed
    // area, -1 for a negative one.
    struct Case {
        const char* name;
        std::vector<std::vector<tagGPOINT>> rings;
        std::vector<int> signs;
    };
    const Case cases[] = {
        {"island in a lake in a ring", {Box(0, 0, 100, 100, false), Box(20, 20, 80, 80), Box(40, 40, 60, 60, false)},
         {1, -1, 1}},
        {"two disjoint rings", {Box(0, 0, 10, 10, false), Box(20, 0, 30, 10, false)}, {1, 1}},
        {"one negative ring", {Box(0, 0, 10, 10, false)}, {1}},
        {"lake listed first", {Box(20, 20, 80, 80), Box(0, 0, 100, 100)}, {-1, 1}},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        std::vector<tagGPOINT> v;
        std::vector<UINT> counts;
        for (const auto& r : c.rings) {
            v.insert(v.end(), r.begin(), r.end());
            counts.push_back((UINT)r.size());
        }
        // Works in place on the joined vertices. A ring inside no other becomes positive, one
        // inside a single ring negative and one inside two positive again, which gives 1, -1, 1
        // for the island in a lake. The order of listing does not matter, as the last case shows.
        NormalizeContourOrientation(v.data(), counts);
        UINT first = 0;
        // The comma expression adds the size of the current ring before k moves on; the other way
        // round, the offset would skip the wrong number of vertices.
        for (size_t k = 0; k < counts.size(); first += counts[k], ++k)
            CHECK((GetPolygonSignedArea(&v[first], (int)counts[k]) > 0 ? 1 : -1) == c.signs[k]);
    }
    std::vector<tagGPOINT> positive = Box(0, 0, 10, 10);
    // A ring that already has the normal direction is reported as unchanged.
    CHECK_FALSE(NormalizeContourOrientation(positive.data(), {5}));
}

TEST_CASE("Cleaning moves or drops repeated vertices and closes contours", "[contours]")
{
    ObjectFixture f;
    SECTION("a four-vertex contour keeps its repeat, moved in x")
    {
        // Dropping the repeat would leave three vertices, too few for a closed triangle, so the
        // second of the pair is moved from x = 10 to 10.1 instead.
        DL_Area* a = MakeArea(f, {{{0, 0}, {10, 0}, {10, 0}, {0, 0}}});
        DL_Area::CleanVertices(a);
        REQUIRE(a->m_nVertices == 4);
        CHECK(a->m_pVertices[2].x == Approx(10.1));
    }
    SECTION("a five-vertex contour loses its repeat")
    {
        // Here four vertices remain after the drop, enough for a closed triangle.
        DL_Area* a = MakeArea(f, {{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 0}}});
        DL_Area::CleanVertices(a);
        CHECK(a->m_nVertices == 4);
    }
    SECTION("a tiny closing gap is snapped, a larger one gets a closing vertex")
    {
        // The first ring misses its start by 5e-7 and the second by 1e-5, one on each side of the
        // snapping tolerance.
        DL_Area* a = MakeArea(f, {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5e-7, 0}},
                                  {{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20 + 1e-5, 0}}});
        DL_Area::CleanVertices(a);
        REQUIRE(a->m_nContours == 2);
        CHECK(a->m_pContourSizes[0] == 5);
        CHECK(a->m_pVertices[4].x == 0);
        // The end of this ring is kept and the start is appended, so its size grows from 5 to 6
        // and the total to 11.
        CHECK(a->m_pContourSizes[1] == 6);
        CHECK(a->m_nVertices == 11);
        // The appended vertex is the last of all and equals the second ring's start, (20, 0).
        CHECK(a->m_pVertices[10].x == 20);
    }
}

TEST_CASE("Contained contours are dropped and polygon results read back", "[contours]")
{
    std::vector<tagGPOINT> pts;
    std::vector<UINT> counts;
    for (const auto& r : {Box(20, 20, 80, 80), Box(0, 0, 100, 100), Box(40, 40, 60, 60), Box(200, 0, 210, 10)}) {
        pts.insert(pts.end(), r.begin(), r.end());
        counts.push_back(5);
    }
    // Shrinks both vectors together. The rings from 20 to 80 and from 40 to 60 lie inside the one
    // from 0 to 100, so that ring and the separate one at 200 remain, and the outer ring moves to
    // the front.
    RemoveContainedContours(pts, counts);
    REQUIRE(counts.size() == 2);
    CHECK(pts[0].x == 0);
    CHECK(pts[5].x == 200);

    // A polygon without contours gives FALSE rather than an empty success.
    CImaPolygon empty;
    CHECK_FALSE(ExtractPolygonContours(&empty, pts, counts, FALSE));
}

TEST_CASE("A bow-tie resolves into two positive triangles, undoably", "[contours]")
{
    ObjectFixture f;
    // The two diagonals cross at (5, 5), and the halves run in opposite directions, so the signed
    // area of the whole ring is 0.
    DL_Area* a = MakeArea(f, {{{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}}});
    REQUIRE(a);
    SetMaxUndo(10);
    {
        // Collects the changes into one undo step, which has to be ended before Undo can take it
        // back.
        CUndoScope scope(IDS_UNDO_EDIT);
        REQUIRE(DL_Area::ResolveSelfIntersections(a));
        scope.End(TRUE);
    }
    REQUIRE(a->m_nContours == 2);
    CHECK(RingArea(a, 0) > 0);
    CHECK(RingArea(a, 1) > 0);
    // Each triangle has a base of 10 and a height of 5, so an area of 25; made positive, they add
    // up instead of cancelling.
    CHECK(a->GetArea() == Approx(50));
    // One undo must bring back the contour count, the vertex count and the vertices themselves.
    REQUIRE(Undo());
    CHECK(a->m_nContours == 1);
    CHECK(a->m_nVertices == 5);
    CHECK(a->m_pVertices[1].x == 10);
    CHECK(a->m_pVertices[1].y == 10);
    // Releases the undo history while the fixture's document still exists.
    FreeUndoHistory(f.doc.get());
}
