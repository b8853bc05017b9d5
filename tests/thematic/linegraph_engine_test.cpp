// The line graph engine: the profile of sorted distinct values and its points, the polygons,
// placement, drawing into a memory bitmap, extents, the legend entry, refresh with undo and the
// block in the map file.
#include <catch2/catch.hpp>
#include "ThemeCanvas.h"
#include "LineGraphFixture.h"
#include "core/geom/GeomMatrix.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/ViewRequests.h"
#include "core/objects/curve.h"
#include "core/objects/point.h"
#include "document/AttribTables.h"
#include "document/Legend.h"
#include "document/ThemeTable.h"
#include "document/undo.h"
#include "tests/document/DocTestSupport.h"
#include "tests/document/LayerTestSupport.h"
#include "thematic/Legend.h"
#include "thematic/MapTypes.h"
#include "thematic/PieMap.h"
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// The return value tells whether the value went in: TRUE for a new one, FALSE for one already
// present, in which case the vector stays as it was.
TEST_CASE("Distinct values are kept sorted and an equal value is refused", "[linegraph]")
{
    std::vector<double> sorted;
    // The input is unsorted on purpose, so that each insertion has to find its own place: 1 goes
    // before 5, 3 between them and 9 at the end.
    for (double v : {5.0, 1.0, 3.0, 9.0})
        CHECK(InsertDistinctSorted(sorted, v));
    // One duplicate from the middle and one from the end, because a search that stops at the end
    // of the vector could miss the second.
    CHECK_FALSE(InsertDistinctSorted(sorted, 3.0));
    CHECK_FALSE(InsertDistinctSorted(sorted, 9.0));
    CHECK(InsertDistinctSorted(sorted, 4.0));
    CHECK(sorted == std::vector<double>{1, 3, 4, 5, 9});
}

// Each case installs a new block, builds its profile from the objects' values and compares the
// count returned, the limits in the block and each point. The points are local to the graph: x
// runs right from its left edge, and y is negative upwards from its bottom.
TEST_CASE_METHOD(LineGraphFixture, "The profile holds the sorted distinct values with their points", "[linegraph]")
{
    struct Case {
        const char* name;
        std::vector<double> values;
        int flags;
        double lower, upper;
        int width, graphHeight, baseHeight;
        int distinct;
        std::vector<double> profile;
        std::vector<tagGPOINT> points;
    };
    // The x of entry i is i * width / (count - 1) in integers: for width 500 and 4 entries, 500 /
    // 3 = 166 and 1000 / 3 = 333. The y is minus the base height minus the value's share of the
    // graph height: 20 in 10 to 40 gives -(10 + 300 * 10 / 30) = -110.
    const Case cases[] = {
        {"equal values share one entry; x in integers", {30, 10, 20, 10, 40}, 0, 0, 0, 500, 300, 10, 4,
         {10, 20, 30, 40}, {{0, -10}, {166, -110}, {333, -210}, {500, -310}}},
        {"no base strip", {2, 1, 3}, 0, 0, 0, 10, 100, 0, 3, {1, 2, 3}, {{0, 0}, {5, -50}, {10, -100}}},
        {"user limits replace the first and last values", {5, 12, 20, 28, 50}, LINEGRAPHF_USER_LIMITS, 10, 30, 100,
         200, 0, 3, {10, 20, 30}, {{0, 0}, {50, -100}, {100, -200}}},
        {"the limits themselves count", {10, 30}, LINEGRAPHF_USER_LIMITS, 10, 30, 100, 200, 0, 2, {10, 30},
         {{0, 0}, {100, -200}}},
        {"equal limits keep one value: no profile", {7, 7.5}, LINEGRAPHF_USER_LIMITS, 7, 7, 100, 200, 20, 1, {}, {}},
    };
    for (const Case& c : cases) {
        // The objects of the previous case must go first, or their values would be counted in this
        // profile too.
        INFO(c.name);
        ClearObjects();
        AddValues(c.values);
        Install(Block(c.width, c.graphHeight, c.baseHeight, c.flags));
        const int distinct = BuildLineGraphProfile(layer, sheet, 0, layer->m_pThematic, c.lower, c.upper);
        CHECK(distinct == c.distinct);
        // With fewer than two distinct values there is no table to read, so the returned count is
        // the whole check.
        if (c.profile.empty())
            continue;
        // This has to stop the case on failure, since the loop below indexes the table by the
        // expected size.
        REQUIRE(B()->numPoints == (int)c.profile.size());
        CHECK(B()->dataMin == c.profile.front());
        CHECK(B()->dataMax == c.profile.back());
        for (size_t i = 0; i < c.profile.size(); ++i) {
            CAPTURE(i);
            CHECK(Points()[i].value == c.profile[i]);
            // x is compared exactly because it is a truncated integer; y is a computed fraction
            // and gets a tolerance.
            CHECK(Points()[i].point.x == c.points[i].x);
            CHECK(Points()[i].point.y == Approx(c.points[i].y));
        }
    }
}

