// Shared helpers: rounding to page coordinates, angles, numbers, strings, parsing, files,
// registry preferences, input emulation and the shell links of the Help menu.
#pragma once

#include <windows.h>

#include "AppSettings.h"

// Rounds half away from zero, then clamps to the logical coordinate limits.
inline int RoundToCoord(double v)
{
    return ClampToCoordLimits(v >= 0 ? v + 0.5 : v - 0.5);
}

inline double DegreesToRadians(double degrees)
{
    return degrees * 3.141592653589793 / 180;
}
