// Import record attributes to the document's bundles and tables.
#include "ImportStyles.h"
#include "core/services/AppSettings.h"
#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "libs/dozizur2/ZVBitmap.h"
#include <cmath>
#include <cstring>

namespace {

// Fill kinds of the records.
enum { FILL_KIND_NONE = 0, FILL_KIND_FIRST_HATCH = 2, FILL_KIND_LAST_HATCH = 7, FILL_KIND_PATTERN = 8 };

// Rounds half up through floor, then limits the result to 1-32767: 0.125 inch gives 125, and
// 0.0625 gives 62.5 + 0.5, so 63.
WORD DashLength(float inches)
{
    const double thousandths = std::floor((double)inches * 1000.0 + 0.5);
    // The negated test also catches a NaN, which would pass a plain "less than 1" comparison and
    // reach the cast.
    if (!(thousandths >= 1.0))
        return 1;
    return thousandths > 32767.0 ? 32767 : (WORD)thousandths;
}

COLORREF QuadColor(const RGBQUAD& q)
{
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// The first byte of the first 8 rows (tiled when the bitmap is shorter), the top row first; bits
// of palette index 0 are drawn in the foreground, the first palette colour. FALSE for a header
// that is not a sound DIB.
BOOL ReadPatternBitmap(const BITMAPINFOHEADER* h, BYTE rows[8], FILLBUNDLE* colours)
{
    // This check has to come first, since the palette and pixel offsets below are computed from
    // header fields.
    if (!CheckPackedDib(h, ZVBITMAP_MAX_BYTES))
        return FALSE;
    // A negative biHeight marks a top-down bitmap; its size is the absolute value.
    const LONG height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    const bool bottomUp = h->biHeight > 0;
    size_t paletteSize = h->biClrUsed;
    // A biClrUsed of 0 means the full palette of the depth: 2 entries at 1 bit, 256 at 8 bits.
    // Deeper bitmaps keep 0 and have no palette to skip.
    if (paletteSize == 0 && h->biBitCount <= 8)
        paletteSize = size_t(1) << h->biBitCount;
    // With the plain info header, BI_BITFIELDS puts three DWORD colour masks between header and
    // palette. Larger headers hold the masks inside biSize.
    const size_t masks = h->biCompression == BI_BITFIELDS && h->biSize == sizeof(BITMAPINFOHEADER) ? 12 : 0;
    const RGBQUAD* palette = (const RGBQUAD*)((const BYTE*)h + h->biSize + masks);
    const BYTE* pixels = (const BYTE*)(palette + paletteSize);
    // DIB rows are padded to whole DWORDs: 8 pixels at 1 bit give (8 + 31) & ~31 = 32 bits, a
    // stride of 4 bytes.
    const size_t stride = ((size_t(h->biWidth) * h->biBitCount + 31) & ~size_t(31)) / 8;
    for (int i = 0; i < 8; ++i) {
        // Pattern row i (from the top) is image row i of a top-down bitmap; in a bottom-up one
        // the first stored row is the bottom.
        const LONG imageRow = (LONG)(i % height);
        // In a bottom-up bitmap of height 8, pattern row 0 is stored row 7; in a top-down one it
        // is stored row 0.
        const LONG stored = bottomUp ? height - 1 - imageRow : imageRow;
        // The bits are inverted because index 0 is the foreground while a set bit in the pattern
        // marks it: a stored 0xF0 becomes 0x0F.
        rows[i] = (BYTE)~pixels[size_t(stored) * stride];
    }
    // A colour without a palette entry keeps the value the caller put in.
    if (paletteSize >= 1)
        colours->fgColor = QuadColor(palette[0]);
    if (paletteSize >= 2)
        colours->bgColor = QuadColor(palette[1]);
    return TRUE;
}

} // namespace

COLORREF ImportColorToRef(const ImportColor& c)
{
    return (COLORREF)c.red | ((COLORREF)c.green << 8) | ((COLORREF)c.blue << 16);
}

ImportColor ImportColorFromRef(COLORREF color)
{
    ImportColor c;
    c.red = GetRValue(color);
    c.green = GetGValue(color);
    c.blue = GetBValue(color);
    return c;
}

int ImportLineStyleIndex(CPlotDoc* doc, const ImportLineAttr* line)
{
    // Without dashes the style number is used as it stands; with dashes, line->style is not looked
    // at.
    if (line->dashCount == 0) {
        if (line->style < 0 || line->style > IMPORT_MAX_STANDARD_STYLE)
            THROW_ERROR(-1);
        return line->style;
    }
    // The count bounds the copy loop below, so negative and oversized counts must end here.
    if (line->dashCount < 1 || line->dashCount > ZVI_MAX_DASHES)
        THROW_ERROR(-1);
    zvc::LINEITEM item;
    item.style = zvc::ZVC_CUSTOM_STYLE;
    item.nDashes = (WORD)line->dashCount;
    for (int i = 0; i < line->dashCount; ++i)
        item.dashes[i] = DashLength(line->dashes[i]);
    const int index = doc->GetLineStyleTable().Add(item, TRUE);
    if (index < 0)
        THROW_ERROR(-1);
    // The offset keeps table entries apart from the standard styles 0-5: entry 3 is returned as
    // 1003.
    return index + zvc::ZVC_FIRST_TABLE_STYLE;
}

// Uses the size of the x scale only, so a mirrored axis gives the same width. With a scale of 2, a
// width of 5 and 1000 logical units per inch the result is 10. The scale is that of the current
// document, so a caller that passes its own document to ImportLineToBundle must have the same one
// current.
double ImportLineWidthToPage(double width)
{
    const CPlotDoc* doc = GetCurrentPlotDoc();
    const double page = std::fabs(doc->m_ptScale.x) * width * 1000.0 / CAppSettings::GetLogPerInch();
    // Written as a negated comparison so that a NaN also ends at the smallest coordinate.
    if (!(page >= CAppSettings::GetMinCoord()))
        return CAppSettings::GetMinCoord();
    return page > CAppSettings::GetMaxCoord() ? CAppSettings::GetMaxCoord() : page;
}

int ImportLineToBundle(const ImportRecord* record, const ImportLineAttr* line, LINEBUNDLE* out, CPlotDoc* doc)
{
    if (!(record->attributeFlags & ZVI_ATTR_LINE)) {
        *out = doc->m_defLine;
        return IMPORT_BUNDLE_DEFAULT;
    }
    const int style = ImportLineStyleIndex(doc, line);
    zvc::InitLineBundle(*out, ImportColorToRef(line->color), style, 0);
    const double width = ImportLineWidthToPage(line->width);
    // The bundle width is a whole number: the fraction is cut off and the cap applied, so 12.9
    // gives 12 and 730 gives 500.
    out->width = (uint16_t)(width > 0 ? (width < IMPORT_MAX_LINE_WIDTH ? (int)width : IMPORT_MAX_LINE_WIDTH) : 0);
    return IMPORT_BUNDLE_FROM_RECORD;
}

int ImportFillPatternIndex(CPlotDoc* doc, const ImportFillAttr* fill, FILLBUNDLE* colours)
{
    if (fill->kind == FILL_KIND_NONE)
        return zvc::ZVC_FP_NONE;
    // Hatch kinds 2 to 7 become the built-in pattern numbers -8 to -3.
    if (fill->kind >= FILL_KIND_FIRST_HATCH && fill->kind <= FILL_KIND_LAST_HATCH)
        return fill->kind - 10;
    if (fill->kind != FILL_KIND_PATTERN)
        return zvc::ZVC_FP_SOLID;
    BYTE rows[8];
    // The bitmap's colours are read into a copy, so the caller's colours stay as they were when
    // the bitmap is refused or the table takes no entry.
    FILLBUNDLE read = *colours;
    if (!ReadPatternBitmap(fill->pattern, rows, &read))
        return zvc::ZVC_FP_SOLID;
    const int index = doc->GetFillPatternTable().AddUnnamed(rows);
    if (index < 0)
        return zvc::ZVC_FP_SOLID;
    *colours = read;
    return index;
}

int ImportFillToBundle(const ImportRecord* record, const ImportFillAttr* fill, FILLBUNDLE* out, CPlotDoc* doc)
{
    if (!(record->attributeFlags & ZVI_ATTR_FILL)) {
        *out = doc->m_defFill;
        return IMPORT_BUNDLE_DEFAULT;
    }
    FILLBUNDLE colours = {};
    colours.fgColor = ImportColorToRef(fill->foreground);
    colours.bgColor = ImportColorToRef(fill->background);
    // Must run before the bundle is initialised, because a pattern bitmap replaces the record's
    // two colours with its palette colours.
    const int pattern = ImportFillPatternIndex(doc, fill, &colours);
    zvc::InitFillBundle(*out, colours.fgColor, colours.bgColor, fill->mode, pattern, 1.0f);
    return IMPORT_BUNDLE_FROM_RECORD;
}

BOOL ImportFontToBundle(CPlotDoc* doc, const ImportTextRecord* record, FONTBUNDLE* out)
{
    static const WORD horizontal[] = {0, 0x1, 0x2};
    static const WORD vertical[] = {0, 0x4, 0x8, 0xC};
    // The high byte holds the horizontal alignment (1-3), the low byte the vertical one (1-4).
    // 0x0203 gives h = 2 and v = 3, so the attribute bits are 0x1 | 0x8 = 0x9. The range check
    // must precede the table lookups.
    const int h = record->alignment >> 8, v = record->alignment & 0xFF;
    if (h < 1 || h > 3 || v < 1 || v > 4)
        THROW_ERROR(-1);
    WORD attrib = horizontal[h - 1] | vertical[v - 1];
    // The low four bits of the style are a weight; 5 to 9 set attribute 0x10. The style flags
    // above them do not keep their positions: 0x10 becomes 0x20, 0x20 becomes 0x80, and 0x40 stays
    // 0x40.
    const int weight = record->style & 0xF;
    if (weight >= 5 && weight <= 9)
        attrib |= 0x10;
    if (record->style & 0x10)
        attrib |= 0x20;
    if (record->style & 0x20)
        attrib |= 0x80;
    if (record->style & 0x40)
        attrib |= 0x40;
    // The record's face name may fill its field without a terminator, so the copy has one byte
    // more.
    char face[sizeof record->faceName + 1];
    const size_t n = strnlen(record->faceName, sizeof record->faceName);
    memcpy(face, record->faceName, n);
    face[n] = '\0';
    zvc::FONTITEM item;
    if (!item.Set(face, (WORD)record->fontWord2, (WORD)record->style))
        return FALSE;
    const int index = doc->GetFontTable().Add(item, FALSE);
    if (index < 0)
        return FALSE;
    // Cleared first so that the fields not set below are zero.
    memset(out, 0, sizeof *out);
    out->attrib = attrib;
    out->face = (uint16_t)index;
    out->height = record->height;
    if (record->attributeFlags & ZVI_ATTR_FILL) {
        out->color = ImportColorToRef(record->color);
        out->bgColor = ImportColorToRef(record->background);
    } else {
        out->color = doc->m_defFont.color;
        out->bgColor = doc->m_defFont.bgColor;
    }
    return TRUE;
}
