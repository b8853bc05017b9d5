/*
 * Checks the flow map engine beneath the dialog: the width for a value, the extent of a flow,
 * drawing, legend, value range and the saved form of the block. FlowFixture supplies a layer,
 * curves and areas with values, and Install, which makes a prepared block the layer's thematic
 * map; the drawing and legend fixtures add their own objects to it. Widths are thousandths of an
 * inch, and the test canvas has 1000 pixels per inch, so both numbers agree there. Drawing must
 * leave each curve's own line and arrow ends as they were, even when the paint is interrupted.
 */
#include <catch2/catch.hpp>
#include "ThemeCanvas.h"
#include "FlowFixture.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/ViewRequests.h"
#include "document/AttribTables.h"
#include "document/Legend.h"
#include "document/ThemeTable.h"
#include "framework/afxprompt.h"
#include "resources/resource.h"
#include "tests/document/LayerTestSupport.h"
#include "thematic/MapTypes.h"
#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

TEST_CASE("Flow widths interpolate between the widths by the value", "[flow]")
{
    struct Case {
        const char* name;
        int flags;
        double minimum, maximum, value;
        // The expected width, or -1 when the value gets no flow at all.
        int width;
    };
    // The widths run from 10 to 110, so over the range 0 to 100 the result is the value plus 10:
    // 33.9 gives 43.9 and is cut to 43. With limits 10 to 90 both ends are included and map to 10
    // and 110. Equal minimum and maximum leave no span to divide by, so the minimum width is used.
    const Case cases[] = {
        {"the minimum", 0, 0, 100, 0, 10},
        {"the maximum", 0, 0, 100, 100, 110},
        {"half way", 0, 0, 100, 50, 60},
        {"truncated", 0, 0, 100, 33.9, 43},
        {"negative ignored", 0, 0, 100, -20, -1},
        {"negative by its absolute value", FLOWF_ABSOLUTE, 0, 100, -20, 30},
        {"the user minimum is inside", FLOWF_USER_LIMITS, 10, 90, 10, 10},
        {"the user maximum is inside", FLOWF_USER_LIMITS, 10, 90, 90, 110},
        {"just above the user maximum", FLOWF_USER_LIMITS, 10, 90, 90.001, -1},
        {"just below the user minimum", FLOWF_USER_LIMITS, 10, 90, 9.999, -1},
        {"the limits test the absolute value", FLOWF_USER_LIMITS | FLOWF_ABSOLUTE, 10, 90, -90, 110},
        {"equal minimum and maximum", 0, 50, 50, 70, 10},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        auto block = FlowFixture::Block(10, 110, c.minimum, c.maximum, c.flags);
        CHECK(FlowWidthForValue(block->Flow(), c.value) == c.width);
    }
}

