#include "CalibNumber.h"
#include "geo/ProjParamRows.h"
#include <cfloat>
#include <cmath>

LabelFormat CalibrationNumberFormat()
{
    return ProjDialogNumberFormat();
}

CString FormatCalibrationNumber(const LabelFormat& format, double value)
{
    const double scale = std::pow(10.0, format.decimals);
    // Beyond this the value has no digits left to round away.
    if (std::fabs(value) < 1e15 / scale) {
        value = std::round(value * scale) / scale;
        if (value == 0)
            value = 0;   // no "-0"
    }
    CString text;
    FormatLabelString(&text, &format, &value);
    return text;
}
