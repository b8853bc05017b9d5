/*
 * Draws through CGDC on small in-memory canvases and reads the pixels back to see what reached the
 * surface. A test typically makes a Canvas, sets line, fill, text or marker attributes on its gdc,
 * makes one drawing call and then probes points well inside and well outside the expected shape.
 * Attributes stay in the context between calls, so they have to be set before the shape they are
 * meant for. Later tests draw the same thing in two ways on two canvases and count differing
 * pixels, or time a call with extreme coordinates or sizes. Two tests work beside the canvas: one
 * on a context without a handle, one on a recorded metafile.
 */
#include <catch2/catch.hpp>
#include <chrono>
#include <cmath>
#include "Canvas.h"
#include "libs/dozizur2/GdcMatrix.h"
#include "libs/dozizur2/GdcState.h"

namespace {
// A new canvas reads as white, so a check against this colour means that nothing was drawn at that
// point.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
}

TEST_CASE("24-bit DIB pixels are stored blue, green, red")
{
    Canvas c(4, 4);
    SetPixelV(c.dc, 1, 1, RGB(10, 20, 30));
    // GDI may hold drawing calls back in a batch. The bytes are read straight from memory below,
    // so the batch has to be flushed first.
    GdiFlush();
    // Row 1 counted from the start of the bits must be y = 1, so the rows run from the top down.
    // The 3 skips pixel 0 of that row at three bytes a pixel.
    const BYTE* p = c.bits + 1 * c.Stride() + 3;
    CHECK(p[0] == 30);
    CHECK(p[1] == 20);
    CHECK(p[2] == 10);
}

TEST_CASE("a filled polygon covers its inside only")
{
    Canvas c(100, 100);
    c.gdc.SetFillColor(kRed);
    // Without a pen the fill alone decides each pixel, so no outline can colour a probe near an
    // edge.
    c.gdc.SetLineStyle(PS_NULL);
    const tagGPOINT tri[3] = {{10, 10}, {90, 10}, {10, 90}};
    REQUIRE(c.gdc.Polygon(tri, 3));
    // The hypotenuse is the line x + y = 100. The point (20, 20) sums to 40 and (30, 50) to 80,
    // both inside, while (60, 60) sums to 120 and (80, 80) to 160.
    CHECK(c.Pixel(20, 20) == kRed);
    CHECK(c.Pixel(80, 80) == kWhite);
    CHECK(c.Pixel(60, 60) == kWhite);  // beyond the hypotenuse
    CHECK(c.Pixel(30, 50) == kRed);
}

TEST_CASE("an ellipse fills its inscribed area and leaves the corners")
{
    Canvas c(120, 80);
    c.gdc.SetFillColor(kRed);
    c.gdc.SetLineColor(kBlue);
    REQUIRE(c.gdc.Ellipse(tagGRECT{10, 10, 110, 70}));
    CHECK(c.Pixel(60, 40) == kRed);
    // The ellipse has its centre at (60, 40) and half axes of 50 and 30. For (15, 15) the sum
    // (45/50)² + (25/30)² is about 1.5, over 1 and so outside, although the point is inside the
    // bounding rectangle. The point (105, 65) is its mirror image.
    CHECK(c.Pixel(15, 15) == kWhite);
    CHECK(c.Pixel(105, 65) == kWhite);
    CHECK(c.Pixel(10, 40) == kBlue);   // outline at the left vertex
    CHECK(c.Pixel(60, 10) == kBlue);   // and at the top
    CHECK(c.Pixel(60, 5) == kWhite);
}

TEST_CASE("hollow fill and null pen")
{
    Canvas c(60, 60);
    // The hollow fill must leave the inside of the rectangle as it was, while the outline is still
    // drawn in the line colour.
    c.gdc.SetFillStyle(IMA_FILL_HOLLOW);
    c.gdc.SetLineColor(kBlue);
    REQUIRE(c.gdc.Rectangle(tagGRECT{10, 10, 50, 50}));
    CHECK(c.Pixel(30, 30) == kWhite);
    CHECK(c.Pixel(10, 30) == kBlue);
    c.gdc.SetLineStyle(PS_NULL);
    c.gdc.SetFillStyle(IMA_FILL_SOLID);
    c.gdc.SetFillColor(kRed);
    // This rectangle lies wholly inside the first one's outline, so it can't paint over the blue.
    // The blue counted below is what the first rectangle left.
    REQUIRE(c.gdc.Rectangle(tagGRECT{20, 20, 40, 40}));
    CHECK(c.Pixel(30, 30) == kRed);
    CHECK(c.Count(kBlue) > 0);
}

TEST_CASE("a polyline with an arrowhead at its end")
{
    Canvas c(200, 60);
    c.gdc.SetLineColor(kBlue);
    c.gdc.SetLineWidth(1);
    // Index 1 is the end of the line and index 0 its start, which keeps no head, as the last check
    // of this test confirms.
    c.gdc.SetLineEndStyle(1, IMA_END_ARROW);
    c.gdc.SetLineEndScale(2.0);  // 16 pixels long, 2 x 5 wide
    const tagGPOINT line[2] = {{20, 30}, {180, 30}};
    REQUIRE(c.gdc.Polyline(line, 2));
    CHECK(c.Pixel(60, 30) == kBlue);
    CHECK(c.Pixel(60, 25) == kWhite);       // thin line away from the head
    // At x = 168 the probe is 12 pixels behind the tip at 180, still within the 16 pixels of the
    // head. Four pixels off the axis it can only be blue if the head is there, since the line
    // itself is one pixel wide.
    CHECK(c.Pixel(168, 26) == kBlue);       // head is wide near its base
    CHECK(c.Pixel(168, 34) == kBlue);
    CHECK(c.Pixel(20, 26) == kWhite);       // no head at the start
    CHECK(c.Pixel(185, 30) == kWhite);      // nothing past the tip
    CHECK(c.gdc.GetLineEndStyle(0) == IMA_END_NONE);
}

