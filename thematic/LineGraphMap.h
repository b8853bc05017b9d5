// The line graph map: beside every boundary object a small graph of the layer's sorted distinct
// values (the profile), filled up to the object's own value so that the graph shows where the
// value ranks; the profile builder, placement, drawing, legend entries, extent, refresh and the
// map type's operations.
#pragma once
#include <afx.h>
#include <vector>
#include "document/ThematicBlock.h"

class CGDC;
class DisplayObject;
class PlotLayer;
class QNWksDoc;
struct LegendBuildContext;
struct MapTypeOps;

// Block flags.
enum { LINEGRAPHF_GLOBAL_DATA = 0x01, LINEGRAPHF_USER_LIMITS = 0x02 };
// Sizes in thousandths of an inch.
const int LINEGRAPH_MIN_SIZE = 10;
const int LINEGRAPH_MAX_SIZE = 10000;

// The line graph record of the block when it holds one; otherwise NULL.
LineGraphBlock* GetLineGraphRecord(const ThematicBlock* block);
// The profile entries the block can be read for: its count, but never more than its table holds,
// and 0 below two entries (no graph can be drawn from fewer).
int LineGraphProfileCount(const ThematicBlock* block);

// Inserts the value at its place in the ascending array; FALSE, nothing inserted, when an equal
// value is already there.
BOOL InsertDistinctSorted(std::vector<double>& sorted, double value);
// The sorted distinct values of the layer's thematic targets (or with global data of the column's
// numbers), within [lower, upper] with user limits, as the block's profile: the old table handed
// to the open undo record. The number of distinct values (the block is changed only from 2 on),
// or -1 without a worksheet, with global data and no rows in the column, or out of memory.
int BuildLineGraphProfile(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, ThematicBlock* block, double lower,
                          double upper);

// The graph's size in page units.
struct LineGraphSize {
    int W, G, B, H;
};
LineGraphSize GetLineGraphSize(const LineGraphBlock* b);
// The profile polygon in page units from the block's values: count points, then (W, 0), then
// (0, 0) with a base strip, then the first point again. Empty when there is no profile.
std::vector<tagGPOINT> BuildProfilePolygon(const ThematicBlock* block);
// The object's own part for profile index k: P[0] .. P[k], (P[k].x, 0), (0, 0) with a base
// strip, P[0].
std::vector<tagGPOINT> BuildGraphPolygon(const tagGPOINT* profile, int k, BOOL baseStrip);
// The profile index holding exactly the value (binary search); -1 when none does.
int FindProfileIndex(const ThematicBlock* block, double value);

// The graph's centre for the object by the block's offset type; FALSE for an object that is not a
// thematic target and (5000 reported) for an unknown offset type.
BOOL ComputeLineGraphCentre(const ThematicBlock* block, int W, int H, tagGPOINT* centre, DisplayObject* object);

// Drawing.
BOOL DrawLineGraphMap(CGDC* dc, PlotLayer* layer, const RECT* clip, BOOL selectedOnly);
BOOL GetLineGraphExtent(PlotLayer* layer, DisplayObject* object, RECT* out);
BOOL GetLineGraphLegend(PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font);

// The dispatcher's operations.
BOOL CreateLineGraphMap(BOOL silent, PlotLayer* layer, LPCSTR mapFolder);
BOOL RefreshLineGraphMap(PlotLayer* layer, ThematicBlock* block, BOOL flag);
// The profile handed to the open undo record; TRUE.
BOOL ReleaseLineGraphMap(PlotLayer* layer, ThematicBlock* block);
extern const MapTypeOps kLineGraphMapOps;
