// The state of one corner calibration and its checks: the page and world rectangles and the
// projection being set, with the document's own as they were when the calibration began.
#pragma once
#include <afx.h>
#include "document/MapFitState.h"
#include "document/Projection.h"
#include "libs/zvgeom/GeomRecords.h"

class CPlotDoc;


// In the world rectangle y grows upwards: the upper right corner is (right, top), the lower
// left (left, bottom). The world rectangle is in corner units while it is shown or typed
// (metres or degrees under a real projection, else map units) and in map units once applied.
struct CCalibLimits
{
    CCalibLimits();

    CProjection m_projection;
    tagGRECT m_pageRect;
    tagGRECT m_worldRect;
    CProjection m_savedProjection;
    tagGRECT m_savedPageRect;
    tagGRECT m_savedWorldRect;
    MapFitState m_start;   // the document when the command began, for the undo step
};

// The three saved fields from the document and the three current ones equal to them.
CCalibLimits LimitsFromDocument(CPlotDoc* doc);
// The document's page rectangle, world rectangle and projection set back from the saved fields.
void RestoreSavedLimits(CPlotDoc* doc, const CCalibLimits& limits);

// Corner units of a projection for the current document: metres when the projection is real
// and the coordinate display unit is 4, degrees when it is real otherwise, else map units.
enum CornerUnits { CORNER_MAP_UNITS, CORNER_METRES, CORNER_DEGREES };
CornerUnits GetCornerUnits(const CProjection& projection);
// "Units:  Meters", "Units:  Lat/Lon", or empty for map units (the template's text stays).
CString CornerUnitsText(CornerUnits units);
// Map coordinates to corner units in place: the projection's inverse result (1 when nothing
// was to convert).
int MapToCornerUnits(CProjection* projection, tagGPOINT* points, int n);

// Longitudes within -360..360 (5087) and latitudes within -90..90 (5088), checked only when the
// projection is defined and the current document shows coordinates in unit 3.
BOOL CheckLatLonLimits(const PROJPARAMS* params, const tagGRECT* worldRect);
// Checks the corners, converts the world rectangle from corner units to map units in place
// (5137, 5138 for a corner the projection cannot take, the document untouched) and writes both
// rectangles and the projection into the current document.
BOOL ApplyCalibLimits(CProjection* projection, tagGRECT* pageRect, tagGRECT* worldRect);
