/*
 * Checks text measuring and drawing on a small in-memory canvas. Measuring tests compare extents
 * and bounds with the font metrics or with a second call, while drawing tests look at the box of
 * inked pixels, because exact glyph shapes depend on the installed fonts. State set on the
 * context, such as face, height, attributes, alignment and transform, decides which font is used,
 * so it is set before the call under test. The later tests cover the fonts a context keeps while a
 * CGdcBatch is alive and compare them with a context that has drawn nothing before.
 */
#include <catch2/catch.hpp>
#include "Canvas.h"
#include "libs/dozizur2/GdcState.h"
#include <chrono>
#include <cmath>
#include <cstring>

TEST_CASE("text bounds are relative to the first left baseline, y upwards")
{
    Canvas c(10, 10);
    c.gdc.SetTextFace("Liberation Sans");
    c.gdc.SetTextHeight(40);
    _IMAMETRICS m;
    REQUIRE(c.gdc.GetTextMetricsA(m));
    CHECK(m.emHeight == 40);
    CHECK(m.height == Approx(m.ascent + m.descent));
    CHECK(m.height > 40);  // the cell is taller than the em

    tagGRECT one, two;
    int lines = 0;
    REQUIRE(c.gdc.MTXGetTextBounds("Ab", one, &lines));
    CHECK(lines == 1);
    CHECK(one.left == 0);
    // With y upwards from the baseline, the top is the positive ascent and the bottom the negative
    // descent.
    CHECK(one.top == Approx(m.ascent));
    CHECK(one.bottom == Approx(-m.descent));
    REQUIRE(c.gdc.MTXGetTextBounds("Ab\nlonger line", two, &lines));
    CHECK(lines == 2);
    CHECK(two.right > one.right);
    // A second line leaves the top alone and lowers the bottom by one line step, the cell height
    // plus the external leading.
    CHECK(two.bottom == Approx(-m.descent - m.height - m.externalLeading));
    tagGPOINT ext;
    REQUIRE(c.gdc.MTXGetTextExtent("Ab\nlonger line", ext));
    CHECK(ext.x == Approx(two.right));
    CHECK(ext.y == Approx(two.top - two.bottom));
}

TEST_CASE("one measuring gives the extent and the bounds that their own calls give")
{
    Canvas c(10, 10);
    c.gdc.SetTextFace("Liberation Sans");
    c.gdc.SetTextHeight(40);
    // The list mixes a blank, the empty text, both kinds of line end, escapes and bytes above 127,
    // which are negative where char is signed.
    for (const char* text : {"Ab", " ", "", "A12345", "Ab\nlonger line\r\nthird", "br\\{ace\\}s\\\\", "\xe9\xfc"}) {
        INFO(text);
        tagGPOINT size, ownSize;
        tagGRECT bounds, ownBounds;
        REQUIRE(c.gdc.MTXGetTextExtentAndBounds(text, size, bounds));
        REQUIRE(c.gdc.MTXGetTextExtent(text, ownSize));
        REQUIRE(c.gdc.MTXGetTextBounds(text, ownBounds, NULL));
        // Comparing the bytes lets no rounding difference through, not even 0 against -0, so the
        // combined call has to arrive at the very same numbers.
        CHECK(memcmp(&size, &ownSize, sizeof size) == 0);
        CHECK(memcmp(&bounds, &ownBounds, sizeof bounds) == 0);
    }
}

