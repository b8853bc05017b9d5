// Colour ramps and shaded bars: band steps and colours, the unpainted strip, the bar size rule,
// and the device-context twin's pixels.
#include <catch2/catch.hpp>
#include "MapViewFixture.h"
#include "view/Gradient.h"
#include "core/objects/solid.h"
#include "core/objects/ViewRequests.h"
#include <vector>

namespace {

// A printer-less drawing context that records the rectangles it is asked to fill.
class RecordingGDC : public CHdcGDC {
public:
    explicit RecordingGDC(HDC dc) : CHdcGDC(dc, IMA_GDC_MEMORY, 0, 0) {}
    void SetFillColor(COLORREF color) override
    {
        // Remembered here because Rectangle receives no colour: each recorded rectangle is paired
        // with the fill colour set last before it. Both overrides still call the base class, so
        // the drawing really happens.
        fill = color;
        CHdcGDC::SetFillColor(color);
    }
    BOOL Rectangle(const tagGRECT& r) override
    {
        rects.push_back({r, fill});
        return CHdcGDC::Rectangle(r);
    }
    struct Drawn {
        tagGRECT rect;
        COLORREF color;
    };
    std::vector<Drawn> rects;
    COLORREF fill = 0;
};

struct DocPinned {
    // The comma expression applies the screen settings before the document is constructed.
    // Automatic deletion is switched off because the destructor deletes the document. doc must
    // stay declared before pin, which is initialized from it.
    DocPinned() : doc((UseScreenSettings(), new CPlotDoc)), pin(doc) { doc->m_bAutoDelete = FALSE; }
    ~DocPinned() { delete doc; }
    CPlotDoc* doc;
    CPlotDocPin pin;
};

// Returns just the bands that were computed: the buffer of 300 is passed with its capacity and
// then cut to the returned count. The longest ramp used here needs 255.
std::vector<GradientBand> Bands(const RECT& r, COLORREF c1, COLORREF c2, BOOL horizontal, BOOL forward)
{
    std::vector<GradientBand> bands(300);
    bands.resize(ComputeGradientBands(r, c1, c2, horizontal, forward, bands.data(), (int)bands.size()));
    return bands;
}

}  // namespace

TEST_CASE("ramp steps and band counts")
{
    // The steps in the table fit length / 128 rounded down, but at least 1 for a ramp that is not
    // empty: 1000 / 128 gives 7. Horizontal counts round down and vertical ones up, so 1000 / 7
    // gives 142 bands across but 143 down. An empty ramp has no bands.
    struct {
        int length;
        BOOL horizontal;
        int step, count;
    } cases[] = {{300, TRUE, 2, 150}, {300, FALSE, 2, 150}, {1, TRUE, 1, 1},     {1, FALSE, 1, 1},
                 {255, TRUE, 1, 255}, {256, TRUE, 2, 128}, {1000, TRUE, 7, 142}, {1000, FALSE, 7, 143},
                 {301, FALSE, 2, 151}, {0, TRUE, 0, 0}};
    for (const auto& k : cases) {
        CAPTURE(k.length, k.horizontal);
        RECT r = k.horizontal ? RECT{10, 20, 10 + k.length, 60} : RECT{10, 20, 50, 20 + k.length};
        auto bands = Bands(r, RGB(255, 0, 0), RGB(0, 0, 255), k.horizontal, TRUE);
        REQUIRE((int)bands.size() == k.count);
        if (k.count)
            CHECK((k.horizontal ? bands[0].width : bands[0].height) == k.step);
    }
}