TEST_CASE_METHOD(LineGraphFixture, "Profiles of fewer than two values, global data and no worksheet", "[linegraph]")
{
    AddValues({4, 4, 4});
    // Catch2 starts the case again for each section, so each one begins with this newly installed
    // block that has no profile yet.
    Install(Block(100, 100, 0));
    SECTION("one distinct value leaves the block as it was")
    {
        // The three equal values collapse to one. The count still comes back, so a caller can tell
        // this from having no value at all, but neither the table nor the point count is written.
        CHECK(BuildLineGraphProfile(layer, sheet, 0, layer->m_pThematic, 0, 0) == 1);
        CHECK(layer->m_pThematic->m_pTable == NULL);
        CHECK(B()->numPoints == 0);
    }
    SECTION("global data takes the column's numbers")
    {
        B()->h.flags = LINEGRAPHF_GLOBAL_DATA;
        // The objects all hold 4, so a count of 3 can only come from the column: the NAN is
        // skipped, the second 3 is a duplicate, and 1, 2, 3 remain.
        s_columnCells = {3, NAN, 1, 3, 2};
        CHECK(BuildLineGraphProfile(layer, sheet, 0, layer->m_pThematic, 0, 0) == 3);
        CHECK(Points()[2].value == 3);
        s_columnCells.clear();
        // A column without a number gives -1, the same result as a missing worksheet.
        CHECK(BuildLineGraphProfile(layer, sheet, 0, layer->m_pThematic, 0, 0) == -1);
    }
    SECTION("no worksheet")
    {
        CHECK(BuildLineGraphProfile(layer, NULL, 0, layer->m_pThematic, 0, 0) == -1);
    }
}

// The polygon builders work on a block alone, without a layer or objects, so the block is filled
// by hand here.
TEST_CASE("The profile polygon and the object's part of it", "[linegraph]")
{
    auto block = LineGraphFixture::Block(300, 200, 50);
    block->LineGraph()->dataMin = 0;
    block->LineGraph()->dataMax = 20;
    block->LineGraph()->numPoints = 3;
    block->m_pTable = MemAlloc(3 * sizeof(LineGraphPoint));
    LineGraphPoint* table = (LineGraphPoint*)block->m_pTable;
    // Only the values are set. The polygon's coordinates are worked out from them and from the
    // block's sizes and limits, not taken from the points stored in the table.
    table[0].value = 0;
    table[1].value = 5;
    table[2].value = 20;
    std::vector<tagGPOINT> profile = BuildProfilePolygon(block.get());
    // The middle value 5 of 0 to 20 is a quarter of the way up: y = -(50 + 200 * 5 / 20) = -100,
    // at x = 300 / 2 = 150. After the three profile points come the lower right corner, the lower
    // left corner and the first point again.
    const std::vector<tagGPOINT> expected = {{0, -50}, {150, -100}, {300, -250}, {300, 0}, {0, 0}, {0, -50}};
    REQUIRE(profile.size() == expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        CAPTURE(i);
        CHECK(profile[i].x == expected[i].x);
        CHECK(profile[i].y == Approx(expected[i].y));
    }
    // The smallest value: a polygon of no area on the left edge.
    std::vector<tagGPOINT> smallest = BuildGraphPolygon(profile.data(), 0, TRUE);
    // An object's polygon takes the profile points up to its index and then closes along the
    // bottom: 1 point plus 3 closing ones for index 0.
    REQUIRE(smallest.size() == 4);
    for (const tagGPOINT& p : smallest)
        CHECK(p.x == 0);
    // The largest: the whole profile.
    std::vector<tagGPOINT> largest = BuildGraphPolygon(profile.data(), 2, TRUE);
    // Index 2 is the last entry, so 3 points plus 3 closing ones give the profile's own 6.
    REQUIRE(largest.size() == profile.size());
    for (size_t i = 0; i < profile.size(); ++i)
        CHECK(memcmp(&largest[i], &profile[i], sizeof(tagGPOINT)) == 0);
    // Without a base strip no (0, 0) closes the polygons.
    block->LineGraph()->baseHeight = 0;
    // With no strip the first point already lies at (0, 0), so the separate corner is left out and
    // 3 points need only 2 closing ones.
    profile = BuildProfilePolygon(block.get());
    CHECK(profile.size() == 5);
    CHECK(profile[0].y == 0);
    // Index 1 takes two profile points and the two closing ones. The last argument has to agree
    // with whether the profile was built with a base strip.
    CHECK(BuildGraphPolygon(profile.data(), 1, FALSE).size() == 4);

    // Equal minimum and maximum: every point on the base line.
    block->LineGraph()->baseHeight = 50;
    // The range is now zero, and scaling a value by it would divide by zero; the points must fall
    // back to the base height instead.
    block->LineGraph()->dataMax = 0;
    profile = BuildProfilePolygon(block.get());
    for (int i = 0; i < 3; ++i)
        CHECK(profile[i].y == -50);
    block->LineGraph()->dataMax = 20;

    // Exact search only.
    CHECK(FindProfileIndex(block.get(), 5) == 1);
    // The search compares without a tolerance: the largest value is found, while one that differs
    // only in the seventh decimal is not. Objects whose value is not an entry therefore get no
    // graph.
    CHECK(FindProfileIndex(block.get(), 20) == 2);
    CHECK(FindProfileIndex(block.get(), 5.0000001) == -1);
    // A count the table cannot hold is never read past the table; one entry makes no graph.
    block->LineGraph()->numPoints = 40;
    CHECK(LineGraphProfileCount(block.get()) == 3);
    CHECK(FindProfileIndex(block.get(), 20) == 2);
    // A count of one is treated as no profile at all, so even the value that is stored in entry 0
    // is not found.
    block->LineGraph()->numPoints = 1;
    CHECK(LineGraphProfileCount(block.get()) == 0);
    CHECK(BuildProfilePolygon(block.get()).empty());
    CHECK(FindProfileIndex(block.get(), 0) == -1);
}

