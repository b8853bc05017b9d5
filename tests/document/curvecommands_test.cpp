/*
 * Runs the commands that break and connect curves and turn shapes into areas, on a real list with
 * undo. Each test builds objects, selects some of them, runs a command and then reads the list in
 * order, because results must take the expected places. The undo count is read after the labels
 * are set, since labelling commits a record of its own. The vertex limit is a global setting, so
 * the fixture saves it and puts it back.
 */
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "ListFixture.h"
#include "core/services/AppSettings.h"
#include "core/services/Memory.h"
#include "core/objects/area.h"
#include "core/objects/curve.h"
#include "core/objects/solid.h"
#include "document/CurveCommands.h"
#include "document/ShapeCommands.h"
#include "document/undo.h"
#include <algorithm>

namespace {

const LINEBUNDLE kLine = {RGB(0, 0, 255), 0, 0, 0};
const FILLBUNDLE kFill = {RGB(0, 255, 0), RGB(255, 255, 255), 1, 2, 1.0f};

struct CommandFixture : ListFixture {
    // The old limit is read in the initializer list, before the body replaces it. The destructor
    // can then restore it even after a test has lowered it further.
    CommandFixture() : savedLimit(CAppSettings::GetMaxVertexCount()) { CAppSettings::SetMaxVertexCount(0x4000); }
    ~CommandFixture() { CAppSettings::SetMaxVertexCount(savedLimit); }

    DL_Curve* Curve(std::initializer_list<tagGPOINT> points, const LINEENDSTYLE* ends = NULL)
    {
        tagGPOINT* v = (tagGPOINT*)MemAlloc(points.size() * sizeof(tagGPOINT));
        std::copy(points.begin(), points.end(), v);
        DL_Curve* c = CreateCurve(list, v, (UINT)points.size(), &kLine, ends, 3);
        REQUIRE(c);
        return c;
    }
    void Label(DisplayObject* owner, const char* pid, const char* sid)
    {
        CUndoScope scope(IDS_UNDO_EDIT_PROPERTIES);
        const CString p(pid), s(sid);
        SetIDLabelText(layer, owner, &p, TRUE, FALSE);
        SetIDLabelText(layer, owner, &s, FALSE, FALSE);
        scope.End(TRUE);
    }
    // Labels are list objects too and are left out by default, so the indices in the tests count
    // only curves, shapes and areas.
    std::vector<DisplayObject*> Objects(bool labels = false) const
    {
        std::vector<DisplayObject*> out;
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* o = list->GetNextObject(pos);
            if (labels || !o->IsIDLabel())
                out.push_back(o);
        }
        return out;
    }
    // A missing label reads as "-", which keeps it apart from a label whose text is empty.
    static CString Text(DisplayObject* label) { return label ? static_cast<DL_Text*>(label)->m_text : CString("-"); }
    int savedLimit;
};

void SelectOnly(DisplayList* list, std::initializer_list<DisplayObject*> objects)
{
    list->DeselectAll(FALSE);
    for (DisplayObject* o : objects)
        o->Select(FALSE, FALSE, FALSE, FALSE);
    // The objects are selected one by one, so the list's selection figures are brought up to date
    // once at the end, before a command runs.
    list->RefreshSelectionStats();
}

BOOL Break(tagGPOINT at)
{
    CUndoScope scope(IDS_UNDO_BREAK_CURVE);
    const BOOL done = BreakCurve(&at);
    // A refused break passes FALSE, and the tests expect the undo count to stay the same then.
    scope.End(done);
    return done;
}

} // namespace

