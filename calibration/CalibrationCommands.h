// The map window's calibration commands: what each runs and when it is enabled.
#pragma once
#include <afxwin.h>

const UINT ID_CALIBRATION = 1097;

// FALSE for a command this folder does not carry.
BOOL IsCalibrationCommand(UINT id);
// On the current document and view.
void RunCalibrationCommand(UINT id);
void UpdateCalibrationCommand(CCmdUI* cmdUI);

// "GeoCal" of "4\Settings" (default 0): nonzero runs the point-calibration wizard.
BOOL IsPointCalibrationChosen();