TEST_CASE("text alignment places the text block about the anchor")
{
    struct Case {
        WORD align;
        // For centred text the sides differ: the left edge lies before the anchor and the right
        // edge after it. On the baseline "HH" has no descender, so both top and bottom are above.
        int left, right, top, bottom;  // expected ink side relations to the anchor (100, 50): -1 before, +1 after
    } cases[] = {
        {IMA_ALIGN_LEFT | IMA_ALIGN_TOP, +1, +1, +1, +1},
        {IMA_ALIGN_RIGHT | IMA_ALIGN_BOTTOM, -1, -1, -1, -1},
        {IMA_ALIGN_CENTER | IMA_ALIGN_VCENTER, -1, +1, -1, +1},
        {IMA_ALIGN_LEFT | IMA_ALIGN_BASELINE, +1, +1, -1, -1},
    };
    for (const Case& k : cases) {
        CAPTURE(k.align);
        Canvas c(200, 100);
        c.gdc.SetTextHeight(30);
        c.gdc.SetTextAlignment(k.align);
        REQUIRE(c.gdc.MTXTextOut(tagGPOINT{100, 50}, "HH"));
        const RECT ink = c.InkBox();
        // A box without ink has its right edge before its left, so this stops the test before the
        // side checks read meaningless values.
        REQUIRE(ink.right >= ink.left);
        CHECK((ink.left >= 100 ? +1 : -1) == k.left);
        CHECK((ink.right > 100 ? +1 : -1) == k.right);
        CHECK((ink.top >= 50 ? +1 : -1) == k.top);
        // Ink may reach one pixel past the anchor row and still count as above it, which allows
        // for rounding and smoothed glyph edges.
        CHECK((ink.bottom > 51 ? +1 : -1) == k.bottom);
    }
}

TEST_CASE("a text attribute change reaches the font")
{
    Canvas c(10, 10);
    c.gdc.SetTextFace("Liberation Sans");
    c.gdc.SetTextHeight(30);
    tagGPOINT plain, bold;
    // Measuring before the change matters: a font held over from this call would give the bold
    // text the same width.
    REQUIRE(c.gdc.GetTextExtent("rrrr", plain));
    c.gdc.SetTextAttributes(IMA_TEXT_BOLD);
    CHECK(c.gdc.GetTextAttributes() == IMA_TEXT_BOLD);
    REQUIRE(c.gdc.GetTextExtent("rrrr", bold));
    CHECK(bold.x > plain.x);
}

TEST_CASE("texts stay upright on mappings with y upwards")
{
    Canvas c(200, 100);
    c.gdc.SetMapMode(MM_LOENGLISH);  // 0.01 inch, y up
    // Puts page y = 0 at device row 100, the lower edge of the canvas, so that positive page
    // heights fall inside it.
    const POINT org = {0, 100};
    c.gdc.SetViewport(&org, nullptr);
    c.gdc.SetTextHeight(30);
    // Baseline at page y = 10 hundredths of an inch, device y = 100 - 9.6.
    REQUIRE(c.gdc.TextOutA(tagGPOINT{10, 10}, "Hd"));
    const RECT ink = c.InkBox();
    REQUIRE(ink.right >= ink.left);
    CHECK(ink.bottom <= 91);      // glyphs above the baseline
    CHECK(ink.top >= 90 - 30);
    // An upright "H" has two stems: the left column of ink is taller than it is wide.
    int left = 0;
    // Counts the rows with ink in either of the two leftmost columns, since a smoothed stem can
    // spread over both.
    for (int y = ink.top; y <= ink.bottom; ++y)
        left += c.Pixel(ink.left, y) != RGB(255, 255, 255) || c.Pixel(ink.left + 1, y) != RGB(255, 255, 255);
    CHECK(left > 15);
}

