// The bar map's bars, heights, shared scale, offsets and extent on the recorded drawing calls,
// shaded faces in a memory DIB, and the block checks that keep a bad count from being indexed.
#include <catch2/catch.hpp>
#include "ChartFixture.h"
#include "framework/afxprompt.h"
#include "libs/dozizur2/GdcCreate.h"
#include "resources/resource.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/point.h"
#include "thematic/BarMap.h"
#include "thematic/PieMap.h"
#include "view/ImagingTable.h"
#include <cfloat>
#include <memory>

namespace {

// Variable i gets colour i modulo 4. The tests tell from a rectangle's fill which variable it
// belongs to.
const COLORREF kColours[4] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255), RGB(255, 200, 0)};

struct Var {
    int width, minHeight, maxHeight;
    double low, high;
};

// A bar block of the variables in columns 1.. with the flags and the shared limits.
ThematicBlock* BarBlockOf(const std::vector<Var>& vars, int flags = 0, double low = 0, double high = 0)
{
    const int n = (int)vars.size();
    // The size must match the count stored in the header below, or GetBarRecord rejects the block.
    // The caller owns the result until it passes it to Install.
    ThematicBlock* block = new ThematicBlock(MAP_BAR, BarBlockSize(n));
    BarBlock* b = block->Bar();
    b->h.tag = 103;
    b->h.flags = (uint8_t)flags;
    b->h.column = n;
    b->value1 = low;
    b->value2 = high;
    zvc::InitLineBundle(b->line, RGB(0, 0, 0), 0, 0);
    for (int i = 0; i < n; ++i) {
        BarVariable& v = b->Variables()[i];
        // Sheet column 0 holds the PIDs, so the first variable reads column 1.
        v.column = i + 1;
        v.barWidth = vars[i].width;
        v.minHeight = vars[i].minHeight;
        v.maxHeight = vars[i].maxHeight;
        v.dataMin = vars[i].low;
        v.dataMax = vars[i].high;
        zvc::InitFillBundle(v.fill, kColours[i % 4], 0xFFFFFF, 2, -2, 1.0f);
    }
    return block;
}

// A white 300 pixel square 32-bit DIB with a map drawing context on it, page units as pixels.
// (The fixture brings the view tests' 24-bit canvas, so this one keeps its own name.)
class BarCanvas
{
public:
    BarCanvas()
    {
        const IMAINITINFO init = {sizeof init, IMA_VERSION};
        ImaInit(&init, &GetImagingTable());
        BITMAPINFO info = {};
        // The negative height makes the DIB top-down, so row 0 is the top one. At 32 bits a row
        // has no padding, which lets At index pixels as y * kSide + x.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kSide, -kSide, 1, 32};
        m_dc = CreateCompatibleDC(NULL);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, (void**)&m_bits, NULL, 0);
        m_old = SelectObject(m_dc, m_bitmap);
        PatBlt(m_dc, 0, 0, kSide, kSide, WHITENESS);
        gdc.SetHGDC(ImaCreateHdcGDC(m_dc, IMA_GDC_MEMORY, 0, 0));
    }
    ~BarCanvas()
    {
        // A bitmap can't be deleted while it is selected into a context, so the old one goes back
        // first.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    COLORREF At(int x, int y) const
    {
        // GDI may still hold drawing calls in its batch; the bits are read directly, so they have
        // to be flushed first.
        GdiFlush();
        const DWORD p = m_bits[y * kSide + x];
        // A DIB pixel has red in the third byte and blue in the lowest, the reverse of a COLORREF,
        // so the channels are taken apart and put together again.
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    static const int kSide = 300;
    zvc::ZvcDC gdc;

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    DWORD* m_bits = NULL;
};

using BarFixture = OneAreaChartFixture;

} // namespace

