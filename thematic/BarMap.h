// The bar map: at every boundary object's label point a group of vertical bars, one per column
// (up to ten), each scaled between its variable's minimum and maximum height, optionally on one
// scale across the variables and with shaded faces; values, data pass, drawing, legend entries,
// symbol extent, refresh and the map type's operations.
#pragma once
#include <afx.h>
#include "document/ThematicBlock.h"

class CGDC;
class CWksDoc;
class DisplayObject;
class PlotLayer;
struct LegendBuildContext;
struct MapTypeOps;

// Block flags.
enum { BARF_PROPORTIONAL = 0x01, BARF_GLOBAL_DATA = 0x02, BARF_SHADED = 0x04 };

// The registry section of the variables' sizes and fills.
extern const char kBarVarsSection[];

// The bar record of the block when it holds 1..10 variables and exactly their records; otherwise
// NULL, and nothing may index it.
BarBlock* GetBarRecord(const ThematicBlock* block);

// The object's value per variable, DBL_MAX where it has none. FALSE without a linked row.
BOOL GetBarValues(DisplayObject* object, PlotLayer* layer, const ThematicBlock* block, double* values);
// Height in page units of value v of variable i; shared: on the one scale of all variables
// (flag 1 with two or more variables).
int BarHeight(const BarBlock* b, int i, double v, BOOL shared);
int BarWidth(const BarBlock* b, int i);
// Whether the block's bars share one scale.
BOOL BarsShareScale(const BarBlock* b);
// Width and height of the group over the variables that have a value (per-variable heights).
void GetBarGroupSize(const ThematicBlock* block, const double* values, tagGPOINT* size);
// The group's centre moved from the object's label point by the offset type; FALSE for an object
// that is not a thematic target and (5000) for an unknown offset type.
BOOL GetBarAnchor(const ThematicBlock* block, tagGPOINT* centre, const tagGPOINT* size, DisplayObject* object);

// The data pass: each variable's minimum and maximum value over the linked objects' rows (all
// rows with the global flag). FALSE without a worksheet and after 5098 for the first variable
// without a number.
BOOL ComputeBarRanges(PlotLayer* layer, CWksDoc* sheet, int pidColumn, ThematicBlock* block);

BOOL DrawBarMap(CGDC* dc, PlotLayer* layer, const RECT* clip, BOOL selectedOnly);
BOOL DrawBarsForObject(CGDC* dc, DisplayObject* object, PlotLayer* layer, const ThematicBlock* block,
                       const RECT* clip);
BOOL GetBarExtent(PlotLayer* layer, DisplayObject* object, RECT* out);
BOOL GetBarLegend(PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font);

BOOL CreateBarMap(BOOL silent, PlotLayer* layer, LPCSTR mapFolder);
BOOL RefreshBarMap(PlotLayer* layer, ThematicBlock* block, BOOL flag);
extern const MapTypeOps kBarMapOps;
