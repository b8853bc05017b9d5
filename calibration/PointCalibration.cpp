/*
 * Runs the wizard sheet and moves control between it and the digitizing tool. IDOK from the sheet
 * pushes the point tool, ContinueCalibrationWizard pops that tool and reopens the sheet, and
 * ID_WIZFINISH leads to FinishPointCalibration, which writes the document's settings.
 */
#include "PointCalibration.h"
#include "CalibPointTool.h"
#include "CalibrationSheet.h"
#include "CornerCalibration.h"
#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include <cfloat>
#include <cmath>

BOOL OnCalibratePoints()
{
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    CPlotDocPin pin(doc);
    MapSettings& s = doc->m_mapSettings;
    // Snapshots for the cancel case below, which puts both back into the live settings that s
    // refers to.
    const tagGRECT world = s.world;
    const CProjection projection = s.projection;
    CCalibrationSheet sheet;
    sheet.m_calibration.m_pageRect = s.pageRef;
    sheet.m_calibration.m_projection = s.projection;
    sheet.m_calibration.m_allowUnknown = 1;
    switch (sheet.RunFrom(0)) {
    case IDOK:
        doc->PushTool(new CCalibPointTool(doc, &sheet.m_calibration));
        return TRUE;
    case IDCANCEL:
        s.world = world;
        s.projection = projection;
        return FALSE;
    default:
        return TRUE;
    }
}

void ContinueCalibrationWizard(CCalibrationObject* calibration, BOOL back)
{
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    CPlotDocPin pin(doc);
    // Set before the copy, so that the sheet inherits the method chosen for this number of points.
    calibration->SetDefaultMethod(calibration->m_points.GetSize());
    CCalibrationSheet sheet;
    // A copy is needed because deleting the tool destroys the object behind the pointer.
    sheet.m_calibration = *calibration;
    // The tool owns the calibration given: nothing of it is touched from here on.
    delete doc->PopTool();
    switch (sheet.RunFrom(back ? 0 : 1)) {
    case IDOK:
        doc->PushTool(new CCalibPointTool(doc, &sheet.m_calibration));
        break;
    case ID_WIZFINISH:
        FinishPointCalibration(&sheet.m_calibration);
        break;
    default:
        break;
    }
}

BOOL FinishPointCalibration(CCalibrationObject* calibration)
{
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    const tagGRECT& page = calibration->m_pageRect;
    // Two opposite corners are enough for the world rectangle. They go from page to map units,
    // through the fit, and under longitude/latitude back through the projection.
    tagGPOINT corners[2] = {{page.left, page.top}, {page.right, page.bottom}};
    PageToMapGPoints(corners, corners, 2);
    calibration->Transform(corners, 2);
    BOOL converted = TRUE;
    if (calibration->m_projection.m_params.type == PROJ_TYPE_LATLON) {
        CProjection latLon(calibration->m_projection);
        converted = latLon.Inverse(corners, 2) == 1;
    }
    // A corner that did not convert must not reach the world rectangle.
    for (const tagGPOINT& c : corners)
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || c.x == DBL_MAX || c.y == DBL_MAX)
            converted = FALSE;
    // Tested before the first write to the settings, so a failure leaves them as they were.
    if (!converted)
        return REPORT_ERROR(5143, "The positions are", "");
    MapSettings& s = doc->m_mapSettings;
    s.world = tagGRECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    s.projection = calibration->m_projection;
    RefreshCalibratedMap(doc);
    return TRUE;
}