TEST_CASE("a poly-polygon leaves its lake unfilled")
{
    Canvas c(100, 100);
    c.gdc.SetFillColor(kRed);
    c.gdc.SetLineStyle(PS_NULL);
    const tagGPOINT pts[10] = {{10, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10},
                               {40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}};
    // The counts split the point array in order: the first five points are the outer ring, the
    // next five the inner one. Each ring repeats its first point at its end.
    const UINT counts[2] = {5, 5};
    REQUIRE(c.gdc.PolyPolygon(pts, counts, 2));
    CHECK(c.Pixel(20, 20) == kRed);
    // Both rings run in the same direction, so the hole depends on the alternating fill rule: (50,
    // 50) lies inside two contours, an even number. Under the winding rule it would be filled.
    CHECK(c.Pixel(50, 50) == kWhite);
    // A contour of a single point encloses nothing, and the call must report failure for it even
    // though the first contour is good.
    const UINT bad[2] = {5, 1};
    CHECK_FALSE(c.gdc.PolyPolygon(pts, bad, 2));
}

TEST_CASE("a pie runs counter-clockwise on the page from start to end")
{
    Canvas c(100, 100);
    c.gdc.SetFillColor(kRed);
    c.gdc.SetLineStyle(PS_NULL);
    // From the radius pointing right to the one pointing up: the upper right quarter.
    REQUIRE(c.gdc.Pie(tagGRECT{10, 10, 90, 90}, tagGPOINT{90, 50}, tagGPOINT{50, 10}));
    // The centre is (50, 50) and the radius 40. This probe is 20 right and 20 up, about 28 from
    // the centre and so well within the quarter. The other three probes are its mirror images in
    // the remaining quarters, and a pie run the wrong way round would fill those instead.
    CHECK(c.Pixel(70, 30) == kRed);
    CHECK(c.Pixel(30, 30) == kWhite);
    CHECK(c.Pixel(70, 70) == kWhite);
    CHECK(c.Pixel(30, 70) == kWhite);
}

TEST_CASE("rotated text lies along the rotated baseline")
{
    Canvas c(200, 200);
    c.gdc.SetTextHeight(20);
    c.gdc.SetTextColor(kBlue);
    // 90 degrees counter-clockwise on the screen about the anchor (100, 150).
    const tagGMAT2 rot = {0, -1, 1, 0, 100 - 150, 150 + 100};
    // The matrix maps x to y - 50 and y to 250 - x. The anchor (100, 150) therefore stays at (100,
    // 150), and a point 10 further along the baseline, (110, 150), goes to (100, 140), which is
    // straight up on the screen.
    REQUIRE(c.gdc.PushCTM());
    REQUIRE(c.gdc.SetCTM(rot, 1));
    REQUIRE(c.gdc.TextOutA(tagGPOINT{100, 150}, "HHHHHH"));
    // The pushed matrix has to be popped again after the text, so the call is checked for a
    // matching entry on the stack.
    REQUIRE(c.gdc.PopCTM());
    const RECT ink = c.InkBox();
    REQUIRE(ink.right >= ink.left);
    // The text runs upwards from the anchor, glyphs above the baseline lie left of x = 100.
    CHECK(ink.bottom <= 151);
    // Six capitals 20 high run for more than 60 pixels, so the ink must reach above y = 90.
    // Unrotated text would stay within about its own height of the baseline.
    CHECK(ink.top < 150 - 60);
    CHECK(ink.right <= 101);
    CHECK(ink.left >= 100 - 20);
    // The proportions tell rotated text from upright text without depending on the exact advance
    // widths of the font.
    CHECK(ink.bottom - ink.top > 2 * (ink.right - ink.left));
}

TEST_CASE("clipping to a polygon and removing it")
{
    Canvas c(100, 100);
    c.gdc.SetFillColor(kRed);
    c.gdc.SetLineStyle(PS_NULL);
    const tagGRECT clip = {0, 0, 50, 100};
    // The rectangle becomes the clip region and must be readable as a polygon of one contour,
    // although it wasn't set as a polygon.
    REQUIRE(c.gdc.SetClipRect(&clip));
    CImaPolygon p;
    c.gdc.GetClipPolygon(p);
    CHECK(p.GetNumContours() == 1);
    // The same rectangle is drawn before and after the clip is removed. Under the clip it stops at
    // x = 50, so (40, 50) is red and (60, 50) is still white.
    c.gdc.Rectangle(tagGRECT{10, 10, 90, 90});
    CHECK(c.Pixel(40, 50) == kRed);
    CHECK(c.Pixel(60, 50) == kWhite);
    // A polygon without contours means no clipping at all, not an empty region that would hide
    // everything. The second drawing then reaches (60, 50).
    REQUIRE(c.gdc.SetClipPolygon(CImaPolygon()));
    c.gdc.Rectangle(tagGRECT{10, 10, 90, 90});
    CHECK(c.Pixel(60, 50) == kRed);
}

