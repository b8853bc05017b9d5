/*
 * Converts line, fill, font, symbol and number-format fields of old map records into the present
 * structures, each read at an offset within an OldRecord. Gen2 fields are carried over nearly as
 * stored, while Gen1 pattern codes, symbol codes and font names have to be translated. Translating
 * a Gen1 fill or font can add an entry to the document's pattern or font table, and the result
 * then refers to that entry, so it belongs to the document passed in.
 */
#include "OldMapAttributes.h"
#include "core/objects/TEXTOBJ.h"
#include "core/services/AppSettings.h"
#include "core/settings/BundleText.h"
#include "document/PlotDoc.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "libs/dozizur2/ImaFonts.h"
#include <cstdio>
#include <strings.h>
#include <cstring>

LINEBUNDLE ConvertGen1Line(const OldRecord& r, size_t offset)
{
    // Bytes 4 to 9 of the stored line are not used, and the last member has no stored source.
    LINEBUNDLE b = {r.U32(offset), r.U16(offset + 10), r.U16(offset + 12), 0};
    return b;
}

LINEBUNDLE ConvertGen2Line(const OldRecord& r, size_t offset)
{
    LINEBUNDLE b;
    zvc::InitLineBundle(b, r.U32(offset), r.I16(offset + 4), r.I16(offset + 6));
    return b;
}

FILLBUNDLE ConvertGen2Fill(const OldRecord& r, size_t offset)
{
    FILLBUNDLE b;
    zvc::InitFillBundle(b, r.U32(offset), r.U32(offset + 4), r.I16(offset + 8), r.I16(offset + 10), 1.0f);
    return b;
}

FONTBUNDLE ConvertGen2Font(CPlotDoc* doc, const OldRecord& r, size_t offset, BOOL adjust)
{
    FONTBUNDLE b = {};
    b.attrib = r.U16(offset);
    b.face = r.U16(offset + 2);
    b.height = r.Finite32(offset + 4);
    b.color = r.U32(offset + 8);
    b.bgColor = r.U32(offset + 12);
    if (adjust)
        AdjustOldFontHeight(doc, &b);
    return b;
}

SymbolSpec ConvertGen2Symbol(const OldRecord& r, size_t offset)
{
    SymbolSpec s = {};
    s.font = r.I16(offset);
    s.number = r.I16(offset + 2);
    s.size = r.Finite32(offset + 4);
    s.fill = r.U32(offset + 8);
    s.line = r.U32(offset + 12);
    return s;
}

LabelFormat CopyOldLabelFormat(const OldRecord& r, size_t offset)
{
    static_assert(sizeof(LabelFormat) == 68, "the stored number format");
    LabelFormat f;
    // The bytes go straight into the structure, so its layout must stay equal to the stored one.
    r.Copy(offset, &f, sizeof f);
    // A format of no known type would be refused when the converted map is opened again.
    if (f.type > LABEL_TEXT)
        ThrowOldFileCorrupt();
    // A stored affix may fill its whole array, so the last byte is forced to be the terminator.
    f.prefix[LABEL_AFFIX_SIZE - 1] = '\0';
    f.suffix[LABEL_AFFIX_SIZE - 1] = '\0';
    return f;
}

void AdjustOldFontHeight(CPlotDoc* doc, FONTBUNDLE* font)
{
    const double h = font->height;
    // The negated test also turns away NaN; such a height stays as it is.
    if (!(h > 0.0))
        return;
    // Measured at its size on the page, the cell height taken back to points.
    const double logicalPerPoint = CAppSettings::GetLogPerInch() / 72.0;
    zvc::ZvcDC& measuring = GetTextMeasuringContext();
    measuring.SetFontAttributes(*font, doc->GetFontTable(), h * logicalPerPoint, 0);
    _IMAMETRICS metrics = {};
    if (!measuring.GetTextMetricsA(metrics))
        return;
    const double m = metrics.height / logicalPerPoint;
    // Shrinks the font so that its cell, rather than its nominal size, comes out near h, provided
    // the cell scales with the height: 12 points with a 15-point cell become 144 / 15 = 9.6.
    if (h < m)
        font->height = h * h / m;
}

