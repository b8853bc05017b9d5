// The flow map's width rule, data range, refresh and the table the map types' switch hands out
// (its create is the dialog's).
#include "FlowMap.h"
#include "ThemeDataAccess.h"
#include "ThemeLifecycle.h"

#include <afxwin.h>

#include "core/objects/DisplayObject.h"
#include "core/objects/curve.h"
#include "core/objects/mapobj.h"
#include "core/services/AppSettings.h"
#include "core/services/utility.h"
#include "core/geom/GeomRect.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/ThemeTable.h"
#include "document/UndoEntries.h"

// Maps a curve's worksheet value to a line width between minWidth and maxWidth. ComputeFlowWidth
// looks up the value, gets the width from FlowWidthForValue and grows the curve's page rectangle
// by FlowHalfWidth; a result of -1 means the curve has no flow. RefreshFlowMap has the scale's
// ends, dataMin and dataMax, worked out again through ComputeFlowRange.
FlowBlock* GetFlowRecord(const ThematicBlock* block)
{
    if (!block || block->GetMapType() != MAP_FLOW || block->GetSize() < sizeof(FlowBlock))
        return NULL;
    return block->Flow();
}

int FlowWidthForValue(const FlowBlock* b, double v)
{
    if (v < 0) {
        if (!(b->h.flags & FLOWF_ABSOLUTE))
            return -1;
        v = -v;
    }
    // Tested after the sign is dropped, so with absolute values -50 is held against the limits as
    // 50.
    if ((b->h.flags & FLOWF_USER_LIMITS) && (v < b->dataMin || v > b->dataMax))
        return -1;
    // A single data value would make the division below one by zero, so it gets the narrowest
    // line.
    if (b->dataMax == b->dataMin)
        return b->minWidth;
    // For data from 0 to 100 and widths from 1 to 11, a value of 50 gives a step of 5 and a width
    // of 6.
    const double step = (v - b->dataMin) * (b->maxWidth - b->minWidth) / (b->dataMax - b->dataMin);
    return b->minWidth + ClampToCoordLimits(step);
}

int FlowHalfWidth(const FlowBlock* b, int width)
{
    const int L = CAppSettings::GetLogPerInch();
    // Half of a width in thousandths of an inch: with L = 1000, width 10 gives 5. An invisible
    // line adds nothing, but its arrow heads still count.
    int half = b->line.style == zvc::ZVC_LS_NULL ? 0 : MulDiv(width, L, 2000);
    if (b->startStyle || b->endStyle)
        half += RoundToCoord(L * b->endSize / 20.0);
    return half;
}

int ComputeFlowWidth(PlotLayer* layer, DisplayObject* curve, const ThematicBlock* block, RECT* out)
{
    const FlowBlock* b = GetFlowRecord(block);
    double v;
    // The IsCurve test also covers the cast to DL_Curve below.
    if (!b || !layer || !curve->IsCurve() ||
        !ThemeObjectValue(curve, layer->m_pWorksheet, (int)layer->m_nPIDColumn, b->h.column, &v))
        return -1;
    const int width = FlowWidthForValue(b, v);
    // The rectangle is left unset on -1, so callers must check the width before using it.
    if (width < 0)
        return -1;
    MapRectToPage(out, &static_cast<DL_Curve*>(curve)->m_worldBounds, curve->m_pTransform);
    const int half = FlowHalfWidth(b, width);
    if (half > 0)
        InflateRectClamped(out, half, half);
    return width;
}

int ComputeFlowRange(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, int column, int flags, double lower,
                     double upper, double* minimum, double* maximum)
{
    return ComputeThemeRange(layer, sheet, pidColumn, column, (flags & FLOWF_GLOBAL_DATA) != 0, IsThemeCurve,
                             (flags & FLOWF_ABSOLUTE) ? THEME_NEGATIVE_ABSOLUTE : THEME_NEGATIVE_SKIP,
                             (flags & FLOWF_USER_LIMITS) != 0, lower, upper, minimum, maximum);
}

BOOL RefreshFlowMap(PlotLayer* layer, ThematicBlock* block, BOOL)
{
    FlowBlock* b = GetFlowRecord(block);
    if (!layer || !b || b->h.tag != ThematicTag(MAP_FLOW))
        return FALSE;
    return RefreshThemeRange(layer, block, b->h.column, b->h.flags, &b->dataMin, &b->dataMax, ComputeFlowRange);
}

const MapTypeOps kFlowMapOps = {
    CreateFlowMap,
    DrawFlowMap,
    GetFlowLegend,
    GetFlowExtent,
    RefreshFlowMap,
    NULL,
};