TEST_CASE("multi-line texts draw escaped braces and backslashes as the characters")
{
    Canvas c(10, 10);
    c.gdc.SetTextFace("Liberation Sans");
    c.gdc.SetTextHeight(30);
    // stored is the text with its escapes, shown the characters that should appear for it.
    struct Case {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"a\\{b\\}\\\\c", "a{b}\\c"},
        {"x\\{\ny\\}", "x{\ny}"},
        {"a\\qb\\", "a\\qb\\"},   // other backslashes stand for themselves
    };
    for (const Case& k : cases) {
        CAPTURE(k.stored);
        tagGPOINT stored, shown, literal;
        REQUIRE(c.gdc.MTXGetTextExtent(k.stored, stored));
        // The shown text takes the same path, so this also needs bare braces, and a backslash
        // before an ordinary letter, to pass through unchanged.
        REQUIRE(c.gdc.MTXGetTextExtent(k.shown, shown));
        CHECK(stored.x == shown.x);
        CHECK(stored.y == shown.y);
        // The single-line output takes the text as it stands.
        REQUIRE(c.gdc.GetTextExtent(k.stored, literal));
        // The width can only differ where escapes were dropped, and a line break would make the
        // single-line width incomparable. That leaves the first case, whose literal form is three
        // backslashes longer.
        if (strcmp(k.stored, k.shown) != 0 && !strchr(k.stored, '\n'))
            CHECK(literal.x > shown.x);
    }
    Canvas a(200, 60), b(200, 60);
    a.gdc.SetTextHeight(30);
    b.gdc.SetTextHeight(30);
    REQUIRE(a.gdc.MTXTextOut(tagGPOINT{10, 10}, "\\{H\\}"));
    REQUIRE(b.gdc.MTXTextOut(tagGPOINT{10, 10}, "{H}"));
    const RECT inkA = a.InkBox(), inkB = b.InkBox();
    CHECK(inkA.left == inkB.left);
    CHECK(inkA.right == inkB.right);
}

TEST_CASE("texts in the fonts a context keeps draw and measure as on a fresh context")
{
    struct Case {
        const char* text;
        double height, degrees;
        DWORD attributes;
    } cases[] = {
        {"25.00%", 14, 0, 0},      {"25.00%", 14, 33.3, 0},   {"7.50%", 14, -61.2, 0}, {"Ab", 20, 90, IMA_TEXT_BOLD},
        {"Ab", 20, 90, 0},         {"Ab", 21, 90, 0},         {"0.10%", 9, 12.3, 0},   {"0.10%", 9, 12.4, 0},
        {"100.00%", 9, -89.9, 0},  {"xyz", 30, 180, IMA_TEXT_ITALIC}, {"25.00%", 14, 33.3, 0},
    };
    // Sets everything the text depends on anew, so the two canvases can differ only through what
    // the kept one retains from earlier cases.
    auto draw = [](Canvas& c, const Case& k, tagGPOINT& extent) {
        // The kept canvas is used again and again, and the ink of the case before would spoil the
        // byte comparison.
        PatBlt(c.dc, 0, 0, c.w, c.h, WHITENESS);
        c.gdc.SetTextFace("Liberation Sans");
        c.gdc.SetTextHeight(k.height);
        c.gdc.SetTextAttributes(k.attributes);
        c.gdc.SetTextAlignment(IMA_ALIGN_CENTER | IMA_ALIGN_VCENTER);
        const double a = k.degrees * M_PI / 180, cx = c.w / 2.0, cy = c.h / 2.0;
        const tagGMAT2 turn = {std::cos(a), -std::sin(a), std::sin(a), std::cos(a), 0, 0};
        // The shift makes the centre map to itself. On a 120 by 120 canvas at 90 degrees it is (0,
        // 120), and (60, 60) goes to (60, -60 + 120), which is (60, 60) again.
        const tagGMAT2 about = {turn.m11, turn.m12, turn.m21, turn.m22, cx - (turn.m11 * cx + turn.m21 * cy),
                                cy - (turn.m12 * cx + turn.m22 * cy)};
        REQUIRE(c.gdc.PushCTM());
        REQUIRE(c.gdc.SetCTM(about, 1));
        REQUIRE(c.gdc.TextOutA(tagGPOINT{cx, cy}, k.text));
        REQUIRE(c.gdc.PopCTM());
        // Measured after the pop, so the turn no longer applies although the text was just drawn
        // in a turned font.
        REQUIRE(c.gdc.MTXGetTextExtent(k.text, extent));
    };
    // Twice through more fonts than the device keeps realized, then once in a batch, where the
    // context keeps them and measures on them.
    Canvas kept(120, 120);
    const HGDIOBJ ownFont = GetCurrentObject(kept.dc, OBJ_FONT);
    for (int pass = 0; pass < 3; ++pass) {
        // Only the third pass hands over a context. The batch belongs to the loop body, so it has
        // ended by the time the checks after the loop run.
        CGdcBatch batch(pass == 2 ? &kept.gdc : nullptr);
        for (const Case& k : cases) {
            INFO(k.text << " " << k.height << " " << k.degrees << " pass " << pass);
            Canvas fresh(120, 120);
            tagGPOINT freshExtent, keptExtent;
            draw(fresh, k, freshExtent);
            draw(kept, k, keptExtent);
            // GDI may hold drawing calls back, so they are flushed before the pixel memory is read
            // directly.
            GdiFlush();
            const RECT ink = kept.InkBox();
            REQUIRE(ink.right >= ink.left);
            // Turned as asked: wide along the baseline, tall across it.
            const double s = std::fabs(std::sin(k.degrees * M_PI / 180));
            // The limits pick the clear cases: 0 and 180 degrees must be wide, 90 and -89.9 tall.
            // At 12.3 degrees the sine is already 0.21, so that and the steeper slants rest on the
            // byte comparison alone.
            if (s < 0.2)
                CHECK(ink.right - ink.left > ink.bottom - ink.top);
            if (s > 0.9)
                CHECK(ink.right - ink.left < ink.bottom - ink.top);
            CHECK(memcmp(fresh.bits, kept.bits, fresh.Stride() * fresh.h) == 0);
            CHECK(freshExtent.x == keptExtent.x);
            CHECK(freshExtent.y == keptExtent.y);
        }
    }
    // The batch's end gives the device its own font back and frees the kept ones.
    CHECK(GetCurrentObject(kept.dc, OBJ_FONT) == ownFont);
    CHECK(kept.gdc.GetHGDC()->keptFonts.empty());
}

