// Names and parameters from the catalogues: projection types, State Plane and UTM zones,
// ellipsoids and datums.
#include "zvproj.h"
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ZVProj {

namespace {
// Cuts text that does not fit at size - 1 characters, always terminated. The callers that pass no
// size need a name buffer of PROJ_NAME_LEN characters.
bool CopyName(const char* text, char* name, int size = PROJ_NAME_LEN)
{
    if (!text || !name || size <= 0)
        return false;
    snprintf(name, size, "%s", text);
    return true;
}

// Folds a southern twin onto its number from 1 to 60: 75 gives 74 % 60 + 1 = 15, and 60 and 120
// both give 60.
int NorthernZone(int zone)
{
    return (zone - 1) % 60 + 1;
}
} // namespace

bool ProjGetProjectionInfo(int type, char* name)
{
    return CopyName(ProjectionTypeName(type), name);
}

bool ProjGetStateZoneInfo(int zone, char* name, StateZoneEntry* entry)
{
    const StateZoneEntry* z = FindStateZone(zone);
    if (!z)
        return false;
    if (entry)
        *entry = *z;
    // A NULL name is no failure here: the caller may want the entry alone.
    return !name || CopyName(z->name, name);
}

// The hemisphere in the text comes from south alone; a zone above 60 only supplies its number.
bool ProjUTMZoneNumberToName(int zone, bool south, char* name, int size, int format)
{
    if (zone < 1 || zone > UTM_ZONE_COUNT || !name || size <= 0)
        return false;
    int z = NorthernZone(zone);
    // Zone 1 spans -180 to -174 and prints as 180W to 174W; zone 30 spans -6 to 0 and prints as 6W
    // to 0W.
    int west = -180 + 6 * (z - 1), east = west + 6;
    char text[PROJ_NAME_LEN];
    switch (format) {
    case 0:
        snprintf(text, sizeof text, "%d%c", z, south ? 'S' : 'N');
        break;
    case 1:
        snprintf(text, sizeof text, "Zone %d %s", z, south ? "South" : "North");
        break;
    case 2:
        snprintf(text, sizeof text, "UTM Zone %d %s (%d%c to %d%c)", z, south ? "South" : "North",
                 std::abs(west), west < 0 ? 'W' : 'E', std::abs(east), east <= 0 ? 'W' : 'E');
        break;
    default:
        return false;
    }
    return CopyName(text, name, size);
}

int ProjUTMLonToZoneNumber(double longitude)
{
    if (!std::isfinite(longitude))
        return 1;
    // fmod keeps the sign of its first operand, so longitudes below -180 need the extra turn: -190
    // gives -10, then 350, which is zone 59. Longitude 180 wraps to 0 and lands in zone 1.
    double lon = std::fmod(longitude + 180.0, 360.0);
    if (lon < 0)
        lon += 360.0;
    int zone = int(std::floor(lon / 6.0)) + 1;
    // A remainder just below zero can round to exactly 360 once the turn is added, which would
    // make zone 61.
    return zone > 60 ? 60 : zone;
}

// The zone's central meridian: zone 31 and its twin 91 both give 3. A zone out of range is
// answered as zone 1, -177.
double ProjUTMZoneNumberToLon(int zone)
{
    if (zone < 1 || zone > UTM_ZONE_COUNT)
        zone = 1;
    return -183.0 + 6.0 * NorthernZone(zone);
}

bool EllipsoidInfo(int code, char* name, double* majorAxis, double* flattening)
{
    const EllipsoidEntry* e = FindEllipsoid(code);
    if (!e)
        return false;
    if (majorAxis)
        *majorAxis = e->majorAxis;
    if (flattening)
        *flattening = e->flattening;
    return !name || CopyName(e->name, name);
}

double EllipsoidRadius(int code)
{
    const EllipsoidEntry* e = FindEllipsoid(code);
    return e ? e->majorAxis : 0.0;
}

// An unknown code gives 0, which is also a sphere's flattening; EllipsoidInfo tells the two apart
// by its return value.
double EllipsoidFlattening(int code)
{
    const EllipsoidEntry* e = FindEllipsoid(code);
    return e ? e->flattening : 0.0;
}

bool DatGetDatumName(int code, char* name)
{
    const DatumEntry* d = FindDatum(code);
    return d && CopyName(d->name, name);
}

bool DatGetDatumParams(int code, DATUM2WGS84* datum)
{
    const DatumEntry* d = FindDatum(code);
    if (!d || !datum)
        return false;
    std::memset(datum, 0, sizeof *datum);
    // Relies on each datum entry naming an ellipsoid code that the ellipsoid table has, as e is
    // read below without a check.
    const EllipsoidEntry* e = FindEllipsoid(d->ellipsoid);
    datum->method = d->method;
    datum->ellipsoid = d->ellipsoid;
    datum->pmShift = d->pmShift;
    datum->deltaX = d->shift[0];
    datum->deltaY = d->shift[1];
    datum->deltaZ = d->shift[2];
    datum->rotX = d->shift[3];
    datum->rotY = d->shift[4];
    datum->rotZ = d->shift[5];
    datum->scaleFactor = d->shift[6];
    datum->majorAxis = e->majorAxis;
    datum->flattening = e->flattening;
    return true;
}

// Every catalogue shift is a Helmert-type one, which applies in both directions.
bool DatReversible(int code)
{
    return FindDatum(code) != nullptr;
}

} // namespace ZVProj
