// Distance of Travel: the legs between locations named by PIDs, their running total and the
// whole trip as a report text, and the trip traced as a curve.
#pragma once

#include <afxwin.h>
#include "libs/zvgeom/GeomRecords.h"

#include <vector>

class CPlotDoc;

struct TravelReport {
    CString text;
    CArray<int> widths;                 // the name column's end, the trip column's end
    std::vector<tagGPOINT> journey;     // page points of the found locations, in order
};

// The trip over the named locations of the document's visible layers; names of no object are
// skipped. FALSE after message 5143 when a location cannot be converted: no report then.
BOOL ComputeTravelReport(CPlotDoc* doc, const std::vector<CString>& names, int decimals, BOOL appendCoords,
                         TravelReport* out);
// A red curve through the points on the current layer, one "Creation" undo; FALSE for fewer
// than two points.
BOOL TraceJourney(const std::vector<tagGPOINT>& journey);