// An area's graph is placed from its label point, a point object's graph from the point and the
// size of its symbol, so each offset type is checked against both.
TEST_CASE_METHOD(LineGraphFixture, "The graph's centre by the offset type, for areas and for points", "[linegraph]")
{
    const double v = 1;
    DL_Area* area = AddArea(0, 0, 200, &v);
    const tagGPOINT label = *area->GetLabelPoint();
    const tagGPOINT at = {500, 500};
    SymbolSpec symbol = {};
    symbol.font = -1;
    symbol.size = 40;
    DL_Point* point = CreatePoint(layer->GetObjectList(), &at, &symbol, 0.0, 1, 0, 0.0);
    REQUIRE(point);
    struct Case {
        int type;
        double ax, ay;   // area: from the label point
        double px, py;   // point (symbol 40)
    };
    // W 100, H 60; user offsets 30 and 20.
    const Case cases[] = {
        {OFFSET_CENTER, 0, 0, 0, -30},    {OFFSET_LEFT, -50, 0, -70, -30}, {OFFSET_RIGHT, 50, 0, 70, -30},
        {OFFSET_ABOVE, 0, -30, 0, -50},   {OFFSET_BELOW, 0, 30, 0, 50},    {OFFSET_USER, 30, -50, 30, -50},
    };
    // The graph height of 40 and the base height of 20 add up to the 60 passed as the height
    // below.
    auto block = Block(100, 40, 20);
    block->LineGraph()->offsetX = 30;
    block->LineGraph()->offsetY = 20;
    for (const Case& c : cases) {
        CAPTURE(c.type);
        block->LineGraph()->offsetType = (uint16_t)c.type;
        tagGPOINT centre;
        REQUIRE(ComputeLineGraphCentre(block.get(), 100, 60, &centre, area));
        CHECK(centre.x == Approx(label.x + c.ax));
        CHECK(centre.y == Approx(label.y + c.ay));
        REQUIRE(ComputeLineGraphCentre(block.get(), 100, 60, &centre, point));
        CHECK(centre.x == Approx(at.x + c.px));
        CHECK(centre.y == Approx(at.y + c.py));
    }
    ReportCapture reports;
    // A type outside the six cases above must return FALSE and report an internal error instead of
    // leaving the caller with a centre that was never set.
    block->LineGraph()->offsetType = 6;
    tagGPOINT centre;
    CHECK_FALSE(ComputeLineGraphCentre(block.get(), 100, 60, &centre, area));
    CHECK(reports.Contains("Internal Error"));
}

