// The prism map's model on a layer linked to a real worksheet: heights from values, the colour
// classes and their counts, the colour of a prism, the legend entries, refresh with its undo,
// release, the defaults of a new block, the silent create and the refresh a new PID brings.
#include <catch2/catch.hpp>
#include "ChartFixture.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/solid.h"
#include "core/services/Memory.h"
#include "core/settings/defset.h"
#include "libs/RuZodOdi3/ColorTable.h"
#include "document/Legend.h"
#include "document/undo.h"
#include "tests/document/DocTestSupport.h"
#include "thematic/PrismMap.h"
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const COLORREF kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlack = 0;

// Stores each setting's bare name without a value. Settings outlive a single test, so the fixture
// calls this both before and after to keep one test's values out of the next.
void ClearSettings()
{
    for (int i = 0; i < DEFAULT_SETTING_COUNT; ++i)
        StoreSettingLine(GetSettingEntry(i).name, FALSE);
}

// Puts a prism map on a layer linked to a worksheet. A test calls Data, then Prism, then Range,
// and only then asks for heights or colours, because each step reads what the one before it
// stored.
struct PrismFixture : ChartFixture {
    PrismFixture()
    {
        ClearSettings();
        // The colour table is global to the process, not part of the fixture, so these names
        // remain after the test.
        zvc::CColorTable& colours = zvc::GetGlobalColorTable();
        colours.Add("Black", kBlack);
        colours.Add("Blue", kBlue);
        colours.Add("Red", kRed);
        colours.Add("Green", kGreen);
    }
    ~PrismFixture() { ClearSettings(); }

    // Heights in column B, colours in column C; one area per row, 200 apart.
    void Data(const std::vector<std::string>& heights, const std::vector<std::string>& colours = {})
    {
        std::vector<std::vector<std::string>> rows;
        // A missing colour becomes an empty cell, so the heights alone decide how many rows there
        // are. Value i lands in sheet row i + 1, below the titles, and belongs to areas[i].
        for (size_t i = 0; i < heights.size(); ++i)
            rows.push_back({heights[i], i < colours.size() ? colours[i] : ""});
        Sheet({"PID", "Height", "Colour"}, rows);
        for (size_t i = 0; i < heights.size(); ++i)
            areas.push_back(Area((int)i, 200.0 * i, 0));
    }
    // A prism block on the layer: heights from B, colours from C, interpolated colours.
    ThematicBlock* Prism(int zMin = 500, int zMax = 2000, WORD flags = 0)
    {
        // The second argument reserves room for the PrismBlock that block->Prism() then returns.
        ThematicBlock* block = new ThematicBlock(MAP_PRISM, sizeof(PrismBlock));
        PrismBlock* b = block->Prism();
        b->h.tag = PRISM_TAG;
        // Columns count from 0, with the PID in column 0, so 1 is B and 2 is C.
        b->column = 1;
        b->colorColumn = 2;
        b->zMin = (int16_t)zMin;
        b->zMax = (int16_t)zMax;
        b->prismFlags = flags;
        b->colorMethod = PRISM_COLOR_INTERPOLATED;
        b->materialFlags = PRISM_LIGHTING | PRISM_EDGES;
        b->lightH = -45;
        b->lightV = 65;
        PrismBottomColor(b) = kBlue;
        PrismTopColor(b) = kRed;
        PrismUndefinedColor(b) = kBlack;
        // The layer takes the block here. The returned pointer is only for the test to look at and
        // change, not to delete.
        Install(block, MAP_PRISM);
        return block;
    }
    // Gives the block a class table of its own. It needs a block without a table and at least as
    // many colours as limits. Counts and percentages start at zero.
    void Classes(ThematicBlock* block, const std::vector<std::pair<double, double>>& limits,
                 const std::vector<COLORREF>& colours)
    {
        PrismClass* c = (PrismClass*)MemAlloc(limits.size() * sizeof(PrismClass));
        memset(c, 0, limits.size() * sizeof(PrismClass));
        for (size_t k = 0; k < limits.size(); ++k) {
            c[k].minimum = limits[k].first;
            c[k].maximum = limits[k].second;
            c[k].color = colours[k];
        }
        block->m_pTable = c;
        // The count has to agree with the array just allocated, since GetPrismClasses returns NULL
        // when they differ.
        block->Prism()->numClasses = (int16_t)limits.size();
        // User-defined limits are kept as given. A test that wants them computed sets another
        // method afterwards.
        block->Prism()->classMethod = PRISM_USER_DEFINED;
    }
    // Stores the smallest and largest height value in the block and returns 0 when there is none.
    // It has to run before CheckPrismAreas, which scales the heights between the two. The limits
    // matter only with PRISM_USER_LIMITS.
    int Range(ThematicBlock* block, double lower = 0, double upper = 0)
    {
        PrismBlock* b = block->Prism();
        return ComputePrismDataRange(layer, sheet, 0, b->column, b->prismFlags, lower, upper, &b->dataMin,
                                     &b->dataMax);
    }
    // Lists the heights in row order; -1 marks an area without a prism.
    std::vector<int> Heights() const
    {
        std::vector<int> out;
        for (DL_Area* a : areas)
            out.push_back(a->m_prismHeight);
        return out;
    }

