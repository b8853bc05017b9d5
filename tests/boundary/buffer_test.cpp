/*
 * Checks buffer zones at three levels: the ring arithmetic, the command on a selection, and the
 * dialog in front of it. The ring tests call OffsetRing, PruneOffsetRing and RemoveRingLoops on
 * plain point lists and measure the result against the source ring. The command tests draw shapes
 * in page units, ask for a distance of 10 map units and compare the resulting region's contours
 * and area with closed formulas. The dialog test stores the settings first, drives the controls
 * from a script and reads the settings back.
 */
#include "EditFixture.h"
#include "boundary/BufferZones.h"
#include "boundary/BufferZoneDlg.h"
#include "core/geom/GeomPolygon.h"
#include "core/geom/GeomSegment.h"
#include "core/objects/BufferOffset.h"
#include "core/objects/point.h"
#include "core/settings/defset.h"
#include "afxprompt.h"
#include "resources/resource.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include "document/UndoEntries.h"
#include <cmath>

namespace {

// The distance from p to the nearest edge of the closed ring.
double DistanceToRing(const tagGPOINT& p, const std::vector<tagGPOINT>& ring)
{
    // Edges are taken as pairs of neighbouring points, so the ring must repeat its first point at
    // the end; otherwise the closing edge is not measured. Fewer than two points leave 1e300.
    double best = 1e300;
    for (size_t i = 1; i < ring.size(); ++i)
        best = std::min(best, std::sqrt(PointSegmentDistanceSquared(p, ring[i - 1], ring[i])));
    return best;
}

std::vector<UINT> Counts(const DL_Area* a)
{
    // The size array is read for two or more contours only, since EditFixture builds a single
    // contour without one; there the vertex count is the contour's length.
    if (a->m_nContours > 1)
        return std::vector<UINT>(a->m_pContourSizes, a->m_pContourSizes + a->m_nContours);
    return std::vector<UINT>(1, a->m_nVertices);
}

// Even-odd area of the contours, as the region is drawn.
double RegionArea(const DL_Area* a)
{
    // Adds the contours up with a sign found by nesting, not by direction. A 120 square around a
    // 100 square gives 14400 - 10000 = 4400, whichever way either ring turns.
    double total = 0;
    UINT first = 0;
    for (UINT n : Counts(a)) {
        const double s = std::fabs(GetPolygonSignedArea(a->m_pVertices + first, (int)n));
        // The first vertex stands for the whole contour, which is enough as long as contours do
        // not cross one another.
        const tagGPOINT& p = a->m_pVertices[first];
        // A contour inside another one is a hole.
        bool hole = false;
        UINT other = 0;
        // The second walk keeps its own start offset in other; comparing it with first skips the
        // contour itself. Every enclosing contour flips the flag, so an island inside a hole
        // counts as filled again.
        for (UINT m : Counts(a)) {
            if (other != first && PointInPolygon(&p, a->m_pVertices + other, (int)m) == 1)
                hole = !hole;
            other += m;
        }
        total += hole ? -s : s;
        first += n;
    }
    return total;
}

} // namespace