TEST_CASE("a batch past the fonts it keeps still draws each text")
{
    Canvas c(120, 120);
    c.gdc.SetTextFace("Liberation Sans");
    c.gdc.SetTextHeight(12);
    CGdcBatch batch(&c.gdc);
    // Each tenth of a degree is a font of its own.
    for (int tenth = 0; tenth < 420; ++tenth) {
        const double a = tenth * M_PI / 1800;
        // The turn is about the page origin, so the anchor (30, 60) wanders to about (62, 25) at
        // 41.9 degrees, which is still well inside the canvas.
        REQUIRE(c.gdc.SetCTM(tagGMAT2{std::cos(a), -std::sin(a), std::sin(a), std::cos(a), 0, 0}, 0));
        PatBlt(c.dc, 0, 0, c.w, c.h, WHITENESS);
        REQUIRE(c.gdc.TextOutA(tagGPOINT{30, 60}, "42%"));
        GdiFlush();
        const RECT ink = c.InkBox();
        INFO("tenth " << tenth);
        REQUIRE(ink.right > ink.left);
    }
    // Checked while the batch is still alive, since its end empties the store. Fewer fonts than
    // the 420 angles means that the store is bounded.
    CHECK(c.gdc.GetHGDC()->keptFonts.size() < 420);
}

TEST_CASE("text stretched far past any device is left out at once, text of a usable size is drawn")
{
    // The stretch of a damaged frame: 24-unit glyphs nearly 200,000 pixels tall.
    const tagGMAT2 stretches[] = {{0.0141269, -4358.77, 0.00815618, 7549.6, 0, 0}, {1, 0, 0, 1, 0, 0}};
    for (const tagGMAT2& m : stretches) {
        Canvas c(200, 100);
        c.gdc.SetTextFace("Liberation Sans");
        c.gdc.SetTextHeight(24);
        REQUIRE(c.gdc.SetCTM(m, 0));
        const auto start = std::chrono::steady_clock::now();
        // Leaving the text out counts as success, so both matrices expect true.
        CHECK(c.gdc.MTXTextOut(tagGPOINT{20, 50}, "Huge label"));
        // Flushed before the clock is read, so that drawing GDI has put off is part of the
        // measured time.
        GdiFlush();
        CHECK(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < 0.5);
        const RECT ink = c.InkBox();
        // Both sides are truth values: ink must be there for the identity matrix, whose m11 is
        // exactly 1, and missing for the stretched one.
        CHECK((ink.right >= ink.left) == (m.m11 == 1));
    }
}
