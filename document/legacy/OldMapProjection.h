// The projection record of earlier-version map files (kinds 1 to 3, angles in radians).
#pragma once
#include "OldMapRecord.h"

class CProjection;

// Kind 1 longitude/latitude; 2 (two standard parallels, latitude of origin, central meridian,
// false easting and northing) and 3 (central meridian, false easting and northing) in degrees on
// ellipsoid 49 with a = 1, f = 0; any other kind type -1. Other parameters keep their values.
void ConvertOldProjection(const OldRecord& r, size_t offset, CProjection* projection);
