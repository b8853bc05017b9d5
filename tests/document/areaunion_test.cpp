// Union and intersection of selected areas: grouping, options, undo and the shared part.
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "ObjectFixture.h"
#include "core/objects/area.h"
#include "document/AreaUnion.h"
#include "document/undo.h"
#include <vector>

namespace {

const LINEBUNDLE kLine = {RGB(0, 0, 0), 0, 10, 0};
const FILLBUNDLE kFill = {RGB(0, 255, 0), RGB(255, 255, 255), 2, -2, 1.0f};


std::vector<tagGPOINT> Box(double l, double t, double r, double b)
{
    return {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
}

DL_Area* Add(ObjectFixture& f, const std::vector<tagGPOINT>& ring, bool selected = true)
{
    tagGPOINT* v = (tagGPOINT*)MemAlloc(ring.size() * sizeof(tagGPOINT));
    std::copy(ring.begin(), ring.end(), v);
    DL_Area* a = CreateArea(&f.list, 0, v, (UINT)ring.size(), NULL, 1, &kLine, &kFill, 3);
    if (selected)
        a->Select(FALSE, FALSE, FALSE, FALSE);
    return a;
}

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
    ~UnionFixture() { FreeUndoHistory(doc.get()); }
    // As the command runs it: one undo record, committed when something was made.
    BOOL Unite(WORD options = 0, BOOL skipOverlap = FALSE)
    {
        CUndoScope scope(IDS_UNDO_UNION_AREAS);
        const BOOL done = UnionAreas(&list, TRUE, !(options & AREA_OP_KEEP_SOURCES), !(options & AREA_OP_KEEP_LAKES),
                                     TRUE, skipOverlap);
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
        DL_Area* c = Add(f, Box(10, 0, 20, 10));
        REQUIRE(f.Unite());
        const std::vector<DL_Area*> result = Areas(f);
        REQUIRE(result.size() == 1);
        CHECK(result[0]->m_nContours == 1);
        CHECK(result[0]->m_nVertices == 5);  // shared edges meet exactly: a plain rectangle
        CHECK(result[0]->GetArea() == Approx(300));
        CHECK(result[0]->IsSelected());
        REQUIRE(Undo());
        CHECK(Areas(f) == std::vector<DL_Area*>{a, b, c});
    }
    SECTION("overlapping boxes with disjoint outlines stay apart unless the test is skipped")
    {
        Add(f, {{0, 0}, {10, 0}, {0, 10}, {0, 0}});
        Add(f, {{10, 10}, {10, 3}, {5, 10}, {10, 10}});
        CHECK_FALSE(f.Unite());
        CHECK(Areas(f).size() == 2);
        CHECK(f.list.GetSelectedCount() == 0);  // unmerged areas are deselected
        for (DL_Area* a : Areas(f))
            a->Select(FALSE, FALSE, FALSE, FALSE);
        REQUIRE(f.Unite(0, TRUE));
        REQUIRE(Areas(f).size() == 1);
        CHECK(Areas(f)[0]->m_nContours == 2);
    }
    SECTION("a contained area merges; kept sources stay deselected under the new area")
    {
        DL_Area* big = Add(f, Box(0, 0, 100, 100));
        DL_Area* inner = Add(f, Box(40, 40, 60, 60));
        REQUIRE(f.Unite(AREA_OP_KEEP_SOURCES));
        const std::vector<DL_Area*> result = Areas(f);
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
        DL_Area* left = Add(f, Box(20, 0, 30, 10), false);
        REQUIRE(f.Unite());
        const std::vector<DL_Area*> result = Areas(f);
        REQUIRE(result.size() == 2);
        CHECK(result[0] == left);
        CHECK(result[1]->GetArea() == Approx(200));
    }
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

TEST_CASE("Intersection replaces the areas by their shared part", "[union]")
{
    UnionFixture f;
    SECTION("three overlapping squares")
    {
        Add(f, Box(0, 0, 20, 20));
        Add(f, Box(10, 0, 30, 20));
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
        Add(f, Box(25, 0, 40, 20));
        CHECK_FALSE(f.Intersect());
        CHECK(Areas(f).size() == 3);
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