    std::vector<DL_Area*> areas;
};

} // namespace

TEST_CASE_METHOD(PrismFixture, "Prism heights grow linearly between the two heights", "[prism]")
{
    struct Case {
        const char* name;
        std::vector<std::string> values;
        int zMin, zMax;
        WORD flags;
        double lower, upper;
        std::vector<int> heights;
    };
    // A height is zMin + (value - min) / (max - min) * (zMax - zMin). For 20 between 10 and 30
    // that is 500 + 0.5 * 1500 = 1250, and 1 of 3 on 0 to 1000 gives 333. With user limits 15 to
    // 30 the limits replace the data's range: 20 gives 500 + 5/15 * 1500 = 1000, and 10 falls
    // outside. Equal values leave nothing to divide by and take zMin.
    const Case cases[] = {
        {"linear between the heights, none without a value", {"10", "20", "30", ""}, 500, 2000, 0, 0, 0,
         {500, 1250, 2000, -1}},
        {"truncated toward zero", {"0", "1", "3"}, 0, 1000, 0, 0, 0, {0, 333, 1000}},
        {"equal values give the minimum height", {"7", "7"}, 500, 2000, 0, 0, 0, {500, 500}},
        {"equal prism heights give that height", {"1", "2"}, 800, 800, 0, 0, 0, {800, 800}},
        {"a text cell gives no prism", {"x", "5"}, 500, 2000, 0, 0, 0, {-1, 500}},
        {"user limits leave the values outside without a prism", {"10", "20", "30"}, 500, 2000, PRISM_USER_LIMITS,
         15, 30, {-1, 1000, 2000}},
    };
    // Catch enters one section per run, so every case gets a new fixture and an empty list of
    // areas. The case names must differ for this to work.
    for (const Case& c : cases) {
        SECTION(c.name)
        {
            Data(c.values);
            ThematicBlock* block = Prism(c.zMin, c.zMax, c.flags);
            REQUIRE(Range(block, c.lower, c.upper) > 0);
            CheckPrismAreas(layer, block, FALSE);
            CHECK(Heights() == c.heights);
            int prisms = 0;
            // Starts inside out, so the first area with a prism sets all four sides.
            RECT extent = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
            for (DL_Area* a : areas)
                if (a->m_prismHeight != -1) {
                    ++prisms;
                    extent.left = std::min(extent.left, a->m_rect.left);
                    extent.top = std::min(extent.top, a->m_rect.top);
                    extent.right = std::max(extent.right, a->m_rect.right);
                    extent.bottom = std::max(extent.bottom, a->m_rect.bottom);
                }
            const PrismBlock* b = block->Prism();
            // CheckPrismAreas also leaves the number of prisms in value3 and the union of their
            // rectangles in rect. Areas without a prism must not widen it.
            CHECK(b->value3 == prisms);
            CHECK(b->rect[0] == extent.left);
            CHECK(b->rect[1] == extent.top);
            CHECK(b->rect[2] == extent.right);
            CHECK(b->rect[3] == extent.bottom);
        }
    }
}