TEST_CASE("markers: a dot without a face, a glyph centred on its point")
{
    Canvas c(120, 60);
    c.gdc.SetMarkerColor(kRed);
    c.gdc.SetMarkerLineColor(kRed);
    c.gdc.SetMarkerSize(20);
    const tagGPOINT dot = {30, 30};
    REQUIRE(c.gdc.PolyMarker(&dot, 1));
    CHECK(c.Pixel(30, 30) == kRed);
    // The marker size is the full width of the dot, not its radius. With size 20 the probe 8
    // pixels below the centre is red and the one 13 below is white, whereas a radius of 20 would
    // colour both.
    CHECK(c.Pixel(30, 38) == kRed);
    CHECK(c.Pixel(30, 43) == kWhite);

    // Once a face is set, an ordinary code is drawn as a character of that face, and the dot of
    // the first half no longer applies.
    c.gdc.SetMarkerFace("Liberation Sans");
    c.gdc.SetMarkerCode('I');
    c.gdc.SetMarkerColor(kBlue);
    c.gdc.SetMarkerLineColor(kBlue);
    c.gdc.SetMarkerSize(40);
    const tagGPOINT glyph = {90, 30};
    REQUIRE(c.gdc.PolyMarker(&glyph, 1));
    const RECT ink = [&] {
        // The box starts inverted so that the first blue pixel replaces all four sides. If no blue
        // is found, right stays below left and the REQUIRE below stops the test before the
        // midpoints are worked out.
        RECT r = {1000, 1000, -1, -1};
        // The search covers the right half of the canvas, where the glyph stands. The dot at (30,
        // 30) lies outside it and is of another colour.
        for (int y = 0; y < 60; ++y)
            for (int x = 60; x < 120; ++x)
                if (c.Pixel(x, y) == kBlue)
                    r = RECT{std::min<LONG>(r.left, x), std::min<LONG>(r.top, y), std::max<LONG>(r.right, x),
                             std::max<LONG>(r.bottom, y)};
        return r;
    }();
    REQUIRE(ink.right >= ink.left);
    // The midpoint of the ink must lie on the marker's point, which is stricter than placing the
    // character's origin or cell there. One pixel is allowed for rounding and the integer
    // division.
    CHECK(std::abs((ink.left + ink.right) / 2 - 90) <= 1);
    CHECK(std::abs((ink.top + ink.bottom) / 2 - 30) <= 1);
}

TEST_CASE("markers: a negative code draws a shape of the built-in set, even with a face")
{
    struct Case {
        int shape;
        bool centreFilled, cornerFilled;
    };
    // 0 round, 1 square, 17 hollow square, 3 triangle pointing up.
    const Case cases[] = {{0, true, false}, {1, true, true}, {17, false, false}, {3, true, false}};
    for (const Case& k : cases) {
        CAPTURE(k.shape);
        Canvas c(60, 60);
        c.gdc.SetMarkerFace("Liberation Sans");
        // The shape number is stored as -1 - shape in an unsigned code: shape 0 becomes 0xFFFFFFFF
        // and shape 17 becomes 0xFFFFFFEE. Taking off the extra one lets shape 0 have a negative
        // code too.
        c.gdc.SetMarkerCode(UINT(-1 - k.shape));
        c.gdc.SetMarkerColor(kRed);
        // The outline differs in colour from the fill, so a red pixel proves a filled interior.
        // The hollow square has its outline in blue and must show no red at the two probes.
        c.gdc.SetMarkerLineColor(kBlue);
        c.gdc.SetMarkerSize(40);
        const tagGPOINT at = {30, 30};
        REQUIRE(c.gdc.PolyMarker(&at, 1));
        // Comparing two truth values lets one check cover both outcomes: red where the case
        // expects a fill, and not red where it doesn't.
        CHECK((c.Pixel(30, 30) == kRed) == k.centreFilled);
        // Inside the square's corner, outside the circle's.
        CHECK((c.Pixel(14, 14) == kRed) == k.cornerFilled);
    }
    Canvas c(60, 60);
    c.gdc.SetMarkerCode(UINT(-1 - 3));
    c.gdc.SetMarkerColor(kRed);
    c.gdc.SetMarkerLineColor(kRed);
    c.gdc.SetMarkerSize(40);
    const tagGPOINT at = {30, 30};
    REQUIRE(c.gdc.PolyMarker(&at, 1));
    // The two probes lie 16 pixels above and below the centre. A triangle mirrored to point down
    // would swap their colours, so together they fix its direction.
    CHECK(c.Pixel(30, 14) == kRed);    // the apex is up
    CHECK(c.Pixel(30, 46) == kWhite);
}

TEST_CASE("a packed DIB is stretched into the page rectangle")
{
    Canvas c(40, 40);
    // 2 x 2 pixels, 24 bits, bottom-up: bottom row blue, red; top row white, blue.
    struct {
        // The rows follow the header without a gap, as a packed DIB needs: a 24-bit image has no
        // colour table here. Two pixels take 6 bytes, padded to 8 so that the row ends on a
        // four-byte boundary.
        BITMAPINFOHEADER h;
        BYTE rows[2][8];
    } dib = {};
    dib.h = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // The bytes of a pixel are in the order blue, green, red, so 255, 0, 0 is blue and 0, 0, 255
    // is red. The last two bytes are padding.
    const BYTE bottom[8] = {255, 0, 0, 0, 0, 255, 0, 0};
    const BYTE top[8] = {255, 255, 255, 255, 0, 0, 0, 0};
    memcpy(dib.rows[0], bottom, 8);
    memcpy(dib.rows[1], top, 8);
    REQUIRE(c.gdc.DrawDIB(tagGRECT{0, 0, 40, 40}, IMADIB{sizeof(IMADIB), &dib.h, SRCCOPY}));
    // Each source pixel covers 20 x 20 pixels of the canvas, and the probes are at the centres of
    // these blocks. The first row in memory must come out at the bottom, so (10, 30) is blue and
    // (30, 30) is red.
    CHECK(c.Pixel(10, 10) == kWhite);
    CHECK(c.Pixel(30, 10) == kBlue);
    CHECK(c.Pixel(10, 30) == kBlue);
    CHECK(c.Pixel(30, 30) == kRed);

    // Only the right column, from its top pixel down.
    Canvas d(20, 20);
    // The source part starts at column 1 and is one column wide and two rows high. Stretched over
    // the 20 x 20 canvas, its upper pixel fills y from 0 to 9 and its lower one the rest.
    IMABITMAP part = {sizeof(IMABITMAP), {1, 0}, {1, 2}, 0, SRCCOPY, &dib.h};
    REQUIRE(d.gdc.DrawZVBitmap(tagGRECT{0, 0, 20, 20}, part));
    CHECK(d.Pixel(10, 5) == kBlue);
    CHECK(d.Pixel(10, 15) == kRed);
    // Starting at column 2 with a width of 1 needs a third column, but the image has two. The call
    // must fail and not read past the row.
    part.srcOrg = POINT{2, 0};
    CHECK_FALSE(d.gdc.DrawZVBitmap(tagGRECT{0, 0, 20, 20}, part));
}