TEST_CASE("Offsetting rings", "[buffer]")
{
    SECTION("a square of side 100 offset by 10: straight edges and four corner arcs of 11 points")
    {
        const auto square = Square(0, 0, 100);
        RingPoints out;
        const int n = OffsetRing(square.data(), (int)square.size(), 10, out);
        REQUIRE(n == (int)out.size());
        CHECK(out.front() == out.back());
        // Each corner's arc runs from the offset of one edge to the offset of the next; an arc
        // end may repeat an offset point up to rounding.
        RingPoints distinct(1, out[0]);
        for (const tagGPOINT& p : out)
            if (std::fabs(p.x - distinct.back().x) >= 1e-9 || std::fabs(p.y - distinct.back().y) >= 1e-9)
                distinct.push_back(p);
        // Four arcs of 11 points make 44. Only neighbouring repeats are dropped, so the closing
        // point, equal to the first but far from it in the list, is the one extra.
        CHECK(distinct.size() == 4 * 11 + 1);
        for (const tagGPOINT& p : out)
            CHECK(DistanceToRing(p, square) == Approx(10).epsilon(1e-9));
        CHECK(GetPolygonSignedArea(out.data(), n) > 0);
    }
    SECTION("an L shape's inner corner is one mitre point where the two offset edges meet")
    {
        const std::vector<tagGPOINT> l = {{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}, {0, 0}};
        RingPoints out;
        REQUIRE(OffsetRing(l.data(), (int)l.size(), 10, out) > 0);
        int mitres = 0;
        // The edges meeting at (50, 50) move to y = 60 and x = 60, so their mitre is (60, 60). A
        // count of 1 also shows that the point is not written twice.
        for (const tagGPOINT& p : out)
            mitres += std::fabs(p.x - 60) < 1e-9 && std::fabs(p.y - 60) < 1e-9;
        CHECK(mitres == 1);
    }
    struct Turn {
        const char* name;
        tagGPOINT next;
        int points;   // what the middle vertex contributes
    };
    // The second field is the vertex after (100, 0): one unit up or down over 100 is a turn of
    // about half a degree.
    const Turn turns[] = {
        {"a straight vertex gives one point", {200, 0}, 1},
        {"a nearly straight left turn gives a 2-point arc", {200, 1}, 2},
        {"a nearly straight right turn gives one mitre point", {200, -1}, 1},
    };
    for (const Turn& t : turns) {
        DYNAMIC_SECTION(t.name)
        {
            // A thin ring: the vertex (100, 0) between (0, 0) and next, closed far below.
            const std::vector<tagGPOINT> ring = {{0, 0}, {100, 0}, t.next, {200, -1000}, {0, -1000}, {0, 0}};
            RingPoints all;
            REQUIRE(OffsetRing(ring.data(), (int)ring.size(), -10, all) > 0);
            int hits = 0;
            // The window takes points near x = 100 at about 10 from the edge on either side. The
            // other corners lie at x = 0 and x = 200, far outside it.
            for (const tagGPOINT& p : all)
                hits += std::fabs(p.x - 100) < 2 && std::fabs(std::fabs(p.y) - 10) < 1;
            CHECK(hits == t.points);
        }
    }
}

TEST_CASE("Pruning offset rings", "[buffer]")
{
    SECTION("a neck narrower than twice the width loses the points too near the other side")
    {
        // Two 100-wide lobes joined by a neck 10 high; width 10.
        const std::vector<tagGPOINT> shape = {{0, 0},   {100, 0},  {100, 45}, {200, 45}, {200, 0},  {300, 0},
                                              {300, 100}, {200, 100}, {200, 55}, {100, 55}, {100, 100}, {0, 100},
                                              {0, 0}};
        RingPoints out;
        REQUIRE(OffsetRing(shape.data(), (int)shape.size(), 10, out) > 0);
        REQUIRE(PruneOffsetRing(shape.data(), (int)shape.size(), 10, out, 0));
        // Four points are the smallest closed ring, a triangle and its closing point.
        REQUIRE(out.size() >= 4);
        CHECK(out.front() == out.back());
        for (const tagGPOINT& p : out)
            CHECK(DistanceToRing(p, shape) >= 0.99 * 10);
    }
    SECTION("a ring shrunk to nothing disappears")
    {
        const auto tiny = Square(0, 0, 10);
        // The list starts with an unrelated point, and 1 is passed as the place where the new ring
        // begins. Half the square's side is 5, less than the width of 10, so nothing of the ring
        // survives, and the size of 1 shows that the earlier entry stays.
        RingPoints out = {{-5, -5}};
        REQUIRE(OffsetRing(tiny.data(), (int)tiny.size(), -10, out) > 0);
        REQUIRE(PruneOffsetRing(tiny.data(), (int)tiny.size(), -10, out, 1));
        CHECK(out.size() == 1);
    }
    SECTION("a fold is cut at its crossing")
    {
        // The spike to (5, -5) passes through the base y = 0 near x = 3.33 and x = 6.67, which
        // gives the ring two crossings to cut.
        RingPoints ring = {{0, 0}, {10, 0}, {10, 10}, {5, -5}, {0, 10}, {0, 0}};
        RemoveRingLoops(ring, 0);
        CHECK_FALSE(RingHasSelfCrossing(ring.data(), 0, (int)ring.size() - 1));
        CHECK(ring.front() == ring.back());
    }
}

