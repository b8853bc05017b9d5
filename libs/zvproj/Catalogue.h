// The projection library's catalogues: projection types, ellipsoids, datums and State Plane zones.
// The ellipsoid, datum and zone tables are generated (gen_catalogues.py) into CatalogueTables.cpp.
#pragma once
#include <cstdint>

namespace ZVProj {

// Projection type codes 0 to 28.
enum {
    PROJTYPE_LATLON = 0, PROJTYPE_MERCATOR = 1, PROJTYPE_ALBERS = 2, PROJTYPE_MILLER = 3, PROJTYPE_UTM = 4,
    PROJTYPE_LAMBERT_CONFORMAL = 5, PROJTYPE_STEREOGRAPHIC = 6, PROJTYPE_ORTHOGRAPHIC = 7,
    PROJTYPE_MOLLWEIDE = 8, PROJTYPE_STATE_PLANE_FEET = 9, PROJTYPE_STATE_PLANE_METRES = 10,
    PROJTYPE_POLYCONIC = 11, PROJTYPE_HOTINE = 12, PROJTYPE_EQUIDISTANT_CONIC = 13, PROJTYPE_ROBINSON = 14,
    PROJTYPE_VAN_DER_GRINTEN = 15, PROJTYPE_CASSINI = 16, PROJTYPE_TRANSVERSE_MERCATOR = 17,
    PROJTYPE_GAUSS_KRUGER = 18, PROJTYPE_SINUSOIDAL = 19, PROJTYPE_LAMBERT_AZIMUTHAL = 20, PROJTYPE_BONNE = 21,
    PROJTYPE_EQUIRECTANGULAR = 22, PROJTYPE_ECKERT_IV = 23, PROJTYPE_ECKERT_VI = 24,
    PROJTYPE_OBLIQUE_MERCATOR = 25, PROJTYPE_WINKEL_TRIPEL = 26, PROJTYPE_AITOFF = 27, PROJTYPE_HAMMER = 28
};
const int PROJTYPE_COUNT = 29;      // codes 0 to 28
const int PROJTYPE_LISTED = 26;     // 0 to 25 are offered to the user

const int ELLIPSOID_COUNT = 49;     // codes 1 to 49
const int ELLIPSOID_CLARKE_1866 = 15;
const int ELLIPSOID_WGS_84 = 47;
const int ELLIPSOID_UNIT_SPHERE = 49;

const int DATUM_COUNT = 236;        // codes 1 to 236
const int DATUM_WGS_84 = 3;

const int STATE_ZONE_COUNT = 142;   // codes 0 to 141
const int UTM_ZONE_COUNT = 120;     // 1 to 60 north, 61 to 120 their southern twins

struct EllipsoidEntry {
    const char* name;
    double majorAxis;    // metres
    double flattening;   // f
};

// A datum's shift to WGS 84. method: 0 none, 2 Bursa-Wolf (position vector rotations in arc
// seconds), 3 Molodensky (translations only).
struct DatumEntry {
    const char* name;
    int32_t method;
    int32_t ellipsoid;   // ellipsoid code
    double pmShift;      // prime meridian, degrees east of Greenwich
    double shift[7];     // dx, dy, dz (m), rx, ry, rz (arc seconds), scale (1 + ppm * 1e-6)
};

// How a State Plane zone is projected.
enum StateZoneMethod {
    ZONE_TM,        // transverse Mercator: lat0, lon0, k0
    ZONE_LCC,       // Lambert conformal conic, two parallels lat1, lat2; lat0, lon0, k0
    ZONE_LCC1,      // Lambert conformal conic, one parallel (lat0 = lat1 = lat2), k0
    ZONE_HOM,       // Hotine oblique Mercator: centre lat0, lon0, azimuth, rectified angle gamma, k0
    ZONE_GUAM,      // Guam's azimuthal equidistant: lat0, lon0
    ZONE_ALBERS     // Albers equal-area conic: lat0, lon0, lat1, lat2
};

struct StateZoneEntry {
    const char* name;
    int32_t fips;        // FIPS zone code; 0 for the statewide systems
    StateZoneMethod method;
    double lat0, lon0, lat1, lat2, k0;
    double falseEasting, falseNorthing;   // metres
    double azimuth, gamma;                // degrees
};

extern const EllipsoidEntry g_ellipsoids[ELLIPSOID_COUNT];   // [code - 1]
extern const DatumEntry g_datums[DATUM_COUNT];               // [code - 1]
extern const StateZoneEntry g_stateZones[STATE_ZONE_COUNT];  // [code]

// Display name of a projection type 0 to 28, or NULL.
const char* ProjectionTypeName(int type);

// Catalogue lookups; NULL outside the codes.
const EllipsoidEntry* FindEllipsoid(int code);
const DatumEntry* FindDatum(int code);
const StateZoneEntry* FindStateZone(int zone);

} // namespace ZVProj