TEST_CASE("a context without a handle draws nothing and fails")
{
    // No handle is ever given to this object, so each drawing call has to notice that by itself
    // and return failure.
    CGDC none;
    const tagGPOINT pts[2] = {{0, 0}, {1, 1}};
    CHECK_FALSE(none.Polyline(pts, 2));
    CHECK_FALSE(none.Rectangle(tagGRECT{0, 0, 1, 1}));
    CHECK_FALSE(none.TextOutA(pts[0], "x"));
    CHECK_FALSE(none.PushCTM());
    CHECK(none.GetAssociatedDC() == nullptr);
    char face[32];
    // Asking for the face name doesn't need a handle: the answer is a non-empty name, whose length
    // is the return value.
    CHECK(none.GetTextFaceA(face, 32) > 0);  // the default face
}

TEST_CASE("dash lengths in page units break the line")
{
    Canvas c(200, 20);
    c.gdc.SetLineColor(kBlue);
    c.gdc.SetLineWidth(2);
    // Twice the page units: dashes of 20 pixels, gaps of 10.
    const POINT ext = {2, 2};
    // The mode has to be set before the extent, since GDI ignores a viewport extent in the default
    // mode. With the window extent left at 1, an extent of 2 gives two pixels for each page unit.
    c.gdc.SetMapMode(MM_ANISOTROPIC);
    c.gdc.SetViewport(nullptr, &ext);
    const double dashes[2] = {10, 5};
    c.gdc.SetLineDashes(dashes, 2);
    double back[4];
    // The return value is the number of dashes stored, not the size of the buffer. The lengths
    // come back in page units, so the second is still 5 and not the 10 pixels it covers.
    CHECK(c.gdc.GetLineDashes(back, 4) == 2);
    CHECK(back[1] == 5);
    const tagGPOINT line[2] = {{0, 5}, {100, 5}};
    REQUIRE(c.gdc.Polyline(line, 2));
    // The line lies at page y = 5, which is pixel row 10. The pattern repeats every 30 pixels: 0
    // to 20 is a dash, 20 to 30 a gap and 30 to 50 the next dash, so of the four probes the one at
    // 25 is white.
    CHECK(c.Pixel(5, 10) == kBlue);
    CHECK(c.Pixel(15, 10) == kBlue);
    CHECK(c.Pixel(25, 10) == kWhite);
    CHECK(c.Pixel(35, 10) == kBlue);
    // A null array with a count of 0 removes the pattern, after which the stored count reads 0.
    c.gdc.SetLineDashes(nullptr, 0);
    CHECK(c.gdc.GetLineDashes(nullptr, 0) == 0);
}

TEST_CASE("wide dotted lines are dotted along their whole length")
{
    for (double width : {2.0, 3.0, 6.0}) {
        CAPTURE(width);
        Canvas c(400, 20);
        c.gdc.SetLineColor(kBlue);
        c.gdc.SetLineStyle(PS_DOT);
        c.gdc.SetLineWidth(width);
        const tagGPOINT line[2] = {{10, 10}, {390, 10}};
        REQUIRE(c.gdc.Polyline(line, 2));
        const RECT ink = c.InkBox();
        CHECK(ink.left <= 10);
        // The right bound leaves 10 pixels to spare, since the line may end in a gap between two
        // dots.
        CHECK(ink.right >= 380);
        // About half the length is inked.
        const int inked = c.CountNonWhite(0, 0, 400, 20);
        // A solid line of width 2 would ink about 380 x 2 = 760 pixels. The bounds then allow from
        // 266 to 494, so both a line drawn solid and one whose dots stop part of the way fail.
        CHECK(inked > 380 * width * 0.35);
        CHECK(inked < 380 * width * 0.65);
    }
}

namespace {

// Shapes of changing pens and fills, some hatched on an opaque background.
void DrawMixedShapes(CGDC& g)
{
    struct Shape {
        COLORREF line, fill;
        int lineStyle, fillStyle;
        double width;
    } shapes[] = {{kBlue, kRed, PS_SOLID, IMA_FILL_SOLID, 0},  {kBlue, kRed, PS_SOLID, IMA_FILL_SOLID, 0},
                  {kRed, kBlue, PS_DASH, IMA_FILL_HATCH, 0},   {kRed, kBlue, PS_NULL, IMA_FILL_SOLID, 3},
                  {kBlue, kRed, PS_SOLID, IMA_FILL_HOLLOW, 4}, {kRed, kRed, PS_SOLID, IMA_FILL_HATCH, 1}};
    // These two settings give the hatched shapes a green background between their hatch lines. A
    // test can look for green to see that they were drawn.
    g.SetFillBkMode(OPAQUE);
    g.SetFillBackColor(RGB(0, 255, 0));
    double x = 2;
    for (const Shape& s : shapes) {
        g.SetLineColor(s.line);
        g.SetFillColor(s.fill);
        g.SetLineStyle(s.lineStyle);
        g.SetFillStyle(s.fillStyle);
        g.SetLineWidth(s.width);
        const tagGPOINT p[4] = {{x, 5}, {x + 20, 8}, {x + 16, 40}, {x + 2, 30}};
        REQUIRE(g.Polygon(p, 4));
        // The shapes stand 22 apart and are 20 wide. Six of them starting at x = 2 end within the
        // 140 pixels of the callers' canvases.
        x += 22;
    }
}

} // namespace