TEST_CASE_METHOD(BarFixture, "Bars stand side by side on the group's bottom, scaled by their variable", "[bar][draw]")
{
    struct Bar {
        int fill, left, width, height;   // left from the group's left edge
    };
    // With data from 0 to 10 and heights from 0 to 1000, a value of v stands 100 * v tall: 2 gives
    // 200 and 5 gives 500.
    const Var tenth = {100, 0, 1000, 0, 10};
    struct Case {
        const char* name;
        std::vector<Var> vars;
        int flags;
        double low, high;
        std::vector<std::string> values;
        std::vector<Bar> bars;
        double groupWidth, groupHeight;
    };
    // Height is minimum + (maximum - minimum) * (value - low) / (high - low). For 0 in -10..10
    // with heights 100 to 900 that is 100 + 800 * 0.5 = 500. Under the shared scale the bars use 0
    // to 100, so 10 stands 100 tall, yet the group's height still comes from each variable's own
    // scale: 10 of 10 gives 1000. With equal shared limits the bars are 300 tall but the group is
    // 300 + 700 * 0.7 = 790.
    const Case cases[] = {
        {"a missing value leaves no gap", {tenth, tenth, tenth}, 0, 0, 0, {"2", "", "5"},
         {{0, 0, 100, 200}, {2, 100, 100, 500}}, 200, 500},
        {"widths add up left to right", {{50, 0, 1000, 0, 10}, {150, 0, 1000, 0, 10}}, 0, 0, 0, {"10", "10"},
         {{0, 0, 50, 1000}, {1, 50, 150, 1000}}, 200, 1000},
        {"a variable whose minimum equals its maximum: minimum height", {{100, 250, 1000, 5, 5}}, 0, 0, 0, {"5"},
         {{0, 0, 100, 250}}, 100, 250},
        {"a maximum height below the minimum inverts the scale", {{100, 800, 200, 0, 10}, {100, 800, 200, 0, 10}}, 0,
         0, 0, {"10", "0"}, {{0, 0, 100, 200}, {1, 100, 100, 800}}, 200, 800},
        {"negative values scale from the most negative", {{100, 100, 900, -10, 10}, {100, 100, 900, -10, 10}}, 0, 0,
         0, {"-10", "0"}, {{0, 0, 100, 100}, {1, 100, 100, 500}}, 200, 500},
        {"the shared scale; the group keeps the per-variable height", {tenth, {100, 0, 1000, 0, 100}},
         BARF_PROPORTIONAL, 0, 100, {"10", "50"}, {{0, 0, 100, 100}, {1, 100, 100, 500}}, 200, 1000},
        {"the shared scale with equal limits: minimum heights", {{100, 300, 1000, 0, 10}, {100, 300, 1000, 0, 10}},
         BARF_PROPORTIONAL, 7, 7, {"7", "7"}, {{0, 0, 100, 300}, {1, 100, 100, 300}}, 200, 790},
        {"one variable keeps its own scale under the shared flag", {tenth}, BARF_PROPORTIONAL, 0, 100, {"5"},
         {{0, 0, 100, 500}}, 100, 500},
        {"a height of 0", {tenth, tenth}, 0, 0, 0, {"0", "10"}, {{0, 0, 100, 0}, {1, 100, 100, 1000}}, 200, 1000},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        OneObject(c.values);
        std::unique_ptr<ThematicBlock> block(BarBlockOf(c.vars, c.flags, c.low, c.high));
        dc.calls.clear();
        REQUIRE(DrawBarsForObject(&dc, area, layer, block.get(), NULL));
        const auto rects = dc.Of("rect");
        REQUIRE(rects.size() == c.bars.size());
        // The group is centred on the object and y grows downwards, so its bottom is at the centre
        // plus half the height. Bars with missing values count for nothing in the width.
        const double left = centre.x - c.groupWidth / 2, bottom = centre.y + c.groupHeight / 2;
        for (size_t i = 0; i < rects.size(); ++i) {
            CAPTURE(i);
            const Bar& bar = c.bars[i];
            CHECK(rects[i].fill == kColours[bar.fill]);
            CHECK(rects[i].box.left == (int)left + bar.left);
            CHECK(rects[i].box.right - rects[i].box.left == bar.width);
            CHECK(rects[i].box.bottom == (int)bottom);
            CHECK(rects[i].box.bottom - rects[i].box.top == bar.height);
        }
        // DrawBarsForObject is given its block, but GetBarExtent reads the one on the layer. The
        // block is therefore installed only now, and release hands over its ownership.
        Install(block.release(), MAP_BAR);
        RECT extent;
        REQUIRE(GetBarExtent(layer, area, &extent));
        CHECK(extent.left == (int)left);
        CHECK(extent.right == (int)(centre.x + c.groupWidth / 2));
        CHECK(extent.bottom == (int)bottom);
        CHECK(extent.top == (int)(centre.y - c.groupHeight / 2));
    }
}

