#pragma once
#include <afx.h>
#include "Projection.h"
#include "libs/zvgeom/GeomRecords.h"

class CPlotDoc;

// How a document's map sits on its page: map settings flags, extent, page-reference, world and
// custom-limits rectangles, projection and the four fitting pairs.
struct MapFitState
{
    WORD flags = 0;
    RECT extent = {0, 0, 0, 0};
    tagGRECT pageRef = {0, 0, 0, 0}, world = {0, 0, 0, 0}, customLimits = {0, 0, 0, 0};
    CProjection projection;
    tagGPOINT pageOrigin = {0, 0}, worldOrigin = {0, 0}, scale = {0, 0}, pendingRescale = {0, 0};
};
MapFitState TakeMapFitState(const CPlotDoc* doc);
void PutMapFitState(CPlotDoc* doc, const MapFitState& state);