TEST_CASE("a batch draws the same pixels and hands out the device with its own pen and brush")
{
    Canvas plain(140, 50), batched(140, 50);
    // The objects are noted before anything is drawn. They are what the device must hold again
    // whenever it is handed out or the batch has ended.
    const HGDIOBJ pen = GetCurrentObject(batched.dc, OBJ_PEN), brush = GetCurrentObject(batched.dc, OBJ_BRUSH);
    DrawMixedShapes(plain.gdc);
    {
        // The batch lasts as long as this object, so the inner block is what ends it. The checks
        // after the block see the device once the destructor has run.
        CGdcBatch batch(&batched.gdc);
        DrawMixedShapes(batched.gdc);
        CHECK(GetCurrentObject(batched.dc, OBJ_PEN) != pen);  // still the last shape's
        // Asking for the device in the middle of a batch has to put its own pen, brush and
        // background mode back first, since the caller may draw with it directly.
        HDC handed = batched.gdc.GetAssociatedDC();
        CHECK(GetCurrentObject(handed, OBJ_PEN) == pen);
        CHECK(GetCurrentObject(handed, OBJ_BRUSH) == brush);
        CHECK(GetBkMode(handed) == TRANSPARENT);
        // Drawing goes on after the device was handed out. The batch must select its pens and
        // brushes anew here, and not rely on what it had selected before.
        DrawMixedShapes(batched.gdc);
        DrawMixedShapes(plain.gdc);
    }
    CHECK(GetCurrentObject(batched.dc, OBJ_PEN) == pen);
    CHECK(GetCurrentObject(batched.dc, OBJ_BRUSH) == brush);
    CHECK(GetBkMode(batched.dc) == TRANSPARENT);
    int differing = 0;
    // A comparison yields 0 or 1, so the sum is the number of differing pixels. One check at the
    // end then stands for all 7,000.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 140; ++x)
            differing += plain.Pixel(x, y) != batched.Pixel(x, y);
    CHECK(differing == 0);
    CHECK(batched.Count(RGB(0, 255, 0)) > 0);  // the hatches' opaque background was drawn
}

TEST_CASE("markers among shapes draw the same pixels in a batch and leave the shapes' line and fill as they were")
{
    Canvas plain(140, 50), batched(140, 50);
    auto draw = [](CGDC& g) {
        const double dashes[2] = {3, 2};
        g.SetLineDashes(dashes, 2);
        g.SetLineWidth(2);
        g.SetLineColor(kRed);
        g.SetFillStyle(IMA_FILL_HATCH);
        g.SetFillColor(kBlue);
        g.SetMarkerColor(RGB(0, 128, 0));
        g.SetMarkerLineColor(kBlue);
        g.SetMarkerSize(9);
        for (int i = 0; i < 6; ++i) {
            // Odd steps use shape 17 and even ones shape 1, so the marker's fill changes from one
            // step to the next while the polygons' fill stays the same.
            g.SetMarkerCode(UINT(-1 - (i % 2 ? 17 : 1)));  // a hollow square, a filled one
            const tagGPOINT at = {10.0 + 22 * i, 44};
            REQUIRE(g.PolyMarker(&at, 1));
            // Drawing a marker needs a line and fill of its own. These checks make sure that the
            // dashes, width, colours and fill style set for the shapes read back unchanged after
            // it.
            double kept[4] = {};
            CHECK(g.GetLineDashes(kept, 4) == 2);
            CHECK(kept[0] == 3);
            CHECK(g.GetLineWidth() == 2);
            CHECK(g.GetLineColor() == kRed);
            CHECK(g.GetFillStyle() == IMA_FILL_HATCH);
            CHECK(g.GetFillColor() == kBlue);
            // The polygon is drawn straight after the marker, so a marker's pen or brush left
            // selected in a batch would show up as differing pixels. It ends at y = 34, clear of
            // the markers around y = 44.
            const tagGPOINT p[4] = {{2.0 + 22 * i, 5}, {22.0 + 22 * i, 8}, {18.0 + 22 * i, 34}, {4.0 + 22 * i, 30}};
            REQUIRE(g.Polygon(p, 4));
        }
    };
    draw(plain.gdc);
    {
        CGdcBatch batch(&batched.gdc);
        draw(batched.gdc);
    }
    int differing = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 140; ++x)
            differing += plain.Pixel(x, y) != batched.Pixel(x, y);
    CHECK(differing == 0);
    CHECK(batched.Count(RGB(0, 128, 0)) > 0);  // the filled markers
    CHECK(batched.Count(kRed) > 0);            // the shapes' outlines after them
}

