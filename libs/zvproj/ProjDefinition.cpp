// PROJ definitions: one operation per projection type, State Plane zones from the catalogue, and
// datum shifts through WGS 84 (Bursa-Wolf as a position-vector Helmert, Molodensky as PROJ's).
#include "ProjDefinition.h"
#include "Catalogue.h"
#include <cmath>
#include <cstdio>

namespace ZVProj {

namespace {

// Builds a definition as text. add and flag only append, each with its own leading space, while
// the projection code assigns text outright and so drops whatever it held. The "+proj=" part
// therefore has to come before the ellipsoid and the false origin.
struct Params {
    std::string text;
    void add(const char* key, double value)
    {
        char buf[64];
        // Seventeen significant digits bring a double back exactly when PROJ parses it: 0.9996
        // goes out as 0.99960000000000004.
        snprintf(buf, sizeof buf, " +%s=%.17g", key, value);
        text += buf;
    }
    void flag(const char* key) { text += std::string(" +") + key; }
};

bool Latitude(double v) { return std::isfinite(v) && v >= -90.0 && v <= 90.0; }
bool Longitude(double v) { return std::isfinite(v) && v >= -180.0 && v <= 180.0; }

// Gives the semi-minor axis rather than the inverse flattening, so a sphere needs no case of its
// own: with f = 0, b equals a.
void AddEllipsoid(Params& p, double a, double f)
{
    p.add("a", a);
    p.add("b", a * (1.0 - f));
}

// Takes the angles and scale from the catalogue's zone, not from the record. The zone's false
// origin is left to ProjectionDefinition, which adds the record's to it.
void AddStateZone(Params& p, const StateZoneEntry& z)
{
    switch (z.method) {
    case ZONE_TM:
        p.text = "+proj=tmerc";
        p.add("lat_0", z.lat0);
        p.add("lon_0", z.lon0);
        p.add("k_0", z.k0);
        break;
    case ZONE_LCC:
    // Both Lambert methods pass two parallels. PROJ takes equal ones as a cone touching along that
    // parallel, so the same keys serve.
    case ZONE_LCC1:
        p.text = "+proj=lcc";
        p.add("lat_0", z.lat0);
        p.add("lon_0", z.lon0);
        p.add("lat_1", z.lat1);
        p.add("lat_2", z.lat2);
        p.add("k_0", z.k0);
        break;
    case ZONE_HOM:
        // With +no_uoff the false origin applies at the natural origin instead of the projection
        // centre, matching the variant A conversion the .prj writer uses for these zones.
        p.text = "+proj=omerc +no_uoff";
        p.add("lat_0", z.lat0);
        p.add("lonc", z.lon0);
        p.add("alpha", z.azimuth);
        p.add("gamma", z.gamma);
        p.add("k_0", z.k0);
        break;
    case ZONE_GUAM:
        p.text = "+proj=aeqd +guam";
        p.add("lat_0", z.lat0);
        p.add("lon_0", z.lon0);
        break;
    case ZONE_ALBERS:
        p.text = "+proj=aea";
        p.add("lat_0", z.lat0);
        p.add("lon_0", z.lon0);
        p.add("lat_1", z.lat1);
        p.add("lat_2", z.lat2);
        break;
    }
}

// The projection part of a type, without ellipsoid and false origin; false for an unknown type.
bool AddProjection(Params& p, const PROJDATA& d)
{
    auto centre = [&](const char* proj) {
        p.text = proj;
        p.add("lon_0", d.centralMeridian);
    };
    auto centreAndOrigin = [&](const char* proj) {
        centre(proj);
        p.add("lat_0", d.originLat);
    };
    // The record keeps the latitudes of the two points on the central line in its standard
    // parallel fields.
    auto twoPoints = [&]() {
        p.add("lat_1", d.stdParallel1);
        p.add("lon_1", d.lonPoint1);
        p.add("lat_2", d.stdParallel2);
        p.add("lon_2", d.lonPoint2);
        p.add("k_0", d.centralScaleFactor);
    };
    switch (d.type) {
    case PROJTYPE_MERCATOR:
        centre("+proj=merc");
        // The origin latitude is the latitude of true scale here, not a shift of the northings: at
        // 60 degrees on a sphere, the scale at the equator is 0.5.
        p.add("lat_ts", d.originLat);
        return true;
    case PROJTYPE_ALBERS:
    case PROJTYPE_LAMBERT_CONFORMAL:
        centreAndOrigin(d.type == PROJTYPE_ALBERS ? "+proj=aea" : "+proj=lcc");
        p.add("lat_1", d.stdParallel1);
        p.add("lat_2", d.stdParallel2);
        return true;
    case PROJTYPE_MILLER: centre("+proj=mill"); return true;
    case PROJTYPE_UTM:
        // Written as a plain transverse Mercator, so the meridian and scale come from the record.
        // +proj=utm would fix them by zone. The 500000 m easting and the southern northing follow
        // in ProjectionDefinition.
        centre("+proj=tmerc");
        p.add("k_0", d.centralScaleFactor);
        return true;
    case PROJTYPE_STEREOGRAPHIC:
        centreAndOrigin("+proj=stere");
        p.add("k_0", d.centralScaleFactor);
        return true;
    case PROJTYPE_ORTHOGRAPHIC: centreAndOrigin("+proj=ortho"); return true;
    case PROJTYPE_MOLLWEIDE: centre("+proj=moll"); return true;
    case PROJTYPE_STATE_PLANE_FEET:
    case PROJTYPE_STATE_PLANE_METRES: {
        const StateZoneEntry* z = FindStateZone(d.stateZone);
        if (!z)
            return false;
        AddStateZone(p, *z);
        return true;
    }
    case PROJTYPE_POLYCONIC: centreAndOrigin("+proj=poly"); return true;
    case PROJTYPE_HOTINE:
        p.text = "+proj=omerc";
        if (d.azimuthalForm) {
            p.add("lat_0", d.originLat);
            p.add("lonc", d.lonPoint1);
            p.add("alpha", d.azimuth);
            p.add("k_0", d.centralScaleFactor);
            // Without cartesian, the coordinates stay in the skewed system along the central line.
            // Without applyOffset, they count from the natural origin instead of the centre.
            if (!d.cartesian)
                p.flag("no_rot");
            if (!d.applyOffset)
                p.flag("no_uoff");
        } else {
            twoPoints();
        }
        return true;
    case PROJTYPE_EQUIDISTANT_CONIC:
        centre("+proj=eqdc");
        p.add("lat_1", d.stdParallel1);
        // One parallel given twice makes a cone that touches along it.
        p.add("lat_2", d.stdParallel1);
        return true;
    // The record's central meridian is not used here, so PROJ's default of 0 holds. The same goes
    // for Winkel Tripel, Aitoff and Hammer below.
    case PROJTYPE_ROBINSON: p.text = "+proj=robin"; return true;
    case PROJTYPE_VAN_DER_GRINTEN: centre("+proj=vandg"); return true;
    case PROJTYPE_CASSINI: centreAndOrigin("+proj=cass"); return true;
    case PROJTYPE_TRANSVERSE_MERCATOR:
    case PROJTYPE_GAUSS_KRUGER:
        // Gauss-Kruger differs only by +approx, which selects PROJ's shorter series, less accurate
        // far from the central meridian.
        centreAndOrigin(d.type == PROJTYPE_GAUSS_KRUGER ? "+proj=tmerc +approx" : "+proj=tmerc");
        p.add("k_0", d.centralScaleFactor);
        return true;
    case PROJTYPE_SINUSOIDAL: centre("+proj=sinu"); return true;
    case PROJTYPE_LAMBERT_AZIMUTHAL:
        centre("+proj=laea");
        // The centre latitude comes from the first standard parallel, not from originLat.
        p.add("lat_0", d.stdParallel1);
        return true;
    case PROJTYPE_BONNE:
        centre("+proj=bonne");
        p.add("lat_1", d.stdParallel1);
        return true;
    case PROJTYPE_EQUIRECTANGULAR: centre("+proj=eqc"); return true;
    case PROJTYPE_ECKERT_IV: centre("+proj=eck4"); return true;
    case PROJTYPE_ECKERT_VI: centre("+proj=eck6"); return true;
    case PROJTYPE_OBLIQUE_MERCATOR:
        p.text = "+proj=omerc";
        twoPoints();
        return true;
    case PROJTYPE_WINKEL_TRIPEL: p.text = "+proj=wintri"; return true;
    case PROJTYPE_AITOFF: p.text = "+proj=aitoff"; return true;
    case PROJTYPE_HAMMER: p.text = "+proj=hammer"; return true;
    default: return false;
    }
}

} // namespace

// A nonzero code takes the catalogue's axes and ignores the ones passed in; code 0 uses those
// passed. Flattening must be in [0, 1), 0 being a sphere. On failure a and f are left untouched.
bool EllipsoidAxes(int32_t code, double majorAxis, double flattening, double* a, double* f)
{
    if (code != 0) {
        const EllipsoidEntry* e = FindEllipsoid(code);
        if (!e)
            return false;
        majorAxis = e->majorAxis;
        flattening = e->flattening;
    }
    if (!std::isfinite(majorAxis) || majorAxis <= 0 || !std::isfinite(flattening) || flattening < 0 ||
        flattening >= 1)
        return false;
    *a = majorAxis;
    *f = flattening;
    return true;
}

// Returns 0 when the record is usable, else the code of the first failed check, with its text in
// reason if that is not null. Angles, scale factor and azimuth are checked for every type, even
// one that does not use them.
int CheckProjectionData(const PROJDATA& d, const char** reason)
{
    auto fail = [&](int code, const char* text) {
        if (reason)
            *reason = text;
        return code;
    };
    double a, f;
    if (d.type < 0 || d.type >= PROJTYPE_COUNT)
        return fail(1, "Unknown projection type");
    // NaN compares false with everything, so the range test alone would let it through.
    if (!std::isfinite(d.scale) || d.scale <= 0)
        return fail(2, "The scale must be greater than 0");
    if (!EllipsoidAxes(d.ellipsoid, d.majorAxis, d.flattening, &a, &f))
        return fail(3, "Invalid ellipsoid");
    if (!std::isfinite(d.falseEasting) || !std::isfinite(d.falseNorthing))
        return fail(4, "Invalid false easting or northing");
    if (!Latitude(d.originLat) || !Latitude(d.stdParallel1) || !Latitude(d.stdParallel2))
        return fail(5, "Latitudes must lie between -90 and 90");
    if (!Longitude(d.centralMeridian) || !Longitude(d.lonPoint1) || !Longitude(d.lonPoint2))
        return fail(6, "Longitudes must lie between -180 and 180");
    if (!std::isfinite(d.centralScaleFactor) || d.centralScaleFactor <= 0)
        return fail(7, "The central scale factor must be greater than 0");
    if (!std::isfinite(d.azimuth))
        return fail(8, "Invalid azimuth");
    if ((d.type == PROJTYPE_STATE_PLANE_FEET || d.type == PROJTYPE_STATE_PLANE_METRES) && !FindStateZone(d.stateZone))
        return fail(9, "Unknown State Plane zone");
    return 0;
}

std::string ProjectionDefinition(const PROJDATA& d)
{
    double a, f;
    Params p;
    // CheckProjectionData runs first, so the ellipsoid and zone lookups below cannot fail. The
    // scale is checked but not written: the definition gives metres.
    if (d.type == PROJTYPE_LATLON || CheckProjectionData(d, nullptr) != 0 || !AddProjection(p, d))
        return std::string();
    EllipsoidAxes(d.ellipsoid, d.majorAxis, d.flattening, &a, &f);
    AddEllipsoid(p, a, f);
    double x0 = d.falseEasting, y0 = d.falseNorthing;
    if (d.type == PROJTYPE_UTM) {
        // The record's false origin is added to the zone's: a southern zone with none of its own
        // gets x_0 = 500000 and y_0 = 10000000.
        x0 += 500000.0;
        if (d.utmSouth)
            y0 += 10000000.0;
    } else if (d.type == PROJTYPE_STATE_PLANE_FEET || d.type == PROJTYPE_STATE_PLANE_METRES) {
        const StateZoneEntry* z = FindStateZone(d.stateZone);
        x0 += z->falseEasting;
        y0 += z->falseNorthing;
    }
    p.add("x_0", x0);
    p.add("y_0", y0);
    return p.text;
}

// Radius of the sphere with the ellipsoid's surface area, by a series in the squared eccentricity
// up to its third power. WGS 84 gives about 6371007.2 m, and zero flattening returns the major
// axis.
double AuthalicRadius(double majorAxis, double flattening)
{
    const double es = flattening * (2 - flattening);
    return majorAxis * (1 - es * (1.0 / 6 + es * (17.0 / 360 + es * 67.0 / 3024)));
}

// Returns pipeline steps with a leading space, ready to append. The text is empty for method 0 and
// also for an invalid ellipsoid.
std::string DatumSteps(const DATUM2WGS84& d, bool toWgs84)
{
    double a, f;
    if (d.method == 0 || !EllipsoidAxes(d.ellipsoid, d.majorAxis, d.flattening, &a, &f))
        return std::string();
    const EllipsoidEntry& wgs = *FindEllipsoid(ELLIPSOID_WGS_84);
    Params p;
    const char* inv = toWgs84 ? "" : " +inv";
    if (d.method == 3) {
        p.text = std::string(" +step") + inv + " +proj=molodensky";
        AddEllipsoid(p, a, f);
        p.add("dx", d.deltaX);
        p.add("dy", d.deltaY);
        p.add("dz", d.deltaZ);
        // The differences are WGS 84 minus the datum's own, the sign for going to WGS 84. A major
        // axis of 6378206.4 gives da = -69.4. The way back keeps the same values and relies on
        // +inv.
        p.add("da", wgs.majorAxis - a);
        p.add("df", wgs.flattening - f);
        return p.text;
    }
    Params own, helmert;
    AddEllipsoid(own, a, f);
    helmert.add("x", d.deltaX);
    helmert.add("y", d.deltaY);
    helmert.add("z", d.deltaZ);
    helmert.add("rx", d.rotX);
    helmert.add("ry", d.rotY);
    helmert.add("rz", d.rotZ);
    // The record's scale is a ratio and PROJ wants parts per million: 1.0000012 becomes 1.2.
    helmert.add("s", (d.scaleFactor - 1.0) * 1e6);
    // The convention fixes the sign of the rotations; coordinate_frame would turn them the other
    // way.
    helmert.text += " +convention=position_vector";
    // Geographic to geocentric on the datum's ellipsoid, shift, then back to geographic on WGS 84.
    // The other direction runs the same three steps inverted and in reverse order, so a change to
    // one must be mirrored in the other.
    if (toWgs84)
        return " +step +proj=cart" + own.text + " +step +proj=helmert" + helmert.text +
               " +step +inv +proj=cart +ellps=WGS84";
    return " +step +proj=cart +ellps=WGS84 +step +inv +proj=helmert" + helmert.text + " +step +inv +proj=cart" +
           own.text;
}

} // namespace ZVProj