TEST_CASE_METHOD(PrismFixture, "A layer without values has no prism and keeps the old extent", "[prism]")
{
    Data({"", "x"});
    ThematicBlock* block = Prism();
    PrismBlock* b = block->Prism();
    // Recognisable values show the difference between the two results: the prism count is reset to
    // 0, while the extent is left alone when no prism could define a new one.
    const int32_t old[4] = {1, 2, 300, 400};
    memcpy(b->rect, old, sizeof old);
    b->value3 = 7;
    CHECK(Range(block) == 0);
    CheckPrismAreas(layer, block, FALSE);
    CHECK(Heights() == std::vector<int>{-1, -1});
    CHECK(b->value3 == 0);
    CHECK(memcmp(b->rect, old, sizeof old) == 0);
}

// Checks only the limits; the counts have their own test below.
TEST_CASE_METHOD(PrismFixture, "Colour classes by equal number and equal intervals", "[prism][classes]")
{
    struct Case {
        const char* name;
        std::vector<std::string> values;
        int method, count;
        WORD flags;
        double userMin, userMax;
        std::vector<std::pair<double, double>> limits;
    };
    // In the first case ten values in three classes would cut through the run of 1s, so the limits
    // move to the next distinct values: four 1s, five 2s, one 3. Six values in two classes split
    // three and three at 4, and the overall limits 0 and 10 become the outer ends. Equal values
    // have no span to divide, so the minimums step by 0.01 while the last maximum stays at the
    // data's 5. The last case takes (100 - 0) / 4 = 25 per class, whatever the data.
    const Case cases[] = {
        {"equal number keeps runs of equal values together",
         {"1", "1", "1", "1", "2", "2", "2", "2", "2", "3"}, PRISM_EQUAL_NUMBER, 3, 0, 0, 0,
         {{1, 2}, {2, 3}, {3, 3}}},
        {"equal number within the overall limits", {"1", "2", "3", "4", "5", "6"}, PRISM_EQUAL_NUMBER, 2,
         PRISM_CLASS_USER_LIMITS, 0, 10, {{0, 4}, {4, 10}}},
        {"equal intervals over equal values step by 0.01", {"5", "5", "5", "5", "5"}, PRISM_EQUAL_INTERVALS, 3, 0, 0,
         0, {{5, 5.01}, {5.01, 5.02}, {5.02, 5}}},
        {"equal intervals span the overall limits", {"10", "90"}, PRISM_EQUAL_INTERVALS, 4, PRISM_CLASS_USER_LIMITS,
         0, 100, {{0, 25}, {25, 50}, {50, 75}, {75, 100}}},
    };
    for (const Case& c : cases) {
        SECTION(c.name)
        {
            // The height cells stay empty, so the limits can only come from the colour column.
            std::vector<std::string> none(c.values.size());
            Data(none, c.values);
            std::vector<PrismClass> classes(c.count);
            // The descriptor only points at the test's vector. The results are written there, so
            // the vector must outlive the call and hold at least count entries.
            PrismColorClasses colorClasses = {c.flags, 2, c.method, (short)c.count, classes.data()};
            REQUIRE(ComputePrismClasses(layer, sheet, 0, &colorClasses, 0, c.userMin, c.userMax));
            for (int k = 0; k < c.count; ++k) {
                CAPTURE(k);
                CHECK(classes[k].minimum == Approx(c.limits[k].first));
                CHECK(classes[k].maximum == Approx(c.limits[k].second));
            }
        }
    }
}