TEST_CASE_METHOD(FlowFixture, "A flow's extent is the curve's rectangle widened by half the line and the arrow heads", "[flow]")
{
    const double value = 100;
    DL_Curve* curve = AddCurve(100, 100, 100, &value);
    struct Case {
        const char* name;
        int style;
        int startStyle, endStyle;
        double size;
        // The margin expected on each side of the curve's rectangle.
        int half;
    };
    // Value 100 is the top of the range, so the width is 100 and half of it 50. Arrow heads add
    // 1000 * size / 20, which is 50 for size 1.0, and add it once even with arrows at both ends.
    // Size 0.0101 gives 0.505, rounded to 1; size 2000 gives 100000, plus 50 for the line.
    const Case cases[] = {
        {"half the width", 0, 0, 0, 1.0, 50},
        {"line style 5 adds nothing", 5, 0, 0, 1.0, 0},
        {"an arrow at the start adds LPI * size / 20", 0, 1, 0, 1.0, 100},
        {"an arrow at the end alone", 5, 0, 2, 1.0, 50},
        {"the arrow size rounds", 5, 1, 1, 0.0101, 1},
        // Held in 16 bits this wrapped and left the repaint short.
        {"large arrow heads do not wrap", 0, 1, 1, 2000.0, 100050},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        auto block = Block(0, 100, 0, 100);
        block->Flow()->line.style = (uint16_t)c.style;
        block->Flow()->startStyle = (uint8_t)c.startStyle;
        block->Flow()->endStyle = (uint8_t)c.endStyle;
        block->Flow()->endSize = c.size;
        // Install takes the block over, so every field has to be set before this move.
        Install(std::move(block));
        RECT r;
        REQUIRE(GetFlowExtent(layer, curve, &r));
        // The curve is horizontal from x 100 to 200 at y 100, so top and bottom start from the
        // same value.
        CHECK(r.left == 100 - c.half);
        CHECK(r.right == 200 + c.half);
        CHECK(r.top == 100 - c.half);
        CHECK(r.bottom == 100 + c.half);
    }
    // No value, or not a curve: no flow.
    DL_Curve* plain = AddCurve(0, 0, 10, NULL);
    RECT r;
    CHECK_FALSE(GetFlowExtent(layer, plain, &r));
    const double v = 5;
    CHECK_FALSE(GetFlowExtent(layer, AddArea(0, 0, 10, &v), &r));
    // The width function reports the missing value as -1, the same result as for a value that is
    // refused.
    CHECK(ComputeFlowWidth(layer, plain, layer->m_pThematic, &r) == -1);
}

namespace {

struct FlowDrawFixture : FlowFixture {
    FlowDrawFixture()
    {
        // The values sit at the two ends of the range, so thin gets width 4 and wide 40, while own
        // has no value. The heights 60, 160 and 240 leave white space between the lines for the
        // pixel checks.
        const double low = 0, high = 100;
        thin = AddCurve(20, 60, 260, &low);
        wide = AddCurve(20, 160, 260, &high);
        own = AddCurve(20, 240, 260, NULL);
        auto block = Block(4, 40, 0, 100);
        block->Flow()->startStyle = 1;
        block->Flow()->endStyle = 2;
        block->Flow()->endSize = 0.5;
        Install(std::move(block));
        // These ends differ both from the flow's (1, 2, 0.5) and from the defaults (0, 0, 1.0), so
        // a wrong restore would show.
        own->m_lineEnds = {3, 0, 2.0};
    }
    // Compares the lines byte for byte with kOwnLine, then the arrow ends. The ends of thin must
    // be the defaults again, although it is drawn with the flow's arrows.
    void CheckOwnLines()
    {
        for (DL_Curve* c : {thin, wide, own}) {
            CHECK(memcmp(&c->m_line, &kOwnLine, sizeof kOwnLine) == 0);
        }
        CHECK(thin->m_lineEnds.start == 0);
        CHECK(thin->m_lineEnds.end == 0);
        CHECK(thin->m_lineEnds.size == 1.0);
        CHECK(own->m_lineEnds.start == 3);
        CHECK(own->m_lineEnds.size == 2.0);
    }
    DL_Curve *thin, *wide, *own;
    const RECT page = {0, 0, kSize, kSize};
};

// Counts the calls of the abort hook; it lives outside the test because the hook's lambda captures
// nothing.
int s_drawnObjects;

} // namespace

