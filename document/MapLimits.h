// The scale record of a map region and the custom map limits outside which themes are not
// drawn: computing the record, and putting limits in force with undo.
#pragma once
#include <afx.h>
#include "libs/zvgeom/GeomRecords.h"

class CPlotDoc;

struct MapScaleInfo {
    double xMin, xMax;   // display units, xMin <= xMax
    double yMin, yMax;
    double xScale;       // page logical units per display unit
    double yScale;
};

// Display units are metres on a projected map in metres, else map units.
BOOL UsesMetreDisplayUnits(CPlotDoc* doc);
// Map units to display units (and back), in place.
void MapToDisplayUnits(CPlotDoc* doc, tagGRECT* rect);
void DisplayToMapUnits(CPlotDoc* doc, tagGRECT* rect);
// The record of the region (map units, left, top, right, bottom) in the current document.
void ComputeMapScale(MapScaleInfo* out, const tagGRECT* region);
// The limits (map units, left < right, bottom < top, else an internal error) stored in the
// current document, in force only when they cut into the map extent (page units); recorded.
BOOL ApplyMapLimits(const tagGRECT* limits, const RECT* extent);