// The limits and the counts may draw on different values: the limits on the linked or on all rows,
// the counts always on the areas.
TEST_CASE_METHOD(PrismFixture, "Class members are counted by the class rule; global data takes every row", "[prism][classes]")
{
    Data({"", "", "", "", ""}, {"1", "1", "2", "3", "9"});
    std::vector<PrismClass> classes(2);
    PrismColorClasses colorClasses = {0, 2, PRISM_EQUAL_INTERVALS, 2, classes.data()};
    // A row that no area links to.
    const double extra = 101;
    // Rows 1 to 5 belong to the five areas, so row 6 has a number but no area.
    sheet->SetCell(6, 2, &extra, 1);
    SECTION("linked values: the shared limit belongs to the upper class, the top one to the last")
    {
        // The linked values run from 1 to 9, so the classes meet at (1 + 9) / 2 = 5. The values 1,
        // 1, 2 and 3 lie below it, and 9, the top limit itself, still counts in the last class.
        REQUIRE(ComputePrismClasses(layer, sheet, 0, &colorClasses, 0, 0, 0));
        CHECK(classes[0].minimum == 1);
        CHECK(classes[0].maximum == 5);
        CHECK(classes[1].maximum == 9);
        CHECK(classes[0].count == 4);
        CHECK(classes[1].count == 1);
        CHECK(classes[0].percent == Approx(80));
        CHECK(classes[1].percent == Approx(20));
    }
    SECTION("global data: every number of the column, the counts still over the areas")
    {
        // The number in row 6 now stretches the range to 101, and the classes meet at (1 + 101) /
        // 2 = 51. All five areas lie below that, and the 101 itself is not counted.
        REQUIRE(ComputePrismClasses(layer, sheet, 0, &colorClasses, PRISM_GLOBAL_DATA, 0, 0));
        CHECK(classes[0].maximum == 51);
        CHECK(classes[1].maximum == 101);
        CHECK(classes[0].count == 5);
        CHECK(classes[1].count == 0);
    }
    SECTION("user-defined limits stay; values outside count nowhere")
    {
        // The value 2 falls in the first class and 3, on the shared limit, in the second. The
        // values 1, 1 and 9 are outside. Percentages refer to the counted values only, so one of
        // two is 50, not one of five.
        colorClasses.method = PRISM_USER_DEFINED;
        classes[0].minimum = 2;
        classes[0].maximum = 3;
        classes[1].minimum = 3;
        classes[1].maximum = 3;
        REQUIRE(ComputePrismClasses(layer, sheet, 0, &colorClasses, 0, 0, 0));
        CHECK(classes[0].minimum == 2);
        CHECK(classes[0].count == 1);
        CHECK(classes[1].count == 1);
        CHECK(classes[0].percent == Approx(50));
    }
    SECTION("no value in the column: 5098 and the limits as they were")
    {
        ReportCapture reports;
        classes[0].minimum = -4;
        // Column 1 holds the heights, which are all empty here.
        colorClasses.column = 1;
        CHECK_FALSE(ComputePrismClasses(layer, sheet, 0, &colorClasses, 0, 0, 0));
        CHECK(reports.Contains("There is no valid numeric data (within limits) in column B, or PID is invalid"));
        // A failed computation must not touch the caller's limits; the -4 would reveal it.
        CHECK(classes[0].minimum == -4);
    }
}

TEST_CASE_METHOD(PrismFixture, "The colour of a prism by the three colour methods", "[prism]")
{
    Data({"10", "20", "30", "40"}, {"10", "20", "25", ""});
    ThematicBlock* block = Prism(0, 2000);
    PrismBlock* b = block->Prism();
    REQUIRE(Range(block) > 0);
    // Interpolated colours depend on each area's stored height, so the heights have to be set
    // before GetPrismColors is asked.
    CheckPrismAreas(layer, block, FALSE);
    COLORREF top, side;
    SECTION("colour classes: the class holding the value, else the undefined colour")
    {
        b->colorMethod = PRISM_COLOR_CLASSES;
        Classes(block, {{0, 10}, {10, 20}}, {kGreen, kRed});
        // The value 10 sits on the shared limit and goes to the upper class, so green is not used
        // at all. 20 is the top of the last class and still inside it. 25 lies beyond the classes
        // and the last cell is empty, so both take the undefined colour.
        const COLORREF expected[] = {kRed, kRed, kBlack, kBlack};
        for (int i = 0; i < 4; ++i) {
            CAPTURE(i);
            GetPrismColors(layer, block, areas[i], &top, &side);
            CHECK(top == expected[i]);
            CHECK(side == expected[i]);
        }
    }
    SECTION("area fill colours: solid gives the first colour, no fill white, a pattern the second")
    {
        b->colorMethod = PRISM_COLOR_AREA_FILL;
        // A fill pattern of -2 is solid, -1 is no fill, and -5 stands for a real pattern. The
        // fourth area plays no part here.
        const int16_t patterns[] = {-2, -1, -5};
        const COLORREF expected[] = {RGB(1, 2, 3), RGB(255, 255, 255), RGB(4, 5, 6)};
        for (int i = 0; i < 3; ++i) {
            CAPTURE(i);
            areas[i]->m_fill = {RGB(1, 2, 3), RGB(4, 5, 6), 2, patterns[i], 1.0f};
            GetPrismColors(layer, block, areas[i], &top, &side);
            CHECK(top == expected[i]);
            CHECK(side == expected[i]);
        }
    }
    SECTION("interpolated: the top blends with the height, the sides keep the bottom colour")
    {
        // Heights 0, 666, 1333, 2000 of 2000.
        const COLORREF expected[] = {kBlue, RGB(84, 0, 171), RGB(169, 0, 86), kRed};
        for (int i = 0; i < 4; ++i) {
            CAPTURE(i);
            GetPrismColors(layer, block, areas[i], &top, &side);
            CHECK(top == expected[i]);
            CHECK(side == kBlue);
        }
    }
}

