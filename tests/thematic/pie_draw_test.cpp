// The pie map's slices, labels, sizes, offsets and extent on the recorded drawing calls, and the
// layer drawn into a memory DIB through the dispatcher.
#include <catch2/catch.hpp>
#include "ChartFixture.h"
#include "document/ThemeTable.h"
#include "libs/dozizur2/GdcCreate.h"
#include "thematic/PieMap.h"
#include "view/ImagingTable.h"
#include <algorithm>
#include <cfloat>
#include <memory>

namespace {

const double kPi = 3.14159265358979323846;
// PieBlockOf picks from these by variable index modulo 4, so a fifth variable would repeat the
// first colour. The tests compare recorded fills against the same table.
const COLORREF kColours[4] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255), RGB(255, 200, 0)};

// A pie block of n variables in columns 1.. with the diameters and sums.
ThematicBlock* PieBlockOf(int n, int minD, int maxD, double minSum, double maxSum, int flags = PIEF_PERCENTAGE)
{
    // The caller owns the returned block: a test keeps it in a unique_ptr or passes it to Install.
    // The allocation is sized for n variables, so the count stored below has to stay n for the
    // block to be accepted.
    ThematicBlock* block = new ThematicBlock(MAP_PIE, PieBlockSize(n));
    PieBlock* b = block->Pie();
    b->h.tag = 102;
    b->h.flags = (uint8_t)flags;
    b->h.column = n;
    b->minDiameter = minD;
    b->maxDiameter = maxD;
    b->dataMin = minSum;
    b->dataMax = maxSum;
    zvc::InitLineBundle(b->line, RGB(0, 0, 0), 0, 20);
    b->font = {0, 0, 8.0, RGB(0, 0, 0), 0, RGB(255, 255, 255)};
    for (int i = 0; i < n; ++i) {
        // Column 0 holds the PID, so variable i reads column i + 1.
        b->Variables()[i].column = i + 1;
        zvc::InitFillBundle(b->Variables()[i].fill, kColours[i % 4], 0xFFFFFF, 2, -2, 1.0f);
    }
    return block;
}

// Gives the angle of p around c in radians, counter-clockwise from 3 o'clock. Page y grows
// downwards, which is why the y difference is taken as centre minus point.
double AngleOf(const tagGPOINT& p, const tagGPOINT& c)
{
    double a = std::atan2(c.y - p.y, p.x - c.x);
    // atan2 returns negative angles for the lower half, so -90 degrees becomes 270. The small
    // tolerance leaves rounding noise just below 0 where it is instead of turning it into nearly
    // 360.
    return a < -1e-9 ? a + 2 * kPi : a;
}

// The angular distance in degrees, across 0.
double Apart(double a, double b)
{
    // With both angles in 0 to 360, 359.6 against 0 differs by 359.6 directly but by 0.4 the short
    // way round, and the shorter one counts.
    const double d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

// Converts to degrees and folds whole turns away, so -45 degrees becomes 315. The result lies in 0
// to 360 give or take 1e-6.
double Degrees(double radians)
{
    double d = radians * 180 / kPi;
    while (d < -1e-6)
        d += 360;
    // A value within 1e-6 of 360 also loses a turn, so a full circle with rounding error comes out
    // as about 0.
    while (d >= 360 - 1e-6)
        d -= 360;
    return d;
}

using PieFixture = OneAreaChartFixture;

} // namespace

