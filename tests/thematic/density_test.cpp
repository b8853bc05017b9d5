/*
 * Checks density maps from the dot count and random sequence up to drawing, statistics, refresh
 * and legend. The drawing tests add polygons with a value each, draw them onto an off-screen
 * canvas and collect the pixels in the dot colour, so they judge where dots really land. Values
 * come from static tables of the hatch fixture that stand for the worksheet: one entry per object,
 * or the cells of a column for global data. Positions are repeatable because the sequence restarts
 * for each area, and several tests compare whole drawings on that ground.
 */
#include <catch2/catch.hpp>
#include "ThemeCanvas.h"
#include "HatchFixture.h"
#include "core/objects/TEXTOBJ.h"
#include "document/Legend.h"
#include "document/ThemeTable.h"
#include "document/undo.h"
#include "tests/document/DocTestSupport.h"
#include "thematic/DensityMap.h"
#include "thematic/MapTypes.h"
#include <cfloat>
#include <vector>

namespace {

// Differs from the polygons' white fill and black outline, so a pixel of this colour can only come
// from a dot.
const COLORREF kDot = RGB(255, 0, 0);

struct Dot {
    int x, y;
    bool operator==(const Dot& o) const { return x == o.x && y == o.y; }
};

struct DensityFixture : HatchFixture {
    DensityFixture()
    {
        ThematicBlock* block = new ThematicBlock(MAP_DENSITY, sizeof(DensityBlock));
        DensityBlock* b = block->Density();
        b->h.tag = 101;
        b->h.column = 1;
        // One unit per dot, so an area's value is also the number of dots it asks for.
        b->dotValue = 1;
        b->maxDots = 200;
        // Line and fill are both in the dot colour, so a dot's rim counts as well as its inside.
        b->line = {kDot, 0, 0, 0};
        b->fill = {kDot, 0xFFFFFF, 2, -2, 1.0f};
        layer->m_wMapType = MAP_DENSITY;
        layer->m_pThematic = block;
        layer->m_pWorksheet = sheet;
        // The data column has rows.
        s_columnCells = {0.0};
    }
    // Unlinks the sheet before the base fixture is torn down.
    ~DensityFixture() { layer->m_pWorksheet = NULL; }
    DensityBlock* B() { return layer->m_pThematic->Density(); }

    // A closed polygon with the value; white inside, black outline.
    DL_Area* AddPolygon(std::vector<tagGPOINT> ring, double value)
    {
        // The ring is closed by repeating its first vertex, so callers list each corner once.
        ring.push_back(ring.front());
        tagGPOINT* v = (tagGPOINT*)MemAlloc(ring.size() * sizeof(tagGPOINT));
        std::copy(ring.begin(), ring.end(), v);
        const LINEBUNDLE line = {0, 0, 0, 0};
        const FILLBUNDLE fill = {0xFFFFFF, 0xFFFFFF, 2, -2, 1.0f};
        DL_Area* area = CreateArea(layer->GetObjectList(), 0, v, (UINT)ring.size(), NULL, 1, &line, &fill, 3);
        REQUIRE(area);
        // An object without an entry in this table has no value.
        s_values[area] = value;
        return area;
    }
    // The arm covers x 10 to 110 down to y 50, the leg x 10 to 50 down to y 110. The corner beyond
    // 50 in both directions is in the bounding box but outside the area, which catches dots placed
    // by the box alone.
    DL_Area* AddL(double value)
    {
        return AddPolygon({{10, 10}, {110, 10}, {110, 50}, {50, 50}, {50, 110}, {10, 110}}, value);
    }
    // The dots' pixels on the canvas.
    static std::vector<Dot> DotPixels(const ThemeCanvas& canvas)
    {
        std::vector<Dot> dots;
        // Scanning row by row gives a fixed order, so two results are equal when the same pixels
        // are set, whatever order the dots were drawn in.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (canvas.At(x, y) == kDot)
                    dots.push_back({x, y});
        return dots;
    }
    // Starts from a new canvas each time, so nothing of an earlier drawing is counted.
    std::vector<Dot> Draw(int deviceType = IMA_GDC_MEMORY)
    {
        ThemeCanvas canvas(kSize, kSize, deviceType);
        const RECT page = {0, 0, kSize, kSize};
        CHECK(DrawDensityMap(&canvas.gdc, layer, &page, FALSE));
        return DotPixels(canvas);
    }
};

} // namespace