TEST_CASE("polygons of any vertex count, far vertices among them, fill the pixels of GDI on the rounded points")
{
    // Vertex counts odd and even under turned, scaled and shifted transforms; the far vertices
    // lie off the device in both directions.
    const std::vector<tagGPOINT> ring = {{10, 10},  {60, 12},   {85, 40}, {1e7, 45},  {70, 70},
                                         {40, 88},  {12, 60.5}, {5, 35},  {-3e8, 30}, {20.5, 15}};
    const tagGMAT2 transforms[] = {
        {1, 0, 0, 1, 0, 0}, {0.9, 0.1, -0.1, 0.9, 7.5, 3.25}, {0.75, 0, 0, -0.75, 10.5, 90.5}};
    // Every count from 3 to 10 takes that many points from the start of the ring. The first far
    // vertex comes in at count 4 and the second, on the other side, at count 9.
    for (const tagGMAT2& t : transforms)
        for (int count = 3; count <= int(ring.size()); ++count)
            for (bool outline : {true, false}) {
                Canvas drawn(100, 100), reference(100, 100);
                drawn.gdc.SetLineStyle(outline ? PS_SOLID : PS_NULL);
                drawn.gdc.SetLineColor(kBlue);
                drawn.gdc.SetFillColor(kRed);
                REQUIRE(drawn.gdc.SetCTM(t, 0));
                REQUIRE(drawn.gdc.Polygon(ring.data(), count));

                // The reference needs the same matrix as the drawing, including the transform set
                // above, so it is taken from the handle after the polygon was drawn.
                const tagGMAT2 m = ima::FullMatrix(*drawn.gdc.GetHGDC());
                std::vector<POINT> device;
                for (int i = 0; i < count; ++i) {
                    const tagGPOINT d = ima::Apply(m, ring[i]);
                    // Rounding goes to the nearest whole pixel. Under the third transform (20.5,
                    // 15) becomes (25.875, 79.25) and is rounded to (26, 79). Even -3e8 scaled by
                    // these matrices fits in a LONG.
                    device.push_back(POINT{LONG(std::lround(d.x)), LONG(std::lround(d.y))});
                }
                HPEN pen = outline ? CreatePen(PS_SOLID, 0, kBlue) : (HPEN)GetStockObject(NULL_PEN);
                HBRUSH brush = CreateSolidBrush(kRed);
                // The reference is drawn by GDI alone, on the canvas's device. The old objects go
                // back before the new ones are deleted, because an object can't be deleted while
                // it is selected.
                HGDIOBJ oldPen = SelectObject(reference.dc, pen), oldBrush = SelectObject(reference.dc, brush);
                Polygon(reference.dc, device.data(), count);
                SelectObject(reference.dc, oldPen);
                SelectObject(reference.dc, oldBrush);
                // The null pen is a stock object that belongs to the system, so only a pen created
                // here is deleted.
                if (outline)
                    DeleteObject(pen);
                DeleteObject(brush);

                int differing = 0;
                for (int y = 0; y < 100; ++y)
                    for (int x = 0; x < 100; ++x)
                        differing += drawn.Pixel(x, y) != reference.Pixel(x, y);
                INFO("count " << count << (outline ? ", outlined" : ", no outline"));
                CHECK(differing == 0);
                CHECK(drawn.Count(kRed) > 0);
            }
}

TEST_CASE("contours spanning 1e8 pixels fill at once and as the same contours cut by hand")
{
    // A slanted triangle, and a frame with a hole under both fill rules; the hand-cut copies
    // end 1,000 pixels past the device, on the points of the original edges rounded.
    auto slanted = [](double y) { return 21 + 59 * (y + 5e7) / 1e8; };
    // The slanted edge runs from x = 21 to x = 80 over 1e8 rows, so it is almost upright where it
    // crosses the canvas. At y = -1000 its x is about 50.4994, rounded to 50, and at y = 1100
    // about 50.5006, rounded to 51. These are the ends of the edge in the cut copy.
    const std::vector<tagGPOINT> triangle = {{21, -5e7}, {80, 5e7}, {21, 5e7}};
    const std::vector<tagGPOINT> triangleCut = {
        {double(std::lround(slanted(-1000))), -1000}, {double(std::lround(slanted(1100))), 1100}, {21, 1100}, {21, -1000}};
    // The inner contour runs the same way round as the outer one. The alternating rule leaves the
    // strip from x = 30 to 70 empty, and the winding rule fills it, so the two modes give
    // different pictures.
    const std::vector<tagGPOINT> frame = {{10, -5e7}, {90, -5e7}, {90, 5e7}, {10, 5e7},
                                          {30, -4e7}, {70, -4e7}, {70, 4e7}, {30, 4e7}};
    const std::vector<tagGPOINT> frameCut = {{10, -1000}, {90, -1000}, {90, 1100}, {10, 1100},
                                             {30, -1000}, {70, -1000}, {70, 1100}, {30, 1100}};
    struct Case {
        const std::vector<tagGPOINT>* shape;
        const std::vector<tagGPOINT>* cut;
        // The cut triangle has four corners instead of three, so each version carries its own
        // counts.
        std::vector<UINT> counts, cutCounts;
        int fillMode;
    };
    const Case cases[] = {{&triangle, &triangleCut, {3}, {4}, ALTERNATE},
                          {&frame, &frameCut, {4, 4}, {4, 4}, ALTERNATE},
                          {&frame, &frameCut, {4, 4}, {4, 4}, WINDING}};
    for (const Case& c : cases)
        for (bool outline : {true, false}) {
            Canvas drawn(100, 100), reference(100, 100);
            for (Canvas* canvas : {&drawn, &reference}) {
                // The fill rule is set on the device itself, and on both canvases, since the
                // drawing and its reference have to be filled alike.
                SetPolyFillMode(canvas->dc, c.fillMode);
                canvas->gdc.SetLineStyle(outline ? PS_SOLID : PS_NULL);
                canvas->gdc.SetLineColor(kBlue);
                canvas->gdc.SetFillColor(kRed);
            }
            const auto start = std::chrono::steady_clock::now();
            REQUIRE(drawn.gdc.PolyPolygon(c.shape->data(), c.counts.data(), int(c.counts.size())));
            // The flush belongs to the measured time. Without it the clock could stop while the
            // fill still waits in GDI's batch.
            GdiFlush();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            REQUIRE(reference.gdc.PolyPolygon(c.cut->data(), c.cutCounts.data(), int(c.cutCounts.size())));

            int differing = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x)
                    differing += drawn.Pixel(x, y) != reference.Pixel(x, y);
            INFO("fill mode " << c.fillMode << ", contours " << c.counts.size() << (outline ? ", outlined" : ""));
            CHECK(seconds < 0.5);
            CHECK(differing == 0);
            CHECK(drawn.Count(kRed) > 0);
        }
    // A lone contour goes the same way.
    Canvas lone(100, 100);
    // PolyPolygon was used above. This repeats the triangle through Polygon, which has to be just
    // as quick with far vertices.
    lone.gdc.SetFillColor(kRed);
    const auto start = std::chrono::steady_clock::now();
    REQUIRE(lone.gdc.Polygon(triangle.data(), 3));
    GdiFlush();
    CHECK(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < 0.5);
    CHECK(lone.Count(kRed) > 0);
}

