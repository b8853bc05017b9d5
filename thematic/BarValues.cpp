// The bar map's numbers: an object's values, the bars' heights and widths, the group's size and
// anchor, and the data pass that finds each variable's range.
#include "BarMap.h"
#include "PieMap.h"
#include "PieChartData.h"
#include "ThemeDataAccess.h"

#include <algorithm>
#include <cfloat>

#include "core/objects/DisplayObject.h"
#include "core/objects/point.h"
#include "core/services/AppSettings.h"
#include "core/services/error.h"
#include "document/Layer.h"

const char kBarVarsSection[] = "4\\Bar Vars";

// The block must hold at least a BarBlock before its column count may be read, and only that count
// gives the exact size to test. A record that passes has 1 to CHART_MAX_VARIABLES variables, so
// the fixed arrays in GetBarValues and ComputeBarRanges cannot overflow.
BarBlock* GetBarRecord(const ThematicBlock* block)
{
    if (!block || block->GetSize() < sizeof(BarBlock))
        return NULL;
    BarBlock* b = block->Bar();
    const int n = b->h.column;
    if (n < 1 || n > CHART_MAX_VARIABLES || block->GetSize() != BarBlockSize(n))
        return NULL;
    return b;
}

// values needs room for one number per variable. A variable without a number gets DBL_MAX, the
// mark GetBarGroupSize skips, so the object keeps its other bars.
BOOL GetBarValues(DisplayObject* object, PlotLayer* layer, const ThematicBlock* block, double* values)
{
    BarBlock* b = GetBarRecord(block);
    if (!b || !object || !layer)
        return FALSE;
    const int n = b->h.column;
    int columns[CHART_MAX_VARIABLES];
    BOOL has[CHART_MAX_VARIABLES];
    for (int i = 0; i < n; ++i)
        columns[i] = b->Variables()[i].column;
    if (!GetObjectRowValues(object, layer, n, columns, values, has))
        return FALSE;
    for (int i = 0; i < n; ++i)
        if (!has[i])
            values[i] = DBL_MAX;
    return TRUE;
}

BOOL BarsShareScale(const BarBlock* b)
{
    return (b->h.flags & BARF_PROPORTIONAL) && b->h.column >= 2;
}

// Maps v linearly from the data range to a height in thousandths of an inch, then to page units.
// With data 0 to 200 and heights 100 to 1100, v = 50 gives 50 * 1000 / 200 + 100 = 350, so 0.35 *
// L. A v outside the range is extrapolated up to the coordinate limits, so callers must leave out
// DBL_MAX.
int BarHeight(const BarBlock* b, int i, double v, BOOL shared)
{
    const double L = CAppSettings::GetLogPerInch();
    const BarVariable& var = ((BarBlock*)b)->Variables()[i];
    const double low = shared ? b->value1 : var.dataMin, high = shared ? b->value2 : var.dataMax;
    // Equal ends would divide by zero below, so the bar gets its minimum height.
    if (low == high)
        return ClampToCoordLimits(L * var.minHeight / 1000);
    return ClampToCoordLimits(
        L * ((v - low) * (var.maxHeight - var.minHeight) / (high - low) + var.minHeight) / 1000);
}

int BarWidth(const BarBlock* b, int i)
{
    return ClampToCoordLimits(CAppSettings::GetLogPerInch() * (double)((BarBlock*)b)->Variables()[i].barWidth / 1000);
}

void GetBarGroupSize(const ThematicBlock* block, const double* values, tagGPOINT* size)
{
    size->x = size->y = 0;
    const BarBlock* b = GetBarRecord(block);
    if (!b)
        return;
    const double L = CAppSettings::GetLogPerInch();
    for (int i = 0; i < b->h.column; ++i) {
        // A missing value takes no width, so the remaining bars close up.
        if (values[i] == DBL_MAX)
            continue;
        size->x += L * ((BarBlock*)b)->Variables()[i].barWidth / 1000;
        size->y = std::max(size->y, (double)BarHeight(b, i, values[i], FALSE));
    }
}

// Moves from the label point to the centre of the bar group. Page y grows downwards, so
// subtracting H / 2 stands the group's base on a point, while other objects get the group centred
// on their label point.
BOOL GetBarAnchor(const ThematicBlock* block, tagGPOINT* centre, const tagGPOINT* size, DisplayObject* object)
{
    const BarBlock* b = GetBarRecord(block);
    const tagGPOINT* at = object ? object->GetLabelPoint() : NULL;
    if (!b || !object->IsThematicTarget() || !at)
        return FALSE;
    *centre = *at;
    const BOOL point = object->IsPoint();
    const double s = point ? static_cast<DL_Point*>(object)->m_symbol.size : 0.0;
    const double W = size->x, H = size->y;
    const int L = CAppSettings::GetLogPerInch();
    switch (b->offsetType) {
    case OFFSET_CENTER:
        if (point)
            centre->y -= H / 2;
        break;
    case OFFSET_LEFT:
        // With W = 300 and a point symbol of size 100 the centre moves 200 left, leaving the
        // group's right edge 50 from the point, at the symbol's edge.
        centre->x -= point ? (W + s) / 2 : W / 2;
        if (point)
            centre->y -= H / 2;
        break;
    case OFFSET_RIGHT:
        centre->x += point ? (W + s) / 2 : W / 2;
        if (point)
            centre->y -= H / 2;
        break;
    case OFFSET_ABOVE:
        centre->y -= point ? (H + s) / 2 : H / 2;
        break;
    case OFFSET_BELOW:
        centre->y += point ? (H + s) / 2 : H / 2;
        break;
    case OFFSET_USER:
        centre->x += MulDiv(b->offsetX, L, 1000);
        centre->y -= H / 2 + MulDiv(b->offsetY, L, 1000);
        break;
    default:
        return REPORT_ERROR(5000);
    }
    return TRUE;
}

BOOL ComputeBarRanges(PlotLayer* layer, CWksDoc* sheet, int pidColumn, ThematicBlock* block)
{
    BarBlock* b = GetBarRecord(block);
    if (!b || !layer || !sheet)
        return FALSE;
    const int n = b->h.column;
    BarVariable* vars = b->Variables();
    int counts[CHART_MAX_VARIABLES] = {};
    for (int i = 0; i < n; ++i) {
        // The ends start reversed so that the first number found replaces both.
        vars[i].dataMin = DBL_MAX;
        vars[i].dataMax = -DBL_MAX;
    }
    ForEachDataRow(layer, sheet, pidColumn, (b->h.flags & BARF_GLOBAL_DATA) != 0, [&](int row) {
        for (int i = 0; i < n; ++i) {
            double v;
            if (!GetCellNumber(sheet, row, vars[i].column, &v))
                continue;
            vars[i].dataMax = std::max(vars[i].dataMax, v);
            vars[i].dataMin = std::min(vars[i].dataMin, v);
            ++counts[i];
        }
    });
    for (int i = 0; i < n; ++i) {
        // The ranges were written straight into the block, so on this failure a column without
        // numbers keeps its reversed ends.
        if (counts[i] == 0) {
            return ReportColumnError(5098, vars[i].column);
        }
    }
    return TRUE;
}
