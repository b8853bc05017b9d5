// Corner calibration: the command, the end of a digitizing pass, and applying the corners to the
// map. The whole calibration, however many passes it takes, is one undo step "Calibration".
#pragma once
#include "CalibLimits.h"

class CPlotDoc;

const UINT IDS_UNDO_CALIBRATION = 7360;

// The command on the current document: the "Calibrate" sheet, then a digitizing pass or the
// corners applied. FALSE when cancelled or when the corners could not be fitted.
BOOL OnCalibrateCorners();
// What follows a change of the current document's world rectangle: limits established, the
// layers' bounds and the map extent measured, the document modified, the scale bars and the
// view redrawn, the object property bar refreshed.
void RefreshCalibratedMap(CPlotDoc* doc);
// Ends the current pass (the current tool is popped and deleted): with ok the sheet again on the
// pass's corners, else everything restored.
BOOL FinishCornerCalibration(const CCalibLimits* limits, BOOL ok);