namespace {

// Four areas 140 units square in a 2 x 2 grid with the values 10, 20, 30 and 40; graphs of
// 100 x 100 units (80 above a base strip of 20) centred on the areas.
struct LineGraphDrawFixture : LineGraphFixture {
    LineGraphDrawFixture()
    {
        const double values[4] = {10, 20, 30, 40};
        // The areas run left to right, then down: 0 and 1 in the top row, 2 and 3 in the bottom
        // one. Area i holds entry i of the profile, which lies at x 0, 33, 66 or 100 of the graph.
        for (int i = 0; i < 4; ++i)
            areas[i] = AddArea(150 * (i % 2), 150 * (i / 2), 140, &values[i], kNoFill);
        InstallBuilt(Block(100, 80, 20));
    }
    // The page pixel of the graph's local point (x from the left, y up from the bottom).
    COLORREF At(const ThemeCanvas& canvas, int i, double x, double y)
    {
        // The graph is centred on the label point, so its left edge is 50 to the left and its
        // bottom 50 below; page y grows downwards, hence the minus.
        const tagGPOINT* c = areas[i]->GetLabelPoint();
        return canvas.At((int)(c->x - 50 + x), (int)(c->y + 50 - y));
    }
    // Set by the constructor. A section that calls ClearObjects must fill it again before it uses
    // At.
    DL_Area* areas[4];
    const RECT page = {0, 0, kSize, kSize};
    const COLORREF graph = kGraphFill.fgColor, profile = kProfileFill.fgColor, white = RGB(255, 255, 255);
};

// Kept at file scope because the abort callback is a lambda without captures and cannot reach a
// local counter.
int s_drawnObjects;

} // namespace

// The whole profile is painted in the profile colour and the part up to the object's value in the
// graph colour, so the colour of one pixel tells which of the two polygons covers it.
TEST_CASE_METHOD(LineGraphDrawFixture, "Each object's graph fills the profile up to its value", "[linegraph][draw]")
{
    SECTION("the smallest, a middle and the largest value")
    {
        ThemeCanvas canvas;
        CHECK(DrawLineGraphMap(&canvas.gdc, layer, &page, FALSE));
        // The smallest value: the profile alone, also in the base strip.
        CHECK(At(canvas, 0, 50, 10) == profile);
        CHECK(At(canvas, 0, 90, 30) == profile);
        // 20 is entry 1 of 4: its part ends a third of the way across.
        CHECK(At(canvas, 1, 20, 10) == graph);
        // At x 20 the profile is 20 + 80 / 3 * 20 / 33, about 36 high, so a height of 30 is still
        // inside it, above the base strip.
        CHECK(At(canvas, 1, 20, 30) == graph);
        CHECK(At(canvas, 1, 60, 10) == profile);
        // The largest fills the whole profile: 100 pixels high at its right edge.
        CHECK(At(canvas, 3, 50, 10) == graph);
        // The last piece of the profile climbs from 73 at x 66 to 100 at x 100; at x 98 it is
        // about 98 high, so 95 is just inside.
        CHECK(At(canvas, 3, 98, 95) == graph);
        CHECK(At(canvas, 3, 50, 103) == white);
        CHECK(At(canvas, 3, 50, -3) == white);
        // Above the profile's slope the box stays empty.
        CHECK(At(canvas, 3, 5, 60) == white);
    }
    SECTION("outlines are as wide as their lines in device pixels")
    {
        B()->profileLine = {RGB(255, 0, 0), 0, 10, 0};
        ThemeCanvas canvas;
        DrawLineGraphMap(&canvas.gdc, layer, &page, FALSE);
        // The bottom edge of the smallest value's graph, 10 pixels wide.
        CHECK(At(canvas, 0, 50, 3) == RGB(255, 0, 0));
        CHECK(At(canvas, 0, 50, -3) == RGB(255, 0, 0));
        CHECK(At(canvas, 0, 50, 8) == profile);
        CHECK(At(canvas, 0, 50, -8) == white);
    }
    SECTION("with user limits the extreme inner values find no entry")
    {
        // The fixture's areas and profile are replaced, since the profile has to be built with the
        // limits in force.
        ClearObjects();
        const double values[4] = {10, 20, 30, 40};
        for (int i = 0; i < 4; ++i)
            areas[i] = AddArea(150 * (i % 2), 150 * (i / 2), 140, &values[i], kNoFill);
        // Within [15, 35]: 20 and 30, stored as 15 and 35.
        InstallBuilt(Block(100, 80, 20, LINEGRAPHF_USER_LIMITS), 15, 35);
        CHECK(Points()[0].value == 15);
        CHECK(Points()[1].value == 35);
        ThemeCanvas canvas;
        DrawLineGraphMap(&canvas.gdc, layer, &page, FALSE);
        // 10 and 40 are outside the limits, and 20 and 30 are no longer entries because the limits
        // took their places. The sample at height 10 lies in the base strip, which is covered in
        // one colour or the other for each drawn graph, so white means that nothing was drawn.
        for (int i = 0; i < 4; ++i) {
            CAPTURE(i);
            CHECK(At(canvas, i, 50, 10) == white);
        }
    }
    SECTION("a graph whose box misses the clip draws nothing")
    {
        ThemeCanvas canvas;
        // The clip ends at 140, above the second row of areas, which starts at 150.
        const RECT top = {0, 0, kSize, 140};
        DrawLineGraphMap(&canvas.gdc, layer, &top, FALSE);
        CHECK(At(canvas, 1, 20, 10) == graph);
        CHECK(At(canvas, 3, 50, 10) == white);
    }
    SECTION("an interrupted paint stops after the object")
    {
        // Asked after each of the four areas, then after each graph.
        ViewRequests requests = {};
        s_drawnObjects = 0;
        // Calls 1 to 4 come after the areas are gone through and call 5 after the first graph, so
        // graph 0 is complete and the others are never started.
        requests.shouldAbortDrawing = [](CGDC*) -> BOOL { return ++s_drawnObjects >= 5; };
        SetViewRequests(&requests);
        ThemeCanvas canvas;
        // An interrupted paint still returns TRUE; it does not count as a failure.
        CHECK(DrawLineGraphMap(&canvas.gdc, layer, &page, FALSE));
        // The requests are a local variable, so the pointer to them must be taken back before the
        // section ends.
        SetViewRequests(NULL);
        CHECK(At(canvas, 0, 50, 10) == profile);
        CHECK(At(canvas, 3, 50, 10) == white);
    }
    SECTION("hidden and unlinked objects get no graph; selected only when asked")
    {
        areas[1]->m_flags |= DOF_HIDDEN;
        // An object without an entry in s_values has no linked value, and so nothing to look up in
        // the profile.
        s_values.erase(areas[2]);
        areas[3]->m_flags |= DOF_SELECTED;
        ThemeCanvas canvas;
        DrawLineGraphMap(&canvas.gdc, layer, &page, FALSE);
        CHECK(At(canvas, 1, 20, 10) == white);
        CHECK(At(canvas, 2, 50, 10) == white);
        CHECK(At(canvas, 3, 50, 10) == graph);
        ThemeCanvas selected;
        // The last argument limits the drawing to selected objects; with FALSE, as above, the
        // selected area is drawn along with the others.
        DrawLineGraphMap(&selected.gdc, layer, &page, TRUE);
        CHECK(At(selected, 0, 50, 10) == white);
        CHECK(At(selected, 3, 50, 10) == graph);
    }
    SECTION("through the dispatcher")
    {
        // The dispatcher and the extent call both go through the global theme table, which is
        // taken out again at the end so that later cases do not find it.
        InstallThematicMaps();
        ThemeCanvas canvas;
        CHECK(layer->m_dispatcher.DrawThematicMap(MAP_LINEGRAPH, &canvas.gdc, layer, &page, FALSE));
        CHECK(At(canvas, 3, 50, 10) == graph);
        RECT extent;
        CHECK(GetThemeTable().getThemeSymbolExtent(areas[3], layer, &extent));
        SetThemeTable(NULL);
    }
}

