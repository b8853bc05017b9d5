/*
 * Fills, merges and compares the attribute bundles field by field, without checking any value or
 * looking into the tables the indices refer to.
 */
#include "Bundles.h"

namespace zvc {

void InitLineBundle(LINEBUNDLE& b, COLORREF color, int style, int width)
{
    b.color = color;
    // Style and width keep their low 16 bits, so a width of 65536 would become 0; callers check
    // the range first, as AsciiToLineBundle does.
    b.style = (uint16_t)style;
    b.width = (uint16_t)width;
    b.extra = 0;
}

void InitFillBundle(FILLBUNDLE& b, COLORREF fgColor, COLORREF bgColor, int mode, int pattern, float scale)
{
    b.fgColor = fgColor;
    b.bgColor = bgColor;
    b.mode = (uint16_t)mode;
    // A table index must stay at or below 32767, or it turns negative and reads as a built-in
    // pattern.
    b.pattern = (int16_t)pattern;
    b.scale = scale;
}

void ModifyLineBundle(LINEBUNDLE& target, UINT mask, const LINEBUNDLE& source)
{
    // extra is not copied under any mask bit, and ZVC_LM_LINEENDS has no effect here because the
    // bundle holds no line ends.
    if (mask & ZVC_LM_COLOR)
        target.color = source.color;
    if (mask & ZVC_LM_STYLE)
        target.style = source.style;
    if (mask & ZVC_LM_WIDTH)
        target.width = source.width;
}

void ModifyFillBundle(FILLBUNDLE& target, UINT mask, const FILLBUNDLE& source)
{
    if (mask & ZVC_FM_FGCOLOR)
        target.fgColor = source.fgColor;
    if (mask & ZVC_FM_BGCOLOR)
        target.bgColor = source.bgColor;
    if (mask & ZVC_FM_MODE)
        target.mode = source.mode;
    if (mask & ZVC_FM_PATTERN)
        target.pattern = source.pattern;
    if (mask & ZVC_FM_SCALE)
        target.scale = source.scale;
}

bool operator==(const LINEBUNDLE& a, const LINEBUNDLE& b)
{
    return a.color == b.color && a.style == b.style && a.width == b.width && a.extra == b.extra;
}

bool operator==(const FILLBUNDLE& a, const FILLBUNDLE& b)
{
    // The scale is compared exactly, so scales that differ by rounding make different bundles.
    return a.fgColor == b.fgColor && a.bgColor == b.bgColor && a.mode == b.mode && a.pattern == b.pattern &&
           a.scale == b.scale;
}

bool operator==(const FONTBUNDLE& a, const FONTBUNDLE& b)
{
    return a.attrib == b.attrib && a.face == b.face && a.height == b.height && a.color == b.color &&
           a.reserved == b.reserved && a.bgColor == b.bgColor;
}

}  // namespace zvc
