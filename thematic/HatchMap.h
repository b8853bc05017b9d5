// The hatch map: areas classed into ranges by one worksheet value, each painted with its range's
// fill or marked by a filled circle or square; the classing, drawing, legend entries, symbol
// extent, refresh and the map type's operations.
#pragma once
#include <afx.h>
#include "document/ThematicBlock.h"

class CGDC;
class DisplayObject;
class PlotLayer;
class QNWksDoc;
struct LegendBuildContext;
struct MapTypeOps;

// Record kinds (tested as bits).
enum { HATCH_RANGE = 0, HATCH_NO_DATA = 1, HATCH_ALL_OTHERS = 2 };
// Range types.
enum { HATCH_EQUAL_NUMBER = 0, HATCH_EQUAL_INTERVALS = 1, HATCH_USER_DEFINED = 2 };
// Draw types.
enum { HATCH_DRAW_AREA = 0, HATCH_DRAW_CIRCLE = 1, HATCH_DRAW_SQUARE = 2 };
// Block flags.
enum { HATCHF_GLOBAL_DATA = 0x01, HATCHF_USER_LIMITS = 0x02 };

// The registry section of the per-range fills and limits.
extern const char kHatchRangesSection[];

// The hatch record of the block when it holds exactly its ranges and special records (0..100
// ranges, 0..2 specials); otherwise NULL, and nothing may index it.
HatchBlock* GetHatchRecord(const ThematicBlock* block);

// The record of an object by the class rule: the first range holding the value (minimum
// inclusive, maximum exclusive but for the last range), else the first "All Others" record; an
// object without a value goes to the first "No Data" record. -1: unclassed.
int FindHatchRecord(const HatchBlock* b, BOOL hasValue, double value);

// Classing. ComputeHatchClasses returns the number of values used (0: none, the ranges left as
// they were) or -1 on failure; the Class functions turn that into TRUE or FALSE, reporting 5098
// for no values unless quiet.
int ComputeHatchClasses(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, ThematicBlock* block, double lower,
                        double upper, BOOL equalNumber);
BOOL ClassHatchEqualIntervals(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, ThematicBlock* block,
                              double lower, double upper, BOOL quiet);
BOOL ClassHatchEqualNumber(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, ThematicBlock* block, double lower,
                           double upper, BOOL quiet);
// Reclassed by the range type (User Defined keeps its limits), then recounted.
BOOL RecomputeHatchRanges(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, ThematicBlock* block, BOOL quiet);
// Every record's count (saturating at 65535) and percent; total gets the number of records.
void CountHatchRanges(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, ThematicBlock* block, WORD* total);

// The last k ranges recoloured along the spectrum from the minimum to the maximum fill.
void ApplyHatchSpectrum(ThematicBlock* block, int k);
// A block of n ranges and the wanted special records (-1: as the old block has them): the header
// and the ranges below the old count kept, added ranges blended along the spectrum (with their
// stored limits for User Defined), special records kept or made from their stored fills.
// NULL when the size would be out of range.
ThematicBlock* ResizeHatchBlock(const ThematicBlock* old, int n, int noData, int others);
// A new hatch block from the default settings, for the layer's first data column; its ranges
// are not classed yet.
ThematicBlock* NewHatchBlock(PlotLayer* layer);

// Drawing.
BOOL DrawHatchMap(CGDC* dc, PlotLayer* layer, const RECT* rect, BOOL selectedOnly);
BOOL DrawHatchObject(CGDC* dc, DisplayObject* object, PlotLayer* layer, ThematicBlock* block);
void DrawHatchedArea(CGDC* dc, const FILLBUNDLE* fill, DisplayObject* object);
void DrawHatchSymbol(CGDC* dc, const FILLBUNDLE* fill, DisplayObject* object, ThematicBlock* block);
BOOL GetHatchExtent(PlotLayer* layer, DisplayObject* object, RECT* extent);
BOOL GetHatchLegend(PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font);

// The dispatcher's operations.
BOOL CreateHatchMap(BOOL silent, PlotLayer* layer, LPCSTR mapFolder);
BOOL RefreshHatchMap(PlotLayer* layer, ThematicBlock* block, BOOL flag);
extern const MapTypeOps kHatchMapOps;
