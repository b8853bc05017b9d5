// The attributes of import records as the document's bundles: colours, line styles (dashed
// styles become entries of the document's line-style table), widths through the page scale,
// fill kinds and 8 x 8 pattern bitmaps, and text faces with their alignment and style bits.
// A value outside its documented range is internal error 5000: reported, then the framework's
// user exception abandons the import.
#pragma once
#include <afx.h>
#include "core/settings/Attrib.h"
#include "libs/zviload/ImportProtocol.h"

class CPlotDoc;

// Line style values.
enum { IMPORT_MAX_STANDARD_STYLE = 5 };
// Results of the bundle builders.
enum { IMPORT_BUNDLE_FROM_RECORD = 1, IMPORT_BUNDLE_DEFAULT = 2 };
// Largest bundle width taken from a record, in thousandths of an inch.
const int IMPORT_MAX_LINE_WIDTH = 500;

// red | green << 8 | blue << 16.
COLORREF ImportColorToRef(const ImportColor& color);
ImportColor ImportColorFromRef(COLORREF color);

// A standard style 0-5, or a new unnamed entry of the document's line-style table (every call
// adds one) as its index + 1000.
int ImportLineStyleIndex(CPlotDoc* doc, const ImportLineAttr* line);
// From the record's line block when its flag 0x08 is set, else the document's default line.
int ImportLineToBundle(const ImportRecord* record, const ImportLineAttr* line, LINEBUNDLE* out, CPlotDoc* doc);
// From the record's fill block when its flag 0x10 is set, else the document's default fill.
int ImportFillToBundle(const ImportRecord* record, const ImportFillAttr* fill, FILLBUNDLE* out, CPlotDoc* doc);
// Face (added to the document's font table), alignment and style bits, height in file units,
// colours from the record (flag 0x10) or the default font. FALSE when the face cannot be added.
BOOL ImportFontToBundle(CPlotDoc* doc, const ImportTextRecord* record, FONTBUNDLE* out);
// A width in file units as thousandths of an inch on the page of the current document.
double ImportLineWidthToPage(double width);

// The pattern index a fill kind gives (kind 8 reads the bitmap into the document's pattern
// table; -2 when it cannot); the first two palette colours of the bitmap go into the bundle.
int ImportFillPatternIndex(CPlotDoc* doc, const ImportFillAttr* fill, FILLBUNDLE* colours);
