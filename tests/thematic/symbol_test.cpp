// The symbol map's size rule, the square's origin and offsets, the user limits of drawing and
// extent, the layer painted into a memory DIB, the legend row and the refresh.
#include <catch2/catch.hpp>
#include "ThemeCanvas.h"
#include "HatchFixture.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/point.h"
#include "document/Legend.h"
#include "document/ThemeTable.h"
#include "document/undo.h"
#include "tests/document/DocTestSupport.h"
#include "thematic/MapTypes.h"
#include "thematic/SymbolMap.h"
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The fill and line colour of the fixture's symbol. The pixel and legend checks look for it to
// tell the theme's squares from the objects and the background.
const COLORREF kSymbolColour = RGB(255, 0, 0);

// The markers drawn: the centre and the marker size in force.
class MarkerDC : public zvc::ZvcDC
{
public:
    struct Marker {
        tagGPOINT centre;
        double size;
    };
    std::vector<Marker> markers;
    int type = 0;
    // Returned for whatever capability is asked, so a test that sets it changes the answer to all
    // queries at once.
    int caps = 0;

    int GetGDCType() const override { return type; }
    int GetOutputCaps(int) const override { return caps; }
    void SetMarkerSize(double size) override { m_size = size; }
    // Records one entry per point, each with the size set last, so a caller has to set the marker
    // size before it sends the points. Nothing is painted.
    BOOL PolyMarker(const tagGPOINT* points, int count) override
    {
        for (int i = 0; i < count; ++i)
            markers.push_back({points[i], m_size});
        return TRUE;
    }

private:
    double m_size = 0;
};

// A layer set up as a symbol map without user limits: sizes 250 to 1000 over the data range 0 to
// 100 by the square root, with the square centred on its anchor. Tests change single fields
// through B() before they draw or refresh.
struct SymbolFixture : HatchFixture {
    SymbolFixture()
    {
        // The layer takes this block over through m_pThematic. Code that drops the block early has
        // to clear that pointer too, as the base map check below does.
        ThematicBlock* block = new ThematicBlock(MAP_SYMBOL, sizeof(SymbolBlock));
        SymbolBlock* b = block->Symbol();
        // The tag marks the block as a symbol block. Refresh refuses a block with another tag, as
        // the last section of the refresh test shows.
        b->h.tag = 104;
        b->h.flags = SYMF_SQUARE_ROOT;
        // Columns count from 0, so this is column B, the letter expected in the message about
        // missing data.
        b->h.column = 1;
        b->minSize = 250;
        b->maxSize = 1000;
        b->dataMin = 0;
        b->dataMax = 100;
        b->originX = b->originY = 50;
        // The built-in filled square.
        b->symbol.font = -1;
        b->symbol.number = 1;
        b->symbol.size = 100;
        b->symbol.fill = b->symbol.line = kSymbolColour;
        layer->m_wMapType = MAP_SYMBOL;
        layer->m_pThematic = block;
        layer->m_pWorksheet = sheet;
        s_columnCells = {0.0};
    }
    // Runs before the base fixture is torn down, so the layer no longer points at the worksheet by
    // then.
    ~SymbolFixture() { layer->m_pWorksheet = NULL; }
    // Reads the block from the layer each time, so it can't be used once m_pThematic is NULL, for
    // example after a refresh that fell back to a base map.
    SymbolBlock* B() { return layer->m_pThematic->Symbol(); }

    // A point at (x, y) with the value (none for NaN).
    DL_Point* AddPoint(double x, double y, double value)
    {
        const tagGPOINT at = {x, y};
        SymbolSpec symbol = {};
        symbol.font = -1;
        symbol.size = 20;
        DL_Point* point = CreatePoint(layer->GetObjectList(), &at, &symbol, 0.0, 1, 0, DBL_MAX);
        REQUIRE(point);
        // NaN is the one value that differs from itself. Such a point gets no entry in s_values
        // and so stands for an object without data.
        if (value == value)
            s_values[point] = value;
        return point;
    }
    // Lays the square out by the block for the point and value: size, then the rectangle.
    RECT Square(DL_Point* point)
    {
        RECT r = {};
        REQUIRE(GetSymbolExtent(layer, point, &r));
        return r;
    }
};

} // namespace