TEST_CASE_METHOD(FlowDrawFixture, "Curves are drawn in the flow's line at their widths and keep their own", "[flow][draw]")
{
    const COLORREF blue = kFlowLine.color, red = kOwnLine.color, white = RGB(255, 255, 255);
    SECTION("the widths in device pixels")
    {
        ThemeCanvas canvas;
        CHECK(DrawFlowMap(&canvas.gdc, layer, &page, FALSE));
        // 4 thousandths at 1000 per inch: 4 pixels; 40: 40 pixels.
        CHECK(canvas.At(150, 60) == blue);
        CHECK(canvas.At(150, 61) == blue);
        CHECK(canvas.At(150, 64) == white);
        // A 40 pixel line centred on 160 covers about 140 to 180, so 18 away is inside and 23 away
        // is outside.
        CHECK(canvas.At(150, 160 + 18) == blue);
        CHECK(canvas.At(150, 160 - 18) == blue);
        CHECK(canvas.At(150, 160 + 23) == white);
        // The curve without a value draws its own line.
        CHECK(canvas.At(150, 240) == red);
        CHECK(canvas.At(150, 243) == white);
        CheckOwnLines();
    }
    SECTION("a flow whose rectangle misses the clip draws nothing")
    {
        ThemeCanvas canvas;
        // The extent of wide reaches 20 for half its width plus 25 for the arrows above y 160, up
        // to 115, which still misses a clip ending at 100.
        const RECT top = {0, 0, kSize, 100};
        DrawFlowMap(&canvas.gdc, layer, &top, FALSE);
        CHECK(canvas.At(150, 60) == blue);
        CHECK(canvas.At(150, 160) == white);
        CHECK(canvas.At(150, 240) == white);
    }
    SECTION("only the selected ones when asked")
    {
        wide->m_flags |= DOF_SELECTED;
        ThemeCanvas canvas;
        DrawFlowMap(&canvas.gdc, layer, &page, TRUE);
        CHECK(canvas.At(150, 60) == white);
        CHECK(canvas.At(150, 160) == blue);
    }
    SECTION("an interrupted paint stops after the object and leaves every curve as it was")
    {
        ViewRequests requests = {};
        s_drawnObjects = 0;
        // The count is 1 at the first call, so painting stops after thin, the curve added first.
        // DrawFlowMap still returns TRUE.
        requests.shouldAbortDrawing = [](CGDC*) -> BOOL { return ++s_drawnObjects >= 1; };
        SetViewRequests(&requests);
        ThemeCanvas canvas;
        CHECK(DrawFlowMap(&canvas.gdc, layer, &page, FALSE));
        // Must come before requests goes out of scope, since the hook table is a local.
        SetViewRequests(NULL);
        CHECK(canvas.At(150, 60) == blue);
        CHECK(canvas.At(150, 160) == white);
        CheckOwnLines();
    }
    SECTION("a negative value without absolute values keeps the curve's own line")
    {
        // Without FLOWF_ABSOLUTE a negative value has no width, so the curve is treated like one
        // without a value; with the flag, -100 counts as 100 and gives 40 pixels.
        s_values[wide] = -100;
        ThemeCanvas canvas;
        DrawFlowMap(&canvas.gdc, layer, &page, FALSE);
        CHECK(canvas.At(150, 160) == red);
        CHECK(canvas.At(150, 160 + 18) == white);
        B()->h.flags |= FLOWF_ABSOLUTE;
        // A fresh canvas, as the first one already carries the red line.
        ThemeCanvas again;
        DrawFlowMap(&again.gdc, layer, &page, FALSE);
        CHECK(again.At(150, 160 + 18) == blue);
    }
    SECTION("through the dispatcher")
    {
        InstallThematicMaps();
        ThemeCanvas canvas;
        CHECK(layer->m_dispatcher.DrawThematicMap(MAP_FLOW, &canvas.gdc, layer, &page, FALSE));
        CHECK(canvas.At(150, 160 + 18) == blue);
        RECT extent;
        CHECK(GetThemeTable().getThemeSymbolExtent(wide, layer, &extent));
        // Takes the table out again so that later tests do not find it.
        SetThemeTable(NULL);
    }
}