namespace {

// The META_STRETCHDIB records of a Windows metafile: (record size in bytes, the DIB's header).
std::vector<std::pair<size_t, BITMAPINFOHEADER>> StretchDibRecords(HMETAFILE mf)
{
    std::vector<std::pair<size_t, BITMAPINFOHEADER>> found;
    // Called without a buffer, the function returns the size needed. The second call then fills a
    // buffer of that size.
    std::vector<BYTE> bytes(GetMetaFileBitsEx(mf, 0, nullptr));
    GetMetaFileBitsEx(mf, (UINT)bytes.size(), bytes.data());
    size_t at = sizeof(METAHEADER);
    // A record starts with its size as a DWORD, counted in 16-bit words, and a function number of
    // one word. Fewer than 6 bytes left can't hold that start.
    while (at + 6 <= bytes.size()) {
        DWORD words;
        WORD function;
        // Records begin on two-byte boundaries, so the four-byte size may be misaligned. It is
        // copied out instead of being read through a pointer.
        memcpy(&words, &bytes[at], 4);
        memcpy(&function, &bytes[at + 4], 2);
        // Size and function alone take 3 words. A smaller value, above all 0, would keep the loop
        // from moving on, and a larger one than the rest of the buffer would lead past its end.
        if (words < 3 || at + words * 2 > bytes.size())
            break;
        // Function, raster operation (2 words), usage, then eight words of rectangles.
        if (function == META_STRETCHDIB && words * 2 >= 6 + 22 + sizeof(BITMAPINFOHEADER)) {
            BITMAPINFOHEADER h;
            memcpy(&h, &bytes[at + 6 + 22], sizeof h);
            found.emplace_back(words * 2, h);
        }
        at += words * 2;
    }
    return found;
}

} // namespace

TEST_CASE("a 4- or 8-bit DIB without a colour count is recorded with its whole colour table")
{
    for (WORD bits : {4, 8}) {
        INFO(bits << " bits");
        // A colour count of 0 in the header means the full table: 16 entries for 4 bits and 256
        // for 8. The buffer is sized by this number, while biClrUsed stays 0.
        const DWORD colours = 1u << bits;
        // 4 x 2 pixels of colour 1 (red); rows padded to four bytes.
        std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD) + 2 * 4, 0);
        BITMAPINFOHEADER h = {sizeof(BITMAPINFOHEADER), 4, 2, 1, bits, BI_RGB, 0, 0, 0, 0, 0};
        memcpy(dib.data(), &h, sizeof h);
        RGBQUAD* table = reinterpret_cast<RGBQUAD*>(dib.data() + sizeof h);
        // The members of an RGBQUAD are in the order blue, green, red, so this entry is red. The
        // others stay black, and a wrong table or index shows in the pixel played back.
        table[1] = RGBQUAD{0, 0, 255, 0};
        BYTE* pixels = dib.data() + sizeof h + colours * sizeof(RGBQUAD);
        // At 8 bits a byte is one pixel of colour 1. At 4 bits 0x11 holds two of them, and the two
        // padding bytes of each row get the same value without effect.
        for (int i = 0; i < 8; ++i)
            pixels[i] = bits == 8 ? 1 : 0x11;
        HDC recording = CreateMetaFileA(nullptr);
        REQUIRE(recording);
        CGDC gdc;
        gdc.SetHGDC(ImaCreateHdcGDC(recording, IMA_GDC_VECTOR, 0, 0));
        CHECK(gdc.DrawDIB(tagGRECT{0, 0, 40, 20},
                          IMADIB{sizeof(IMADIB), reinterpret_cast<BITMAPINFOHEADER*>(dib.data()), SRCCOPY}));
        // The handle is deleted while the recording device still exists, and the wrapper is
        // cleared so that it no longer refers to it. Closing the metafile after that ends the
        // device.
        ImaDeleteGDC(gdc.GetHGDC());
        gdc.SetHGDC(nullptr);
        HMETAFILE mf = CloseMetaFile(recording);
        REQUIRE(mf);
        // Checking the process heap here brings out a write past the end of a block during
        // recording, which the picture itself might not show.
        CHECK(HeapValidate(GetProcessHeap(), 0, nullptr));
        auto records = StretchDibRecords(mf);
        REQUIRE(records.size() == 1);
        CHECK(records[0].second.biClrUsed == colours);
        // For 4 bits this is 6 + 22 + 40 + 64 + 8 = 140 bytes, so the record has room for the
        // whole table and both rows, not just for a header that claims them.
        CHECK(records[0].first >= 6 + 22 + sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD) + 8);
        // Played back, the pixels take colour 1 of the table.
        Canvas c(40, 20);
        PlayMetaFile(c.dc, mf);
        CHECK(c.Pixel(20, 10) == RGB(255, 0, 0));
        DeleteMetaFile(mf);
    }
}