struct BufferFixture : EditFixture {
    // With adding off, a command replaces the layer's earlier regions. The tests start from this
    // state, and the command itself turns the flag on.
    BufferFixture() { doc->m_bAddRegions = FALSE; }
    // The page width of `distance` map units at p.
    double PageWidth(double distance, tagGPOINT p = {0, 0}) { return DistanceToPageLength(&p, distance); }
    // Collects the regions in list order. The cast relies on a region object being a DL_Area.
    std::vector<DL_Area*> Regions() const
    {
        std::vector<DL_Area*> out;
        for (DisplayObject* o : Objects())
            if (o->IsRegionObject())
                out.push_back(static_cast<DL_Area*>(o));
        return out;
    }
};

TEST_CASE_METHOD(BufferFixture, "Buffer zones around the selection", "[buffer]")
{
    // Shapes are built in page units while the command takes map units: w is the page length of 10
    // map units, so the expected sizes use w and the calls pass 10.
    const double w = PageWidth(10);
    REQUIRE(w > 0);
    const double side = 10 * w;
    SECTION("a square gets one band region with the square as its hole, one undo step")
    {
        DL_Area* a = Area("a", {Square(0, 0, side)});
        SelectOnly({a});
        // Read after the shape is built and selected, so the difference is the command's own step.
        const int undoBefore = doc->m_nUndoCount;
        REQUIRE(BuildBufferZones(BUFFER_AREAS, 10));
        CHECK(doc->m_nUndoCount == undoBefore + 1);
        const auto regions = Regions();
        REQUIRE(regions.size() == 1);
        DL_Area* r = regions[0];
        CHECK(r->m_nContours == 2);
        CHECK((r->m_flags & (DOF_REGION | DOF_BUFFERZONE)) == (DOF_REGION | DOF_BUFFERZONE));
        CHECK(r->m_line.color == RGB(255, 0, 0));
        CHECK(r->m_line.style == 2);
        CHECK(r->m_line.width == 0);
        CHECK(r->m_fill.pattern == -1);
        CHECK(r->IsSelected());
        CHECK_FALSE(a->IsSelected());
        RECT extent;
        REQUIRE(list->GetExtent(&extent, TRUE, FALSE, TRUE, TRUE));
        CHECK(EqualRect(&extent, &r->m_rect));
        // The fixture cleared this flag, so it is the command that set it. Undo below must take
        // back the flag together with the region.
        CHECK(doc->m_bAddRegions);
        // The band: 4 s w + pi w^2 less what the 11-point corner arcs cut off.
        CHECK(RegionArea(r) == Approx(4 * side * w + M_PI * w * w).epsilon(0.01));
        REQUIRE(Undo());
        CHECK(Regions().empty());
        CHECK_FALSE(doc->m_bAddRegions);
    }
    SECTION("a clockwise square, as shapefiles store outer rings, gets the same band")
    {
        std::vector<tagGPOINT> cw = Square(0, 0, side);
        std::reverse(cw.begin(), cw.end());
        DL_Area* a = Area("a", {cw});
        SelectOnly({a});
        REQUIRE(BuildBufferZones(BUFFER_AREAS, 10));
        const auto regions = Regions();
        REQUIRE(regions.size() == 1);
        CHECK(regions[0]->m_nContours == 2);
        // With side = 10 w the outward band is about 43.1 w². A band laid inside the square would
        // be 100 w² - 64 w² = 36 w², far outside the 1 percent allowed.
        CHECK(RegionArea(regions[0]) == Approx(4 * side * w + M_PI * w * w).epsilon(0.01));
    }
    SECTION("two areas whose buffers overlap give one region with two holes")
    {
        DL_Area* a = Area("a", {Square(0, 0, side)});
        // The gap between the squares is w and each buffer reaches w into it, so the two zones
        // overlap and merge.
        DL_Area* b = Area("b", {Square(side + w, 0, side)});
        SelectOnly({a, b});
        REQUIRE(BuildBufferZones(BUFFER_AREAS, 10));
        const auto regions = Regions();
        REQUIRE(regions.size() == 1);
        // One common outline and one hole for each square.
        CHECK(regions[0]->m_nContours == 3);
        CHECK(Objects().size() == 3);
    }
    SECTION("mask 7 gives a corridor for a curve and a 36-point circle for a point; mask 2 nothing for them")
    {
        DL_Curve* c = Curve("c", {{0, 0}, {side, 0}});
        DL_Point* p = Point("p", 5 * side, 5 * side);
        SelectOnly({c, p});
        REQUIRE(BuildBufferZones(BUFFER_AREAS, 10));
        // The command still succeeds when the mask leaves out every selected kind; it just makes
        // no region.
        CHECK(Regions().empty());
        SelectOnly({c, p});
        REQUIRE(BuildBufferZones(BUFFER_AREAS | BUFFER_CURVES | BUFFER_POINTS, 10));
        const auto regions = Regions();
        REQUIRE(regions.size() == 2);
        // The order of the two regions is not assumed: the circle is the one with 37 vertices, 36
        // around and one to close.
        DL_Area* corridor = regions[0]->m_nVertices == 37 ? regions[1] : regions[0];
        DL_Area* circle = corridor == regions[0] ? regions[1] : regions[0];
        CHECK(circle->m_nVertices == 37);
        // Two strips of side by w and two half circles at the ends: 20 w² + 3.14 w², about 23.1
        // w².
        CHECK(RegionArea(corridor) == Approx(2 * side * w + M_PI * w * w).epsilon(0.02));
    }
    SECTION("with adding off the layer's earlier regions go, and Undo brings them back")
    {
        // The old region lies 50 sides away, so it goes because adding is off and not because the
        // new zone touches it.
        DL_Area* old = Area("old", {Square(50 * side, 0, side)});
        old->m_flags |= DOF_REGION;
        DL_Area* a = Area("a", {Square(0, 0, side)});
        SelectOnly({a});
        REQUIRE(BuildBufferZones(BUFFER_AREAS, 10));
        const auto regions = Regions();
        REQUIRE(regions.size() == 1);
        CHECK(regions[0] != old);
        REQUIRE(Undo());
        const auto back = Regions();
        REQUIRE(back.size() == 1);
        // Undo brings back the same object, not a copy, so the pointer matches.
        CHECK(back[0] == old);
    }
}