// Compares a memory device with a printer device pixel by pixel, so whatever is done differently
// for the screen with dense profiles must not change the picture.
TEST_CASE_METHOD(LineGraphDrawFixture, "Graphs of many values show on the screen as on a printer", "[linegraph][draw]")
{
    // 600 squares of distinct values: six profile points to a page unit of a graph's width, and
    // at the smaller scales many page units to a pixel.
    ClearObjects();
    for (int i = 0; i < 600; ++i) {
        // The small term varies the spacing without creating duplicates: it falls by at most 0.006
        // from one square to the next while the main term rises by 0.05, so all 600 values stay
        // distinct and in order.
        const double v = 10 + i * 0.05 + (i % 7) * 0.001;
        AddArea(20 + (i % 25) * 10, 20 + (i / 25) * 10, 8, &v, kNoFill);
    }
    InstallBuilt(Block(100, 80, 20));
    struct Case {
        const char* what;
        LINEBUNDLE line;
    };
    const Case cases[] = {
        {"no outline", kNoLine},
        {"a thin outline", {RGB(255, 0, 0), zvc::ZVC_LS_SOLID, 0, 0}},
        {"a dashed outline", {RGB(255, 0, 0), zvc::ZVC_LS_DASH, 0, 0}},
        {"a wide outline", {RGB(255, 0, 0), zvc::ZVC_LS_SOLID, 3, 0}},
    };
    // The bitmap size, scale and drawing call are the same for both runs; only the device type
    // differs.
    auto draw = [&](int deviceType, double scale) {
        ThemeCanvas canvas(kSize, kSize, deviceType);
        GMAT2 m;
        m.SetIdentity();
        m.Scale(scale, scale);
        canvas.gdc.SetCTM(m, 0);
        CHECK(DrawLineGraphMap(&canvas.gdc, layer, &page, FALSE));
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                pixels.push_back(canvas.At(x, y));
        return pixels;
    };
    for (const Case& c : cases)
        for (double scale : {1.0, 0.37, 0.5}) {
            CAPTURE(c.what, scale);
            B()->profileLine = B()->graphLine = c.line;
            const std::vector<COLORREF> screen = draw(IMA_GDC_MEMORY, scale);
            // Two empty bitmaps would also be equal, so the screen must first show a fair number
            // of graph pixels.
            CHECK(std::count(screen.begin(), screen.end(), graph) > 100);
            const std::vector<COLORREF> printer = draw(IMA_GDC_PRINTER, scale);
            size_t differing = 0;
            // The comparison adds 0 or 1, which makes a failure report how many pixels differ and
            // not just that some do.
            for (size_t i = 0; i < screen.size(); ++i)
                differing += screen[i] != printer[i];
            CHECK(differing == 0);
        }
}