TEST_CASE("ramp colours run from colour 2 to colour 1 and leave the short strip")
{
    const COLORREF c1 = RGB(200, 10, 100), c2 = RGB(0, 250, 100);
    SECTION("forward horizontal: colour 1 at the left, the strip at the left unpainted")
    {
        // The step is 7, and 142 bands cover 994 of the 1000 units. They are laid from the right
        // edge, so the first starts at 993 and the last at 6, leaving 0 to 6 unpainted. Integer
        // division makes the first colour (1, 249, 100) and the last (198, 12, 100), just short of
        // colour 1.
        auto bands = Bands({0, 0, 1000, 10}, c1, c2, TRUE, TRUE);
        CHECK(bands.front().x == 1000 - 7);
        CHECK(bands.front().color == RGB(0 + 200 * 7 / 1000, 250 - 240 * 7 / 1000, 100));
        CHECK(bands.back().x == 1000 % 7);
        CHECK(bands.back().color == RGB(200 * 994 / 1000, 250 - 240 * 994 / 1000, 100));
        CHECK(bands.back().height == 10);
    }
    SECTION("backward horizontal: colour 1 at the right, the strip at the right")
    {
        // The same 994 units are now laid from the left edge, so the 6 left over lie at the right.
        auto bands = Bands({0, 0, 1000, 10}, c1, c2, TRUE, FALSE);
        CHECK(bands.front().x == 0);
        CHECK(bands.back().x + bands.back().width == 1000 - 1000 % 7);
    }
    SECTION("vertical ramps cover the whole side, the last band past the edge")
    {
        // With a step of 2, a length of 301 needs 151 bands, which cover 302. Laid upwards from
        // 299, the last one starts at -1, one row outside the rectangle, and its colour is still
        // exactly colour 1. Backward, the extra row lies below the bottom edge.
        auto bands = Bands({0, 0, 10, 301}, c1, c2, FALSE, TRUE);
        CHECK(bands.front().y == 299);
        CHECK(bands.back().y == -1);
        CHECK(bands.back().color == c1);
        auto back = Bands({0, 0, 10, 301}, c1, c2, FALSE, FALSE);
        CHECK(back.back().y + back.back().height == 302);
    }
    SECTION("a ramp 1 long is one band of colour 1; equal colours are a plain fill")
    {
        auto one = Bands({5, 5, 6, 9}, c1, c2, TRUE, TRUE);
        REQUIRE(one.size() == 1);
        CHECK(one[0].color == c1);
        for (const GradientBand& b : Bands({0, 0, 300, 10}, c1, c1, TRUE, TRUE))
            CHECK(b.color == c1);
    }
}

TEST_CASE("shaded bars on a drawing context")
{
    DocPinned pinned;
    // Far smaller than the bars drawn below, which does no harm since the checks look at the
    // recorded calls and not at pixels.
    DibCanvas canvas(50, 50);
    RecordingGDC gdc(canvas.dc);
    const COLORREF c1 = RGB(0, 0, 160), c2 = RGB(200, 200, 255);
    zvc::LINEBUNDLE line = {RGB(0, 0, 0), zvc::ZVC_LS_SOLID, 0, 0};

    SECTION("a 900 wide bar: a rising third, a falling rest, then the outline")
    {
        DrawShadedBar(&gdc, {0, 0, 900, 40}, c1, c2, line);
        // 300 units rise in 150 bands of 2, 600 fall in 150 bands of 4, one outline.
        REQUIRE(gdc.rects.size() == 301);
        // The rising part is laid from the third back to the left edge, so its last band, not its
        // first, touches the edge in colour 1. The falling part then starts at 300 and ends
        // exactly at 900.
        CHECK(gdc.rects[149].rect.left == 0);
        CHECK(gdc.rects[149].color == c1);
        CHECK(gdc.rects[150].rect.left == 300);
        CHECK(gdc.rects[150].rect.right == 304);
        CHECK(gdc.rects[299].rect.right == 900);
        CHECK(gdc.rects[299].color == c1);
        CHECK(gdc.rects[300].rect.left == 0);
        CHECK(gdc.rects[300].rect.right == 900);
    }
    SECTION("a bar 0 wide is drawn 2 wide; one 0 high grows upwards by 2")
    {
        DrawShadedBar(&gdc, {10, 0, 10, 40}, c1, c2, line);
        CHECK(gdc.rects.back().rect.left == 10);
        CHECK(gdc.rects.back().rect.right == 12);
        // Emptied so that the next checks cannot see the first bar. In both, the last rectangle is
        // the outline, which shows the corrected size of the bar.
        gdc.rects.clear();
        DrawShadedBar(&gdc, {10, 40, 30, 40}, c1, c2, line);
        CHECK(gdc.rects.back().rect.top == 38);
        CHECK(gdc.rects.back().rect.bottom == 40);
    }
}