TEST_CASE_METHOD(BufferFixture, "The buffer zone dialog", "[buffer]")
{
    SECTION("the kinds and width show, a width of 0 is refused with 5044, OK stores both settings")
    {
        // Both settings are written first, so the dialog opens with known values whatever earlier
        // tests stored.
        StoreSettingLine("bzFlags* = 2", FALSE);
        StoreSettingLine("bzDist* = 10", FALSE);
        DL_Area* a = Area("a", {Square(0, 0, 1000)});
        SelectOnly({a});
        CPromptScript script;
        std::string refusal;
        script.AnswerDialog(IDD_BUFFER_ZONE, [&](HWND dialog) {
            CHECK(IsDlgButtonChecked(dialog, 104) == BST_CHECKED);
            CHECK(IsDlgButtonChecked(dialog, 105) == BST_UNCHECKED);
            char text[64];
            GetDlgItemTextA(dialog, 102, text, sizeof text);
            CHECK(std::string(text) == "Map Units");
            GetDlgItemTextA(dialog, 101, text, sizeof text);
            CHECK(std::string(text) == "10");
            SetDlgItemTextA(dialog, 101, "0");
            // The answer for the error box must be in place before OK is sent, because
            // SendMessageA does not return until that box has closed.
            script.AnswerDialog(IDD_ERRORBOX, [&](HWND box) {
                char message[512] = "";
                GetDlgItemTextA(box, IDC_ERRORBOX_TEXT, message, sizeof message);
                refusal = message;
            });
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            CHECK(IsWindowVisible(dialog));
            SetDlgItemTextA(dialog, 101, "25");
            CheckDlgButton(dialog, 105, BST_CHECKED);
        });
        REQUIRE(CreateBufferZone(NULL));
        CHECK(script.GetErrors().empty());
        CHECK(refusal.find("Value must be > 0") != std::string::npos);
        WORD mask = 0;
        double width = 0;
        GetWordSetting(DS_bzFlags, 0, &mask, RANGE_ANY, 0, 0);
        GetDoubleSetting(DS_bzDist, 0, &width, RANGE_ANY, 0, 0);
        // The stored mask was areas alone; ticking control 105 added curves.
        CHECK(mask == (BUFFER_AREAS | BUFFER_CURVES));
        CHECK(width == 25);
        CHECK(Regions().size() == 1);
    }
}

