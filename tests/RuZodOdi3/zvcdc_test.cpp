/*
 * Selects line, fill and font bundles into a ZvcDC and reads the resulting settings back; nothing
 * is drawn, so a tiny bitmap is enough. The table passed along with a bundle resolves the styles,
 * patterns and faces that are given as indices. Line widths and dashes are thousandths of an inch,
 * scaled by a global number of units per inch, which the line and swatch cases set for themselves.
 */
#include <catch2/catch.hpp>
#include "libs/RuZodOdi3/FillPatternTable.h"
#include "libs/RuZodOdi3/FontTable.h"
#include "libs/dozizur2/GdcCreate.h"
#include "libs/RuZodOdi3/LineStyleTable.h"
#include "libs/RuZodOdi3/ZvComLib.h"
#include "libs/RuZodOdi3/ZvcDC.h"

namespace {

// A drawing context on a small memory bitmap.
struct MemoryDC {
    MemoryDC() : dc(CreateCompatibleDC(nullptr)), bmp(CreateCompatibleBitmap(dc, 8, 8))
    {
        old = SelectObject(dc, bmp);
        gdc.SetHGDC(ImaCreateHdcGDC(dc, IMA_GDC_MEMORY, 0, 0));
    }
    ~MemoryDC()
    {
        // The drawing context goes first because it was made on dc, and its handle is cleared
        // because the gdc member is destroyed only after this body. The old bitmap is selected
        // back, since a bitmap cannot be deleted while it is selected.
        ImaDeleteGDC(gdc.GetHGDC());
        gdc.SetHGDC(nullptr);
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    // Members are initialised in the order of declaration, and bmp is created from dc, so dc has
    // to stay ahead of it.
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
    zvc::ZvcDC gdc;
};

}  // namespace

TEST_CASE("a line bundle sets colour, style and width in logical units")
{
    zvc::SetLogPerInch(2000);
    MemoryDC m;
    zvc::CLineStyleTable table;
    zvc::LINEITEM dashed;
    const WORD dashes[2] = {50, 20};
    REQUIRE(dashed.Set("Dashes", zvc::ZVC_LS_DASH, 2, dashes));
    REQUIRE(table.Add(dashed, TRUE) == 0);

    // The width of 15 thousandths at 2000 units per inch gives 15 * 2000 / 1000 = 30 units.
    const zvc::LINEBUNDLE plain = {RGB(1, 2, 3), zvc::ZVC_LS_DOT, 15, 0};
    m.gdc.SetLineBundle(plain, table);
    CHECK(m.gdc.GetLineColor() == RGB(1, 2, 3));
    CHECK(m.gdc.GetLineStyle() == PS_DOT);
    CHECK(m.gdc.GetLineWidth() == 30);

    zvc::LINEITEM derived;
    REQUIRE(derived.Set("Dotted", zvc::ZVC_LS_DOT, 0, nullptr));
    REQUIRE(table.Add(derived, TRUE) == 1);
    // A null buffer asks only for the number of dashes. It is 0 for the built-in dotted style, so
    // the two found next come from the table entry.
    CHECK(m.gdc.GetLineDashes(nullptr, 0) == 0);
    const zvc::LINEBUNDLE fromTable = {0, zvc::ZVC_FIRST_TABLE_STYLE, 0, 0};
    m.gdc.SetLineBundle(fromTable, table);
    double lengths[4];
    REQUIRE(m.gdc.GetLineDashes(lengths, 4) == 2);
    CHECK(lengths[0] == 100);  // 50 thousandths at 2000 units per inch
    CHECK(lengths[1] == 40);
    // This entry has no dashes of its own and falls back on the style it was set with; the dashes
    // of the bundle before it must not linger.
    const zvc::LINEBUNDLE fromDerived = {0, zvc::ZVC_FIRST_TABLE_STYLE + 1, 0, 0};
    m.gdc.SetLineBundle(fromDerived, table);
    CHECK(m.gdc.GetLineDashes(nullptr, 0) == 0);
    CHECK(m.gdc.GetLineStyle() == PS_DOT);
    // The table holds only entries 0 and 1, so index 5 finds nothing and the line becomes solid.
    const zvc::LINEBUNDLE missing = {0, zvc::ZVC_FIRST_TABLE_STYLE + 5, 0, 0};
    m.gdc.SetLineBundle(missing, table);
    CHECK(m.gdc.GetLineStyle() == PS_SOLID);
    m.gdc.InitLineBundle(RGB(255, 255, 255), zvc::ZVC_LS_NULL, 0);
    CHECK(m.gdc.GetLineStyle() == PS_NULL);
    // The setting is global and outlives the case, so it is changed back.
    zvc::SetLogPerInch(1000);
}

TEST_CASE("fill bundle patterns: none, plain, hatches and table entries")
{
    MemoryDC m;
    zvc::CFillPatternTable table;
    const zvc::PATITEM checks("Checks", "AA55AA55AA55AA55");
    REQUIRE(table.Add(checks, TRUE) == 0);
    struct {
        // A hatch of -1 means there is none to check. Pattern 0 is the one table entry, while 7 is
        // past the end of the table and gives a solid fill.
        int pattern, style, hatch;
    } cases[] = {
        {zvc::ZVC_FP_NONE, IMA_FILL_HOLLOW, -1},     {zvc::ZVC_FP_SOLID, IMA_FILL_SOLID, -1},
        {zvc::ZVC_FP_HORIZONTAL, IMA_FILL_HATCH, HS_HORIZONTAL}, {zvc::ZVC_FP_DIAGCROSS, IMA_FILL_HATCH, HS_DIAGCROSS},
        {0, IMA_FILL_PATTERN, -1},                   {7, IMA_FILL_SOLID, -1},
    };
    for (const auto& k : cases) {
        CAPTURE(k.pattern);
        // This call takes no table. The checks read what SetFillBundle leaves behind, as it comes
        // last and has the table that pattern 0 needs.
        m.gdc.InitFillBundle(RGB(9, 8, 7), RGB(1, 1, 1), zvc::ZVC_BK_TRANSPARENT, k.pattern, 1.0f);
        zvc::FILLBUNDLE fill;
        zvc::InitFillBundle(fill, RGB(9, 8, 7), RGB(1, 1, 1), zvc::ZVC_BK_TRANSPARENT, k.pattern, 1.0f);
        m.gdc.SetFillBundle(fill, table);
        CHECK(m.gdc.GetFillStyle() == k.style);
        if (k.hatch >= 0)
            CHECK(m.gdc.GetFillHatch() == k.hatch);
        CHECK(m.gdc.GetFillColor() == RGB(9, 8, 7));
        CHECK(m.gdc.GetFillBkMode() == TRANSPARENT);
    }
}

TEST_CASE("font attributes: face, style word, height, colour and alignment")
{
    MemoryDC m;
    zvc::CFontTable table;
    zvc::FONTITEM face;
    REQUIRE(face.Set("Liberation Serif", FF_ROMAN, 0x100));
    REQUIRE(table.Add(face, TRUE) == 0);
    // The height passed to the call, 250.0, is the one that counts, not the 12.0 in the bundle.
    // The style word joins the bundle's bold and underline bits with the 0x100 of the face entry.
    const zvc::FONTBUNDLE font = {0x10 | 0x80, 0, 12.0, RGB(0, 0, 200), 0, 0};
    // Alignment from the word given: centred (1) and vertical centre (12).
    m.gdc.SetFontAttributes(font, table, 250.0, 1 | 12);
    char name[40];
    m.gdc.GetTextFaceA(name, sizeof name);
    CHECK(std::string(name) == "Liberation Serif");
    CHECK(m.gdc.GetTextPitchAndFamily() == FF_ROMAN);
    CHECK(m.gdc.GetTextAttributes() == (IMA_TEXT_BOLD | IMA_TEXT_UNDERLINE | 0x100));
    CHECK(m.gdc.GetTextHeight() == 250.0);
    CHECK(m.gdc.GetTextColor() == RGB(0, 0, 200));
    CHECK(m.gdc.GetTextAlignment() == (IMA_ALIGN_CENTER | IMA_ALIGN_VCENTER));

    // One word holds style and alignment. The two lowest bits place the text horizontally and the
    // next two (0x04, 0x08) vertically; a horizontal value of 3 adds nothing to the result.
    struct {
        UINT attributes;
        DWORD word;
        WORD align;
    } words[] = {
        {0x00, IMA_TEXT_NORMAL, IMA_ALIGN_LEFT | IMA_ALIGN_TOP},
        {0x20 | 0x02 | 0x04, IMA_TEXT_NORMAL | IMA_TEXT_ITALIC, IMA_ALIGN_RIGHT | IMA_ALIGN_BASELINE},
        {0x40 | 0x03 | 0x08, IMA_TEXT_NORMAL | IMA_TEXT_STRIKEOUT, IMA_ALIGN_BOTTOM},
    };
    for (const auto& w : words) {
        CHECK(zvc::FontStyleWord(w.attributes, 0) == w.word);
        CHECK(zvc::FontAlignment(w.attributes) == w.align);
    }
}

TEST_CASE("a swatch's fill is selected with its pattern anchored at the origin")
{
    zvc::SetLogPerInch(1000);
    MemoryDC m;
    zvc::CFillPatternTable patterns;
    const zvc::FILLBUNDLE hatch = {RGB(9, 8, 7), RGB(255, 255, 255), 2, -3, 1.0f};
    zvc::SetScreenFillVectorPatternParams(&m.gdc, hatch, patterns, POINT{5, 6}, 1.0);
    tagGPOINT origin;
    m.gdc.GetFillPatternOrg(origin);
    CHECK(origin.x == 5);
    CHECK(origin.y == 6);
    CHECK(m.gdc.GetFillColor() == RGB(9, 8, 7));
    const zvc::FILLBUNDLE none = {0, 0, 2, -1, 1.0f};
    // The result tells whether there is anything to fill with: false for pattern -1, true for the
    // hatch.
    CHECK_FALSE(m.gdc.SetFillBundle(none, patterns));
    CHECK(m.gdc.SetFillBundle(hatch, patterns));
}
