// .prj files: a projection and datum in WKT1 (ESRI's dialect or OGC's), read through PROJ into the
// projection library's records.
#pragma once
#include "ProjRecords.h"

namespace ZVProj {

// What a .prj gives: the projection, and the datum when the catalogue has it.
struct PrjProjection {
    PROJDATA projection = {};
    bool hasDatum = false;
    int32_t datumType = 0;
    DATUM2WGS84 datum = {};
};

// Longitude/latitude in degrees, UTM zones, transverse Mercator, Lambert conformal conic (two
// parallels, or one with scale 1), Albers and Mercator, in any linear unit. False, with result
// untouched, for anything else.
bool ParsePrjWkt(const char* wkt, PrjProjection& result);

} // namespace ZVProj