namespace {

struct FlowLegendFixture : FlowFixture {
    FlowLegendFixture()
    {
        Install(Block(10, 110, 0, 100));
        font.height = 12;
        legend.m_nSamples = 3;
        // The extent has to be empty before the legend is built, because the build reports its
        // bounds through the pointer in context.
        ResetBoundsRect(&extent);
    }
    // Sorts the legend's parts into texts and sample lines in list order. It appends and keeps
    // borrowed pointers, so call it once, after the legend is built.
    void Collect()
    {
        DisplayList* parts = legend.GetContents();
        for (POSITION pos = parts->GetHeadPosition(); pos;) {
            DisplayObject* part = parts->GetNextObject(pos);
            if (part->IsText()) {
                texts.push_back((LPCSTR)static_cast<DL_Text*>(part)->m_text);
                labels.push_back(static_cast<DL_Text*>(part));
            } else {
                REQUIRE(part->IsCurve());
                samples.push_back(static_cast<DL_Curve*>(part));
            }
        }
    }
    DL_Legend legend;
    FONTBUNDLE font = {};
    RECT extent;
    // The numbers are the left edge, the top edge and the gap before the labels, as the position
    // checks below use them.
    LegendBuildContext context = {&legend, 100, 50, 40, &extent};
    std::vector<std::string> texts;
    std::vector<DL_Text*> labels;
    std::vector<DL_Curve*> samples;
};

} // namespace

TEST_CASE_METHOD(FlowLegendFixture, "Flow legend rows: 0.6-inch lines widest first with their values", "[flow][legend]")
{
    B()->startStyle = 1;
    REQUIRE(GetFlowLegend(layer, &context, &font));
    Collect();
    CHECK(texts == std::vector<std::string>{"100.00", "50.00", "0.00"});
    REQUIRE(samples.size() == 3);
    const int widths[] = {110, 60, 10};
    // pad = 110 / 2 + 1000 / 20; row = max(110, 12 pt) + 50.
    const double pad = 55 + 50, row = 12 * 1000 / 72.0 + 50;
    // 12 points are 166.7 thousandths, more than the widest line, so a row is 216.7 high: the
    // first line lies at y 158.3, the next at 375. With pad 105 each line runs from x 205 to 805.
    for (int i = 0; i < 3; ++i) {
        CAPTURE(i);
        DL_Curve* s = samples[i];
        CHECK(s->m_line.width == widths[i]);
        CHECK(s->m_line.color == kFlowLine.color);
        CHECK(s->m_lineEnds.start == 1);
        REQUIRE(s->m_nVertices == 2);
        CHECK(s->m_pVertices[0].x == Approx(100 + pad));
        CHECK(s->m_pVertices[1].x - s->m_pVertices[0].x == Approx(600));
        CHECK(s->m_pVertices[0].y == Approx(50 + row / 2 + i * row));
        // The label starts after the line, a second pad and the gap: 805 + 105 + 40 = 950, less 1
        // for rounding to whole units.
        CHECK(labels[i]->m_rect.left >= (LONG)(100 + pad + 600 + pad + 40) - 1);
    }
    CHECK(extent.left <= (LONG)(100 + pad));
}

TEST_CASE_METHOD(FlowLegendFixture, "An ascending flow legend starts with the narrowest; equal widths all draw the minimum", "[flow][legend]")
{
    legend.m_wLegendFlags |= LEGF_ASCENDING;
    // With equal widths the interpolation has no span, yet the values 0, 50 and 100 must still be
    // listed.
    B()->maxWidth = B()->minWidth = 30;
    B()->line.style = 5;
    REQUIRE(GetFlowLegend(layer, &context, &font));
    Collect();
    CHECK(texts == std::vector<std::string>{"0.00", "50.00", "100.00"});
    for (DL_Curve* s : samples)
        CHECK(s->m_line.width == 30);
    // Line style 5 and no arrows: no pad.
    CHECK(samples[0]->m_pVertices[0].x == Approx(100));
    delete layer->m_pThematic;
    // Cleared after the delete, so that GetFlowLegend finds no map instead of a freed block.
    layer->m_pThematic = NULL;
    CHECK_FALSE(GetFlowLegend(layer, &context, &font));
}