TEST_CASE_METHOD(PieFixture, "Slices run counter-clockwise from 3 o'clock with their labels", "[pie][draw]")
{
    struct Slice {
        int fill;
        // A slice that ends at 3 o'clock has 0 here, not 360, because the measured angles are
        // folded the same way.
        double from, to;   // degrees
    };
    struct Case {
        const char* name;
        std::vector<std::string> values;
        int flags;
        std::vector<Slice> slices;
        std::vector<std::string> labels;
        // A label follows the middle of its slice and is turned by a further 180 degrees where it
        // would stand upside down. Middles of 45, 135, 225 and 315 therefore give 45, 315, 45 and
        // 315.
        std::vector<double> labelTurns;   // degrees the text is turned to on the page
        int lines;
    };
    // The values fix the angles by their share of the total. With 1 and 6 the first slice takes
    // 360 / 7 = 51.43 degrees. Its middle, 25.71, rounds to a turn of 26, and the second slice's
    // middle, 205.71, gives 26 after the half turn. With 1 and 1000 the first slice is 0.36
    // degrees wide and comes out as a line without a label. Zero and ignored negative values leave
    // no slice at all, while the absolute flag gives -5 the same half as 5.
    const Case cases[] = {
        {"four equal values", {"1", "1", "1", "1"}, PIEF_PERCENTAGE,
         {{0, 0, 90}, {1, 90, 180}, {2, 180, 270}, {3, 270, 0}},
         {"25.00%", "25.00%", "25.00%", "25.00%"}, {45, 315, 45, 315}, 0},
        {"a zero in the middle", {"2", "0", "2"}, PIEF_PERCENTAGE, {{0, 0, 180}, {2, 180, 0}},
         {"50.00%", "50.00%"}, {90, 90}, 0},
        {"one slice holds the whole total", {"0", "7", "0"}, PIEF_PERCENTAGE, {{1, 0, 0}}, {"100.00%"}, {0}, 0},
        {"a slice within a pixel under 10 degrees", {"1", "1000"}, PIEF_PERCENTAGE, {{1, 0, 0}}, {"99.90%"},
         {0}, 1},
        {"a negative value ignored", {"-5", "5"}, PIEF_PERCENTAGE, {{1, 0, 0}}, {"100.00%"}, {0}, 0},
        {"a negative value as its absolute value", {"-5", "5"}, PIEF_PERCENTAGE | PIEF_ABSOLUTE,
         {{0, 0, 180}, {1, 180, 0}}, {"50.00%", "50.00%"}, {90, 90}, 0},
        {"labels off", {"1", "3"}, 0, {{0, 0, 90}, {1, 90, 0}}, {}, {}, 0},
        {"labels turn to whole degrees", {"1", "6"}, PIEF_PERCENTAGE, {{0, 0, 51.43}, {1, 51.43, 0}},
         {"14.29%", "85.71%"}, {26, 26}, 0},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        OneObject(c.values);
        const int n = (int)c.values.size();
        // Both diameters are 250 and both sums are 1, so the pie stays 250 wide whatever the
        // values add up to.
        std::unique_ptr<ThematicBlock> block(PieBlockOf(n, 250, 250, 1, 1, c.flags));
        // The recording context is shared by the cases, so calls left from the previous case would
        // be counted again.
        dc.calls.clear();
        REQUIRE(DrawPieForObject(&dc, area, layer, block.get(), NULL));
        const auto pies = dc.Of("pie");
        // The loop below indexes the expected slices by the recorded ones, so a different count
        // has to end the test here.
        REQUIRE(pies.size() == c.slices.size());
        for (size_t i = 0; i < pies.size(); ++i) {
            CAPTURE(i);
            CHECK(pies[i].fill == kColours[c.slices[i].fill]);
            // At a radius of 125 one page unit spans about 0.46 degrees. A bound of 0.6 therefore
            // allows for rounded end points and for the full slice's end, which is moved by one
            // unit.
            CHECK(Apart(Degrees(AngleOf(pies[i].a, centre)), c.slices[i].from) < 0.6);
            CHECK(Apart(Degrees(AngleOf(pies[i].b, centre)), c.slices[i].to) < 0.6);
            CHECK(pies[i].box.right - pies[i].box.left == 250);
        }
        CHECK(dc.Of("line").size() == (size_t)c.lines);
        // With two or more variables even a slice that fills the whole circle is recorded as a
        // pie, not as an ellipse.
        CHECK(dc.Of("ellipse").empty());
        const auto texts = dc.Of("text");
        REQUIRE(texts.size() == c.labels.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            CAPTURE(i);
            CHECK(texts[i].text == c.labels[i]);
            // The recorded text angle is in radians and runs the opposite way to the page angles
            // in the table, hence the minus sign.
            CHECK(Apart(Degrees(-texts[i].angle), c.labelTurns[i]) < 0.2);
            // Half way between the centre and the arc.
            CHECK(std::hypot(texts[i].a.x - centre.x, texts[i].a.y - centre.y) == Approx(62.5));
        }
    }
}