TEST_CASE_METHOD(CommandFixture, "Breaking a curve", "[curvecmd]")
{
    const LINEENDSTYLE arrows = {1, 2, 1.5};
    SECTION("a 2-vertex curve breaks into two 2-vertex curves sharing the foot point, both with the arrowheads")
    {
        DL_Curve* c = Curve({{0, 0}, {100, 0}}, &arrows);
        Label(c, "P1", "S1");
        SelectOnly(list, {c});
        const int undoBefore = doc->m_nUndoCount;
        // The click is 7 units off the line, and its foot point is (40, 0). Both halves get that
        // point, one as its last vertex and the other as its first.
        REQUIRE(Break({40, 7}));
        CHECK(doc->m_nUndoCount == undoBefore + 1);
        std::vector<DisplayObject*> o = Objects();
        REQUIRE(o.size() == 2);
        DL_Curve* a = static_cast<DL_Curve*>(o[0]);
        DL_Curve* b = static_cast<DL_Curve*>(o[1]);
        CHECK(a->m_nVertices == 2);
        CHECK(b->m_nVertices == 2);
        CHECK(a->m_pVertices[1].x == 40);
        CHECK(a->m_pVertices[1].y == 0);
        CHECK(b->m_pVertices[0].x == 40);
        CHECK(b->m_pVertices[1].x == 100);
        CHECK(a->m_lineEnds.start == 1);
        CHECK(b->m_lineEnds.end == 2);
        // Only the second half stays selected, while the texts of the original go to both.
        CHECK_FALSE(a->IsSelected());
        CHECK(b->IsSelected());
        CHECK(Text(a->GetPIDLabel()) == "P1");
        CHECK(Text(b->GetSIDLabel()) == "S1");
        REQUIRE(Undo());
        o = Objects();
        REQUIRE(o.size() == 1);
        CHECK(o[0] == c);
    }
    SECTION("a break at an end, or beyond it, does nothing and records nothing")
    {
        DL_Curve* c = Curve({{0, 0}, {100, 0}, {100, 100}});
        SelectOnly(list, {c});
        const int undoBefore = doc->m_nUndoCount;
        // The first and third points are the ends themselves. The second and fourth project beyond
        // an end, so the nearest point is again the end vertex, and a cut there would leave a
        // piece without length.
        for (tagGPOINT at : {tagGPOINT{0, 0}, tagGPOINT{-50, 3}, tagGPOINT{100, 100}, tagGPOINT{120, 180}})
            CHECK_FALSE(Break(at));
        CHECK(doc->m_nUndoCount == undoBefore);
        CHECK(Objects().size() == 1);
    }
    SECTION("the nearest segment of a longer curve")
    {
        DL_Curve* c = Curve({{0, 0}, {100, 0}, {100, 100}, {200, 100}});
        SelectOnly(list, {c});
        // The point is 10 units from the middle segment and 50 or more from the others, so the cut
        // falls at (100, 50). The parts are (0,0), (100,0), (100,50) and (100,50), (100,100),
        // (200,100), three vertices each.
        REQUIRE(Break({110, 50}));
        std::vector<DisplayObject*> o = Objects();
        REQUIRE(o.size() == 2);
        CHECK(static_cast<DL_Curve*>(o[0])->m_nVertices == 3);
        CHECK(static_cast<DL_Curve*>(o[1])->m_nVertices == 3);
        CHECK(static_cast<DL_Curve*>(o[1])->m_pVertices[0].x == 100);
        CHECK(static_cast<DL_Curve*>(o[1])->m_pVertices[0].y == 50);
    }
    SECTION("without exactly one selected curve nothing happens")
    {
        DL_Curve* c = Curve({{0, 0}, {100, 0}});
        DL_Curve* d = Curve({{0, 10}, {100, 10}});
        SelectOnly(list, {c, d});
        CHECK_FALSE(Break({50, 0}));
        // Covers the other side of the condition, with nothing selected after two were.
        SelectOnly(list, {});
        CHECK_FALSE(Break({50, 0}));
        CHECK(Objects().size() == 2);
    }
}

