// The flow map: every curve of a layer with a value drawn in one common line whose width grows
// with the value, with the flow's arrow heads; the width rule, extents, legend entries, data range,
// refresh and the map type's operations.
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
enum { FLOWF_GLOBAL_DATA = 0x01, FLOWF_USER_LIMITS = 0x02, FLOWF_ABSOLUTE = 0x04 };
// Widths in thousandths of an inch.
const int FLOW_MAX_WIDTH = 500;

// The flow record of the block when it holds one; otherwise NULL.
FlowBlock* GetFlowRecord(const ThematicBlock* block);

// The flow width of a value by the block (thousandths of an inch); -1 when the value gets no flow
// (negative without FLOWF_ABSOLUTE, outside the user limits).
int FlowWidthForValue(const FlowBlock* b, double v);
// What the flow adds round a curve's rectangle on each side, in page units.
int FlowHalfWidth(const FlowBlock* b, int width);
// The curve's flow width and its page rectangle inflated by the flow; -1 for no flow.
int ComputeFlowWidth(PlotLayer* layer, DisplayObject* curve, const ThematicBlock* block, RECT* out);

// The range of the column's values the flow counts: curves only, negative values by their absolute
// value with FLOWF_ABSOLUTE and skipped without, within [lower, upper] with FLOWF_USER_LIMITS (the
// range then is the limits). The number of values; 0 leaves the range DBL_MAX, -DBL_MAX.
int ComputeFlowRange(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, int column, int flags, double lower,
                     double upper, double* minimum, double* maximum);

// Drawing.
BOOL DrawFlowMap(CGDC* dc, PlotLayer* layer, const RECT* clip, BOOL selectedOnly);
BOOL DrawFlowForObject(CGDC* dc, DisplayObject* curve, PlotLayer* layer, const ThematicBlock* block, const RECT* clip);
BOOL GetFlowExtent(PlotLayer* layer, DisplayObject* object, RECT* out);
BOOL GetFlowLegend(PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font);

// The dispatcher's operations.
BOOL CreateFlowMap(BOOL silent, PlotLayer* layer, LPCSTR mapFolder);
BOOL RefreshFlowMap(PlotLayer* layer, ThematicBlock* block, BOOL flag);
extern const MapTypeOps kFlowMapOps;