// The share of the range is (value - dataMin) / (dataMax - dataMin), and the size is minSize plus
// that share of the size span. The square root rule takes the root of the share first: 25 of 0 to
// 100 gives 0.5, so 250 + 0.5 * 750 = 625.
TEST_CASE_METHOD(SymbolFixture, "The symbol size follows the value linearly or by the square root", "[symbol]")
{
    struct Case {
        const char* name;
        int flags;
        int minSize, maxSize;
        double dataMin, dataMax, value;
        int size;   // page units at 1000 per inch
    };
    // The linear quarter is 437.5 and is expected as 437, so the fraction is cut off. Below the
    // minimum the two rules part: for 75 in 100 to 200 the root is taken of the absolute share
    // 0.25, which gives 625, while the linear rule for 50 uses -0.5 and yields 250 - 375 = -125.
    // Callers therefore have to cope with negative sizes. An equal range has no share to compute
    // and takes minSize.
    const Case cases[] = {
        {"square root at the bottom", SYMF_SQUARE_ROOT, 250, 1000, 0, 100, 0, 250},
        {"square root at the top", SYMF_SQUARE_ROOT, 250, 1000, 0, 100, 100, 1000},
        {"square root at a quarter", SYMF_SQUARE_ROOT, 250, 1000, 0, 100, 25, 625},
        {"linear at a quarter", 0, 250, 1000, 0, 100, 25, 437},
        {"linear half way", 0, 250, 1000, 10, 30, 20, 625},
        {"equal range: the minimum size", SYMF_SQUARE_ROOT, 250, 1000, 7, 7, 500, 250},
        {"below the minimum, square root: mirrored above", SYMF_SQUARE_ROOT, 250, 1000, 100, 200, 75, 625},
        {"below the minimum, linear: smaller", 0, 250, 1000, 100, 200, 50, -125},
        {"minimum size 0 at the minimum", SYMF_SQUARE_ROOT, 0, 1000, 0, 100, 0, 0},
        {"the largest sizes", 0, 10000, 10000, 0, 1, 1, 10000},
        {"far beyond the range: clamped to the page limits", 0, 0, 10000, 0, 1, 1e9, 120000},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        SymbolBlock* b = B();
        b->h.flags = (uint8_t)c.flags;
        b->minSize = c.minSize;
        b->maxSize = c.maxSize;
        b->dataMin = c.dataMin;
        b->dataMax = c.dataMax;
        CHECK(SymbolSizeForValue(b, c.value) == c.size);
    }
}

// The origin is a percentage of the square's size that is taken off the anchor: 50 on a 500 unit
// square moves the left edge from 1000 to 750. Page y grows downwards, so a positive offsetY is
// subtracted: 2000 - 300 - 250 = 1450.
TEST_CASE_METHOD(SymbolFixture, "The origin anchors the square; offsets are thousandths of an inch, y up", "[symbol]")
{
    struct Case {
        const char* name;
        int originX, originY, offsetX, offsetY;
        RECT square;   // for a 500 unit square at (1000, 2000)
    };
    const Case cases[] = {
        {"top-left corner", 0, 0, 0, 0, {1000, 2000, 1500, 2500}},
        {"centre", 50, 50, 0, 0, {750, 1750, 1250, 2250}},
        {"bottom-right corner", 100, 100, 0, 0, {500, 1500, 1000, 2000}},
        {"mixed", 0, 100, 0, 0, {1000, 1500, 1500, 2000}},
        {"offset right and up", 50, 50, 200, 300, {950, 1450, 1450, 1950}},
        {"offset left and down", 50, 50, -200, -300, {550, 2050, 1050, 2550}},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        SymbolBlock* b = B();
        b->originX = c.originX;
        b->originY = c.originY;
        b->offsetX = c.offsetX;
        b->offsetY = c.offsetY;
        RECT r;
        SymbolSquare(b, tagGPOINT{1000, 2000}, 500, &r);
        CHECK(r.left == c.square.left);
        CHECK(r.top == c.square.top);
        CHECK(r.right == c.square.right);
        CHECK(r.bottom == c.square.bottom);
    }
    // The anchor is rounded half away from zero before the origin is taken off.
    B()->originX = B()->originY = 0;
    B()->offsetX = B()->offsetY = 0;
    RECT r;
    // With origin 0 the corner is the rounded anchor itself, which leaves only the rounding to be
    // seen. Plain truncation would give 10 and -10, and rounding half up would give -10 for y.
    SymbolSquare(B(), tagGPOINT{10.5, -10.5}, 4, &r);
    CHECK(r.left == 11);
    CHECK(r.top == -11);
}