TEST_CASE_METHOD(CommandFixture, "Connecting curves", "[curvecmd]")
{
    SECTION("three collinear curves in any order and direction give one curve along the chain")
    {
        // Along x: [0,10], [10,20,30], [30,40]; given shuffled and some reversed.
        DL_Curve* middle = Curve({{30, 0}, {20, 0}, {10, 0}});
        DL_Curve* last = Curve({{30, 0}, {40, 0}});
        DL_Curve* first = Curve({{10, 0}, {0, 0}});
        // Only one of the three curves has texts, and it is not the first in the list, so the
        // joined curve must take them from whichever source has them.
        Label(last, "P9", "S9");
        SelectOnly(list, {middle, last, first});
        const int undoBefore = doc->m_nUndoCount;
        CHECK(ConnectSelectedCurves());
        CHECK(doc->m_nUndoCount == undoBefore + 1);
        std::vector<DisplayObject*> o = Objects();
        REQUIRE(o.size() == 1);
        DL_Curve* joined = static_cast<DL_Curve*>(o[0]);
        // No vertex is dropped at a joint: 3 + 2 + 2 = 7, with 10 and 30 appearing twice.
        REQUIRE(joined->m_nVertices == 7);
        std::vector<double> xs;
        for (UINT i = 0; i < joined->m_nVertices; ++i)
            xs.push_back(joined->m_pVertices[i].x);
        // Joints repeated; the walk starts at the first record with a free end.
        const std::vector<double> forward = {0, 10, 10, 20, 30, 30, 40};
        std::vector<double> backward(forward.rbegin(), forward.rend());
        // The direction of the joined curve is left open, so the exact reverse is accepted as
        // well.
        CHECK((xs == forward || xs == backward));
        CHECK(joined->IsSelected());
        CHECK(Text(joined->GetPIDLabel()) == "P9");
        CHECK(Text(joined->GetSIDLabel()) == "S9");
        REQUIRE(Undo());
        CHECK(Objects().size() == 3);
    }
    SECTION("two curves whose nearest ends are their starts")
    {
        DL_Curve* a = Curve({{0, 0}, {-100, 0}});
        // The starts lie 1 unit apart and every other pair of ends at least 100, so the starts
        // must be joined. That works only if one curve is turned round.
        DL_Curve* b = Curve({{1, 0}, {100, 0}});
        SelectOnly(list, {a, b});
        CHECK(ConnectSelectedCurves());
        DL_Curve* joined = static_cast<DL_Curve*>(Objects()[0]);
        REQUIRE(joined->m_nVertices == 4);
        // Either far end may come first, so both are compared by size, and the last check makes
        // sure they are not the same end.
        CHECK(std::fabs(joined->m_pVertices[0].x) == 100);
        CHECK(std::fabs(joined->m_pVertices[3].x) == 100);
        CHECK(joined->m_pVertices[0].x != joined->m_pVertices[3].x);
    }
    SECTION("one selected curve: nothing done, TRUE")
    {
        DL_Curve* a = Curve({{0, 0}, {100, 0}});
        SelectOnly(list, {a});
        const int undoBefore = doc->m_nUndoCount;
        CHECK(ConnectSelectedCurves());
        CHECK(doc->m_nUndoCount == undoBefore);
        CHECK(Objects()[0] == a);
    }
    SECTION("reaching the vertex limit stops with 5039 and loses nothing")
    {
        ReportCapture reports;
        DL_Curve* a = Curve({{0, 0}, {10, 0}, {20, 0}});
        DL_Curve* b = Curve({{30, 0}, {40, 0}, {50, 0}});
        SelectOnly(list, {a, b});
        // The joined curve would have 3 + 3 = 6 vertices, exactly the limit, which already counts
        // as too many.
        CAppSettings::SetMaxVertexCount(6);
        const int undoBefore = doc->m_nUndoCount;
        CHECK_FALSE(ConnectSelectedCurves());
        CHECK(reports.Contains("Too many vertices"));
        CHECK(doc->m_nUndoCount == undoBefore);
        std::vector<DisplayObject*> o = Objects();
        // The same two pointers in the same order show that the sources are untouched when the
        // join is refused.
        REQUIRE(o.size() == 2);
        CHECK(o[0] == a);
        CHECK(o[1] == b);
    }
}

TEST_CASE("The chain searches of a join", "[curvecmd]")
{
    // Three records with 0's end linked to 1's start and 1's end to 2's start.
    CurveEndLink r[3] = {{NULL, {0, 0}, {1, 0}, -1, 1},
                         {NULL, {1, 0}, {2, 0}, 0 | CURVE_END_LAST, 2},
                         {NULL, {2, 0}, {3, 0}, 1 | CURVE_END_LAST, -1}};
    // Linking 2's end to 0's start would close the loop.
    CHECK(CurveChainReaches(r, 0, 2 | CURVE_END_LAST));
    // The only free ends are the start of 0 and the end of 2. They belong to the same chain, so no
    // pair is left to link.
    CHECK_FALSE(LinkNearestCurveEnds(r, 3));
    // The end at 5 and the start at 6 are 1 apart, closer than the other pairs at 4, 6 and 9, so
    // these two are linked first.
    CurveEndLink free[2] = {{NULL, {0, 0}, {5, 0}, -1, -1}, {NULL, {6, 0}, {9, 0}, -1, -1}};
    CHECK_FALSE(CurveChainReaches(free, 0 | CURVE_END_LAST, 1));
    REQUIRE(LinkNearestCurveEnds(free, 2));
    CHECK(free[0].endLink == 1);
    CHECK(free[1].startLink == (0 | CURVE_END_LAST));
    // Both records now form one chain, and linking its two outer ends would close it.
    CHECK_FALSE(LinkNearestCurveEnds(free, 2));
}