namespace {

// Builds a legend without a document page. The context points to the fixture's own legend and
// extent, so one call to GetPrismLegend fills both.
struct PrismLegendFixture : PrismFixture {
    PrismLegendFixture()
    {
        font.height = 12;
        // Starts from an empty rectangle, so the extent afterwards covers only what the legend
        // builder placed.
        ResetBoundsRect(&extent);
    }
    // The texts in order and the samples' fill colours.
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        DisplayList* parts = legend.GetContents();
        // GetNextObject moves pos on, which is why the loop has no step of its own.
        for (POSITION pos = parts->GetHeadPosition(); pos;) {
            DisplayObject* part = parts->GetNextObject(pos);
            if (part->IsText())
                texts.push_back((LPCSTR)static_cast<DL_Text*>(part)->m_text);
            else
                samples.push_back(static_cast<DL_Solid*>(part)->m_fill.fgColor);
        }
        return texts;
    }

    DL_Legend legend;
    FONTBUNDLE font = {};
    RECT extent;
    LegendBuildContext context = {&legend, 100, 50, 40, &extent};
    std::vector<COLORREF> samples;
};

} // namespace

// The expected texts are compared letter by letter and in order, so any change to the legend's
// wording has to be made here too.
TEST_CASE_METHOD(PrismLegendFixture, "Prism legend texts and colour rows", "[prism][legend]")
{
    Data({"10", "20", "30"}, {"5", "15", "50"});
    ThematicBlock* block = Prism(0, 2000);
    PrismBlock* b = block->Prism();
    REQUIRE(Range(block) > 0);
    CheckPrismAreas(layer, block, FALSE);
    SECTION("interpolated colours, descending: bottom, the half blend and the top colour")
    {
        REQUIRE(GetPrismLegend(layer, &context, &font));
        // Interpolated colours follow the heights, so the colour column is named "Height" even
        // though the block stores column C. The rows show the largest value, the middle and the
        // smallest; the middle colour is 255 / 2 cut to 127, with 255 - 127 = 128 left of the
        // blue.
        CHECK(Texts() == std::vector<std::string>{
                             "Height data column: Height\nColor data column: Height",
                             "\nTallest prism: 30.00\nShortest prism: 10.00",
                             "Horizontal lighting angle: -45\nVertical lighting angle: 65",
                             "Color method: Interpolated colors", "30.00", "20.00", "10.00"});
        CHECK(samples == std::vector<COLORREF>{kRed, RGB(127, 0, 128), kBlue});
        CHECK(extent.top >= 50);
        CHECK(extent.left == 100);
    }
    SECTION("colour classes, ascending, with the material texts and an All Others row")
    {
        b->colorMethod = PRISM_COLOR_CLASSES;
        // Without PRISM_LIGHTING the two lighting angles disappear, and the material texts take
        // their place.
        b->materialFlags = PRISM_EMISSIVE | PRISM_WHITE_WASH;
        // The flag turns round the rows and the pair of shortest and tallest prism alike.
        legend.m_wLegendFlags |= LEGF_ASCENDING;
        // Colour values 5 and 15 have a class, but 50 does not. That one prism brings in the All
        // Others row with the undefined colour.
        Classes(block, {{0, 10}, {10, 20}}, {kGreen, kRed});
        REQUIRE(GetPrismLegend(layer, &context, &font));
        CHECK(Texts() == std::vector<std::string>{
                             "Height data column: Height\nColor data column: Colour",
                             "Shortest prism: 10.00\nTallest prism: 30.00\nPrism material: emmisive\nPrism walls: "
                             "white-washed",
                             "Color method: Color classes", "0.00 to 10.00", "10.00 to 20.00", "All Others"});
        CHECK(samples == std::vector<COLORREF>{kGreen, kRed, kBlack});
    }
    SECTION("every prism in a class: no All Others row")
    {
        b->colorMethod = PRISM_COLOR_CLASSES;
        // The last class now reaches 50, the largest colour value. The order is descending, so the
        // lowest class comes last, where All Others would otherwise stand.
        Classes(block, {{0, 10}, {10, 50}}, {kGreen, kRed});
        CHECK(AllAreasInClasses(layer, block));
        REQUIRE(GetPrismLegend(layer, &context, &font));
        CHECK(Texts().back() == "0.00 to 10.00");
        CHECK(samples.size() == 2);
    }
    SECTION("area fill colours have no rows; an untitled column is named by its letters")
    {
        b->colorMethod = PRISM_COLOR_AREA_FILL;
        b->materialFlags = 0;
        const double number = 1;
        // A number in the title row is not a title, so the column is named by its letter.
        sheet->SetCell(0, 1, &number, 1);
        REQUIRE(GetPrismLegend(layer, &context, &font));
        CHECK(Texts() == std::vector<std::string>{"Height data column: Column B",
                                                  "\nTallest prism: 30.00\nShortest prism: 10.00",
                                                  "Color method: Area fill colors"});
        CHECK(samples.empty());
    }
    SECTION("no worksheet: no entries")
    {
        layer->m_pWorksheet = NULL;
        // CHECK goes on after a failure where REQUIRE would throw, so the worksheet is put back
        // for the fixture in either case.
        CHECK_FALSE(GetPrismLegend(layer, &context, &font));
        layer->m_pWorksheet = sheet;
    }
}

