// The graduated symbol map: at the label point of every boundary object with a value one marker
// whose size grows, linearly or by the square root, from a minimum to a maximum size over the data
// range; the size rule, the symbol's square, data range, drawing, extent, legend row, refresh and
// the map type's operations.
#pragma once
#include <afx.h>
#include "document/ThematicBlock.h"

class CGDC;
class DisplayObject;
class PlotLayer;
class QNWksDoc;
struct LegendBuildContext;
struct MapTypeOps;

// Block flags.
enum { SYMF_SQUARE_ROOT = 0x01, SYMF_GLOBAL_DATA = 0x02, SYMF_USER_LIMITS = 0x04 };
// Sizes in thousandths of an inch.
const int SYMBOL_MAX_SIZE = 10000;

// The symbol record of the block when it holds one; otherwise NULL.
SymbolBlock* GetSymbolRecord(const ThematicBlock* block);

// The position of a value in the data range, 0 when the range is empty; its square root (of the
// magnitude) with SYMF_SQUARE_ROOT.
double SymbolRangePosition(const SymbolBlock* b, double v);
// The symbol size of a value in page units (may be 0 or less).
int SymbolSizeForValue(const SymbolBlock* b, double v);
// The page square of a symbol of that size anchored by the block's origin and offsets at the point.
void SymbolSquare(const SymbolBlock* b, const tagGPOINT& labelPoint, int size, RECT* out);

// The range of the column's values over the layer's boundary objects (every row with
// SYMF_GLOBAL_DATA), within [lower, upper] with SYMF_USER_LIMITS (the range then is the limits).
// The number of values; 0 leaves the range DBL_MAX, -DBL_MAX.
int ComputeSymbolRange(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, int column, int flags, double lower,
                       double upper, double* minimum, double* maximum);

// Drawing: the objects without their ID labels, then each object's symbol and the labels over it.
BOOL DrawSymbolMap(CGDC* dc, PlotLayer* layer, const RECT* clip, BOOL selectedOnly);
// One object's symbol by the block (the caller's copy).
BOOL DrawSymbolForObject(CGDC* dc, DisplayObject* object, PlotLayer* layer, const ThematicBlock* block,
                         const RECT* clip);
// The square of the object's symbol, also for a value outside the user limits.
BOOL GetSymbolExtent(PlotLayer* layer, DisplayObject* object, RECT* out);
// One row of sample symbols with their values centred below them.
BOOL GetSymbolLegend(PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font);

// The dispatcher's operations.
BOOL CreateSymbolMap(BOOL silent, PlotLayer* layer, LPCSTR mapFolder);
// The data range found again; 5098 and a base map when no value is left.
BOOL RefreshSymbolMap(PlotLayer* layer, ThematicBlock* block, BOOL flag);
extern const MapTypeOps kSymbolMapOps;