// With q as value over dot value, the count is the whole part of q + 0.5 if q is above 0.5 and at
// most 5000.5, otherwise 0. So 2.49 gives 2, 2.5 gives 3, and 5000.6 gives none at all instead of
// being capped. A dot value of 0 or less also gives none.
TEST_CASE("The number of dots rounds the value in dot values within 0.5 to 5000.5", "[density]")
{
    const struct {
        double value, dotValue;
        BOOL absolute;
        int dots;
    } cases[] = {
        {0.5, 1, FALSE, 0},    {0.51, 1, FALSE, 1},   {5000.5, 1, FALSE, 5001}, {5000.6, 1, FALSE, 0},
        {2.49, 1, FALSE, 2},   {2.5, 1, FALSE, 3},    {25, 2.5, FALSE, 10},     {0, 1, FALSE, 0},
        {-3, 1, FALSE, 0},     {-3, 1, TRUE, 3},      {10, 0, FALSE, 0},        {10, -1, FALSE, 0},
    };
    for (const auto& c : cases) {
        CAPTURE(c.value, c.dotValue, c.absolute);
        CHECK(DensityDotCount(c.value, c.dotValue, c.absolute) == c.dots);
    }
}

TEST_CASE("The dot sequence starts over the same way for every area", "[density]")
{
    // Stepping both generators in turn shows that each keeps its own state; a shared one would
    // hand b the number after a's.
    DensityRandom a(1), b(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int e : expected) {
        CHECK(a.Next() == e);
        CHECK(b.Next() == e);
    }
    for (int i = 0; i < 100000; ++i) {
        const int v = a.Next();
        REQUIRE((v >= 0 && v <= 32767));
    }
}

TEST_CASE_METHOD(DensityFixture, "Every dot lies inside its area, the same dots on every drawing", "[density][draw]")
{
    DL_Area* area = AddL(40);
    SECTION("dots of radius 3 keep their whole box inside the L")
    {
        B()->dotRadius = 3;
        const std::vector<Dot> dots = Draw();
        // Without this an empty drawing would pass the loop below.
        REQUIRE(!dots.empty());
        BOOL inVertical = FALSE, inHorizontal = FALSE;
        for (const Dot& p : dots) {
            CAPTURE(p.x, p.y);
            const tagGPOINT at = {(double)p.x, (double)p.y};
            REQUIRE(area->PointInArea(&at) >= 0);
            REQUIRE(!(p.x > 50 && p.y > 50));
            // Both the leg and the arm must receive dots, so a sequence that crowds them into one
            // part of the L fails.
            inVertical |= p.y > 55;
            inHorizontal |= p.x > 55;
        }
        CHECK(inVertical);
        CHECK(inHorizontal);
        // A second drawing repeats the dots exactly, so a repaint does not make them jump.
        CHECK(Draw() == dots);
    }
    SECTION("radius 0 sets one pixel per dot in the line's colour")
    {
        B()->dotRadius = 0;
        B()->line.color = kDot;
        // The fill is green here, so a dot drawn in the fill colour would not be found by
        // DotPixels.
        B()->fill.fgColor = RGB(0, 255, 0);
        const std::vector<Dot> dots = Draw();
        // Two dots may fall on one pixel.
        CHECK(dots.size() <= 40);
        // Leaves room for three of the 40 dots to share a pixel with another.
        CHECK(dots.size() >= 37);
        for (const Dot& p : dots) {
            const tagGPOINT at = {(double)p.x, (double)p.y};
            REQUIRE(area->PointInArea(&at) >= 0);
        }
        CHECK(Draw() == dots);
    }
}