TEST_CASE_METHOD(LineGraphDrawFixture, "A graph's extent is its box, widened by the wider outline", "[linegraph]")
{
    const tagGPOINT c = *areas[1]->GetLabelPoint();
    struct Case {
        const char* name;
        LINEBUNDLE graphLine, profileLine;
        int pad;
    };
    const Case cases[] = {
        {"no outlines", kNoLine, kNoLine, 0},
        {"half the graph line", {0, 0, 20, 0}, kNoLine, 10},
        {"the wider of the two", {0, 0, 20, 0}, {0, 0, 30, 0}, 15},
        {"a line of style 5 adds nothing", {0, 5, 40, 0}, {0, 0, 2, 0}, 1},
    };
    for (const Case& k : cases) {
        INFO(k.name);
        B()->graphLine = k.graphLine;
        B()->profileLine = k.profileLine;
        RECT r;
        REQUIRE(GetLineGraphExtent(layer, areas[1], &r));
        // The left and top edges are rounded down and the right and bottom ones up, so that the
        // integer box still covers a graph with a fractional centre.
        CHECK(r.left == (LONG)std::floor(c.x - 50) - k.pad);
        CHECK(r.right == (LONG)std::ceil(c.x + 50) + k.pad);
        CHECK(r.top == (LONG)std::floor(c.y - 50) - k.pad);
        CHECK(r.bottom == (LONG)std::ceil(c.y + 50) + k.pad);
    }
    // The extent ignores the limits and the search, but needs a value.
    B()->h.flags |= LINEGRAPHF_USER_LIMITS;
    // With both limits at 100 the area's value of 20 is outside them and drawing would skip it,
    // yet the extent is still given.
    B()->dataMin = B()->dataMax = 100;
    RECT r;
    CHECK(GetLineGraphExtent(layer, areas[1], &r));
    s_values.erase(areas[1]);
    CHECK_FALSE(GetLineGraphExtent(layer, areas[1], &r));
}

namespace {

struct LineGraphLegendFixture : LineGraphFixture {
    LineGraphLegendFixture()
    {
        AddValues({2.5, 7, 12.25});
        InstallBuilt(Block(400, 300, 100));
        font.height = 12;
        // The extent is emptied first so that it grows only from the parts that the legend adds.
        ResetBoundsRect(&extent);
    }
    void Collect()
    {
        // GetNextObject moves the position on itself, so the loop has no step of its own.
        DisplayList* parts = legend.GetContents();
        for (POSITION pos = parts->GetHeadPosition(); pos;)
            objects.push_back(parts->GetNextObject(pos));
    }
    DL_Legend legend;
    FONTBUNDLE font = {};
    RECT extent;
    LegendBuildContext context = {&legend, 100, 50, 40, &extent};
    std::vector<DisplayObject*> objects;
};

} // namespace