TEST_CASE("solids with the shade flag draw as shaded bars")
{
    DocPinned pinned;
    InstallPlotViewServices();
    DibCanvas canvas(50, 50);
    // Shading needs a rectangle or square, the flag and a solid pattern together. Without the flag
    // or with a cross pattern one plain rectangle is filled, and an ellipse never reaches
    // Rectangle. The 300 calls are 99 + 200 bands and the outline.
    struct {
        BYTE type;
        WORD shade;
        short pattern;
        size_t rects;   // what the context was asked to fill
    } cases[] = {{DO_RECTANGLE, SOLID_SHADED_BAR, zvc::ZVC_FP_SOLID, 300},
                 {DO_SQUARE, SOLID_SHADED_BAR, zvc::ZVC_FP_SOLID, 300},
                 {DO_RECTANGLE, 0, zvc::ZVC_FP_SOLID, 1},
                 {DO_RECTANGLE, SOLID_SHADED_BAR, zvc::ZVC_FP_CROSS, 1},
                 {DO_ELLIPSE, SOLID_SHADED_BAR, zvc::ZVC_FP_SOLID, 0}};
    for (const auto& k : cases) {
        CAPTURE(k.type, k.shade, k.pattern);
        RecordingGDC gdc(canvas.dc);
        DL_Solid solid(k.type);
        solid.m_shadeFlags = k.shade;
        // The fractional edges are rounded inwards: 10.4 and 20.5 go up to 11 and 21, 310.6 and
        // 60.2 down to 310 and 60. The third of the 299 width is 99.
        solid.m_shape = {10.4, 20.5, 310.6, 60.2};
        solid.m_fill = {RGB(0, 0, 160), RGB(200, 200, 255), zvc::ZVC_BK_OPAQUE, k.pattern, 1.0f};
        solid.m_line = {RGB(0, 0, 0), zvc::ZVC_LS_SOLID, 0, 0};
        solid.Draw(&gdc);
        REQUIRE(gdc.rects.size() == k.rects);
        if (k.rects > 1) {
            // The integer bar inside the shape, 299 wide: 99 bands rising, 200 falling, the outline.
            CHECK(gdc.rects.back().rect.left == 11);
            CHECK(gdc.rects.back().rect.top == 21);
            CHECK(gdc.rects.back().rect.right == 310);
            CHECK(gdc.rects.back().rect.bottom == 60);
            CHECK(gdc.rects[0].color == BlendGradientColor(RGB(0, 0, 160), RGB(200, 200, 255), 1, 99));
        }
    }
}

TEST_CASE("shaded bars on a device context")
{
    DibCanvas canvas(320, 60);
    const COLORREF c1 = RGB(0, 0, 160), c2 = RGB(200, 200, 255);
    DrawShadedBarDC(canvas.dc, {10, 10, 310, 50}, c1, c2, TRUE);
    // Inside the 4-pixel outline: colour 1 near the edges, colour 2 at the third.
    CHECK(canvas.Pixel(13, 30) == BlendGradientColor(c1, c2, 97, 100));
    // The bar is 300 wide, so its third ends at x = 110. In the rising part the distance is 110 -
    // 108 = 2 of 100 steps away from colour 2.
    CHECK(canvas.Pixel(108, 30) == BlendGradientColor(c1, c2, 2, 100));
    CHECK(canvas.Pixel(10, 30) == c1);
    // The falling part is 200 long and counts the pixel's own band: 306 - 110 + 1 = 197.
    CHECK(canvas.Pixel(306, 30) == BlendGradientColor(c1, c2, 197, 200));
    // The shadow lines outside the outline: along the top and down the right, one further out
    // and lighter each; none below.
    CHECK(canvas.Pixel(200, 6) == RGB(0xD2, 0xD2, 0xD2));
    CHECK(canvas.Pixel(200, 5) == RGB(0xE6, 0xE6, 0xE6));
    CHECK(canvas.Pixel(315, 30) == RGB(0xE6, 0xE6, 0xE6));
    CHECK(canvas.Pixel(200, 55) == RGB(255, 255, 255));
}
