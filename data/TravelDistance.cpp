// The trip report and its traced curve.
#include "TravelDistance.h"

#include "core/objects/DisplayObject.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/curve.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/ObjectOps.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include "document/undo.h"
#include "libs/RuZodOdi3/Bundles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Builds a tab-separated trip report from an ordered list of PIDs and can draw the same trip as a
// curve. ComputeTravelReport finds each object's label point, converts it with LocationOf and adds
// up the legs. It also keeps the unconverted page points in journey, which is the form
// TraceJourney takes for its curve.
const int NAME_LIMIT = 255;
const COLORREF TRACE_COLOR = 255;

// The page point in map coordinates, then longitude/latitude on a real projection. FALSE
// when the projection cannot take it (no handle counts as failure, not as a plain point).
BOOL LocationOf(const tagGPOINT& page, CProjection* projection, tagGPOINT* out)
{
    PageToMapGPoints(&page, out, 1);
    if (!projection)
        return TRUE;
    return projection->Inverse(out, 1) >= 1;
}

} // namespace

// Fewer than two names is not an error: the result is TRUE with empty output. FALSE means that a
// point could not be converted, which has then already been reported.
BOOL ComputeTravelReport(CPlotDoc* doc, const std::vector<CString>& names, int decimals, BOOL appendCoords,
                         TravelReport* out)
{
    out->text.Empty();
    out->widths.RemoveAll();
    out->journey.clear();
    if (names.size() < 2)
        return TRUE;
    CString number;
    // Builds the number format at run time: decimals 2 gives "%.2f".
    number.Format("%s%d%s", "%.", decimals, "f");
    const PROJPARAMS& params = doc->m_mapSettings.projection.m_params;
    const BOOL defined = IsProjectionDefined(&params);
    CProjection working;
    CProjection* inverse = NULL;
    if (defined) {
        // The handle is created on a copy, leaving the document's projection alone. For a
        // latitude/longitude system inverse stays NULL, since the map coordinates are already
        // degrees.
        working = doc->m_mapSettings.projection;
        working.CreateHandle();
        if (!params.IsLatLon())
            inverse = &working;
    }

    CString text = "\tTrip Distance";
    int nameWidth = 0, tripWidth = text.GetLength();
    text += "\tRunning Total\n\n";
    double total = 0;
    BOOL found = FALSE;
    tagGPOINT previous = {};
    CString previousName;
    for (const CString& entry : names) {
        CString name = entry.Left(NAME_LIMIT);
        DisplayObject* object = FindObjectByPIDInLayers(name, TRUE);
        const tagGPOINT* label = object ? object->GetLabelPoint() : NULL;
        // A name without an object or label point is skipped and the trip closes over it: A, X, C
        // with X unknown gives one leg, "From A to C".
        if (!label)
            continue;
        out->journey.push_back(*label);
        tagGPOINT p;
        if (!LocationOf(*label, inverse, &p)) {
            REPORT_ERROR(5143, (const char*)(name + " is"), "");
            out->text.Empty();
            out->journey.clear();
            return FALSE;
        }
        if (appendCoords) {
            CString x, y, coords;
            x.Format(number, p.x);
            y.Format(number, p.y);
            coords.Format(defined ? " (%s\xb0, %s\xb0)" : " (%s, %s)", (const char*)x, (const char*)y);
            // Coordinates are added only if the whole stays below 255 characters: a name of 240
            // takes 14 more, but not 15.
            if (name.GetLength() + coords.GetLength() < NAME_LIMIT)
                name += coords;
        }
        if (found) {
            double d = 0;
            // Great-circle distance in the document's units with a projection, otherwise the
            // straight line in map units: offsets 3 and 4 give 5. Without a projection the unit is
            // therefore reported as Unknown.
            if (defined)
                GetGreatCircleDistance(previous, p, &d, doc->GetDistUnits());
            else
                d = hypot(p.x - previous.x, p.y - previous.y);
            total += d;
            CString line, value, sum;
            line.Format("From %s to %s:", (const char*)previousName, (const char*)name);
            nameWidth = std::max(nameWidth, line.GetLength());
            value.Format(number, d);
            tripWidth = std::max(tripWidth, value.GetLength());
            sum.Format(number, total);
            text += line + "\t" + value + "\t" + sum + "\n";
        }
        // The first located point only sets the start; each later one closes a leg from its
        // predecessor.
        found = TRUE;
        previous = p;
        previousName = name;
    }
    CString sum;
    sum.Format(number, total);
    text += "\n\nEntire trip: \t" + sum + "\n";
    CString unit = "Unknown";
    if (defined)
        GetDistanceUnitName(&unit, doc->GetDistUnits());
    text += "Distance units: \t" + unit + "\n";
    out->text = text;
    out->widths.Add(nameWidth);
    // Widths are cumulative character counts: a longest name of 30 and a trip column of 14 give 30
    // and 44.
    out->widths.Add(nameWidth + tripWidth);
    return TRUE;
}

BOOL TraceJourney(const std::vector<tagGPOINT>& journey)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    DisplayList* list = doc && doc->m_layers.m_pCurrent ? doc->m_layers.m_pCurrent->GetObjectList() : NULL;
    if (journey.size() < 2 || !list)
        return FALSE;
    // CreateCurve gets its own MemAlloc block, not the caller's vector storage, and this function
    // does not free it afterwards.
    tagGPOINT* points = (tagGPOINT*)MemAlloc(journey.size() * sizeof(tagGPOINT));
    memcpy(points, journey.data(), journey.size() * sizeof(tagGPOINT));
    CUndoScope scope(IDS_UNDO_CREATION);
    LINEBUNDLE line;
    zvc::InitLineBundle(line, TRACE_COLOR, 2, 0);
    DL_Curve* curve = CreateCurve(list, points, (UINT)journey.size(), &line, NULL, 3);
    // End is told whether a curve was made, so the undo scope closes with FALSE when creation
    // failed.
    scope.End(curve != NULL);
    return curve != NULL;
}