TEST_CASE_METHOD(FlowFixture, "The flow range counts only curves, and refresh takes it or falls back to a base map", "[flow]")
{
    for (double v : {-40.0, 5.0, 25.0})
        AddCurve(0, v + 50, 10, &v);
    const double areaValue = 1000;
    AddArea(0, 0, 10, &areaValue);
    double minimum, maximum;
    // The result is the number of values that count: -40 is negative and 1000 belongs to an area,
    // which leaves 5 and 25.
    CHECK(ComputeFlowRange(layer, sheet, 0, 1, 0, 0, 0, &minimum, &maximum) == 2);
    CHECK(minimum == 5);
    CHECK(maximum == 25);
    CHECK(ComputeFlowRange(layer, sheet, 0, 1, FLOWF_ABSOLUTE, 0, 0, &minimum, &maximum) == 3);
    CHECK(maximum == 40);
    // Only the value 5 lies within 5 to 20, yet the maximum is 20: with user limits the range is
    // the limits themselves, not the values found.
    CHECK(ComputeFlowRange(layer, sheet, 0, 1, FLOWF_USER_LIMITS, 5, 20, &minimum, &maximum) == 1);
    CHECK(minimum == 5);
    CHECK(maximum == 20);
    s_columnCells = {7, -9, NAN, 3};
    // Global data takes the column's cells in place of the curves' values: 7, 9 and 3 after the
    // absolute value, with the NaN skipped.
    CHECK(ComputeFlowRange(layer, sheet, 0, 1, FLOWF_GLOBAL_DATA | FLOWF_ABSOLUTE, 0, 0, &minimum, &maximum) == 3);
    CHECK(minimum == 3);
    CHECK(maximum == 9);

    // The range 0 to 1 is deliberately out of date, so the refresh has to replace it with 5 to 25.
    Install(Block(0, 100, 0, 1));
    CHECK(RefreshFlowMap(layer, layer->m_pThematic, FALSE));
    CHECK(B()->dataMin == 5);
    CHECK(B()->dataMax == 25);

    // Column 2, shown as C, has no values for the curves. The refresh then reports this and
    // removes the map, so B() must not be used afterwards.
    B()->h.column = 2;
    CPromptScript script;
    std::string shown;
    script.AnswerDialog(IDD_ERRORBOX, [&](HWND d) {
        char text[256] = "";
        GetDlgItemTextA(d, IDC_ERRORBOX_TEXT, text, sizeof text);
        shown = text;
    });
    CHECK_FALSE(RefreshFlowMap(layer, layer->m_pThematic, FALSE));
    CHECK(shown == "There is no valid numeric data (within limits) in column C, or PID is invalid");
    CHECK(layer->m_wMapType == MAP_BASE);
    CHECK(layer->m_pThematic == NULL);
}

TEST_CASE("A flow block comes back from the map file as it was saved", "[flow]")
{
    DocFixture f;
    auto block = FlowFixture::Block(20, 300, -5, 75.5, FLOWF_USER_LIMITS | FLOWF_ABSOLUTE);
    block->Flow()->startStyle = 2;
    block->Flow()->endStyle = 1;
    block->Flow()->endSize = 1.5;
    Bytes bytes;
    {
        // The inner scope ends the writing context before the second document opens its own for
        // reading.
        CAttribTables tables("memory.zvm");
        CLoadContextScope scope(f.doc.get(), &tables);
        bytes = StoreForDoc(f.doc.get(), [&](CArchive& ar) { SerializeThematicBlock(ar, block.get(), MAP_FLOW); });
    }
    DocFixture g;
    CAttribTables tables("memory.zvm");
    CLoadContextScope scope(g.doc.get(), &tables);
    ThematicBlock* read = NULL;
    CHECK(LoadCauseForDoc(g.doc.get(), bytes, [&](CArchive& ar) { read = SerializeThematicBlock(ar, NULL, MAP_FLOW); }) == -1);
    // Passing NULL makes loading allocate the block; the test owns it from here on, even if a
    // later check fails.
    std::unique_ptr<ThematicBlock> owned(read);
    REQUIRE(GetFlowRecord(read));
    // Compares the whole record, so a field that is not saved shows up too.
    CHECK(memcmp(read->GetData(), block->GetData(), sizeof(FlowBlock)) == 0);
}