TEST_CASE_METHOD(LineGraphLegendFixture, "The legend shows the profile with its largest and smallest value", "[linegraph][legend]")
{
    SECTION("with a base strip")
    {
        REQUIRE(GetLineGraphLegend(layer, &context, &font));
        Collect();
        // The order is fixed: the profile's area, the line on top of the base strip, then the
        // texts for the largest and the smallest value. The casts below rely on it.
        REQUIRE(objects.size() == 4);
        REQUIRE(objects[0]->IsArea());
        DL_Area* area = static_cast<DL_Area*>(objects[0]);
        CHECK(area->m_nVertices == 3 + 3);
        CHECK(area->m_fill.fgColor == kGraphFill.fgColor);
        // x from sampleLeft over the width; bottom at top + text height / 2 + H.
        const double T = 12 * 1000 / 72.0, bottom = 50 + T / 2 + 400;
        // In numbers, T is 166.67, so the bottom is 50 + 83.33 + 400 = 533.33 and the top 133.33;
        // the first text line is centred on the sample's top edge.
        CHECK(area->m_worldBounds.left == Approx(100));
        CHECK(area->m_worldBounds.right == Approx(500));
        CHECK(area->m_worldBounds.top == Approx(bottom - 400));
        CHECK(area->m_worldBounds.bottom == Approx(bottom));
        REQUIRE(objects[1]->IsCurve());
        DL_Curve* strip = static_cast<DL_Curve*>(objects[1]);
        // The strip's line runs across the sample at the base height, 100 above the bottom, which
        // is 433.33.
        CHECK(strip->m_pVertices[0].y == Approx(bottom - 100));
        CHECK(strip->m_pVertices[1].x == Approx(500));
        CHECK(strip->m_pVertices[1].y == Approx(bottom - 100));
        REQUIRE(objects[2]->IsText());
        REQUIRE(objects[3]->IsText());
        DL_Text* high = static_cast<DL_Text*>(objects[2]);
        DL_Text* low = static_cast<DL_Text*>(objects[3]);
        CHECK(std::string(high->m_text) == "Max: 12.25");
        CHECK(std::string(low->m_text) == "Min: 2.50");
        // The texts start past the sample's right edge at 500 plus the gap of 40; one unit is
        // allowed for rounding.
        CHECK(high->m_rect.left >= 500 + 40 - 1);
        CHECK(high->m_rect.top < low->m_rect.top);
        CHECK(extent.left <= 100);
        CHECK(extent.bottom >= (LONG)bottom);
    }
    SECTION("without a base strip no line is drawn between base and profile")
    {
        B()->baseHeight = 0;
        REQUIRE(GetLineGraphLegend(layer, &context, &font));
        Collect();
        // The line object is left out entirely, so the texts move up to index 1 and 2.
        REQUIRE(objects.size() == 3);
        CHECK(static_cast<DL_Area*>(objects[0])->m_nVertices == 3 + 2);
        CHECK(objects[1]->IsText());
    }
    SECTION("no legend without a profile")
    {
        // The table is freed before the pointer is cleared, as the block would otherwise lose its
        // only reference to it.
        MemFree(layer->m_pThematic->m_pTable);
        layer->m_pThematic->m_pTable = NULL;
        CHECK_FALSE(GetLineGraphLegend(layer, &context, &font));
    }
}

TEST_CASE_METHOD(LineGraphFixture, "Refresh rebuilds the profile, and undo brings the old one back", "[linegraph]")
{
    std::vector<DL_Area*> areas;
    for (double v : {1.0, 2.0, 3.0}) {
        areas.push_back(AddArea(v * 20, 0, 10, &v));
    }
    InstallBuilt(Block(100, 100, 0));
    REQUIRE(B()->numPoints == 3);
    ReportCapture reports;
    SECTION("new values give a new profile; undo puts the old one back")
    {
        // The values are now 9, 8 and 3, so the sorted profile must start at 3 and end at 9.
        s_values[areas[0]] = 9;
        s_values[areas[1]] = 8;
        // The refresh records the old block in the open undo step, so it has to run between
        // BeginUndo and EndUndo.
        REQUIRE(BeginUndo(7326));
        CHECK(RefreshLineGraphMap(layer, layer->m_pThematic, FALSE));
        EndUndo(TRUE);
        CHECK(B()->numPoints == 3);
        CHECK(Points()[0].value == 3);
        CHECK(Points()[2].value == 9);
        REQUIRE(Undo());
        REQUIRE(B()->numPoints == 3);
        CHECK(Points()[0].value == 1);
        CHECK(Points()[2].value == 3);
        // The limits in the block must come back together with the table, or the old points would
        // be scaled to the new range.
        CHECK(B()->dataMax == 3);
    }
    SECTION("one distinct value: 5120 and a base map; undo restores the map with its profile")
    {
        for (DL_Area* a : areas)
            s_values[a] = 5;
        REQUIRE(BeginUndo(7326));
        // One distinct value makes no profile, so the refresh fails, reports it and turns the
        // layer into a base map without a block. That change is part of the same undo step.
        CHECK_FALSE(RefreshLineGraphMap(layer, layer->m_pThematic, FALSE));
        EndUndo(TRUE);
        CHECK(reports.Contains("Column B must contain more than one data value for linked boundaries"));
        CHECK(layer->m_wMapType == MAP_BASE);
        CHECK(layer->m_pThematic == NULL);
        REQUIRE(Undo());
        CHECK(layer->m_wMapType == MAP_LINEGRAPH);
        REQUIRE(layer->m_pThematic);
        // The restored block must own a readable table and not merely carry the old point count.
        REQUIRE(LineGraphProfileCount(layer->m_pThematic) == 3);
        CHECK(Points()[1].value == 2);
    }
    SECTION("no value at all: 5098")
    {
        s_values.clear();
        CHECK_FALSE(RefreshLineGraphMap(layer, layer->m_pThematic, FALSE));
        CHECK(reports.Contains("There is no valid numeric data (within limits) in column B, or PID is invalid"));
        // Having no value and having one value are separate failures, and only the message for the
        // first may appear.
        CHECK(reports.Text().find("more than one") == std::string::npos);
        CHECK(layer->m_wMapType == MAP_BASE);
    }
    SECTION("a block of another kind is not refreshed")
    {
        // With a foreign tag the refresh must stop before it changes anything: it returns FALSE
        // but, unlike the failures above, leaves the layer a line graph map.
        B()->h.tag = 106;
        CHECK_FALSE(RefreshLineGraphMap(layer, layer->m_pThematic, FALSE));
        CHECK(layer->m_wMapType == MAP_LINEGRAPH);
    }
}