TEST_CASE_METHOD(PieFixture, "The tiny slice is the radius to where it starts; the full one is nudged a pixel", "[pie][draw]")
{
    // The first slice spans 360 / 1001 = 0.36 degrees, an arc of about 0.79 units at a radius of
    // 125, which is too short for a pie of its own.
    OneObject({"1", "1000"});
    std::unique_ptr<ThematicBlock> block(PieBlockOf(2, 250, 250, 1, 1));
    REQUIRE(DrawPieForObject(&dc, area, layer, block.get(), NULL));
    const auto lines = dc.Of("line");
    REQUIRE(lines.size() == 1);
    CHECK(lines[0].a.x == centre.x);
    CHECK(lines[0].a.y == centre.y);
    // The tiny slice comes first and starts at 3 o'clock, so its line is the horizontal radius.
    CHECK(lines[0].b.x == centre.x + 125);
    CHECK(lines[0].b.y == centre.y);
    const auto pies = dc.Of("pie");
    REQUIRE(pies.size() == 1);
    // One unit below the centre line is just short of a full counter-clockwise turn, because y
    // grows downwards.
    CHECK(pies[0].b.y == Approx(centre.y + 1));
}

TEST_CASE_METHOD(PieFixture, "One variable is a full circle without a label", "[pie][draw]")
{
    OneObject({"5"});
    // The percentage flag is on by default in PieBlockOf, so the missing text comes from there
    // being a single variable.
    std::unique_ptr<ThematicBlock> block(PieBlockOf(1, 250, 250, 5, 5));
    REQUIRE(DrawPieForObject(&dc, area, layer, block.get(), NULL));
    REQUIRE(dc.Of("ellipse").size() == 1);
    CHECK(dc.Of("ellipse")[0].fill == kColours[0]);
    CHECK(dc.Of("pie").empty());
    CHECK(dc.Of("text").empty());
}