TEST_CASE_METHOD(BarFixture, "The offset types place the group beside areas and points", "[bar][draw]")
{
    Sheet({"PID", "a", "b"}, {{"10", "5"}, {"10", "5"}});
    DL_Area* square = Area(0, 0, 0, 100);
    SymbolSpec symbol = {-1, 1, 100.0, RGB(0, 0, 0), 0, RGB(0, 0, 0)};
    const tagGPOINT at = {1000, 1000};
    DL_Point* point = CreatePoint(layer->GetObjectList(), &at, &symbol, 0.0, 1, 0, -1);
    REQUIRE(point);
    CString pid = "P1";
    REQUIRE(SetIDLabelText(layer, point, &pid, TRUE, FALSE));
    // A group 200 wide and 400 tall; offsets of 0.1 in to the right and 0.3 in up.
    struct Case {
        const char* name;
        int type;
        bool onPoint;
        double dx, dy;   // the group's centre from the label point
    };
    // The group's half width is 100 and its half height 200. An area adds no clearance, while the
    // 100-unit symbol adds 50: left of the point is -(100 + 50) and above it is -(200 + 50). For
    // the user-defined type the bottom sits 300 up, so the centre is at -300 - 200 = -500.
    const Case cases[] = {
        {"centre on an area", OFFSET_CENTER, false, 0, 0},
        {"left of an area", OFFSET_LEFT, false, -100, 0},
        {"right of an area", OFFSET_RIGHT, false, 100, 0},
        {"above an area", OFFSET_ABOVE, false, 0, -200},
        {"below an area", OFFSET_BELOW, false, 0, 200},
        {"user defined on an area: the bottom centre at the offset", OFFSET_USER, false, 100, -500},
        {"centre on a point: standing on it", OFFSET_CENTER, true, 0, -200},
        {"left of a point: half the symbol clear", OFFSET_LEFT, true, -150, -200},
        {"right of a point", OFFSET_RIGHT, true, 150, -200},
        {"above a point", OFFSET_ABOVE, true, 0, -250},
        {"below a point", OFFSET_BELOW, true, 0, 250},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        ThematicBlock* block = BarBlockOf({{100, 0, 400, 0, 10}, {100, 0, 400, 0, 10}});
        block->Bar()->offsetType = (uint16_t)c.type;
        // Set in each case, but only the user-defined type may react to them; the other expected
        // positions leave them out.
        block->Bar()->offsetX = 100;
        block->Bar()->offsetY = 300;
        Install(block, MAP_BAR);
        DisplayObject* object = c.onPoint ? (DisplayObject*)point : (DisplayObject*)square;
        const tagGPOINT label = *object->GetLabelPoint();
        RECT extent;
        REQUIRE(GetBarExtent(layer, object, &extent));
        // The extent is in whole units, so its middle may be off by a fraction; hence the margin
        // of 1.
        CHECK((extent.left + extent.right) / 2.0 == Approx(label.x + c.dx).margin(1));
        CHECK((extent.top + extent.bottom) / 2.0 == Approx(label.y + c.dy).margin(1));
        CHECK(extent.right - extent.left == Approx(200).margin(1));
        CHECK(extent.bottom - extent.top == Approx(400).margin(1));
    }
}

TEST_CASE_METHOD(BarFixture, "Objects without values, hidden objects, export contexts and the clip draw nothing", "[bar][draw]")
{
    Sheet({"PID", "a", "b"}, {{"", ""}, {"3", "1"}});
    DL_Area* none = Area(0, 0, 0);
    DL_Area* shown = Area(1, 200, 0);
    DL_Area* unlinked = Area(-1, 400, 0);
    std::unique_ptr<ThematicBlock> block(BarBlockOf({{100, 0, 500, 0, 5}, {100, 0, 500, 0, 5}}));
    // TRUE here means that nothing went wrong, not that something was drawn. The recorded calls
    // pile up over the five draws, so the single check for emptiness further down covers them all.
    CHECK(DrawBarsForObject(&dc, none, layer, block.get(), NULL));
    CHECK(DrawBarsForObject(&dc, unlinked, layer, block.get(), NULL));
    dc.type = 5;
    dc.caps = 1;
    CHECK(DrawBarsForObject(&dc, shown, layer, block.get(), NULL));
    dc.type = 0;
    shown->m_flags |= DOF_HIDDEN;
    CHECK(DrawBarsForObject(&dc, shown, layer, block.get(), NULL));
    // Shown again, so that in the next draw only the clip rectangle can keep the bars away.
    shown->m_flags &= ~DOF_HIDDEN;
    const RECT away = {5000, 5000, 6000, 6000};
    CHECK(DrawBarsForObject(&dc, shown, layer, block.get(), &away));
    CHECK(dc.calls.empty());
    Install(block.release(), MAP_BAR);
    RECT extent;
    // A linked object without values may either fail or give an empty extent; both are accepted.
    // The unlinked one has to fail.
    CHECK_FALSE((GetBarExtent(layer, none, &extent) && extent.right > extent.left));
    CHECK_FALSE(GetBarExtent(layer, unlinked, &extent));
    // An unknown offset type: 5000 and nothing drawn.
    CPromptScript script;
    int reported = 0;
    script.AnswerDialog(IDD_ERRORBOX, [&](HWND) { ++reported; });
    layer->m_pThematic->Bar()->offsetType = 9;
    CHECK(DrawBarsForObject(&dc, shown, layer, layer->m_pThematic, NULL));
    CHECK(dc.calls.empty());
    CHECK(reported == 1);
}

