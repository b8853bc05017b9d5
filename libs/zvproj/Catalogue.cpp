// Lookups in the catalogues and the projection types' display names.
#include "Catalogue.h"

namespace ZVProj {

namespace {
// Indexed by projection type, so the order must follow the type numbers: an entry moved here would
// give types the wrong names.
const char* const kProjectionTypeNames[PROJTYPE_COUNT] = {
    "Longitude/Latitude",
    "Mercator",
    "Albers Equal-Area Conic",
    "Miller Cylindrical",
    "Universal Transverse Mercator (UTM)",
    "Lambert Conformal Conic",
    "Polar Stereographic",
    "Orthographic",
    "Mollweide",
    "State Plane (US survey feet)",
    "State Plane (metres)",
    "Polyconic",
    "Hotine Oblique Mercator",
    "Equidistant Conic",
    "Robinson",
    "Van der Grinten",
    "Cassini",
    "Transverse Mercator",
    "Gauss-Kruger",
    "Sinusoidal",
    "Lambert Azimuthal Equal-Area",
    "Bonne",
    "Equirectangular",
    "Eckert IV",
    "Eckert VI",
    "Oblique Mercator (two points)",
    "Winkel Tripel",
    "Aitoff",
    "Hammer",
};
} // namespace

// Types count from 0; one out of range gives nullptr, which callers must check before using the
// text.
const char* ProjectionTypeName(int type)
{
    return type >= 0 && type < PROJTYPE_COUNT ? kProjectionTypeNames[type] : nullptr;
}

// Codes count from 1, so code 1 is element 0 and code 0 gives nullptr. The result points into the
// table and must not be freed.
const EllipsoidEntry* FindEllipsoid(int code)
{
    return code >= 1 && code <= ELLIPSOID_COUNT ? &g_ellipsoids[code - 1] : nullptr;
}

const DatumEntry* FindDatum(int code)
{
    return code >= 1 && code <= DATUM_COUNT ? &g_datums[code - 1] : nullptr;
}

// Unlike the ellipsoid and datum codes, zone is a plain index: 0 is the first entry, not a miss.
const StateZoneEntry* FindStateZone(int zone)
{
    return zone >= 0 && zone < STATE_ZONE_COUNT ? &g_stateZones[zone] : nullptr;
}

} // namespace ZVProj
