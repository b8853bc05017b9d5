// The numbers of the calibration lists and the total RMS: the number format of the projection
// dialogs (general style, nine decimals), the value rounded to the format's decimals first so
// that no more decimals are shown.
#pragma once
#include <afx.h>
#include "core/settings/labfmt.h"

LabelFormat CalibrationNumberFormat();
CString FormatCalibrationNumber(const LabelFormat& format, double value);