TEST_CASE_METHOD(SymbolFixture, "One marker per object at its square's centre, sized by its value", "[symbol][draw]")
{
    DL_Point* point = AddPoint(1000, 1000, 25);
    MarkerDC dc;
    // The value 25 is a quarter of the range, so the square root rule makes the marker 625 wide.
    REQUIRE(DrawSymbolForObject(&dc, point, layer, layer->m_pThematic, NULL));
    REQUIRE(dc.markers.size() == 1);
    CHECK(dc.markers[0].size == 625);
    // Half of 625 rounds to 313: the square runs from 687 to 1312.
    CHECK(dc.markers[0].centre.x == 999.5);
    CHECK(dc.markers[0].centre.y == 999.5);
    // The origin moves the centre: the anchor at the top-left corner.
    B()->originX = B()->originY = 0;
    dc.markers.clear();
    DrawSymbolForObject(&dc, point, layer, layer->m_pThematic, NULL);
    REQUIRE(dc.markers.size() == 1);
    CHECK(dc.markers[0].centre.x == 1312.5);
    CHECK(dc.markers[0].centre.y == 1312.5);

    SECTION("nothing for objects without a value, hidden, of size 0, outside the clip or on an objects-only export")
    {
        // The marker drawn above has to go first, since the section ends by checking that the list
        // is still empty.
        dc.markers.clear();
        DL_Point* none = AddPoint(2000, 1000, NAN);
        DrawSymbolForObject(&dc, none, layer, layer->m_pThematic, NULL);
        // Each condition is undone before the next one is tried, so every call has its own single
        // reason to draw nothing.
        point->m_flags |= DOF_HIDDEN;
        DrawSymbolForObject(&dc, point, layer, layer->m_pThematic, NULL);
        point->m_flags &= ~DOF_HIDDEN;
        const RECT away = {5000, 5000, 6000, 6000};
        DrawSymbolForObject(&dc, point, layer, layer->m_pThematic, &away);
        // Type 5 together with a nonzero capability is how the device reports an objects-only
        // export here. The type goes back to 0 afterwards, so that the last call is stopped by its
        // size and not by the device.
        dc.type = 5;
        dc.caps = 1;
        DrawSymbolForObject(&dc, point, layer, layer->m_pThematic, NULL);
        dc.type = 0;
        // The value 0 equals dataMin, so the size is exactly minSize, now 0.
        B()->minSize = 0;
        s_values[point] = 0;
        DrawSymbolForObject(&dc, point, layer, layer->m_pThematic, NULL);
        CHECK(dc.markers.empty());
        RECT r;
        CHECK_FALSE(GetSymbolExtent(layer, none, &r));
    }
    SECTION("a clip that only touches the square still draws it")
    {
        dc.markers.clear();
        // The square's right and bottom edges lie at 1625, exactly where this clip begins. The
        // overlap has no area, yet it has to count as a hit.
        const RECT touching = {1625, 1625, 2000, 2000};
        DrawSymbolForObject(&dc, point, layer, layer->m_pThematic, &touching);
        CHECK(dc.markers.size() == 1);
    }
}