TEST_CASE_METHOD(CommandFixture, "Converting shapes to areas", "[shapecmd]")
{
    tagGRECT r = {0, 0, 400, 400};
    DL_Solid* square = CreateSolid(list, DO_SQUARE, 0, 0.0, &r, &kLine, &kFill, 0.0, 0, 3);
    Label(square, "SQ", "");
    tagGRECT c = {500, 0, 900, 400};
    DL_Solid* circle = CreateSolid(list, DO_CIRCLE, 0, 0.0, &c, &kLine, &kFill, 0.3, 0, 3);
    tagGRECT t = {0, 500, 100, 600};
    DL_Solid* untouched = CreateSolid(list, DO_RECTANGLE, 0, 0.0, &t, &kLine, &kFill, 0.0, 0, 3);
    // The rectangle stays unselected to show that a conversion leaves the rest of the list alone.
    SelectOnly(list, {square, circle});
    const int undoBefore = doc->m_nUndoCount;

    SECTION("each selected shape becomes an area in its place, with its transform, bundles and texts")
    {
        CHECK(ConvertShapesToAreas());
        CHECK(doc->m_nUndoCount == undoBefore + 1);
        std::vector<DisplayObject*> o = Objects();
        REQUIRE(o.size() == 3);
        DL_Area* a = dynamic_cast<DL_Area*>(o[0]);
        DL_Area* b = dynamic_cast<DL_Area*>(o[1]);
        REQUIRE(a);
        REQUIRE(b);
        // The untouched rectangle is still third, so each area took the place of its shape and was
        // not appended.
        CHECK(o[2] == untouched);
        // Four corners and the repeated first point.
        CHECK(a->m_nVertices == 5);
        CHECK(a->IsSelected());
        CHECK(a->m_fill.pattern == kFill.pattern);
        CHECK(Text(a->GetPIDLabel()) == "SQ");
        CHECK(a->GetArea() == Approx(160000));
        CHECK(b->m_pTransform);
        // The outline is made of straight pieces, so its area is compared with that of a circle of
        // radius 200, about 125664, within one percent.
        CHECK(b->GetArea() == Approx(3.14159265 * 200 * 200).epsilon(0.01));
        REQUIRE(Undo());
        o = Objects();
        REQUIRE(o.size() == 3);
        CHECK(o[0] == square);
        CHECK(o[1] == circle);
        CHECK(Text(square->GetPIDLabel()) == "SQ");
    }
    SECTION("a degenerate shape stops the run; what was converted before it stays undoable")
    {
        ReportCapture reports;
        // Walked from the tail: the circle is converted, then the flat square fails.
        square->m_shape.bottom = square->m_shape.top;
        CHECK_FALSE(ConvertShapesToAreas());
        CHECK(reports.Contains("The vertices don't form an area"));
        // The command reports failure, yet it still commits one record, because the circle had
        // already been replaced and must be undoable.
        CHECK(doc->m_nUndoCount == undoBefore + 1);
        std::vector<DisplayObject*> o = Objects();
        REQUIRE(o.size() == 3);
        CHECK(o[0] == square);
        CHECK(dynamic_cast<DL_Area*>(o[1]));
        REQUIRE(Undo());
        CHECK(Objects()[1] == circle);
    }
    SECTION("a region shape gives a region area and leaves the layer's other regions alone")
    {
        tagGRECT q = {0, 700, 100, 800};
        DL_Solid* region = CreateSolid(list, DO_SQUARE, ID_REGION_BY_SQUARE, 0.0, &q, &kLine, &kFill, 0.0, 0, 3);
        tagGRECT q2 = {200, 700, 300, 800};
        // Set before the second region is created; the check further down needs both regions in
        // the list.
        doc->m_bAddRegions = TRUE;
        DL_Solid* other = CreateSolid(list, DO_CIRCLE, ID_REGION_BY_CIRCLE, 0.0, &q2, &kLine, &kFill, 0.0, 0, 3);
        SelectOnly(list, {region});
        CHECK(ConvertShapesToAreas());
        std::vector<DisplayObject*> o = Objects();
        // Three shapes from the setup and two regions. The setup shapes hold places 0 to 2, so the
        // converted region is at 3 and the other one at 4.
        REQUIRE(o.size() == 5);
        CHECK(o[3]->IsArea());
        CHECK(o[3]->IsRegionObject());
        // Same pointer as before: converting one region neither replaces nor removes the other.
        CHECK(o[4] == other);
    }
}