// A refresh must be one undoable step: it reads the sheet again, replaces heights, range and
// classes, and discards the rendered image. Each section closes the step with EndUndo before it
// calls Undo.
TEST_CASE_METHOD(PrismFixture, "Refresh computes heights and classes again and drops the image", "[prism]")
{
    Data({"10", "20", "30"}, {"1", "2", "3"});
    ThematicBlock* block = Prism();
    PrismBlock* b = block->Prism();
    Classes(block, {{0, 0}, {0, 0}}, {kGreen, kRed});
    // Classes has marked the limits as user-defined. Another method is needed here, or the refresh
    // would keep the zeros.
    b->classMethod = PRISM_EQUAL_INTERVALS;
    REQUIRE(Range(block) > 0);
    CheckPrismAreas(layer, block, FALSE);
    block->m_pCache[0] = MemAlloc(16);
    block->m_pCache[1] = MemAlloc(16);
    const double changed = 60;
    // Raises the third area's value from 30 to 60. The map still shows the old heights until it is
    // refreshed.
    sheet->SetCell(3, 1, &changed, 1);
    // Opened before the refresh, so that the old state is recorded while it changes.
    REQUIRE(BeginUndo(IDS_UNDO_MAP));
    SECTION("new heights, the image gone and the map to render again; undo brings all back")
    {
        REQUIRE(RefreshPrismMap(layer, block, FALSE));
        EndUndo(TRUE);
        // The range is now 10 to 60, so the unchanged 20 drops from 1250 to 500 + 10/50 * 1500 =
        // 800.
        CHECK(Heights() == std::vector<int>{500, 800, 2000});
        CHECK(b->dataMax == 60);
        CHECK(block->m_pCache[0] == NULL);
        CHECK(block->m_pCache[1] == NULL);
        CHECK(b->rerender == 1);
        REQUIRE(Undo());
        // Undo restores the contents into the same block, which keeps the test's pointer b valid
        // for the checks below.
        REQUIRE(layer->m_pThematic == block);
        CHECK(b->dataMax == 30);
        CHECK(b->rerender == 0);
        CHECK(block->m_pCache[0] != NULL);
    }
    SECTION("the classes computed from the data; undo restores them")
    {
        // Only the outer ends are given. The inner limit remains 0, so the 2 found later, halfway
        // between 1 and 3, must come from the refresh.
        GetPrismClasses(block)[0].minimum = 1;
        GetPrismClasses(block)[1].maximum = 3;
        REQUIRE(RefreshPrismMap(layer, block, FALSE));
        EndUndo(TRUE);
        // The table is fetched anew for each check, because a refresh or an undo may put another
        // array in its place. The value 2 lies on the shared limit and counts above, leaving one
        // value in the first class.
        CHECK(GetPrismClasses(block)[0].maximum == 2);
        CHECK(GetPrismClasses(block)[0].count == 1);
        REQUIRE(Undo());
        CHECK(GetPrismClasses(block)[0].maximum == 0);
        CHECK(GetPrismClasses(block)[0].count == 0);
    }
    SECTION("no value left: 5098, a base map, and undo brings the prism map back")
    {
        for (int row = 1; row <= 3; ++row)
            sheet->SetCell(row, 1, "x", 2);
        ReportCapture reports;
        // A refresh without data removes the thematic block from the layer. The local block
        // pointer is not used after this; the checks go through layer->m_pThematic.
        CHECK_FALSE(RefreshPrismMap(layer, block, FALSE));
        EndUndo(TRUE);
        CHECK(reports.Contains("There is no valid numeric data (within limits) in column B, or PID is invalid"));
        CHECK(layer->m_wMapType == MAP_BASE);
        CHECK(layer->m_pThematic == NULL);
        REQUIRE(Undo());
        CHECK(layer->m_wMapType == MAP_PRISM);
        REQUIRE(layer->m_pThematic);
        // The class table has come back together with its block.
        CHECK(GetPrismClassCount(layer->m_pThematic) == 2);
    }
}

