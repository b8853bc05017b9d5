/*
 * Draws fill, line and symbol samples into small off-screen bitmaps and checks the result by
 * reading pixels. Item builds the owner-draw structure around a canvas's DC. The fill and line
 * tests then use item.rcItem after the call, because drawing shrinks it in place to the face that
 * is left. The marker settings test reads the values back from the drawing context instead of
 * looking at pixels. Tests whose result depends on screen resolution hold a ScreenResolution
 * object for their whole length.
 */
#include "Fixture.h"
#include "core/services/AppSettings.h"
#include "libs/RuZodOdi3/FillPatternTable.h"
#include "libs/RuZodOdi3/FontTable.h"
#include "libs/RuZodOdi3/LineStyleTable.h"
#include "view/AttribSample.h"
#include "view/GdcVariants.h"
#include "core/objects/point.h"
#include <catch2/catch.hpp>

namespace {

const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

// The item only borrows dc, so the canvas must outlive it. Fields not set here stay zero.
DRAWITEMSTRUCT Item(HDC dc, int width, int height, UINT state = 0)
{
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.hDC = dc;
    item.rcItem = {0, 0, width, height};
    item.itemState = state;
    return item;
}

// Right and bottom are excluded, as in GDI rectangles. Only exact matches count, so a blended edge
// pixel is left out.
int CountColour(const DibCanvas& c, const RECT& r, COLORREF colour)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            n += c.Pixel(x, y) == colour;
    return n;
}

// Member initialisers run before the constructor body, so old holds the resolution from before the
// change to 96. The destructor puts it back even when a failed REQUIRE leaves the test early.
struct ScreenResolution {
    POINT old = *CAppSettings::GetScreenResolution();
    ScreenResolution() { CAppSettings::SetScreenResolution(96, 96); }
    ~ScreenResolution() { CAppSettings::SetScreenResolution(old.x, old.y); }
};

} // namespace

TEST_CASE("The sample frame shrinks the item to the face inside its edge", "[samples]")
{
    DibCanvas canvas(60, 30);
    for (UINT state : {0u, (UINT)ODS_SELECTED}) {
        // A fresh item is needed for each pass, since the call rewrites rcItem.
        DRAWITEMSTRUCT item = Item(canvas.dc, 60, 30, state);
        DrawSampleFrame(&item);
        // A selected item is moved, not resized: left goes from 5 to 6 and right from 54 to 55.
        int shift = state == ODS_SELECTED ? 1 : 0;
        // The edge is 2 pixels; then 1 left and top, 2 right and bottom, then 2 more all round.
        CHECK(item.rcItem.left == 2 + 1 + 2 + shift);
        CHECK(item.rcItem.top == 2 + 1 + 2 + shift);
        CHECK(item.rcItem.right == 60 - 2 - 2 - 2 + shift);
        CHECK(item.rcItem.bottom == 30 - 2 - 2 - 2 + shift);
        // Both passes share one DC, so a clip region left by the first would cut into the second.
        SelectClipRgn(canvas.dc, NULL);
    }
    CHECK(canvas.Pixel(59, 29) != RGB(255, 255, 255));
}

TEST_CASE("Fill and line samples draw the bundles; a fill without pattern says NONE", "[samples]")
{
    ScreenResolution res;
    zvc::CLineStyleTable styles;
    zvc::CFillPatternTable patterns;
    zvc::LINEBUNDLE line;
    zvc::InitLineBundle(line, kRed, zvc::ZVC_LS_SOLID, 20);
    zvc::FILLBUNDLE fill;
    zvc::InitFillBundle(fill, kBlue, RGB(255, 255, 255), zvc::ZVC_BK_OPAQUE, zvc::ZVC_FP_SOLID, 1.0f);
    {
        DibCanvas canvas(80, 40);
        DRAWITEMSTRUCT item = Item(canvas.dc, 80, 40);
        DrawFillSample(&item, &line, &styles, &fill, &patterns);
        CHECK(canvas.Pixel(40, 20) == kBlue);
        CHECK(CountColour(canvas, item.rcItem, kRed) > 20);
    }
    {
        // Only the fill changes. The red outline must still be drawn around the word.
        fill.pattern = zvc::ZVC_FP_NONE;
        DibCanvas canvas(80, 40);
        DRAWITEMSTRUCT item = Item(canvas.dc, 80, 40);
        DrawFillSample(&item, &line, &styles, &fill, &patterns);
        // Stays clear of the outline, so the counts see only the interior.
        RECT middle = {20, 12, 60, 28};
        CHECK(CountColour(canvas, middle, kBlue) == 0);
        CHECK(CountColour(canvas, item.rcItem, kRed) > 20);
        CHECK(CountColour(canvas, middle, RGB(0, 0, 0)) > 10);   // the word
    }
    {
        DibCanvas canvas(80, 40);
        DRAWITEMSTRUCT item = Item(canvas.dc, 80, 40);
        DrawLineSample(&item, &line, &styles, NULL);
        // The middle row of the shrunken face: with top 5 and bottom 34 it is row 20.
        int mid = (item.rcItem.top + item.rcItem.bottom + 1) / 2;
        CHECK(canvas.Pixel(40, mid) == kRed);
        CHECK(canvas.Pixel(40, item.rcItem.top + 1) != kRed);
    }
}