TEST_CASE("patterned lines far past the device take no longer than their visible part and keep their dashes")
{
    // Each case: a short line on the page, and the same line begun and ended about two billion
    // pixels away (a whole number of dash periods before it), which must draw the same pixels.
    struct Case {
        const char* what;
        int style;
        std::vector<double> dashes;
        double width;
    } cases[] = {
        {"own dashes", PS_SOLID, {4, 2}, 1},
        {"own dashes, wide", PS_SOLID, {7, 3}, 3},
        {"dash style", PS_DASH, {}, 0},
        {"dot style", PS_DOT, {}, 0},
    };
    for (const Case& k : cases) {
        INFO(k.what);
        const double period = k.dashes.empty() ? 24 : k.dashes[0] + k.dashes[1];
        // The distance is cut down to whole periods so that both lines have the same phase at x =
        // 0. For dashes of 4 and 2 the period is 6 and the distance 1,999,999,998, which is still
        // below the limit of a 32-bit coordinate.
        const double distance = std::floor(2.0e9 / period) * period;
        Canvas onPage(120, 40), reaching(120, 40), square(120, 40);
        for (Canvas* c : {&onPage, &reaching, &square}) {
            c->gdc.SetLineColor(kBlue);
            c->gdc.SetLineStyle(k.style);
            c->gdc.SetLineWidth(k.width);
            if (!k.dashes.empty())
                c->gdc.SetLineDashes(k.dashes.data(), int(k.dashes.size()));
        }
        const tagGPOINT shortLine[2] = {{0, 20}, {120, 20}};
        const tagGPOINT longLine[2] = {{-distance, 20}, {distance, 20}};
        REQUIRE(onPage.gdc.Polyline(shortLine, 2));
        // The clock starts after the short line and covers both the far line and the far polygon.
        // Walking billions of pixels dash by dash would overrun the limit.
        const DWORD start = GetTickCount();
        REQUIRE(reaching.gdc.Polyline(longLine, 2));
        // A polygon whose outline runs far off: filled, and its outline cut the same way.
        const tagGPOINT corners[4] = {{-distance, -distance}, {distance, -distance}, {distance, distance}, {-distance, distance}};
        square.gdc.SetFillColor(kRed);
        square.gdc.SetFillStyle(IMA_FILL_SOLID);
        REQUIRE(square.gdc.Polygon(corners, 4));
        CHECK(GetTickCount() - start < 1000);
        int differing = 0;
        for (int x = 0; x < 120; ++x)
            for (int y = 0; y < 40; ++y)
                differing += onPage.Pixel(x, y) != reaching.Pixel(x, y);
        CHECK(differing == 0);
        CHECK(onPage.Count(kBlue) > 0);
        // The square's outline lies far off the canvas, so all 4,800 pixels must have the fill
        // colour and none the blue of the line.
        CHECK(square.Count(kRed) == 120 * 40);
    }
}

TEST_CASE("a line of a damaged width draws at once, as wide as any device shows")
{
    Canvas c(160, 120);
    c.gdc.SetLineColor(kBlue);
    c.gdc.SetLineWidth(1e9);
    std::vector<tagGPOINT> zigzag;
    // The zigzag has 401 points, 0.4 apart across the canvas, which gives 400 segments with a
    // sharp turn between each two. Widening each of them by the full 1e9 is what would cost time
    // or overflow.
    for (int i = 0; i <= 400; ++i)
        zigzag.push_back(tagGPOINT{0.4 * i, double(i % 2 ? 100 : 20)});
    const auto start = std::chrono::steady_clock::now();
    REQUIRE(c.gdc.Polyline(zigzag.data(), int(zigzag.size())));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CHECK(seconds < 0.5);
    // A line this wide covers the canvas completely, so limiting its width must not leave any
    // pixel out.
    CHECK(c.Count(kBlue) == 160 * 120);
}

TEST_CASE("markers of a damaged size are left out at once, as tall text is")
{
    struct Case {
        const char* name;
        UINT code;
        const char* face;
    } cases[] = {{"a built-in square", UINT(-1 - 1), ""}, {"a glyph", UINT('H'), "Liberation Sans"}};
    for (const Case& k : cases) {
        INFO(k.name);
        // The normal size of 40 runs through the same code as the damaged one. It shows that a
        // marker is missing because of its size and not because of its code or face.
        for (double size : {8.6e11, 40.0}) {
            Canvas c(60, 60);
            c.gdc.SetMarkerFace(k.face);
            c.gdc.SetMarkerCode(k.code);
            c.gdc.SetMarkerColor(kRed);
            c.gdc.SetMarkerLineColor(kRed);
            c.gdc.SetMarkerSize(size);
            const tagGPOINT at = {30, 30};
            const auto start = std::chrono::steady_clock::now();
            // Leaving the marker out still counts as success. A caller can't tell from the return
            // value that nothing was drawn.
            CHECK(c.gdc.PolyMarker(&at, 1));
            GdiFlush();
            CHECK(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < 0.5);
            CHECK((c.Count(kRed) > 0) == (size < 100));
        }
    }
}

TEST_CASE("glyphs and markers are drawn up to four times the surface's longer side, past it left out")
{
    struct Case {
        int width, height;
        double size;
        bool drawn;
    } cases[] = {
        {300, 200, 1150, true},   // over 1,024 pixels, within four times the 300
        {300, 200, 1250, false},  // over four times the 300
        {60, 60, 1000, true},     // a size every device draws at once, on a small surface
        {2400, 80, 9000, true},   // a poster's glyph on a sheet that long
    };
    for (const Case& k : cases) {
        CAPTURE(k.width, k.height, k.size);
        {
            Canvas c(k.width, k.height);
            c.gdc.SetTextFace("Liberation Sans");
            c.gdc.SetTextColor(kBlue);
            c.gdc.SetTextHeight(k.size);
            // The stem of the H crosses the whole surface.
            CHECK(c.gdc.TextOutA(tagGPOINT{-0.1 * k.size, double(k.height)}, "H"));
            // A glyph past the limit leaves the canvas white although TextOutA reports success, so
            // the ink decides here and not the return value.
            CHECK((c.Count(kBlue) > 0) == k.drawn);
        }
        {
            Canvas c(k.width, k.height);
            c.gdc.SetMarkerCode(UINT(-1 - 1));
            c.gdc.SetMarkerColor(kRed);
            c.gdc.SetMarkerLineColor(kRed);
            c.gdc.SetMarkerSize(k.size);
            // Centred on the canvas, a square of any of these sizes covers it. A canvas without
            // red therefore means that the marker was left out, not that it missed the surface.
            const tagGPOINT at = {k.width / 2.0, k.height / 2.0};
            CHECK(c.gdc.PolyMarker(&at, 1));
            CHECK((c.Count(kRed) > 0) == k.drawn);
        }
    }
}
