// zvc::ZvcDC: the imaging library's drawing context with the component library's bundles.
// Bundle lengths are thousandths of an inch; the context works in logical units
// (GetLogPerInch per inch).
#pragma once
#include "Bundles.h"
#include "libs/dozizur2/GDC.h"

namespace zvc {

class CLineStyleTable;
class CFillPatternTable;
class CFontTable;

class ZvcDC : public CGDC {
public:
    ZvcDC() = default;
    explicit ZvcDC(_GDC* handle) : CGDC(handle) {}

    // Colour, style (built-in, or a table entry's dashes or its base style) and width.
    void SetLineBundle(const LINEBUNDLE& line, const CLineStyleTable& table);
    // Colours, background mode and pattern: -1 no fill, -2 plain, -3 .. -8 hatches, n >= 0 a
    // table entry. The scale is kept in the bundle only.
    // false when the bundle draws no fill.
    bool SetFillBundle(const FILLBUNDLE& fill, const CFillPatternTable& table);
    // Face, pitch and family, style word, the given height (logical units), colour, and the
    // alignment from bits 0-3 of `alignment` (as in the bundle's attribute word).
    void SetFontAttributes(const FONTBUNDLE& font, const CFontTable& table, double height, UINT alignment);
    // The same from plain values, table entries taken from the component library's palettes.
    void InitLineBundle(COLORREF color, int style, int width);
    void InitFillBundle(COLORREF color, COLORREF background, int mode, int pattern, float scale);
};

// The fill of an on-screen swatch: the bundle selected with its pattern anchored at the origin
// (logical units). The patterns are device-pixel bitmaps, which the scale leaves as they are.
void SetScreenFillVectorPatternParams(ZvcDC* dc, const FILLBUNDLE& fill, const CFillPatternTable& table,
                                      const POINT& origin, double scale);

// The text style word of a bundle's attribute bits and its face's style bits.
DWORD FontStyleWord(UINT attributes, UINT faceStyle);
// The drawing context's alignment word for bits 0-3 of a bundle's attribute word.
WORD FontAlignment(UINT attributes);

}  // namespace zvc