TEST_CASE_METHOD(BarFixture, "A bar block whose count is out of range or disagrees with its size is never indexed", "[bar]")
{
    OneObject({"1", "1"});
    // The block has room for two variables. 0 and -1 are no usable counts, while 11 and 3 claim
    // more variables than the block holds, so reading by them would run past its end.
    for (int stored : {0, 11, -1, 3}) {
        CAPTURE(stored);
        ThematicBlock* block = BarBlockOf({{100, 0, 500, 0, 5}, {100, 0, 500, 0, 5}});
        block->Bar()->h.column = stored;
        Install(block, MAP_BAR);
        CHECK(GetBarRecord(block) == NULL);
        // Larger than the highest count tried, so the test's own array would not be overrun even
        // if 11 were accepted.
        double values[12];
        CHECK_FALSE(GetBarValues(area, layer, block, values));
        RECT extent;
        CHECK_FALSE(GetBarExtent(layer, area, &extent));
        CHECK_FALSE(ComputeBarRanges(layer, sheet, 0, block));
        dc.calls.clear();
        // Drawing still reports TRUE for a rejected block and just draws nothing, unlike the three
        // calls above, which return FALSE.
        CHECK(DrawBarsForObject(&dc, area, layer, block, NULL));
        CHECK(dc.calls.empty());
    }
}

TEST_CASE_METHOD(BarFixture, "Shaded faces run between the fill's colours; a height of 0 is 2 units tall", "[bar][draw]")
{
    Sheet({"PID", "a", "b"}, {{"0", "10"}});
    DL_Area* a = Area(0, 50, 50, 200);
    // The PID label small and out of the way.
    DL_Text* label = static_cast<DL_Text*>(a->GetPIDLabel());
    label->m_font.height = 2;
    label->m_anchor = tagGPOINT{10, 280};
    label->Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);
    ThematicBlock* block = BarBlockOf({{60, 0, 100, 0, 10}, {90, 0, 100, 0, 10}}, BARF_SHADED);
    // Without an outline the pixels at the bars' edges show the face itself.
    block->Bar()->line.style = zvc::ZVC_LS_NULL;
    Install(block, MAP_BAR);
    BarCanvas canvas;
    const RECT page = {0, 0, BarCanvas::kSide, BarCanvas::kSide};
    REQUIRE(DrawBarMap(&canvas.gdc, layer, &page, FALSE));
    const tagGPOINT c = *a->GetLabelPoint();
    // The group is 60 + 90 = 150 wide and 100 tall, centred on the label point, so it starts 75 to
    // the left and its base lies 50 below.
    const int left = (int)(c.x - 75), base = (int)(c.y + 50);
    // The first bar, at its minimum: two rows of red just over the base.
    for (int y : {base - 1, base - 2}) {
        CAPTURE(y);
        CHECK(GetRValue(canvas.At(left + 1, y)) == 255);
        CHECK(GetGValue(canvas.At(left + 1, y)) < 40);
    }
    CHECK(canvas.At(left + 1, base - 4) == RGB(255, 255, 255));
    // The second: green at its edge, paler one third across, 100 tall.
    const int second = left + 60;
    // Both pixels are halfway up the second bar. It is 90 wide, so 30 in is one third across,
    // where the green has already run most of the way to the white background colour and red
    // exceeds 200.
    const COLORREF edge = canvas.At(second + 1, base - 50), third = canvas.At(second + 30, base - 50);
    CHECK(GetGValue(edge) >= 150);
    CHECK(GetRValue(edge) < 40);
    CHECK(GetRValue(third) > 200);
    // Two units inside the top and three above it, which pins the height to about 100 without
    // depending on the exact edge row.
    CHECK(canvas.At(second + 45, base - 98) != RGB(255, 255, 255));
    CHECK(canvas.At(second + 45, base - 103) == RGB(255, 255, 255));
}
