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
// The 68-byte number format, copied as stored with its two texts terminated.
LabelFormat CopyOldLabelFormat(const OldRecord& r, size_t offset);
// A height h with 0 < h < m, m the cell height the measuring context gives the font, becomes
// h * h / m.
void AdjustOldFontHeight(CPlotDoc* doc, FONTBUNDLE* font);
