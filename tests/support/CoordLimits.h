// While it lives, the NT-family coordinate limits at 1000 units per inch; the previous limits
// come back after.
#pragma once
#include "core/services/AppSettings.h"

struct CoordLimits {
    CoordLimits() : savedMin(CAppSettings::GetMinCoord()), savedMax(CAppSettings::GetMaxCoord())
    {
        CAppSettings::SetMinCoord(-120000);
        CAppSettings::SetMaxCoord(120000);
    }
    ~CoordLimits()
    {
        CAppSettings::SetMinCoord(savedMin);
        CAppSettings::SetMaxCoord(savedMax);
    }
    int savedMin, savedMax;
};