// The limits themselves belong to the range. A value just outside, such as 9.999 or 20.001, draws
// no marker, but GetSymbolExtent still succeeds and gives the width that the size rule yields for
// it.
TEST_CASE_METHOD(SymbolFixture, "With user limits the limits are drawn, values outside only have an extent", "[symbol][draw]")
{
    B()->h.flags = SYMF_USER_LIMITS | SYMF_SQUARE_ROOT;
    B()->dataMin = 10;
    B()->dataMax = 20;
    struct Case {
        double value;
        bool drawn;
    };
    const Case cases[] = {{10, true}, {20, true}, {15, true}, {9.999, false}, {20.001, false}, {-5, false}};
    for (const Case& c : cases) {
        CAPTURE(c.value);
        DL_Point* point = AddPoint(1000, 1000, c.value);
        MarkerDC dc;
        DrawSymbolForObject(&dc, point, layer, layer->m_pThematic, NULL);
        CHECK(dc.markers.size() == (c.drawn ? 1u : 0u));
        RECT r;
        CHECK(GetSymbolExtent(layer, point, &r));
        CHECK(r.right - r.left == SymbolSizeForValue(B(), c.value));
    }
}

TEST_CASE_METHOD(SymbolFixture, "The layer paints its squares over the objects through the dispatcher", "[symbol][draw]")
{
    // Has to come before the call through the dispatcher, which reaches the symbol map by its map
    // type.
    InstallThematicMaps();
    // At 1000 units per inch a page unit is a pixel of the canvas.
    B()->h.flags = 0;
    // The linear rule gives the value 0 a marker of 20 and the value 100 one of 80, small enough
    // for both squares to fit apart on the canvas.
    B()->minSize = 20;
    B()->maxSize = 80;
    B()->dataMin = 0;
    B()->dataMax = 100;
    AddPoint(60, 60, 0);
    AddPoint(180, 180, 100);
    AddPoint(60, 200, NAN);
    ThemeCanvas canvas;
    const RECT page = {0, 0, kSize, kSize};
    REQUIRE(layer->m_dispatcher.DrawThematicMap(MAP_SYMBOL, &canvas.gdc, layer, &page, FALSE));
    // The built-in square spans 0.88 of the marker size.
    CHECK(canvas.At(60, 60) == kSymbolColour);
    // Half of 0.88 * 20 is 8.8, so 7 pixels from the centre is inside the square and 12 is
    // outside.
    CHECK(canvas.At(67, 60) == kSymbolColour);
    CHECK(canvas.At(60, 72) != kSymbolColour);
    CHECK(canvas.At(180, 180) == kSymbolColour);
    // Half of 0.88 * 80 is 35.2. This pixel is 32 away in both directions, about 45 along the
    // diagonal, so it is filled only if the shape is a square and not a circle of that width. The
    // next one is 44 below the centre and lies outside.
    CHECK(canvas.At(212, 148) == kSymbolColour);
    CHECK(canvas.At(180, 224) != kSymbolColour);
    CHECK(canvas.At(60, 200) != kSymbolColour);
    // Without a block the layer draws as a base map.
    delete layer->m_pThematic;
    layer->m_pThematic = NULL;
    ThemeCanvas plain;
    CHECK(DrawSymbolMap(&plain.gdc, layer, &page, FALSE));
    CHECK(plain.At(180, 180) != kSymbolColour);
    // The theme table outlives the fixture, so it is cleared for the tests that follow.
    SetThemeTable(NULL);
}

