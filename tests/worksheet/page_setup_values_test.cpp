// Page setup sheet values: length display and parsing, spin steps, the margin check, the paper
// lookup and the preview placement.
#include <catch2/catch.hpp>

#include "worksheet/WksPageSetupValues.h"

#include <string>

// Tables of cases feed small functions that take and return plain values: text to length and back,
// a spin step, a margin check, a paper lookup and a rectangle. Lengths pass between them as whole
// tenths of a millimetre, so an inch is 254, and text appears just at the edges. The margin test
// starts from the setup defaults and changes one field per case. No test leaves state for the
// next.
TEST_CASE("Lengths show in inches or millimetres and read back in tenths of a millimetre", "[page setup]")
{
    struct Case { int tenths; bool inches; const char* text; };
    // Millimetre text is rounded to whole millimetres, so 254 shows as 25 mm, while inch text
    // keeps two decimals: 318 / 254 is 1.252 and shows as 1.25.
    Case cases[] = {
        { 254, false, "25 mm" },   // default left margin
        { 318, false, "32 mm" },   // default top margin
        { 254, true, "1.00\"" },
        { 318, true, "1.25\"" },
        { 191, true, "0.75\"" },
        { 0, true, "0.00\"" },
    };
    for (const Case& c : cases) {
        INFO(c.text);
        CHECK(FormatLength(c.tenths, c.inches) == c.text);
    }
    CHECK(ParseLength("1.00\"", true) == 254);
    CHECK(ParseLength("1.25", true) == 318);
    // Reading back gives 250, not the 254 that also shows as 25 mm: going through millimetre text
    // loses the tenths.
    CHECK(ParseLength("25 mm", false) == 250);
    CHECK(ParseLength("31.8", false) == 318);
    // Text that is no number yields a negative length instead of an error code. The expected
    // values agree with adding a half and cutting towards zero: -31.75 becomes -31.25, then -31.
    CHECK(ParseLength("wide", true) == -31);    // -0.125 in: refused by the margin check
    CHECK(ParseLength("", false) == -24);       // -2.5 mm
    CHECK(ParseLength("1.0x", true) == -31);

    CHECK(PageSetupInInches(WKS_PS_INCHES));
    CHECK_FALSE(PageSetupInInches(WKS_PS_MILLIMETERS));
}

TEST_CASE("Spins step to the next quarter inch, 5 mm or 5 percent", "[page setup]")
{
    struct Case { const char* text; bool inches; int direction; const char* result; };
    // A value between two steps goes to the nearest step in the chosen direction, and a value
    // already on a step moves a whole one. Stepping down ends at zero.
    Case cases[] = {
        { "1.10\"", true, 1, "1.25\"" },
        { "1.10\"", true, -1, "1.00\"" },
        { "1.25\"", true, -1, "1.00\"" },
        { "1.25\"", true, 1, "1.50\"" },
        { "0.10\"", true, -1, "0.00\"" },
        { "0.00\"", true, -1, "0.00\"" },
        { "25 mm", false, 1, "30 mm" },
        { "25 mm", false, -1, "20 mm" },
        { "32 mm", false, -1, "30 mm" },
        { "3 mm", false, -1, "0 mm" },
    };
    for (const Case& c : cases) {
        INFO(c.text << " " << c.direction);
        CHECK(SpinLength(c.text, c.inches, c.direction) == c.result);
    }
    CHECK(SpinScale(100, 1) == 105);
    CHECK(SpinScale(100, -1) == 95);
    CHECK(SpinScale(97, 1) == 100);
    CHECK(SpinScale(97, -1) == 95);
}

TEST_CASE("Margins are checked against the paper", "[page setup]")
{
    WksPageSetup s;
    SetPageSetupValues(s);
    CHECK(FirstMarginNotFitting(s, 2159, 2794) == 0);
    struct Case { int WksPageSetup::*field; int value; int width, height; int failing; };
    // Opposite margins that add up to the whole page are refused as well: left 254 and right 1905
    // make 2159. The later field of the pair is the one reported.
    Case cases[] = {
        { &WksPageSetup::marginLeft, -1, 2159, 2794, WKS_PS_LEFT },
        { &WksPageSetup::marginLeft, 2159, 2159, 2794, WKS_PS_LEFT },
        { &WksPageSetup::marginTop, 2794, 2159, 2794, WKS_PS_TOP },
        { &WksPageSetup::marginRight, 2159 - 254, 2159, 2794, WKS_PS_RIGHT },   // nothing left between
        { &WksPageSetup::marginBottom, 2794 - 318, 2159, 2794, WKS_PS_BOTTOM },
        { &WksPageSetup::headerDistance, 3000, 2159, 2794, WKS_PS_HEADER },
        { &WksPageSetup::footerDistance, 2794 - 191, 2159, 2794, WKS_PS_FOOTER },
        // A bottom margin that fits a portrait letter page but not the exchanged landscape one.
        { &WksPageSetup::marginBottom, 2000, 2159, 2794, 0 },
        { &WksPageSetup::marginBottom, 2000, 2794, 2159, WKS_PS_BOTTOM },
    };
    for (const Case& c : cases) {
        WksPageSetup t = s;
        t.*c.field = c.value;
        INFO(c.value << " on " << c.width << " x " << c.height);
        CHECK(FirstMarginNotFitting(t, c.width, c.height) == c.failing);
    }
}

TEST_CASE("Paper sizes come from the printer's list, the user paper or the letter fallback", "[page setup]")
{
    // The two vectors run in parallel: the size at an index belongs to the paper id at the same
    // index.
    std::vector<int> ids = { DMPAPER_LETTER, DMPAPER_A4 };
    std::vector<WksPaperSize> sizes = { { 2159, 2794 }, { 2100, 2970 } };
    struct Case { int paper, width, length; WksPaperSize expected; };
    // Width and length are overridden separately. In the last case 2000 replaces the A4 width
    // while the length stays 2970 from the list.
    Case cases[] = {
        { DMPAPER_A4, 0, 0, { 2100, 2970 } },
        { DMPAPER_USER, 1000, 1500, { 1000, 1500 } },
        { DMPAPER_USER, 0, 0, { 2159, 2794 } },
        { DMPAPER_LEGAL, 0, 0, { 2159, 2794 } },   // not in the list
        { DMPAPER_A4, 2000, 0, { 2000, 2970 } },   // an explicit width wins
    };
    for (const Case& c : cases) {
        WksPaperSize s = LookupPaperSize(c.paper, c.width, c.length, ids, sizes);
        INFO(c.paper);
        CHECK(s.width == c.expected.width);
        CHECK(s.height == c.expected.height);
    }
    WksPaperSize none = LookupPaperSize(DMPAPER_A4, 0, 0, {}, {});
    CHECK(none.width == 2159);
    CHECK(none.height == 2794);
}

TEST_CASE("The preview page is 82 dialog units on its longer side, centred on (126, 48)", "[page setup]")
{
    // The short side is 82 * 2159 / 2794 = 63.4, cut to 63. Half of it, 31, goes left of the
    // centre, so the page runs from 95 to 158.
    RECT portrait = PreviewPageRect(2159, 2794, false);   // 82 x 63
    CHECK((std::vector<LONG>{ portrait.left, portrait.top, portrait.right, portrait.bottom }) ==
          std::vector<LONG>{ 95, 7, 158, 89 });
    RECT landscape = PreviewPageRect(2159, 2794, true);
    CHECK((std::vector<LONG>{ landscape.left, landscape.top, landscape.right, landscape.bottom }) ==
          std::vector<LONG>{ 85, 17, 167, 80 });
}