TEST_CASE_METHOD(PieFixture, "The pie's size follows the sum linearly without a clamp; the offsets move it", "[pie][draw]")
{
    struct Case {
        const char* name;
        std::string total;
        int minD, maxD;
        double minSum, maxSum;
        int offsetType;
        double radius;       // 0: nothing drawn
        double dx, dy;       // centre from the label point
    };
    // The diameter is minD + (sum - minSum) / (maxSum - minSum) * (maxD - minD). A sum of 20 gives
    // 250 + 0.5 * 250 = 375, a radius of 187.5. A sum of 5 lies a quarter of the range below the
    // minimum and gives 187.5, a radius of 93.75. Starting from a minimum diameter of 0 the same
    // sum gives -125, and nothing is drawn. Equal sums would divide by zero, so they take the
    // maximum diameter instead.
    const Case cases[] = {
        {"the minimum sum", "10", 250, 500, 10, 30, OFFSET_CENTER, 125, 0, 0},
        {"the maximum sum", "30", 250, 500, 10, 30, OFFSET_CENTER, 250, 0, 0},
        {"half way", "20", 250, 500, 10, 30, OFFSET_CENTER, 187.5, 0, 0},
        {"below the minimum sum", "5", 250, 500, 10, 30, OFFSET_CENTER, 93.75, 0, 0},
        {"a radius of 0", "10", 0, 500, 10, 30, OFFSET_CENTER, 0, 0, 0},
        {"a radius below 0", "5", 0, 500, 10, 30, OFFSET_CENTER, 0, 0, 0},
        {"equal sums: the maximum diameter", "3", 250, 500, 10, 10, OFFSET_CENTER, 250, 0, 0},
        {"left", "10", 250, 500, 10, 30, OFFSET_LEFT, 125, -125, 0},
        {"right", "10", 250, 500, 10, 30, OFFSET_RIGHT, 125, 125, 0},
        {"above: the bottom on the label point", "10", 250, 500, 10, 30, OFFSET_ABOVE, 125, 0, -125},
        {"below", "10", 250, 500, 10, 30, OFFSET_BELOW, 125, 0, 125},
        {"user defined, y upwards", "10", 250, 500, 10, 30, OFFSET_USER, 125, 100, -200},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        OneObject({c.total});
        std::unique_ptr<ThematicBlock> block(PieBlockOf(1, c.minD, c.maxD, c.minSum, c.maxSum));
        block->Pie()->offsetType = (uint16_t)c.offsetType;
        // The offsets are set in all the cases, so those with another offset type also show that
        // the values are ignored there. For the user-defined type a positive y moves the pie up
        // the page, hence dy = -200.
        block->Pie()->offsetX = 100;
        block->Pie()->offsetY = 200;
        dc.calls.clear();
        CHECK(DrawPieForObject(&dc, area, layer, block.get(), NULL) == (c.radius > 0));
        // The block passes to Install here, so drawing from the unique_ptr has to come first;
        // after release it holds NULL.
        Install(block.release(), MAP_PIE);
        RECT extent;
        // The extent takes no block argument and works from the one just installed on the layer.
        const BOOL has = GetPieExtent(layer, area, &extent);
        if (c.radius <= 0) {
            CHECK(dc.calls.empty());
            CHECK_FALSE(has);
            // Without a pie there is no circle to compare and the extent rectangle holds nothing
            // usable.
            continue;
        }
        const auto circles = dc.Of("ellipse");
        REQUIRE(circles.size() == 1);
        const double cx = centre.x + c.dx, cy = centre.y + c.dy;
        // The box is rounded outwards on each side, so a fractional radius such as 93.75 never
        // cuts the circle.
        CHECK(circles[0].box.left == std::floor(cx - c.radius));
        CHECK(circles[0].box.top == std::floor(cy - c.radius));
        CHECK(circles[0].box.right == std::ceil(cx + c.radius));
        CHECK(circles[0].box.bottom == std::ceil(cy + c.radius));
        // The extent adds half the outline width (20 thousandths).
        REQUIRE(has);
        // Half of the outline's 20 on either side adds 20 to the width. The upper bound leaves 2
        // more for the fraction that the cast drops: a radius of 93.75 gives a box 188 wide, plus
        // 20 makes 208, which is 2 * 93 + 22.
        CHECK(extent.right - extent.left >= 2 * (int)c.radius + 20);
        CHECK(extent.right - extent.left <= 2 * (int)c.radius + 22);
    }
}

TEST_CASE_METHOD(PieFixture, "Objects without values, hidden objects and export contexts draw nothing", "[pie][draw]")
{
    // The rows hold the values without the PID, so the first object's values are 0 and empty, and
    // the second's are 3 and 1.
    Sheet({"PID", "a", "b"}, {{"0", ""}, {"3", "1"}});
    DL_Area* none = Area(0, 0, 0);
    DL_Area* hidden = Area(1, 200, 0);
    DL_Area* unlinked = Area(-1, 400, 0);
    std::unique_ptr<ThematicBlock> block(PieBlockOf(2, 250, 500, 1, 4));
    // FALSE means that the object has no pie to draw. The skipped objects below return TRUE
    // although they record nothing either, since they do have values.
    CHECK_FALSE(DrawPieForObject(&dc, none, layer, block.get(), NULL));
    CHECK_FALSE(DrawPieForObject(&dc, unlinked, layer, block.get(), NULL));
    dc.type = 5;
    dc.caps = 1;
    CHECK(DrawPieForObject(&dc, hidden, layer, block.get(), NULL));
    dc.type = 0;
    hidden->m_flags |= DOF_HIDDEN;
    CHECK(DrawPieForObject(&dc, hidden, layer, block.get(), NULL));
    CHECK(dc.calls.empty());
    // Outside the clip rectangle.
    hidden->m_flags &= ~DOF_HIDDEN;
    // The pie is at most 500 wide near the page origin, so it lies far outside this rectangle.
    const RECT away = {5000, 5000, 6000, 6000};
    CHECK(DrawPieForObject(&dc, hidden, layer, block.get(), &away));
    CHECK(dc.calls.empty());
}