TEST_CASE("The symbol sample draws one marker at the centre", "[samples]")
{
    DibCanvas canvas(40, 40);
    DRAWITEMSTRUCT item = Item(canvas.dc, 40, 40);
    SymbolSpec symbol = {};
    symbol.font = -1;
    symbol.number = 0;
    // Fill and outline share a colour, so the centre pixel is blue whichever of them covers it.
    symbol.fill = kBlue;
    symbol.line = kBlue;
    zvc::CFontTable fonts;
    DrawSymbolSample(&item, &symbol, &fonts);
    CHECK(canvas.Pixel(20, 20) == kBlue);
    CHECK(CountColour(canvas, {0, 0, 40, 4}, kBlue) == 0);
}

TEST_CASE("A symbol gives the drawing context its marker code, face and colours", "[samples]")
{
    zvc::CFontTable fonts;
    const int face = fonts.AddFace("Liberation Sans");
    REQUIRE(face >= 0);
    struct Case {
        int font, number;
        // Built-in glyph n gives -(n + 1), so 5 becomes -6. In a table face n gives n + 32, so 5
        // becomes 37 and 223 becomes 255.
        int code;
        const char* markerFace;
    };
    // A font the table lacks falls back to the built-in glyph of the same number.
    const Case cases[] = {{-1, 5, -6, ""}, {face, 5, 37, "Liberation Sans"}, {-1, 0, -1, ""}, {face, 223, 255, "Liberation Sans"},
                          {face + 7, 5, -6, ""}};
    DibCanvas canvas(8, 8);
    for (const Case& c : cases) {
        CAPTURE(c.font, c.number);
        CHdcGDC gdc(canvas.dc, 1, 0, 0);
        SymbolSpec symbol = {};
        symbol.font = (int16_t)c.font;
        symbol.number = (int16_t)c.number;
        symbol.fill = kRed;
        symbol.line = kBlue;
        ApplySymbolSpec(&gdc, &symbol, &fonts, 12);
        CHECK((int)gdc.GetMarkerCode() == c.code);
        char name[64] = "";
        gdc.GetMarkerFace(name, sizeof name);
        CHECK(std::string(name) == c.markerFace);
        CHECK(gdc.GetMarkerSize() == 12);
        CHECK(gdc.GetMarkerColor() == kRed);
        CHECK(gdc.GetMarkerLineColor() == kBlue);
    }
}

TEST_CASE("A dashed line sample shows its dashes at screen size", "[samples]")
{
    ScreenResolution res;
    // With 1000 units to the inch and 96 pixels to the inch, a dash of 100 units is 9.6 pixels
    // long.
    CAppSettings::SetLogPerInch(1000);
    zvc::CLineStyleTable styles;
    zvc::LINEITEM dashed;
    const WORD dashes[] = {100, 100};   // a tenth of an inch on, a tenth off
    REQUIRE(dashed.Set("Tenths", zvc::ZVC_CUSTOM_STYLE, 2, dashes));
    int index = styles.Add(dashed, TRUE);
    REQUIRE(index >= 0);
    zvc::LINEBUNDLE line;
    zvc::InitLineBundle(line, kRed, zvc::ZVC_FIRST_TABLE_STYLE + index, 10);
    DibCanvas canvas(120, 30);
    DRAWITEMSTRUCT item = Item(canvas.dc, 120, 30);
    DrawLineSample(&item, &line, &styles, NULL);
    int mid = (item.rcItem.top + item.rcItem.bottom + 1) / 2;
    // Runs of about 10 pixels: both ink and gaps along the line, the first dash not the whole line.
    int inked = 0, runs = 0;
    bool inRun = false;
    for (int x = item.rcItem.left + 3; x < item.rcItem.right - 3; x++) {
        bool ink = canvas.Pixel(x, mid) == kRed;
        inked += ink;
        // Counts only the step from gap to ink: ink, ink, gap, ink adds 3 to inked and 2 to runs.
        // A solid line would give a single run.
        runs += ink && !inRun;
        inRun = ink;
    }
    CHECK(runs >= 3);
    CHECK(inked > 20);
}