TEST_CASE_METHOD(DensityFixture, "Dots that fall on one pixel show on the screen as on a printer", "[density][draw]")
{
    // Small squares of many dots each, most of them on a pixel another dot of the square has.
    B()->dotRadius = 0;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) {
            // Sides run from 3 to 7 pixels and the squares are 25 apart, so they do not overlap.
            // Each asks for 50 to 131 dots: on a side of 3 there are far fewer pixels than dots,
            // and sharing is certain.
            const double left = 20 + x * 25, top = 20 + y * 25, side = 3 + (x + y) % 5;
            AddPolygon({{left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}}, 50 + x * y);
        }
    AddL(40);
    const std::vector<Dot> screen = Draw(IMA_GDC_MEMORY);
    // Keeps the comparisons below from passing on two nearly empty drawings.
    CHECK(screen.size() > 500);
    CHECK(screen == Draw(IMA_GDC_PRINTER));
    CHECK(screen == Draw(IMA_GDC_WINDOW));
}

TEST_CASE_METHOD(DensityFixture, "Areas that get no dots", "[density][draw]")
{
    B()->dotRadius = 5;
    SECTION("a sliver thinner than a dot gives up")
    {
        // The strip is 3 high while a dot of radius 5 needs about 10, so no position fits, however
        // many are tried. Drawing has to end all the same.
        AddPolygon({{10, 100}, {290, 100}, {290, 103}, {10, 103}}, 10);
        CHECK(Draw().empty());
    }
    SECTION("no value, a hidden area, negative values ignored, an area of no extent")
    {
        // The four areas share one drawing, so a dot from any of them fails the check. They differ
        // in the reason for having none.
        DL_Area* none = AddL(10);
        s_values.erase(none);
        AddL(10)->m_flags |= DOF_HIDDEN;
        AddL(-10);
        // Three points on one line enclose nothing, although their bounding box is 190 wide and
        // high.
        AddPolygon({{10, 10}, {100, 100}, {200, 200}}, 10);
        CHECK(Draw().empty());
    }
    SECTION("negative values count by their magnitude with absolute values")
    {
        AddL(-10);
        B()->h.flags |= DENSF_ABSOLUTE;
        CHECK(!Draw().empty());
    }
    SECTION("a value beyond 5000.5 dot values")
    {
        // 5001 is just past the limit; the area stays empty and is not filled with the largest
        // allowed number.
        AddL(5001);
        CHECK(Draw().empty());
    }
}

TEST_CASE_METHOD(DensityFixture, "Dots are drawn through the dispatcher over the objects, ID labels last", "[density][draw]")
{
    // Registers the map types with the dispatcher for this test; SetThemeTable(NULL) at the end
    // takes them out again for the tests that follow.
    InstallThematicMaps();
    AddL(20);
    ThemeCanvas canvas;
    const RECT page = {0, 0, kSize, kSize};
    CHECK(layer->m_dispatcher.DrawThematicMap(MAP_DENSITY, &canvas.gdc, layer, &page, FALSE));
    CHECK(!DotPixels(canvas).empty());
    // A page rectangle away from the area draws none of its dots.
    ThemeCanvas other;
    // The L ends at 110 in both directions, so this page rectangle does not touch it.
    const RECT away = {200, 200, 300, 300};
    CHECK(DrawDensityMap(&other.gdc, layer, &away, FALSE));
    CHECK(DotPixels(other).empty());
    SetThemeTable(NULL);
}

