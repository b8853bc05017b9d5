// Union and intersection of selected areas: grouping, options, undo and the shared part.
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "ObjectFixture.h"
#include "core/objects/area.h"
#include "document/AreaUnion.h"
#include "document/undo.h"
#include <geos_c.h>
#include <sstream>
#include <vector>

namespace {

const LINEBUNDLE kLine = {RGB(0, 0, 0), 0, 10, 0};
const FILLBUNDLE kFill = {RGB(0, 255, 0), RGB(255, 255, 255), 2, -2, 1.0f};


// The ring is closed by repeating its first corner, so a box has five vertices, and t is the
// smaller y and b the larger. CHECKs on m_nVertices count that closing point as well.
std::vector<tagGPOINT> Box(double l, double t, double r, double b)
{
    return {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
}

// The points are copied into a MemAlloc block that CreateArea receives and that is not freed here.
// The NULL and 1 after the vertex count describe a single contour, so no array of contour sizes is
// passed. Pass selected = false for an area the commands should ignore.
DL_Area* Add(ObjectFixture& f, const std::vector<tagGPOINT>& ring, bool selected = true)
{
    tagGPOINT* v = (tagGPOINT*)MemAlloc(ring.size() * sizeof(tagGPOINT));
    std::copy(ring.begin(), ring.end(), v);
    DL_Area* a = CreateArea(&f.list, 0, v, (UINT)ring.size(), NULL, 1, &kLine, &kFill, 3);
    if (selected)
        a->Select(FALSE, FALSE, FALSE, FALSE);
    return a;
}

// Collects the areas from head to tail, and the tests rely on that order when they index the
// result or compare pointers. The cast skips objects of other types.
std::vector<DL_Area*> Areas(ObjectFixture& f)
{
    std::vector<DL_Area*> out;
    for (POSITION pos = f.list.GetHeadPosition(); pos;)
        if (DL_Area* a = dynamic_cast<DL_Area*>(f.list.GetNextObject(pos)))
            out.push_back(a);
    return out;
}

struct UnionFixture : ObjectFixture {
    UnionFixture() { SetMaxUndo(10); }
    // This destructor body runs before the base fixture is torn down, so doc still exists when its
    // undo history is freed.
    ~UnionFixture() { FreeUndoHistory(doc.get()); }
    // As the command runs it: one undo record, committed when something was made.
    BOOL Unite(WORD options = 0, BOOL skipOverlap = FALSE)
    {
        CUndoScope scope(IDS_UNDO_UNION_AREAS);
        // The KEEP bits are negated because the parameters ask for the opposite: with options 0
        // the sources are removed and the lakes dropped, and setting a bit turns that one removal
        // off.
        const BOOL done = UnionAreas(&list, TRUE, !(options & AREA_OP_KEEP_SOURCES), !(options & AREA_OP_KEEP_LAKES),
                                     TRUE, skipOverlap);
        // End receives the result, so a call that made nothing passes FALSE and the scope is not
        // committed.
        scope.End(done);
        return done;
    }
    BOOL Intersect(WORD options = 0)
    {
        CUndoScope scope(IDS_UNDO_INTERSECT_AREAS);
        const BOOL done = IntersectAreas(&list, TRUE, !(options & AREA_OP_KEEP_SOURCES), !(options & AREA_OP_KEEP_LAKES));
        scope.End(done);
        return done;
    }
};

} // namespace

TEST_CASE("Union groups areas that touch, overlap or contain one another", "[union]")
{
    UnionFixture f;
    SECTION("a chain met only in the second pass becomes one area, and undo brings the three back")
    {
        DL_Area* a = Add(f, Box(0, 0, 10, 10));
        DL_Area* b = Add(f, Box(20, 0, 30, 10));
        // When b is compared with a there is a gap from x = 10 to x = 20. Only c, added last,
        // touches both, so b can join only after c has been taken into the group. Adding c in the
        // middle would no longer test the second pass.
        DL_Area* c = Add(f, Box(10, 0, 20, 10));
        REQUIRE(f.Unite());
        const std::vector<DL_Area*> result = Areas(f);
        REQUIRE(result.size() == 1);
        CHECK(result[0]->m_nContours == 1);
        CHECK(result[0]->m_nVertices == 5);  // shared edges meet exactly: a plain rectangle
        CHECK(result[0]->GetArea() == Approx(300));
        CHECK(result[0]->IsSelected());
        REQUIRE(Undo());
        // Comparing pointers shows that undo puts back the same three objects in their old order,
        // not equal copies.
        CHECK(Areas(f) == std::vector<DL_Area*>{a, b, c});
    }
    SECTION("overlapping boxes with disjoint outlines stay apart unless the test is skipped")
    {
        Add(f, {{0, 0}, {10, 0}, {0, 10}, {0, 0}});
        // The bounding boxes share x 5 to 10 and y 3 to 10, but the first triangle ends at x + y =
        // 10, while the nearest corner of this one, (10,3), has the sum 13. The outlines therefore
        // never meet.
        Add(f, {{10, 10}, {10, 3}, {5, 10}, {10, 10}});
        CHECK_FALSE(f.Unite());
        CHECK(Areas(f).size() == 2);
        CHECK(f.list.GetSelectedCount() == 0);  // unmerged areas are deselected
        // The failed attempt deselected both areas, so they must be selected again or the next
        // call would find no candidates.
        for (DL_Area* a : Areas(f))
            a->Select(FALSE, FALSE, FALSE, FALSE);
        REQUIRE(f.Unite(0, TRUE));
        REQUIRE(Areas(f).size() == 1);
        // Nothing overlaps, so the single area made from both triangles keeps each of them as its
        // own contour.
        CHECK(Areas(f)[0]->m_nContours == 2);
    }
    SECTION("a contained area merges; kept sources stay deselected under the new area")
    {
        DL_Area* big = Add(f, Box(0, 0, 100, 100));
        DL_Area* inner = Add(f, Box(40, 40, 60, 60));
        REQUIRE(f.Unite(AREA_OP_KEEP_SOURCES));
        const std::vector<DL_Area*> result = Areas(f);
        // Both sources stay at their places in the list and the new area follows them, hence three
        // entries. Its area is 100 x 100 = 10000 because the inner box adds nothing to the outer
        // one.
        REQUIRE(result.size() == 3);
        CHECK(result[0] == big);
        CHECK(result[1] == inner);
        CHECK_FALSE(big->IsSelected());
        CHECK(result[2]->GetArea() == Approx(10000));
    }
    SECTION("unselected areas are no candidates")
    {
        Add(f, Box(0, 0, 10, 10));
        Add(f, Box(10, 0, 20, 10));
        // This box shares the edge x = 20 with the second one, so only its missing selection keeps
        // it out. The union then covers 2 x 100 = 200 instead of 300.
        DL_Area* left = Add(f, Box(20, 0, 30, 10), false);
        REQUIRE(f.Unite());
        const std::vector<DL_Area*> result = Areas(f);
        REQUIRE(result.size() == 2);
        CHECK(result[0] == left);
        CHECK(result[1]->GetArea() == Approx(200));
    }
}

TEST_CASE("Areas whose one shared segment is the first edge of a ring unite into one contour", "[union]")
{
    UnionFixture f;
    // The border (7,1)-(11,10) is the first edge of the first ring and the first of the second,
    // run the other way.
    Add(f, {{7, 1}, {11, 10}, {7, 18}, {4, 19}, {7, 1}});
    Add(f, {{11, 10}, {7, 1}, {10, 1}, {14, 2}, {11, 10}});
    REQUIRE(f.Unite());
    const std::vector<DL_Area*> result = Areas(f);
    REQUIRE(result.size() == 1);
    CHECK(result[0]->m_nContours == 1);
    // Each ring has four distinct corners and two of them are shared: 4 + 4 - 2 = 6, plus the
    // closing point.
    CHECK(result[0]->m_nVertices == 7);
    CHECK(result[0]->GetArea() == Approx(59.5 + 31.0));
}

TEST_CASE("Union keeps or drops the lakes the sources enclose", "[union]")
{
    struct Case {
        WORD options;
        UINT contours;
        double area;
    } cases[] = {{0, 1, 900}, {AREA_OP_KEEP_LAKES, 2, 800}};
    for (const Case& c : cases) {
        UnionFixture f;
        // A frame of four bars round a 10 x 10 hole.
        Add(f, Box(0, 0, 30, 10));
        Add(f, Box(0, 20, 30, 30));
        Add(f, Box(0, 10, 10, 20));
        Add(f, Box(20, 10, 30, 20));
        REQUIRE(f.Unite(c.options));
        const std::vector<DL_Area*> result = Areas(f);
        REQUIRE(result.size() == 1);
        CHECK(result[0]->m_nContours == c.contours);
        CHECK(result[0]->GetArea() == Approx(c.area));
    }
}

namespace {

// A cell of a side x side grid of 10-unit cells whose sides bend: the inner points of each side
// lie off the straight line, the same points for both cells that share it.
std::vector<tagGPOINT> BentCell(int i, int j)
{
    const int perSide = 5;
    const double step = 10.0 / perSide;
    auto bend = [](int line, int along, int k, int vertical) {
        return ((line * 7 + along * 13 + k * 5 + vertical * 3) % 5 - 2) * 0.25;
    };
    const double l = i * 10.0, t = j * 10.0;
    std::vector<tagGPOINT> ring;
    // Point k = 0 of each side is the corner and gets no offset, so the four cells round a grid
    // point meet there exactly.
    for (int k = 0; k < perSide; ++k)
        ring.push_back({l + k * step, t + (k ? bend(j, i, k, 0) : 0)});
    for (int k = 0; k < perSide; ++k)
        ring.push_back({l + 10 + (k ? bend(i + 1, j, k, 1) : 0), t + k * step});
    // This side runs from right to left, so perSide - k turns the step into the index counted from
    // the left. Step 1 is at l + 8, which the cell below reaches as its step 4 on the way forward;
    // both ask for bend(j + 1, i, 4, 0).
    for (int k = 0; k < perSide; ++k)
        ring.push_back({l + 10 - k * step, t + 10 + (k ? bend(j + 1, i, perSide - k, 0) : 0)});
    for (int k = 0; k < perSide; ++k)
        ring.push_back({l + (k ? bend(i, j, perSide - k, 1) : 0), t + 10 - k * step});
    ring.push_back(ring.front());
    return ring;
}

// Areas and validity of area contours read even-odd, through GEOS.
class Geos {
public:
    Geos() : m_ctx(GEOS_init_r()) {}
    // The geometries go first because destroying them needs the context, which is finished last.
    ~Geos()
    {
        for (GEOSGeometry* g : m_made)
            GEOSGeom_destroy_r(m_ctx, g);
        GEOS_finish_r(m_ctx);
    }
    // The region of the rings of one area, each ring toggling what it encloses.
    GEOSGeometry* Region(const tagGPOINT* p, const UINT* counts, UINT rings)
    {
        // Starting from an empty polygon, the first ring is taken over whole and a ring inside it
        // is cut out: 30 x 30 followed by an inner 10 x 10 leaves 800. The order of the rings does
        // not matter to a symmetric difference.
        GEOSGeometry* region = GEOSGeom_createEmptyPolygon_r(m_ctx);
        // The increment moves p past the ring just read and only then steps r, so p and counts[r]
        // stay in line.
        for (UINT r = 0; r < rings; p += counts[r++]) {
            std::ostringstream wkt;
            // Seventeen significant digits bring a double back unchanged from text. With fewer,
            // the shared bent sides could differ slightly from the vertices in the area.
            wkt.precision(17);
            wkt << "POLYGON((";
            for (UINT k = 0; k < counts[r]; ++k)
                wkt << (k ? "," : "") << p[k].x << " " << p[k].y;
            wkt << "))";
            GEOSWKTReader* reader = GEOSWKTReader_create_r(m_ctx);
            GEOSGeometry* ring = GEOSWKTReader_read_r(m_ctx, reader, wkt.str().c_str());
            GEOSWKTReader_destroy_r(m_ctx, reader);
            GEOSGeometry* next = GEOSSymDifference_r(m_ctx, region, ring);
            GEOSGeom_destroy_r(m_ctx, ring);
            // Intermediate regions are destroyed here and only the last one goes to Keep, so
            // nothing is freed twice.
            GEOSGeom_destroy_r(m_ctx, region);
            region = next;
        }
        return Keep(region);
    }
    GEOSGeometry* Region(const DL_Area* a)
    {
        // For a single contour the vertex count itself serves as the one-element array of sizes,
        // since m_pContourSizes is read only when there is more than one contour.
        const UINT whole = a->m_nVertices;
        return Region(a->m_pVertices, a->m_nContours > 1 ? a->m_pContourSizes : &whole, a->m_nContours > 1 ? a->m_nContours : 1);
    }
    GEOSGeometry* Union(const std::vector<GEOSGeometry*>& parts)
    {
        // The collection takes ownership of its members and destroys them with itself. Cloning
        // keeps the originals valid, as m_made still owns them.
        std::vector<GEOSGeometry*> clones;
        for (GEOSGeometry* g : parts)
            clones.push_back(GEOSGeom_clone_r(m_ctx, g));
        GEOSGeometry* all = GEOSGeom_createCollection_r(m_ctx, GEOS_GEOMETRYCOLLECTION, clones.data(), (unsigned)clones.size());
        GEOSGeometry* u = GEOSUnaryUnion_r(m_ctx, all);
        GEOSGeom_destroy_r(m_ctx, all);
        return Keep(u);
    }
    double Area(const GEOSGeometry* g)
    {
        double a = 0;
        GEOSArea_r(m_ctx, g, &a);
        return a;
    }
    // GEOS returns 2 when the check itself fails, so the comparison with 1 does not count that as
    // valid.
    bool Valid(const GEOSGeometry* g) { return GEOSisValid_r(m_ctx, g) == 1; }
    // The region without its holes.
    GEOSGeometry* Filled(const GEOSGeometry* g)
    {
        std::vector<GEOSGeometry*> shells;
        for (int i = 0; i < GEOSGetNumGeometries_r(m_ctx, g); ++i) {
            const GEOSGeometry* shell = GEOSGetExteriorRing_r(m_ctx, GEOSGetGeometryN_r(m_ctx, g, i));
            // The exterior ring belongs to g, while a new linear ring takes ownership of its
            // coordinates, hence the clone.
            GEOSGeometry* ring = GEOSGeom_createLinearRing_r(m_ctx, GEOSCoordSeq_clone_r(m_ctx, GEOSGeom_getCoordSeq_r(m_ctx, shell)));
            shells.push_back(Keep(GEOSGeom_createPolygon_r(m_ctx, ring, NULL, 0)));
        }
        // The shells are united, not just summed, so a part lying in another part's hole is not
        // counted twice.
        return Union(shells);
    }

private:
    // Registers a geometry for destruction with this object; callers of the public methods must
    // not destroy what they get.
    GEOSGeometry* Keep(GEOSGeometry* g)
    {
        m_made.push_back(g);
        return g;
    }
    GEOSContextHandle_t m_ctx;
    std::vector<GEOSGeometry*> m_made;
};

} // namespace

TEST_CASE("Union of bent shared sides covers what its sources cover, by GEOS", "[union]")
{
    // A 6 x 6 grid without two inner cells (a lake of two cells), a pair of overlapping boxes
    // elsewhere, and a lone box that joins nothing.
    struct Case {
        WORD options;
        // The two missing cells are neighbours, so they form one lake and the grid has at most two
        // contours.
        UINT gridContours;
    } cases[] = {{0, 1}, {AREA_OP_KEEP_LAKES, 2}};
    for (const Case& c : cases) {
        UnionFixture f;
        Geos geos;
        std::vector<GEOSGeometry*> grid, pair;
        for (int j = 0; j < 6; ++j)
            for (int i = 0; i < 6; ++i)
                if (!(j == 2 && (i == 2 || i == 3)))
                    grid.push_back(geos.Region(Add(f, BentCell(i, j))));
        pair.push_back(geos.Region(Add(f, Box(100, 0, 120, 20))));
        // Added between the two boxes of the pair, so the members of that group are not next to
        // each other in the list.
        DL_Area* lone = Add(f, Box(200, 0, 210, 10));
        pair.push_back(geos.Region(Add(f, Box(110, 10, 130, 30))));
        // The expected regions are built from the sources before Unite runs, because with these
        // options it removes the merged ones.
        GEOSGeometry* gridUnion = geos.Union(grid);
        GEOSGeometry* pairUnion = geos.Union(pair);
        REQUIRE(f.Unite(c.options));
        const std::vector<DL_Area*> result = Areas(f);
        REQUIRE(result.size() == 3);
        // The lone area keeps its place while merged sources leave the list, so it comes first.
        // The new areas follow in the order of their groups: grid, then pair.
        CHECK(result[0] == lone);
        CHECK_FALSE(lone->IsSelected());
        CHECK(result[1]->m_nContours == c.gridContours);
        GEOSGeometry* gridMade = geos.Region(result[1]);
        GEOSGeometry* pairMade = geos.Region(result[2]);
        CHECK(geos.Valid(gridMade));
        CHECK(geos.Valid(pairMade));
        // Without KEEP_LAKES the result should match the source union with its hole filled in.
        const double expected = c.options & AREA_OP_KEEP_LAKES ? geos.Area(gridUnion) : geos.Area(geos.Filled(gridUnion));
        CHECK(geos.Area(gridMade) == Approx(expected).epsilon(1e-9));
        CHECK(result[1]->GetArea() == Approx(expected).epsilon(1e-9));
        CHECK(geos.Area(pairMade) == Approx(geos.Area(pairUnion)).epsilon(1e-9));
        // A check on the reference itself: two boxes of 400 sharing a 10 x 10 corner give 400 +
        // 400 - 100 = 700.
        CHECK(geos.Area(pairUnion) == Approx(700));
    }
}

TEST_CASE("Intersection replaces the areas by their shared part", "[union]")
{
    UnionFixture f;
    SECTION("three overlapping squares")
    {
        Add(f, Box(0, 0, 20, 20));
        Add(f, Box(10, 0, 30, 20));
        // The part common to all three runs from 10 to 20 in both x and y, which gives the 100
        // expected below.
        Add(f, Box(5, 10, 25, 30));
        REQUIRE(f.Intersect());
        const std::vector<DL_Area*> result = Areas(f);
        REQUIRE(result.size() == 1);
        CHECK(result[0]->GetArea() == Approx(100));
        REQUIRE(Undo());
        CHECK(Areas(f).size() == 3);
    }
    SECTION("a part common to only two leaves all three selected and unchanged")
    {
        Add(f, Box(0, 0, 20, 20));
        Add(f, Box(10, 0, 30, 20));
        // It shares x 25 to 30 with the second square but starts beyond the first, which ends at
        // 20. Neighbours overlap, yet no point lies in all three.
        Add(f, Box(25, 0, 40, 20));
        CHECK_FALSE(f.Intersect());
        CHECK(Areas(f).size() == 3);
        // Unlike a union that merges nothing, a failed intersection leaves the selection as it
        // was.
        CHECK(CountSelectedAreas(&f.list) == 3);
    }
    SECTION("fewer than two selected areas change nothing")
    {
        Add(f, Box(0, 0, 20, 20));
        Add(f, Box(10, 0, 30, 20), false);
        CHECK_FALSE(f.Intersect());
        CHECK_FALSE(f.Unite());
        CHECK(Areas(f).size() == 2);
    }
}
