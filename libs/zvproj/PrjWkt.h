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

// Longitude/latitude in degrees, or a projection of the types the user can pick whose parameters
// the type's definition gives (a State Plane zone when the text is one, false origin and unit
// included), in any linear unit. False, with result untouched, for anything else.
bool ParsePrjWkt(const char* wkt, PrjProjection& result);

// ESRI WKT built through PROJ, on the catalogue's datum (datumType; 0 for the projection's
// ellipsoid alone), in the projection's linear unit. False for what the text cannot describe:
// Hammer, an unrotated Hotine, Guam's State Plane zone, UTM in other units than metres, and
// Miller or Van der Grinten unless the text's ellipsoid has the record's sphere for its authalic
// one.
bool WritePrjWkt(const PROJDATA& projection, int datumType, std::string& wkt);

} // namespace ZVProj