TEST_CASE_METHOD(DensityFixture, "The statistics take the areas' values or the column's cells", "[density]")
{
    for (double v : {4.0, -12.0, 8.0})
        AddL(v);
    double minimum, maximum;
    SECTION("negative values skipped")
    {
        // The result is the number of values used: 4 and 8, without the -12.
        CHECK(ComputeLinkedStatistics(layer->m_pThematic, layer, sheet, 0, &minimum, &maximum) == 2);
        CHECK(minimum == 4);
        CHECK(maximum == 8);
    }
    SECTION("negative values by magnitude")
    {
        B()->h.flags |= DENSF_ABSOLUTE;
        CHECK(ComputeLinkedStatistics(layer->m_pThematic, layer, sheet, 0, &minimum, &maximum) == 3);
        CHECK(maximum == 12);
    }
    SECTION("global data: every numeric cell")
    {
        // NAN stands for a cell without a number and -2 is skipped as negative, which leaves 1 and
        // 30. The areas' own 4 and 8 play no part.
        s_columnCells = {1.0, NAN, 30.0, -2.0};
        B()->h.flags |= DENSF_GLOBAL_DATA;
        CHECK(ComputeLinkedStatistics(layer->m_pThematic, layer, sheet, 0, &minimum, &maximum) == 2);
        CHECK(minimum == 1);
        CHECK(maximum == 30);
    }
    SECTION("no worksheet")
    {
        // With nothing counted the outputs keep their starting extremes, minimum above maximum, so
        // a caller has to look at the count before using them.
        CHECK(ComputeLinkedStatistics(layer->m_pThematic, layer, NULL, 0, &minimum, &maximum) == 0);
        CHECK(minimum == DBL_MAX);
        CHECK(maximum == -DBL_MAX);
    }
}

TEST_CASE_METHOD(DensityFixture, "Refresh proposes the dot value again or falls back to a base map", "[density]")
{
    AddL(50);
    AddL(150);
    ReportCapture reports;
    SECTION("the largest value over the maximum number of dots, kept for undo")
    {
        // The refresh has to run inside an open undo step for the old dot value to be recorded.
        REQUIRE(BeginUndo(7326));
        CHECK(RefreshDensityMap(layer, layer->m_pThematic, FALSE));
        EndUndo(TRUE);
        // 150, the larger area's value, over 200 dots.
        CHECK(B()->dotValue == 0.75);
        CHECK(B()->maxDots == 200);
        REQUIRE(Undo());
        CHECK(B()->dotValue == 1);
    }
    SECTION("only zero values: 5098 and a base map")
    {
        for (auto& entry : s_values)
            entry.second = 0;
        CHECK_FALSE(RefreshDensityMap(layer, layer->m_pThematic, FALSE));
        CHECK(reports.Contains("There is no valid numeric data (within limits) in column B, or PID is invalid"));
        CHECK(layer->m_wMapType == MAP_BASE);
        CHECK(layer->m_pThematic == NULL);
    }
    SECTION("a block of another kind is not refreshed")
    {
        // The tag is 101 for a density block. With another one the refresh fails and leaves the
        // layer a density map, unlike the case of missing data, which resets it.
        B()->h.tag = 100;
        CHECK_FALSE(RefreshDensityMap(layer, layer->m_pThematic, FALSE));
        CHECK(layer->m_wMapType == MAP_DENSITY);
    }
}

TEST_CASE_METHOD(DensityFixture, "The legend says what one dot stands for", "[density][legend]")
{
    DL_Legend legend;
    FONTBUNDLE font = {};
    font.height = 12;
    RECT extent;
    ResetBoundsRect(&extent);
    LegendBuildContext context = {&legend, 100, 50, 40, &extent};
    B()->dotValue = 2.5;
    REQUIRE(GetDensityLegend(layer, &context, &font));
    DisplayList* parts = legend.GetContents();
    REQUIRE(parts->GetCount() == 1);
    POSITION pos = parts->GetHeadPosition();
    // The dynamic_cast yields NULL for a part that is not text, which the check after it turns
    // into a failure.
    DL_Text* text = dynamic_cast<DL_Text*>(parts->GetNextObject(pos));
    REQUIRE(text);
    CHECK(text->m_text == "Each Dot = 2.50 Units");
    CHECK(extent.left <= 100);
    CHECK(extent.right > extent.left);
    delete layer->m_pThematic;
    // Clears the pointer to the deleted block, so that the legend call finds none and nothing
    // later uses freed memory.
    layer->m_pThematic = NULL;
    CHECK_FALSE(GetDensityLegend(layer, &context, &font));
}