namespace {

const BYTE OLD_CUSTOM_PATTERNS[11][8] = {
    {0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF}, {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF},
    {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},
    {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}, {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
    {0x11, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF}, {0x4E, 0xCF, 0xFC, 0xE4, 0x27, 0x3F, 0xF3, 0x72},
    {0xFF, 0xEF, 0xAB, 0xD7, 0xEF, 0x83, 0xFF, 0xFF}, {0xFF, 0xC3, 0xB9, 0xFE, 0x6E, 0xFD, 0xD9, 0xFF},
    {0xFF, 0xEF, 0xD7, 0xBB, 0xFD, 0xFE, 0xFF, 0xFF},
};

} // namespace

// k indexes the table above unchecked and must be 0 to 10; ConvertGen1Fill ensures this by passing
// code - 8 for codes 8 to 18 only.
int AddOldCustomFillPattern(CPlotDoc* doc, int k)
{
    zvc::PATITEM item;
    snprintf(item.name, sizeof item.name, "Old Custom %d", k);
    memcpy(item.rows, OLD_CUSTOM_PATTERNS[k], 8);
    return doc->GetFillPatternTable().Add(item, FALSE);
}

FILLBUNDLE ConvertGen1Fill(CPlotDoc* doc, const OldRecord& r, size_t offset)
{
    const COLORREF a = r.U32(offset), b = r.U32(offset + 4);
    const uint16_t mode = r.U16(offset + 8);
    const int16_t code = r.I16(offset + 10);
    int pattern;
    switch (code) {
    case 0: pattern = -1; break;
    case 2: pattern = -5; break;
    case 3: pattern = -4; break;
    case 4: pattern = -3; break;
    case 5: pattern = -6; break;
    case 6: pattern = -8; break;
    case 7: pattern = -7; break;
    default:
        pattern = code >= 8 && code <= 18 ? AddOldCustomFillPattern(doc, code - 8) : -2;
        // A full pattern table leaves the solid pattern.
        if (pattern < 0)
            pattern = -2;
        break;
    }
    FILLBUNDLE fill;
    // The solid pattern takes the two stored colours in the opposite order, also when a custom
    // pattern fell back to it.
    if (pattern == -2)
        zvc::InitFillBundle(fill, b, a, mode, pattern, 1.0f);
    else
        zvc::InitFillBundle(fill, a, b, mode, pattern, 1.0f);
    return fill;
}

int16_t MapGen1SymbolCode(BYTE code)
{
    switch (code) {
    case 1: return 28;
    case 2: return 12;
    case 3: return 10;
    case 4: return 15;
    case 5: return 6;
    default: return 0;
    }
}

int MatchOldFontName(CPlotDoc* doc, const char* name)
{
    const int count = ImaGetFontCount();
    for (int i = 0; i < count; ++i) {
        IMAFONTREC installed;
        if (!ImaGetFontRecord(i, &installed))
            return -1;
        // One byte longer than faceName, so the copy is terminated even when the name fills its
        // array.
        char face[sizeof installed.faceName + 1];
        memcpy(face, installed.faceName, sizeof installed.faceName);
        face[sizeof installed.faceName] = '\0';
        if (strcasecmp(face, name) != 0)
            continue;
        zvc::FONTITEM item;
        if (!item.Set(face, installed.pitchAndFamily, installed.charSet))
            return -1;
        const int index = doc->GetFontTable().Add(item, FALSE);
        // A matched font that the table cannot take yields the document's default face; -1 is left
        // for no match or an unusable font record.
        return index < 0 ? doc->m_defFont.face : index;
    }
    return -1;
}

CString OldFontNames::Name(int i) const
{
    if (i < 0 || i >= count)
        return CString();
    char name[33];
    // Entries are 33 bytes apart and the text starts at their second byte, so entry 2 is read from
    // offset 67.
    table.CopyString(33 * (size_t)i + 1, 32, name, sizeof name);
    return name;
}

FONTBUNDLE ConvertGen1Font(CPlotDoc* doc, const OldRecord& r, size_t at, const Gen1FontFields& fields,
                           const OldFontNames& names)
{
    FONTBUNDLE font = {0, 0, 12.0, 0x000000, 0, 0xFFFFFF};
    font.color = r.U32(at + fields.color);
    font.bgColor = r.U32(at + fields.background);
    font.attrib = r.I16(at + fields.mode) == 2 ? 0xF000 : 0;
    // Heights are stored in twentieths: 240 gives 12.0.
    font.height = r.I16(at + fields.height) / 20.0;
    const int index = r.U8(at + fields.nameIndex);
    if (index < names.count) {
        const CString name = names.Name(index);
        const int face = name.IsEmpty() ? -1 : MatchOldFontName(doc, name);
        // The face stays 0 when the index is out of range, the name is empty or no installed font
        // matches.
        if (face != -1)
            font.face = (WORD)face;
    }
    const WORD flags = r.U16(at + fields.flags);
    // The low two bits are compared as one value, so 3 sets neither attribute. Flags 0x42 add 2
    // here and 0x40 below.
    if ((flags & 3) == 1)
        font.attrib |= 1;
    else if ((flags & 3) == 2)
        font.attrib |= 2;
    font.attrib |= flags & 0xF0;
    return font;
}
