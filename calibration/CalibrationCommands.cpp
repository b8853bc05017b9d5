/*
 * Routes the calibration command to the point wizard or to the corner calibration, according to a
 * profile setting read anew on each run.
 */
#include "CalibrationCommands.h"
#include "CornerCalibration.h"
#include "PointCalibration.h"
#include "document/CurrentDoc.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/ThematicBlock.h"

BOOL IsCalibrationCommand(UINT id)
{
    return id == ID_CALIBRATION;
}

BOOL IsPointCalibrationChosen()
{
    CWinApp* app = AfxGetApp();
    return app && app->GetProfileInt("4\\Settings", "GeoCal", 0) != 0;
}

void RunCalibrationCommand(UINT id)
{
    if (id != ID_CALIBRATION)
        return;
    if (IsPointCalibrationChosen())
        OnCalibratePoints();
    else
        OnCalibrateCorners();
}

void UpdateCalibrationCommand(CCmdUI* cmdUI)
{
    // Without a current document the command is disabled; a document with no current layer still
    // enables it, and a current prism map layer disables it.
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    if (cmdUI->m_nID == ID_CALIBRATION)
        cmdUI->Enable(doc && !(layer && layer->m_wMapType == MAP_PRISM));
}