TEST_CASE("A line graph block comes back from the map file with its profile; a count without its points is refused", "[linegraph]")
{
    auto block = LineGraphFixture::Block(250, 300, 40, LINEGRAPHF_USER_LIMITS);
    LineGraphBlock* b = block->LineGraph();
    b->dataMin = -2;
    b->dataMax = 6;
    b->numPoints = 2;
    b->offsetType = OFFSET_USER;
    b->offsetX = -30;
    b->offsetY = 70;
    // The two points match the block's sizes: the smallest value sits at the base height, -40, and
    // the largest at -(40 + 300) = -340 on the right edge.
    block->m_pTable = MemAlloc(2 * sizeof(LineGraphPoint));
    ((LineGraphPoint*)block->m_pTable)[0] = {-2, {0, -40}};
    ((LineGraphPoint*)block->m_pTable)[1] = {6, {250, -340}};
    DocFixture f;
    Bytes bytes;
    {
        // The load context is needed while storing as well. The inner braces end this one before
        // the scope for the second document begins.
        CAttribTables tables("memory.zvm");
        CLoadContextScope scope(f.doc.get(), &tables);
        bytes = StoreForDoc(f.doc.get(), [&](CArchive& ar) { SerializeThematicBlock(ar, block.get(), MAP_LINEGRAPH); });
    }
    DocFixture g;
    CAttribTables tables("memory.zvm");
    CLoadContextScope scope(g.doc.get(), &tables);
    ThematicBlock* read = NULL;
    // -1 means that no archive exception was raised.
    CHECK(LoadCauseForDoc(g.doc.get(), bytes, [&](CArchive& ar) { read = SerializeThematicBlock(ar, NULL, MAP_LINEGRAPH); }) == -1);
    // The loader hands over a block that the caller owns; the smart pointer frees it even when a
    // REQUIRE below ends the case.
    std::unique_ptr<ThematicBlock> owned(read);
    REQUIRE(GetLineGraphRecord(read));
    CHECK(memcmp(read->GetData(), block->GetData(), sizeof(LineGraphBlock)) == 0);
    REQUIRE(LineGraphProfileCount(read) == 2);
    CHECK(memcmp(read->m_pTable, block->m_pTable, 2 * sizeof(LineGraphPoint)) == 0);

    // The count comes before the placement fields and the table's size.
    const size_t tableSize = bytes.size() - 2 * 24 - 4;
    // Counting back from the table's size field: two offsets of 4 bytes, the offset type of 2 and
    // the count itself of 4. A change to the stored order or to the sizes of these fields must be
    // followed here.
    const size_t countAt = tableSize - 4 - 4 - 2 - 4;
    struct Case {
        const char* name;
        LONG count;
        DWORD size;
    };
    // The table's 48 bytes hold two entries of 24. A count of 3 needs 72, a negative one is never
    // valid, and a count of 2 with size 0 has no points behind it.
    const Case cases[] = {
        {"more points than the table holds", 3, 48},
        {"a negative count", -1, 48},
        {"a count with no table", 2, 0},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        // The copy stops before the size field, which is then written anew; the points follow only
        // if the size says that there are some.
        Bytes damaged(bytes.begin(), bytes.begin() + tableSize);
        WriteAt<LONG>(damaged, countAt, c.count);
        Bytes sizeBytes(4);
        WriteAt<DWORD>(sizeBytes, 0, c.size);
        damaged.insert(damaged.end(), sizeBytes.begin(), sizeBytes.end());
        if (c.size)
            damaged.insert(damaged.end(), bytes.begin() + tableSize + 4, bytes.end());
        // The load must fail with badIndex and not merely fail. The delete frees the block should
        // one be returned after all.
        CHECK(LoadCauseForDoc(g.doc.get(), damaged, [](CArchive& ar) { delete SerializeThematicBlock(ar, NULL, MAP_LINEGRAPH); }) ==
              CArchiveException::badIndex);
    }
}