// The rows are built by one lambda, which checks the layout that holds for every section. The
// sections then compare only sizes, labels and the number of samples.
TEST_CASE_METHOD(SymbolFixture, "The legend: one row, labels centred under their symbols", "[symbol][legend]")
{
    // Declared outside the lambda so that the parts stay alive after it returns; the last section
    // reads them again.
    std::unique_ptr<DL_Legend> legend;
    FONTBUNDLE font = {};
    font.height = 12;
    RECT extent;
    B()->h.flags = 0;
    B()->minSize = 200;
    B()->maxSize = 500;
    B()->dataMin = 10;
    B()->dataMax = 40;
    struct Sample {
        double size;       // thousandths of an inch
        std::string label;
    };
    auto build = [&](DWORD samples, WORD flags) {
        legend.reset(new DL_Legend);
        legend->m_nSamples = samples;
        legend->m_wLegendFlags = flags;
        // The extent is reset for every build, because it is declared without a value and the
        // checks below read what the legend added to it.
        ResetBoundsRect(&extent);
        // The row starts at x 100 and y 50 with a gap of 40 between cells, as the position checks
        // below show.
        LegendBuildContext context = {legend.get(), 100, 50, 40, &extent};
        REQUIRE(GetSymbolLegend(layer, &context, &font));
        std::vector<DL_Point*> points;
        std::vector<DL_Text*> texts;
        DisplayList* parts = legend->GetContents();
        for (POSITION pos = parts->GetHeadPosition(); pos;) {
            DisplayObject* part = parts->GetNextObject(pos);
            if (part->m_type == DO_POINT)
                points.push_back(static_cast<DL_Point*>(part));
            else if (part->IsText())
                texts.push_back(static_cast<DL_Text*>(part));
        }
        // Symbols and labels are paired by their order in the display list, so the counts have to
        // match before the lists are indexed together.
        REQUIRE(points.size() == texts.size());
        std::vector<Sample> row;
        for (size_t i = 0; i < points.size(); ++i) {
            CAPTURE(i);
            row.push_back({points[i]->m_symbol.size, (LPCSTR)texts[i]->m_text});
            // All centres on one line half the largest size below the top.
            CHECK(points[i]->m_position.y == 50 + B()->maxSize / 2.0);
            CHECK(points[i]->m_symbol.fill == kSymbolColour);
            // The label centred under its symbol, below the row.
            const RECT& t = texts[i]->m_rect;
            CHECK((t.left + t.right) / 2.0 == Approx(points[i]->m_position.x).margin(1));
            CHECK(t.top > 50 + B()->maxSize);
            // Neighbours keep the gap of 40; the 1 taken off allows for rounding to whole units.
            if (i > 0)
                CHECK(points[i]->m_rect.left >= points[i - 1]->m_rect.right + 40 - 1);
        }
        CHECK(extent.left <= 100);
        // With sizes 200 to 500 the centres lie at y 300 and the smallest symbol begins at 200,
        // which is this bound. Rows with a smaller maximum size start higher and meet it as well.
        CHECK(extent.top <= 50 + 250 - 100);
        return row;
    };
    SECTION("descending: the largest first, sizes by the integer step")
    {
        // The step is (500 - 200) / 2 = 150, so the middle size is 350. It lies half way through
        // the sizes, and its label is the value half way from 10 to 40.
        const auto row = build(3, 0);
        REQUIRE(row.size() == 3);
        CHECK(row[0].size == 500);
        CHECK(row[1].size == 350);
        CHECK(row[2].size == 200);
        CHECK(row[0].label == "40.00");
        CHECK(row[1].label == "25.00");
        CHECK(row[2].label == "10.00");
    }
    SECTION("ascending, with a step that does not divide the span")
    {
        // Three steps of 300 / 3 = 100 lead from the smallest size to the largest, and the labels
        // rise with them.
        const auto row = build(4, LEGF_ASCENDING);
        REQUIRE(row.size() == 4);
        CHECK(row[0].size == 200);
        CHECK(row[1].size == 300);
        CHECK(row[3].size == 500);
        CHECK(row[0].label == "10.00");
        CHECK(row[3].label == "40.00");
    }
    SECTION("a stored sample count below 2 is taken as 2")
    {
        for (DWORD samples : {0u, 1u}) {
            CAPTURE(samples);
            const auto row = build(samples, 0);
            REQUIRE(row.size() == 2);
            CHECK(row[0].size == 500);
            CHECK(row[1].size == 200);
        }
    }
    SECTION("equal sizes: n samples of the minimum size with evenly spaced values")
    {
        // Without a size span the values can't be derived from the sizes. They are spread over the
        // data range instead: 10, 25 and 40.
        B()->maxSize = 200;
        const auto row = build(3, LEGF_ASCENDING);
        REQUIRE(row.size() == 3);
        for (const Sample& s : row)
            CHECK(s.size == 200);
        CHECK(row[1].label == "25.00");
    }
    SECTION("a wide label widens its cell")
    {
        // A symbol of size 10 is far narrower than the label of 12345678, so here the text decides
        // the cell width and the gap has to hold between the labels.
        B()->minSize = B()->maxSize = 10;
        B()->dataMax = 12345678;
        build(2, 0);
        DisplayList* parts = legend->GetContents();
        std::vector<DL_Text*> texts;
        for (POSITION pos = parts->GetHeadPosition(); pos;) {
            DisplayObject* part = parts->GetNextObject(pos);
            if (part->IsText())
                texts.push_back(static_cast<DL_Text*>(part));
        }
        REQUIRE(texts.size() == 2);
        CHECK(texts[1]->m_rect.left >= texts[0]->m_rect.right + 40 - 1);
    }
}

