/*
 * Turns line, fill and font bundles into settings of the underlying drawing context. Style,
 * pattern and face numbers are resolved against the given tables, and a number without an entry
 * falls back to a solid line, a solid fill or Arial. Lengths are scaled by GetLogPerInch at the
 * moment of the call, so it must be set before a line bundle is selected.
 */
#include "ZvcDC.h"
#include "FillPatternTable.h"
#include "FontTable.h"
#include "LineStyleTable.h"
#include "ZvComLib.h"

namespace zvc {

namespace {

// With 1440 units per inch, 500 thousandths become 720.
double ToLogical(double thousandths)
{
    return thousandths * GetLogPerInch() / 1000.0;
}

// Bundle attribute bits.
enum { FA_BOLD = 0x10, FA_ITALIC = 0x20, FA_STRIKEOUT = 0x40, FA_UNDERLINE = 0x80, FA_FACE_STYLE = 0x700 };

}  // namespace

// The weight is one of two values, the other effects are added as bits; the 0x700 bits come from
// the face alone, never from the bundle's attributes.
DWORD FontStyleWord(UINT attributes, UINT faceStyle)
{
    DWORD word = (attributes & FA_BOLD) ? IMA_TEXT_BOLD : IMA_TEXT_NORMAL;
    if (attributes & FA_ITALIC)
        word |= IMA_TEXT_ITALIC;
    if (attributes & FA_STRIKEOUT)
        word |= IMA_TEXT_STRIKEOUT;
    if (attributes & FA_UNDERLINE)
        word |= IMA_TEXT_UNDERLINE;
    return word | (faceStyle & FA_FACE_STYLE);
}

// Bits 0-1 index the horizontal table, bits 2-3 the vertical one: 9 is 1 and 2, so centred and
// bottom. A horizontal value of 3 adds no bits.
WORD FontAlignment(UINT attributes)
{
    static const WORD horizontal[4] = {IMA_ALIGN_LEFT, IMA_ALIGN_CENTER, IMA_ALIGN_RIGHT, 0};
    static const WORD vertical[4] = {IMA_ALIGN_TOP, IMA_ALIGN_BASELINE, IMA_ALIGN_BOTTOM, IMA_ALIGN_VCENTER};
    return WORD(horizontal[attributes & 3] | vertical[(attributes >> 2) & 3]);
}

void ZvcDC::SetLineBundle(const LINEBUNDLE& line, const CLineStyleTable& table)
{
    int style = line.style;
    double dashes[ZVC_MAX_DASHES];
    int nDashes = 0;
    if (style >= ZVC_FIRST_TABLE_STYLE) {
        LINEITEM item;
        // Solid is set first, so it stays when the table has no such entry and when the entry
        // brings its own dashes.
        style = ZVC_LS_SOLID;
        if (table.Get(line.style - ZVC_FIRST_TABLE_STYLE, item)) {
            // The entry's own dashes, else the built-in style it derives from.
            nDashes = item.nDashes;
            for (int i = 0; i < nDashes; ++i)
                dashes[i] = ToLogical(item.dashes[i]);
            if (nDashes == 0 && item.style < ZVC_LS_BUILTIN_COUNT)
                style = item.style;
        }
    } else if (style >= ZVC_LS_BUILTIN_COUNT) {
        // Numbers between the built-in styles and the first table style mean nothing and draw
        // solid.
        style = ZVC_LS_SOLID;
    }
    SetLineColor(line.color);
    SetLineStyle(style);  // the built-in styles are the GDI pen styles
    SetLineDashes(dashes, nDashes);
    SetLineWidth(ToLogical(line.width));
}

bool ZvcDC::SetFillBundle(const FILLBUNDLE& fill, const CFillPatternTable& table)
{
    SetFillColor(fill.fgColor);
    SetFillBackColor(fill.bgColor);
    SetFillBkMode(fill.mode == ZVC_BK_TRANSPARENT ? TRANSPARENT : OPAQUE);
    if (fill.pattern == ZVC_FP_NONE) {
        SetFillStyle(IMA_FILL_HOLLOW);
    } else if (fill.pattern <= ZVC_FP_HORIZONTAL && fill.pattern >= ZVC_FP_BUILTIN_LAST) {
        SetFillStyle(IMA_FILL_HATCH);
        // Pattern numbers run downwards while hatch numbers run upwards: -3 gives hatch 0, -5
        // gives hatch 2.
        SetFillHatch(ZVC_FP_HORIZONTAL - fill.pattern);  // HS_HORIZONTAL .. HS_DIAGCROSS
    } else {
        PATITEM item;
        if (fill.pattern >= 0 && table.Get(fill.pattern, item)) {
            SetFillStyle(IMA_FILL_PATTERN);
            SetFillPattern(item.rows);
        } else {
            // Reached by the plain pattern, by numbers below the hatches and by table numbers
            // without an entry.
            SetFillStyle(IMA_FILL_SOLID);
        }
    }
    return fill.pattern != ZVC_FP_NONE;
}

void SetScreenFillVectorPatternParams(ZvcDC* dc, const FILLBUNDLE& fill, const CFillPatternTable& table,
                                      const POINT& origin, double)
{
    // The pattern origin is set in addition to the bundle, which carries none.
    dc->SetFillBundle(fill, table);
    const tagGPOINT at = {(double)origin.x, (double)origin.y};
    dc->SetFillPatternOrg(at);
}

void ZvcDC::SetFontAttributes(const FONTBUNDLE& font, const CFontTable& table, double height, UINT alignment)
{
    FONTITEM item;
    if (!table.Get(font.face, item))
        item.Set("Arial", 0, 0);
    SetTextFace(item.face);
    SetTextPitchAndFamily(BYTE(item.pitchAndFamily));
    SetTextAttributes(FontStyleWord(font.attrib, item.style));
    SetTextHeight(height);
    SetTextColor(font.color);
    // Alignment comes from the argument; the alignment bits in font.attrib are not used here.
    SetTextAlignment(FontAlignment(alignment));
}

void ZvcDC::InitLineBundle(COLORREF color, int style, int width)
{
    LINEBUNDLE line;
    // The qualifier is needed: the member of the same name hides the free function that fills the
    // bundle.
    zvc::InitLineBundle(line, color, style, width);
    SetLineBundle(line, GetLineStylePalette());
}

void ZvcDC::InitFillBundle(COLORREF color, COLORREF background, int mode, int pattern, float scale)
{
    FILLBUNDLE fill;
    zvc::InitFillBundle(fill, color, background, mode, pattern, scale);
    SetFillBundle(fill, GetFillPatternPalette());
}

}  // namespace zvc
