// Drawing attributes as earlier-version map files store them, turned into the bundles of the
// current program.
#pragma once
#include "OldMapRecord.h"
#include "core/settings/Attrib.h"
#include "core/settings/labfmt.h"

class CPlotDoc;

// First generation, 14 bytes: u32 colour at 0, u16 style at 10, u16 width at 12.
LINEBUNDLE ConvertGen1Line(const OldRecord& r, size_t offset);
// Second generation, 8 bytes: u32 colour, i16 style, i16 width.
LINEBUNDLE ConvertGen2Line(const OldRecord& r, size_t offset);
// Second generation, 12 bytes: u32 foreground, u32 background, i16 mode, i16 pattern.
FILLBUNDLE ConvertGen2Fill(const OldRecord& r, size_t offset);
// Second generation, 16 bytes: u16 attributes, u16 face, float height, u32 colour, u32
// background; the height adjusted to the measured font when `adjust` is set.
FONTBUNDLE ConvertGen2Font(CPlotDoc* doc, const OldRecord& r, size_t offset, BOOL adjust);
// Second generation, 16 bytes: u16 font, u16 number, float size, u32 fill, u32 line colour.
SymbolSpec ConvertGen2Symbol(const OldRecord& r, size_t offset);
// The 68-byte number format, copied as stored with its two texts terminated; a format of no known
// type is corrupt.
LabelFormat CopyOldLabelFormat(const OldRecord& r, size_t offset);
// A height h with 0 < h < m, m the cell height the measuring context gives the font, becomes
// h * h / m.
void AdjustOldFontHeight(CPlotDoc* doc, FONTBUNDLE* font);

// First generation, 12 bytes: u32 colour A, u32 colour B, u16 mode, i16 pattern code. Codes 8 to
// 18 add the old custom pattern (code - 8); codes 1 and unknown ones give the solid pattern -2
// with the two colours swapped.
FILLBUNDLE ConvertGen1Fill(CPlotDoc* doc, const OldRecord& r, size_t offset);
// The built-in symbol of a first-generation symbol code.
int16_t MapGen1SymbolCode(BYTE code);
// Old custom pattern k (0 to 10) added as "Old Custom k"; its index.
int AddOldCustomFillPattern(CPlotDoc* doc, int k);
// The first installed face of that name (case ignored) added to the document's font table: its
// index there, the default font's face when the table takes no more; -1 when no installed face
// has the name.
int MatchOldFontName(CPlotDoc* doc, const char* name);

// The first generation's font-name table of a layer: entries of 33 bytes, a byte not read and a
// 32-byte face name.
struct OldFontNames {
    OldRecord table;
    int count = 0;
    // The face name of entry i, empty outside the table.
    CString Name(int i) const;
};
// The font of a first-generation text record (or posted-data entry) whose flags, font-name
// index, height, colour, background and background mode lie at the offsets given.
struct Gen1FontFields {
    size_t flags, nameIndex, height, color, background, mode;
};
FONTBUNDLE ConvertGen1Font(CPlotDoc* doc, const OldRecord& r, size_t at, const Gen1FontFields& fields,
                           const OldFontNames& names);