// Each section starts with the values 5, -3 and 12 on the layer and the fixture's range of 0 to
// 100.
TEST_CASE_METHOD(SymbolFixture, "Refresh finds the data range again or falls back to a base map", "[symbol]")
{
    AddPoint(100, 100, 5);
    AddPoint(200, 100, -3);
    AddPoint(300, 100, 12);
    ReportCapture reports;
    SECTION("over the layer's objects, negative values counted, kept for undo")
    {
        // The refresh runs inside an undo step, so that one Undo() has to bring the old range of 0
        // to 100 back.
        REQUIRE(BeginUndo(7326));
        CHECK(RefreshSymbolMap(layer, layer->m_pThematic, FALSE));
        EndUndo(TRUE);
        CHECK(B()->dataMin == -3);
        CHECK(B()->dataMax == 12);
        REQUIRE(Undo());
        CHECK(B()->dataMin == 0);
        CHECK(B()->dataMax == 100);
    }
    SECTION("with user limits the limits stay the range")
    {
        B()->h.flags |= SYMF_USER_LIMITS;
        B()->dataMin = 0;
        B()->dataMax = 10;
        CHECK(RefreshSymbolMap(layer, layer->m_pThematic, FALSE));
        CHECK(B()->dataMin == 0);
        CHECK(B()->dataMax == 10);
    }
    SECTION("global data: every numeric cell of the column")
    {
        // These cells differ from the objects' values on purpose: the range -1 to 40 can only come
        // from the column, as the objects would give -3 to 12. The NaN cell is skipped.
        s_columnCells = {40.0, NAN, -1.0};
        B()->h.flags |= SYMF_GLOBAL_DATA;
        CHECK(RefreshSymbolMap(layer, layer->m_pThematic, FALSE));
        CHECK(B()->dataMin == -1);
        CHECK(B()->dataMax == 40);
    }
    SECTION("no value within the limits: 5098 and a base map")
    {
        B()->h.flags |= SYMF_USER_LIMITS;
        // None of 5, -3 and 12 lies in 50 to 60. The refresh then reports, drops the block and
        // turns the layer into a base map, so B() must not be called after it.
        B()->dataMin = 50;
        B()->dataMax = 60;
        CHECK_FALSE(RefreshSymbolMap(layer, layer->m_pThematic, FALSE));
        CHECK(reports.Contains("There is no valid numeric data (within limits) in column B, or PID is invalid"));
        CHECK(layer->m_wMapType == MAP_BASE);
        CHECK(layer->m_pThematic == NULL);
    }
    SECTION("a block of another kind is not refreshed")
    {
        B()->h.tag = 100;
        CHECK_FALSE(RefreshSymbolMap(layer, layer->m_pThematic, FALSE));
        // Unlike the case without data, a refused block leaves the layer's map type as it was.
        CHECK(layer->m_wMapType == MAP_SYMBOL);
    }
}