TEST_CASE_METHOD(PieFixture, "A block whose count is out of range or disagrees with its size is never indexed", "[pie]")
{
    OneObject({"1", "1"});
    // 3 is a plausible count but needs more room than the block built for 2 variables has; the
    // other values fail as counts by themselves.
    for (int stored : {0, 11, -1, 3}) {
        CAPTURE(stored);
        ThematicBlock* block = PieBlockOf(2, 250, 500, 1, 4);
        // Changing the count after PieBlockOf leaves the allocation at the size for 2 variables,
        // which is the mismatch to be detected.
        block->Pie()->h.column = stored;
        Install(block, MAP_PIE);
        CHECK(GetPieRecord(block) == NULL);
        double sums[12];
        CHECK_FALSE(GetPieValues(area, layer, block, sums));
        RECT extent;
        CHECK_FALSE(GetPieExtent(layer, area, &extent));
        CHECK_FALSE(CreatePieMap(TRUE, layer, ""));
    }
}

TEST_CASE_METHOD(PieFixture, "The layer paints its pies over the boundaries through the dispatcher", "[pie][draw]")
{
    const IMAINITINFO init = {sizeof init, IMA_VERSION};
    ImaInit(&init, &GetImagingTable());
    Sheet({"PID", "a", "b", "c", "d"}, {{"1", "1", "1", "1"}});
    DL_Area* a = Area(0, 20, 20, 200);
    // Flags of 0 turn the labels off, so no text can cover the pixels sampled below.
    Install(PieBlockOf(4, 200, 200, 4, 4, 0), MAP_PIE);
    BITMAPINFO info = {};
    // The negative height makes the DIB top-down, so that row y starts at bits[y * 300].
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 300, -300, 1, 32};
    HDC mem = CreateCompatibleDC(NULL);
    DWORD* bits = NULL;
    HBITMAP bitmap = CreateDIBSection(mem, &info, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
    HGDIOBJ old = SelectObject(mem, bitmap);
    PatBlt(mem, 0, 0, 300, 300, WHITENESS);
    {
        // The drawing context lives in its own scope, so it is gone before the bits are read and
        // the device context is deleted.
        zvc::ZvcDC gdc;
        gdc.SetHGDC(ImaCreateHdcGDC(mem, IMA_GDC_MEMORY, 0, 0));
        const RECT page = {0, 0, 300, 300};
        REQUIRE(layer->m_dispatcher.DrawThematicMap(MAP_PIE, &gdc, layer, &page, FALSE));
    }
    // GDI may still hold batched calls; they have to be finished before the bits are read
    // directly.
    GdiFlush();
    const tagGPOINT c = *a->GetLabelPoint();
    auto at = [&](double angle) {
        // 60 units from the centre lies well inside the radius of 100, and the angles used are the
        // middles of the slices, so no edge pixel is sampled.
        const int x = (int)(c.x + 60 * std::cos(angle)), y = (int)(c.y - 60 * std::sin(angle));
        const DWORD p = bits[y * 300 + x];
        // A 32-bit DIB pixel keeps red in bits 16 to 23, while a COLORREF keeps it in the lowest
        // byte, so the channels are reassembled.
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
    CHECK(at(kPi / 4) == kColours[0]);
    CHECK(at(3 * kPi / 4) == kColours[1]);
    CHECK(at(5 * kPi / 4) == kColours[2]);
    CHECK(at(7 * kPi / 4) == kColours[3]);
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

namespace {

// A white 32-bit DIB with a memory device context; Context() gives a new drawing context on it.
struct PieDib {
    static const int kSide = 320;
    PieDib()
    {
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kSide, -kSide, 1, 32};
        mem = CreateCompatibleDC(NULL);
        bitmap = CreateDIBSection(mem, &info, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
        old = SelectObject(mem, bitmap);
        PatBlt(mem, 0, 0, kSide, kSide, WHITENESS);
    }
    ~PieDib()
    {
        SelectObject(mem, old);
        DeleteObject(bitmap);
        DeleteDC(mem);
    }
    // Each call makes another context on the same bitmap, so drawing from successive contexts adds
    // up in one picture. The caller owns the context, and the PieDib has to outlive it.
    std::unique_ptr<zvc::ZvcDC> Context() const
    {
        std::unique_ptr<zvc::ZvcDC> gdc(new zvc::ZvcDC);
        gdc->SetHGDC(ImaCreateHdcGDC(mem, IMA_GDC_MEMORY, 0, 0));
        return gdc;
    }
    std::vector<DWORD> Pixels() const
    {
        // The flush completes pending GDI output, and the returned copy does not depend on the
        // bitmap's lifetime.
        GdiFlush();
        return std::vector<DWORD>(bits, bits + kSide * kSide);
    }
    HDC mem;
    HBITMAP bitmap;
    HGDIOBJ old;
    DWORD* bits = NULL;
};

} // namespace

TEST_CASE_METHOD(PieFixture, "A pie map paints as its objects drawn one by one, each on a new context",
                 "[pie][draw]")
{
    const IMAINITINFO init = {sizeof init, IMA_VERSION};
    ImaInit(&init, &GetImagingTable());
    // Pies of three sizes whose labels turn to many angles and reach over the next pie, with the
    // ID labels' own font between them.
    Sheet({"PID", "a", "b", "c", "d"}, {{"1", "2", "3", "4"}, {"7", "1", "1", "5"}, {"1", "1", "1", "1"}});
    Area(0, 40, 40, 120);
    Area(1, 120, 70, 120);
    Area(2, 180, 180, 100);
    // The sums are 10, 14 and 4, which give diameters of 148, 180 and 100.
    ThematicBlock* block = PieBlockOf(4, 100, 180, 4, 14);
    block->Pie()->font.height = 2.5;
    Install(block, MAP_PIE);
    const RECT page = {0, 0, PieDib::kSide, PieDib::kSide};

    PieDib map;
    // The temporary context lasts until the call returns, so the whole map is painted on one
    // context. State left over from one pie to the next would show up against the reference.
    REQUIRE(layer->m_dispatcher.DrawThematicMap(MAP_PIE, map.Context().get(), layer, &page, FALSE));

    PieDib reference;
    DisplayList* list = layer->GetObjectList();
    // The object list is painted first, and the pies and ID labels then go over it in list order.
    REQUIRE(DisplayList::DrawObjects(reference.Context().get(), list, &page, FALSE, TRUE));
    int pies = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (object->IsThematicTarget())
            pies += DrawPieForObject(reference.Context().get(), object, layer, block, &page);
        else if (object->IsIDLabel())
            object->Draw(reference.Context().get());
    }
    // If some pies were missing, the two pictures could agree without testing anything.
    REQUIRE(pies == 3);
    const std::vector<DWORD> painted = map.Pixels(), expected = reference.Pixels();
    // Labels in black over the slices.
    CHECK(std::count(painted.begin(), painted.end(), 0u) > 50);
    CHECK(painted == expected);
}