TEST_CASE_METHOD(PrismFixture, "Release hands the image, mask and classes to the undo record", "[prism]")
{
    Data({"1"});
    ThematicBlock* block = Prism();
    Classes(block, {{0, 1}}, {kRed});
    block->m_pCache[0] = MemAlloc(8);
    block->m_pCache[1] = MemAlloc(8);
    // After this the block no longer refers to the three buffers, so nothing may reach them
    // through it. A NULL block is accepted and counts as released.
    CHECK(ReleasePrismMap(layer, block));
    CHECK(block->m_pCache[0] == NULL);
    CHECK(block->m_pCache[1] == NULL);
    CHECK(block->m_pTable == NULL);
    CHECK(ReleasePrismMap(layer, NULL));
}

// The count is stored apart from the array, so the two can disagree. GetPrismClasses then yields
// NULL rather than a shorter list, and the descriptor built from the block reports 0 classes.
TEST_CASE_METHOD(PrismFixture, "A stored class count must match the class array", "[prism][classes]")
{
    Data({"1"});
    ThematicBlock* block = Prism();
    Classes(block, {{0, 1}, {1, 2}}, {kRed, kRed});
    CHECK(GetPrismClassCount(block) == 2);
    block->Prism()->numClasses = 3;
    CHECK(GetPrismClasses(block) == NULL);
    CHECK(GetPrismColorClasses(block).count == 0);
    // A count of zero gives NULL as well, even though the array is still there.
    block->Prism()->numClasses = 0;
    CHECK(GetPrismClasses(block) == NULL);
}

