// The point-calibration wizard: step 1 the projection, step 2 control points digitized with
// the point tool, step 3 the fit; Finish gives the document the world rectangle of its page
// under the fitted system, and the calibration's projection. It keeps no undo record.
#pragma once
#include "CalibrationObject.h"

// The command when "GeoCal" is nonzero. FALSE when the first step is cancelled.
BOOL OnCalibratePoints();
// Leaves step 2 (the current tool, which owns the calibration, is popped and deleted) for step 1
// (back) or step 3; the method is first set from the number of points.
void ContinueCalibrationWizard(CCalibrationObject* calibration, BOOL back);
// The page rectangle's corners through the fitted system become the document's world
// rectangle, its projection the calibration's. FALSE (5143) when a corner cannot be converted
// (under longitude/latitude, or not a number): the document is not changed then.
BOOL FinishPointCalibration(CCalibrationObject* calibration);
