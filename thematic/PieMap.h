// The pie map: at every boundary object's label point a circle sized by the sum of the object's
// values in up to ten columns, cut into one slice per column, with optional percentage labels;
// values, data pass, drawing, legend entries, symbol extent, refresh and the map type's operations.
#pragma once
#include <afx.h>
#include "document/ThematicBlock.h"

class CGDC;
class CWksDoc;
class DisplayObject;
class PlotLayer;
class DL_Area;
struct LegendBuildContext;
struct MapTypeOps;

// Block flags.
enum { PIEF_GLOBAL_DATA = 0x01, PIEF_PERCENTAGE = 0x02, PIEF_ABSOLUTE = 0x04 };
// Offset types (the bar map's too).
enum { OFFSET_CENTER = 0, OFFSET_LEFT, OFFSET_RIGHT, OFFSET_ABOVE, OFFSET_BELOW, OFFSET_USER };

// The registry section of the slice fills.
extern const char kPieVarsSection[];

// The pie record of the block when it holds 1..10 variables and exactly their records; otherwise
// NULL, and nothing may index it.
PieBlock* GetPieRecord(const ThematicBlock* block);

// cumulative[0] = 0 and cumulative[i + 1] = cumulative[i] + the object's value in variable i
// (missing values add nothing, negative ones their absolute value with PIEF_ABSOLUTE, else
// nothing). FALSE without a linked row.
BOOL GetPieValues(DisplayObject* object, PlotLayer* layer, const ThematicBlock* block, double* cumulative);
// The radius in page units for the total; not clamped, may be <= 0.
double PieRadius(const PieBlock* b, double total);
// The centre moved by the offset type (the pie then touches the label point from that side).
BOOL ApplyPieOffset(const ThematicBlock* block, tagGPOINT* centre, double radius);

// The data pass: each variable's and the per-object (or per-row) sums' range. The number of
// objects or rows that counted; 0 after 5098 (a variable without a value) or 5103 (nothing).
int ComputePieRange(PlotLayer* layer, CWksDoc* sheet, int pidColumn, ThematicBlock* block, double* minimumSum,
                    double* maximumSum);

BOOL DrawPieMap(CGDC* dc, PlotLayer* layer, const RECT* clip, BOOL selectedOnly);
BOOL DrawPieForObject(CGDC* dc, DisplayObject* object, PlotLayer* layer, const ThematicBlock* block,
                      const RECT* clip);
BOOL GetPieExtent(PlotLayer* layer, DisplayObject* object, RECT* out);
BOOL GetPieLegend(PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font);
// A slice of percent per cent pointing straight down from the box centre, in the legend's list.
DL_Area* CreatePieSectorArea(LegendBuildContext* context, const LINEBUNDLE* line, const FILLBUNDLE* fill,
                             double percent, const tagGRECT* box);

// The kinds' boundary test: areas, curves or points.
BOOL LayerHasBoundaryObjects(PlotLayer* layer);

BOOL CreatePieMap(BOOL silent, PlotLayer* layer, LPCSTR mapFolder);
BOOL RefreshPieMap(PlotLayer* layer, ThematicBlock* block, BOOL flag);
extern const MapTypeOps kPieMapOps;
