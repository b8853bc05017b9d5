// The symbol map's size rule, square and data range, the refresh after the linked data changed
// and the table the map types' switch hands out (its create is the dialog's).
#include "SymbolMap.h"
#include "ThemeDataAccess.h"
#include "ThemeLifecycle.h"

#include <afxwin.h>
#include <cmath>

#include "core/objects/DisplayObject.h"
#include "core/services/AppSettings.h"
#include "core/services/utility.h"
#include "document/Layer.h"
#include "document/ThemeTable.h"
#include "document/UndoEntries.h"

// Turns a data value into a symbol on the page: the value's position in the data range picks a
// size between the block's two sizes, and that size with the origin and offsets gives a square at
// the label point. The data range in the block has to be computed first, by ComputeSymbolRange or
// a refresh. Callers get the block through GetSymbolRecord and must handle its NULL.
SymbolBlock* GetSymbolRecord(const ThematicBlock* block)
{
    // The size test keeps a block too short for a SymbolBlock from being read past its end.
    if (!block || block->GetMapType() != MAP_SYMBOL || block->GetSize() < sizeof(SymbolBlock))
        return NULL;
    return block->Symbol();
}

double SymbolRangePosition(const SymbolBlock* b, double v)
{
    // A range of one single value would divide by zero; it gets position 0 and so the minimum
    // size.
    double t = b->dataMax == b->dataMin ? 0.0 : (v - b->dataMin) / (b->dataMax - b->dataMin);
    // A value below dataMin gives a negative t, whose root would be NaN; with the magnitude, -0.25
    // becomes 0.5.
    if (b->h.flags & SYMF_SQUARE_ROOT)
        t = std::sqrt(std::fabs(t));
    return t;
}

int SymbolSizeForValue(const SymbolBlock* b, double v)
{
    const double t = SymbolRangePosition(b, v);
    // With sizes 250 to 1000, t = 0.5 and 1440 units per inch this is 625 * 1440 / 1000 = 900
    // units.
    return ClampToCoordLimits(CAppSettings::GetLogPerInch() * ((double)(b->maxSize - b->minSize) * t + b->minSize) /
                              1000.0);
}

void SymbolSquare(const SymbolBlock* b, const tagGPOINT& labelPoint, int size, RECT* out)
{
    const int L = CAppSettings::GetLogPerInch();
    const double x = labelPoint.x + MulDiv(b->offsetX, L, 1000);
    // Page y grows downwards, so a positive offset moves the symbol up.
    const double y = labelPoint.y - MulDiv(b->offsetY, L, 1000);
    // The origin is a percentage of the size: for size 200, 50 puts the left edge 100 units before
    // the point and 0 puts it on the point.
    out->left = RoundToCoord(x) - MulDiv(size, b->originX, 100);
    out->top = RoundToCoord(y) - MulDiv(size, b->originY, 100);
    out->right = out->left + size;
    out->bottom = out->top + size;
}

int ComputeSymbolRange(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, int column, int flags, double lower,
                       double upper, double* minimum, double* maximum)
{
    return ComputeThemeRange(layer, sheet, pidColumn, column, (flags & SYMF_GLOBAL_DATA) != 0, IsThemeTarget,
                             THEME_NEGATIVE_KEEP, (flags & SYMF_USER_LIMITS) != 0, lower, upper, minimum, maximum);
}

BOOL RefreshSymbolMap(PlotLayer* layer, ThematicBlock* block, BOOL)
{
    SymbolBlock* b = GetSymbolRecord(block);
    if (!layer || !b || b->h.tag != ThematicTag(MAP_SYMBOL))
        return FALSE;
    return RefreshThemeRange(layer, block, b->h.column, b->h.flags, &b->dataMin, &b->dataMax, ComputeSymbolRange);
}

const MapTypeOps kSymbolMapOps = {
    CreateSymbolMap, DrawSymbolMap, GetSymbolLegend, GetSymbolExtent, RefreshSymbolMap, NULL,
};
