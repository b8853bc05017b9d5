// .prj files: a projection and datum in WKT1 (ESRI's dialect or OGC's), read through PROJ into the
// projection library's records, and written from them in ESRI's dialect.
#pragma once
#include <string>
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

// The same kinds of projection as ESRI WKT built through PROJ, on the catalogue's datum
// (datumType; 0 for the projection's ellipsoid alone), in the projection's linear unit. False for a
// type the text cannot describe.
bool WritePrjWkt(const PROJDATA& projection, int datumType, std::string& wkt);

} // namespace ZVProj