TEST_CASE_METHOD(PrismFixture, "A new prism block takes the defaults", "[prism]")
{
    Data({"1"}, {"2"});
    // Limits set on the layer should be offered both for the heights and for the colour classes,
    // as the last four checks show.
    layer->m_dUserLimitMin = 3;
    layer->m_dUserLimitMax = 4;
    double userMin, userMax, classMin, classMax;
    // The new block is not installed on the layer, so the test owns it.
    std::unique_ptr<ThematicBlock> block(NewPrismBlock(layer, sheet, &userMin, &userMax, &classMin, &classMax));
    const PrismBlock* b = block->Prism();
    CHECK(b->h.tag == 105);
    CHECK(b->zMin == 500);
    CHECK(b->zMax == 2000);
    CHECK(b->rotation == 45);
    CHECK(b->tilt == 30);
    CHECK(b->distance == 25);
    CHECK(b->prismFlags == PRISM_PERSPECTIVE);
    CHECK(b->lightH == -45);
    CHECK(b->lightV == 65);
    CHECK(b->colorMethod == PRISM_COLOR_INTERPOLATED);
    CHECK(b->materialFlags == 5);
    CHECK(b->colors2[1] == kRed);
    CHECK(b->colors3[1] == kBlue);
    CHECK(b->colors3[0] == kBlack);
    CHECK(b->colors3[2] == kBlue);
    CHECK(b->colors3[3] == kRed);
    CHECK(b->colors1[2] == kBlack);
    CHECK(b->classMethod == PRISM_EQUAL_NUMBER);
    CHECK(b->numClasses == 6);
    // Column D holds no number: the first numeric column instead.
    CHECK(b->colorColumn == 1);
    // Top not above bottom means an empty extent, as no prism has been computed yet.
    CHECK(b->rect[1] >= b->rect[3]);
    // The six classes are only a setting so far; the table comes when the classes are computed.
    CHECK(block->m_pTable == NULL);
    CHECK(userMin == 3);
    CHECK(userMax == 4);
    CHECK(classMin == 3);
    CHECK(classMax == 4);
}

TEST_CASE_METHOD(PrismFixture, "The silent create after loading links the data and computes the heights", "[prism]")
{
    Data({"10", "20"});
    ThematicBlock* block = Prism();
    // Clears the tag so that the check for 105 proves the create has set it.
    block->Prism()->h.tag = 0;
    SECTION("data found")
    {
        REQUIRE(CreatePrismMap(TRUE, layer, "maps"));
        // The log shows that the data source was asked for once, with the folder passed in.
        CHECK(log == "ensure:maps;");
        CHECK(block->Prism()->h.tag == 105);
        CHECK(layer->m_nVariables == 1);
        CHECK(layer->m_variableColumns[0] == 1);
        CHECK(Heights() == std::vector<int>{500, 2000});
        // Unlike a refresh, the silent create does not ask for the map to be rendered again.
        CHECK(block->Prism()->rerender == 0);
    }
    SECTION("no value in the height column: 5098")
    {
        ReportCapture reports;
        // Column C was left empty by Data, so there is no height to work with.
        block->Prism()->column = 2;
        CHECK_FALSE(CreatePrismMap(TRUE, layer, ""));
        CHECK(reports.Contains("There is no valid numeric data (within limits) in column C, or PID is invalid"));
    }
    SECTION("no data source: FALSE")
    {
        // Makes the fixture's search for the data source fail.
        dataFound = FALSE;
        CHECK_FALSE(CreatePrismMap(TRUE, layer, ""));
    }
}

TEST_CASE_METHOD(PrismFixture, "A new PID on an area of the current prism layer refreshes the map", "[prism]")
{
    Data({"10", "20", "30"});
    ThematicBlock* block = Prism();
    REQUIRE(Range(block) > 0);
    CheckPrismAreas(layer, block, FALSE);
    REQUIRE(Heights() == std::vector<int>{500, 1250, 2000});
    block->m_pCache[0] = MemAlloc(8);
    layer->m_dispatcher.SetReady(TRUE);
    const CString pid("P2");
    // "P2" is the PID of the third row, so the first area now takes that row's 30 instead of its
    // own 10.
    REQUIRE(SetIDLabelText(layer, areas[0], &pid, TRUE, FALSE));
    // The values are now 30, 20 and 30.
    CHECK(Heights() == std::vector<int>{2000, 500, 2000});
    CHECK(block->m_pCache[0] == NULL);
    CHECK(block->Prism()->rerender == 1);
}
