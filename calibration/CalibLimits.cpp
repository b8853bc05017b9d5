/*
 * Carries the rectangles and projection from the document into a calibration and back.
 * MapToCornerUnits converts for display and ApplyCalibLimits converts the other way before it
 * writes to the current document; RestoreSavedLimits puts the starting values back. Both
 * conversions choose their units through GetCornerUnits, which reads the current document's
 * display units, so these must not change between the two.
 */
#include "CalibLimits.h"
#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include <cfloat>

CCalibLimits::CCalibLimits()
    : m_pageRect{0, 0, 0, 0}, m_worldRect{0, 0, 0, 0}, m_savedPageRect{0, 0, 0, 0}, m_savedWorldRect{0, 0, 0, 0}
{
}

CCalibLimits LimitsFromDocument(CPlotDoc* doc)
{
    CCalibLimits limits;
    const MapSettings& s = doc->m_mapSettings;
    limits.m_savedProjection = s.projection;
    limits.m_savedPageRect = s.pageRef;
    limits.m_savedWorldRect = s.world;
    limits.m_projection = s.projection;
    limits.m_pageRect = s.pageRef;
    limits.m_worldRect = s.world;
    limits.m_start = TakeMapFitState(doc);
    return limits;
}

// Puts back just the three settings; m_start is left unused here.
void RestoreSavedLimits(CPlotDoc* doc, const CCalibLimits& limits)
{
    MapSettings& s = doc->m_mapSettings;
    s.pageRef = limits.m_savedPageRect;
    s.world = limits.m_savedWorldRect;
    s.projection = limits.m_savedProjection;
}

CornerUnits GetCornerUnits(const CProjection& projection)
{
    // Tested first, so without a projection type no current document is needed.
    if (!IsProjectionTypeSet(&projection.m_params))
        return CORNER_MAP_UNITS;
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    return doc->GetCoordDisplayUnits() == COORD_UNITS_METRES ? CORNER_METRES : CORNER_DEGREES;
}

CString CornerUnitsText(CornerUnits units)
{
    switch (units) {
    case CORNER_METRES:
        return "Units:  Meters";
    case CORNER_DEGREES:
        return "Units:  Lat/Lon";
    default:
        return "";
    }
}

// Only the degrees case can return something other than 1, so a caller has to check the result
// there.
int MapToCornerUnits(CProjection* projection, tagGPOINT* points, int n)
{
    switch (GetCornerUnits(*projection)) {
    case CORNER_METRES:
        MapToMetres(points, n, projection);
        return 1;
    case CORNER_DEGREES:
        return projection->Inverse(points, n);
    default:
        return 1;
    }
}

BOOL CheckLatLonLimits(const PROJPARAMS* params, const tagGRECT* worldRect)
{
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    if (params->type == PROJ_TYPE_NONE || doc->GetCoordDisplayUnits() != COORD_UNITS_MAP)
        return TRUE;
    // Testing for "not within" also refuses a NaN, for which both comparisons are false; exactly
    // -360 and 360 pass.
    for (double x : {worldRect->left, worldRect->right})
        if (!(x >= -360 && x <= 360))
            return REPORT_ERROR(5087, -360, 360);
    for (double y : {worldRect->top, worldRect->bottom})
        if (!(y >= -90 && y <= 90))
            return REPORT_ERROR(5088, -90, 90);
    return TRUE;
}

// The caller's rectangle and the document are changed only after every check has passed, so after
// a failure worldRect is still in corner units.
BOOL ApplyCalibLimits(CProjection* projection, tagGRECT* pageRect, tagGRECT* worldRect)
{
    if (!CheckLatLonLimits(&projection->m_params, worldRect))
        return FALSE;
    tagGRECT world = *worldRect;
    switch (GetCornerUnits(*projection)) {
    case CORNER_METRES: {
        // Only the lower left and upper right corners are converted. Left 10, bottom 40, right 20,
        // top 50 become (10, 40) and (20, 50), and the rectangle is put together again with its
        // top from the second corner and its bottom from the first.
        tagGPOINT corners[2] = {{world.left, world.bottom}, {world.right, world.top}};
        MetresToMap(corners, 2, projection);
        world = {corners[0].x, corners[1].y, corners[1].x, corners[0].y};
        break;
    }
    case CORNER_DEGREES: {
        tagGPOINT corners[2] = {{world.left, world.bottom}, {world.right, world.top}};
        // A projection that converts nothing leaves degrees behind, never map units.
        if (projection->Forward(corners, 2) < 0)
            corners[0].x = corners[1].x = DBL_MAX;
        // DBL_MAX marks a coordinate that could not be converted. A negative result from Forward
        // marks both corners, so 5137 for the lower left is the one reported.
        if (corners[0].x == DBL_MAX || corners[0].y == DBL_MAX)
            return REPORT_ERROR(5137);
        if (corners[1].x == DBL_MAX || corners[1].y == DBL_MAX)
            return REPORT_ERROR(5138);
        world = {corners[0].x, corners[1].y, corners[1].x, corners[0].y};
        break;
    }
    default:
        break;
    }
    *worldRect = world;
    MapSettings& s = GetCurrentPlotDoc(FALSE)->m_mapSettings;
    s.pageRef = *pageRect;
    s.world = world;
    s.projection = *projection;
    return TRUE;
}
