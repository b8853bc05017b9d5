// Writing a .prj: ESRI WKT of a projection record through PROJ's CRS builders.
#include "PrjWkt.h"

#include "Catalogue.h"
#include "ProjDefinition.h"

#include <proj.h>
#include <proj_experimental.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>

namespace ZVProj {

namespace {

const double kDegree = M_PI / 180.0;

struct PjDeleter
{
    void operator()(PJ* pj) const { proj_destroy(pj); }
};
typedef std::unique_ptr<PJ, PjDeleter> PjPtr;

struct ContextDeleter
{
    void operator()(PJ_CONTEXT* c) const { proj_context_destroy(c); }
};

// The datum the text names. A projected map's coordinates were worked out on the record's
// ellipsoid, so a datum on another ellipsoid is left unnamed: a UTM or State Plane zone keeps its
// zone's ellipsoid whatever datum the map names. A sphere stands for its datum's ellipsoid.
int WrittenDatum(const PROJDATA& data, int datumType)
{
    const DatumEntry* datum = datumType > 0 ? FindDatum(datumType) : NULL;
    if (datum == NULL || data.type == PROJTYPE_LATLON)
        return datumType;
    double a = 0, f = 0, datumA = 0, datumF = 0;
    if (!EllipsoidAxes(data.ellipsoid, data.majorAxis, data.flattening, &a, &f) || f == 0 ||
        !EllipsoidAxes(datum->ellipsoid, 0, 0, &datumA, &datumF))
        return datumType;
    return std::fabs(a - datumA) <= 1e-3 && std::fabs(f - datumF) <= 1e-12 ? datumType : 0;
}

// The ellipsoid the text gives: the datum's when there is one, else the record's.
struct WrittenEllipsoid {
    const char* name;
    double a, f;
};

WrittenEllipsoid TextEllipsoid(const PROJDATA& data, int datumType)
{
    const DatumEntry* datum = datumType > 0 ? FindDatum(datumType) : NULL;
    const EllipsoidEntry* known = FindEllipsoid(datum != NULL ? datum->ellipsoid : data.ellipsoid);
    if (known != NULL)
        return {known->name, known->majorAxis, known->flattening};
    return {"Unknown", data.majorAxis, data.flattening};
}

PjPtr GeographicCrs(PJ_CONTEXT* c, const WrittenEllipsoid& e, int datumType)
{
    const DatumEntry* datum = datumType > 0 ? FindDatum(datumType) : NULL;
    if (!(e.a > 0))
        return PjPtr();
    // The catalogue's name of a WGS 84 datum is PROJ's own.
    const char* datumName = datum == NULL ? "Unknown" : datumType == DATUM_WGS_84 ? "World Geodetic System 1984"
                                                                                   : datum->name;
    PjPtr cs(proj_create_ellipsoidal_2D_cs(c, PJ_ELLPS2D_LONGITUDE_LATITUDE, "Degree", kDegree));
    const double pm = datum != NULL ? datum->pmShift : 0.0;
    return PjPtr(proj_create_geographic_crs(c, "Geographic", datumName, e.name, e.a, e.f > 0 ? 1.0 / e.f : 0.0,
                                            pm == 0 ? "Greenwich" : "Reference", pm, "Degree", kDegree, cs.get()));
}

// The conversion of a PROJ definition, for the methods PROJ has no builder for.
PjPtr DefinedConversion(PJ_CONTEXT* c, const char* format, double v1, double v2 = 0, double v3 = 0, double v4 = 0)
{
    char definition[256];
    snprintf(definition, sizeof definition, format, v1, v2, v3, v4);
    PjPtr crs(proj_create(c, (std::string(definition) + " +ellps=WGS84 +type=crs").c_str()));
    return crs ? PjPtr(proj_crs_get_coordoperation(c, crs.get())) : PjPtr();
}

PjPtr LambertConformal(PJ_CONTEXT* c, double lat0, double lon0, double lat1, double lat2, double k0, double fe,
                       double fn)
{
    if (lat1 == lat2 && lat1 == lat0)
        return PjPtr(proj_create_conversion_lambert_conic_conformal_1sp(c, lat0, lon0, k0, fe, fn, "Degree", kDegree,
                                                                        "metre", 1.0));
    if (k0 != 1.0)
        return PjPtr(proj_create_conversion_lambert_conic_conformal_2sp_michigan(c, lat0, lon0, lat1, lat2, fe, fn, k0,
                                                                                 "Degree", kDegree, "metre", 1.0));
    return PjPtr(proj_create_conversion_lambert_conic_conformal_2sp(c, lat0, lon0, lat1, lat2, fe, fn, "Degree",
                                                                    kDegree, "metre", 1.0));
}

// A State Plane zone shifted by the record's false origin; none for Guam's, which ESRI's names lack.
PjPtr StateZoneConversion(PJ_CONTEXT* c, const StateZoneEntry& z, double fe, double fn)
{
    fe += z.falseEasting;
    fn += z.falseNorthing;
    switch (z.method) {
    case ZONE_TM:
        return PjPtr(proj_create_conversion_transverse_mercator(c, z.lat0, z.lon0, z.k0, fe, fn, "Degree", kDegree,
                                                                "metre", 1.0));
    case ZONE_LCC:
    case ZONE_LCC1:
        return LambertConformal(c, z.lat0, z.lon0, z.lat1, z.lat2, z.k0, fe, fn);
    case ZONE_HOM:
        return PjPtr(proj_create_conversion_hotine_oblique_mercator_variant_a(
            c, z.lat0, z.lon0, z.azimuth, z.gamma, z.k0, fe, fn, "Degree", kDegree, "metre", 1.0));
    case ZONE_ALBERS:
        return PjPtr(proj_create_conversion_albers_equal_area(c, z.lat0, z.lon0, z.lat1, z.lat2, fe, fn, "Degree",
                                                              kDegree, "metre", 1.0));
    case ZONE_GUAM:
        break;
    }
    return PjPtr();
}

// The conversion of the record as its PROJ definition gives it (ProjectionDefinition), on the
// text's ellipsoid; none for what ESRI WKT cannot say. The record's false eastings and northings are
// metres whatever unit the axes have.
PjPtr Conversion(PJ_CONTEXT* c, const PROJDATA& d, double metres, const WrittenEllipsoid& e)
{
    const double cm = d.centralMeridian, lat0 = d.originLat, fe = d.falseEasting, fn = d.falseNorthing;
    // The record's own ellipsoid, for the types whose sphere is not the text's.
    double a = 0, f = 0;
    const bool axes = EllipsoidAxes(d.ellipsoid, d.majorAxis, d.flattening, &a, &f);
    switch (d.type) {
    case PROJTYPE_UTM: {
        const int zone = (int)std::lround((d.centralMeridian + 183.0) / 6.0);
        if (zone < 1 || zone > 60 || metres != 1.0)
            break;
        return PjPtr(proj_create_conversion_utm(c, zone, d.utmSouth ? 0 : 1));
    }
    case PROJTYPE_TRANSVERSE_MERCATOR:
    case PROJTYPE_GAUSS_KRUGER:
        return PjPtr(proj_create_conversion_transverse_mercator(c, lat0, cm, d.centralScaleFactor, fe, fn, "Degree",
                                                                kDegree, "metre", 1.0));
    case PROJTYPE_LAMBERT_CONFORMAL:
        return LambertConformal(c, lat0, cm, d.stdParallel1, d.stdParallel2, 1.0, fe, fn);
    case PROJTYPE_ALBERS:
        return PjPtr(proj_create_conversion_albers_equal_area(c, lat0, cm, d.stdParallel1, d.stdParallel2, fe, fn,
                                                              "Degree", kDegree, "metre", 1.0));
    case PROJTYPE_MERCATOR:
        if (lat0 == 0)
            return PjPtr(proj_create_conversion_mercator_variant_a(c, 0.0, cm, 1.0, fe, fn, "Degree", kDegree, "metre",
                                                                   1.0));
        return PjPtr(proj_create_conversion_mercator_variant_b(c, lat0, cm, fe, fn, "Degree", kDegree, "metre", 1.0));
    case PROJTYPE_MILLER:
    case PROJTYPE_VAN_DER_GRINTEN:
        // The program's sphere is the record's major axis.
        if (!axes || !(std::fabs(AuthalicRadius(e.a, e.f) - a) <= 1e-3))
            break;
        if (d.type == PROJTYPE_MILLER)
            return PjPtr(proj_create_conversion_miller_cylindrical(c, cm, fe, fn, "Degree", kDegree, "metre", 1.0));
        return PjPtr(proj_create_conversion_van_der_grinten(c, cm, fe, fn, "Degree", kDegree, "metre", 1.0));
    case PROJTYPE_STEREOGRAPHIC:
        return PjPtr(proj_create_conversion_stereographic(c, lat0, cm, d.centralScaleFactor, fe, fn, "Degree", kDegree,
                                                          "metre", 1.0));
    case PROJTYPE_ORTHOGRAPHIC:
        // On a sphere, ESRI's spherical method, which PROJ takes on the text's major axis.
        if (axes && f == 0)
            return DefinedConversion(c, "+proj=ortho +f=0 +lat_0=%.17g +lon_0=%.17g +x_0=%.17g +y_0=%.17g", lat0, cm,
                                     fe, fn);
        return PjPtr(proj_create_conversion_orthographic(c, lat0, cm, fe, fn, "Degree", kDegree, "metre", 1.0));
    case PROJTYPE_MOLLWEIDE:
        return PjPtr(proj_create_conversion_mollweide(c, cm, fe, fn, "Degree", kDegree, "metre", 1.0));
    case PROJTYPE_STATE_PLANE_FEET:
    case PROJTYPE_STATE_PLANE_METRES:
        if (const StateZoneEntry* z = FindStateZone(d.stateZone))
            return StateZoneConversion(c, *z, fe, fn);
        break;
    case PROJTYPE_POLYCONIC:
        return PjPtr(proj_create_conversion_american_polyconic(c, lat0, cm, fe, fn, "Degree", kDegree, "metre", 1.0));
    case PROJTYPE_HOTINE:
        if (!d.azimuthalForm)
            return PjPtr(proj_create_conversion_hotine_oblique_mercator_two_point_natural_origin(
                c, 0.0, d.stdParallel1, d.lonPoint1, d.stdParallel2, d.lonPoint2, d.centralScaleFactor, fe, fn,
                "Degree", kDegree, "metre", 1.0));
        // Unrotated coordinates have no name in ESRI WKT. The rectified grid's angle is PROJ's default,
        // the azimuth.
        if (!d.cartesian)
            break;
        if (d.applyOffset)
            return PjPtr(proj_create_conversion_hotine_oblique_mercator_variant_b(
                c, lat0, d.lonPoint1, d.azimuth, d.azimuth, d.centralScaleFactor, fe, fn, "Degree", kDegree, "metre",
                1.0));
        return PjPtr(proj_create_conversion_hotine_oblique_mercator_variant_a(
            c, lat0, d.lonPoint1, d.azimuth, d.azimuth, d.centralScaleFactor, fe, fn, "Degree", kDegree, "metre", 1.0));
    case PROJTYPE_EQUIDISTANT_CONIC:
        return PjPtr(proj_create_conversion_equidistant_conic(c, 0.0, cm, d.stdParallel1, d.stdParallel1, fe, fn,
                                                              "Degree", kDegree, "metre", 1.0));
    case PROJTYPE_ROBINSON:
        return PjPtr(proj_create_conversion_robinson(c, 0.0, fe, fn, "Degree", kDegree, "metre", 1.0));
    case PROJTYPE_CASSINI:
        return PjPtr(proj_create_conversion_cassini_soldner(c, lat0, cm, fe, fn, "Degree", kDegree, "metre", 1.0));
    case PROJTYPE_SINUSOIDAL:
        return PjPtr(proj_create_conversion_sinusoidal(c, cm, fe, fn, "Degree", kDegree, "metre", 1.0));
    case PROJTYPE_LAMBERT_AZIMUTHAL:
        return PjPtr(proj_create_conversion_lambert_azimuthal_equal_area(c, d.stdParallel1, cm, fe, fn, "Degree",
                                                                         kDegree, "metre", 1.0));
    case PROJTYPE_BONNE:
        return PjPtr(proj_create_conversion_bonne(c, d.stdParallel1, cm, fe, fn, "Degree", kDegree, "metre", 1.0));
    case PROJTYPE_EQUIRECTANGULAR:
        return PjPtr(proj_create_conversion_equidistant_cylindrical(c, 0.0, cm, fe, fn, "Degree", kDegree, "metre",
                                                                    1.0));
    case PROJTYPE_ECKERT_IV:
        return PjPtr(proj_create_conversion_eckert_iv(c, cm, fe, fn, "Degree", kDegree, "metre", 1.0));
    case PROJTYPE_ECKERT_VI:
        return PjPtr(proj_create_conversion_eckert_vi(c, cm, fe, fn, "Degree", kDegree, "metre", 1.0));
    case PROJTYPE_OBLIQUE_MERCATOR:
        return PjPtr(proj_create_conversion_hotine_oblique_mercator_two_point_natural_origin(
            c, 0.0, d.stdParallel1, d.lonPoint1, d.stdParallel2, d.lonPoint2, d.centralScaleFactor, fe, fn, "Degree",
            kDegree, "metre", 1.0));
    case PROJTYPE_WINKEL_TRIPEL:
        // PROJ's own standard parallel, which its texts would otherwise give as 0.
        return DefinedConversion(c, "+proj=wintri +lat_1=%.17g +lon_0=0 +x_0=%.17g +y_0=%.17g", std::acos(2 / M_PI) /
                                 kDegree, fe, fn);
    case PROJTYPE_AITOFF:
        return DefinedConversion(c, "+proj=aitoff +lon_0=0 +x_0=%.17g +y_0=%.17g", fe, fn);
    }
    // Hammer is PROJ's alone: it writes it under a name of its own that nothing reads.
    return PjPtr();
}

// The name of the projected CRS: PROJ writes a transverse Mercator named so as ESRI's Gauss-Kruger, and
// the name tells a Hotine two-point text from the plain oblique Mercator's.
const char* ProjectedName(const PROJDATA& d)
{
    if (d.type == PROJTYPE_GAUSS_KRUGER)
        return "Gauss_Kruger";
    if (d.type == PROJTYPE_HOTINE && !d.azimuthalForm)
        return "Hotine_Oblique_Mercator";
    return "Projected";
}

const char* UnitName(double metres)
{
    if (metres == 1.0)
        return "Meter";
    if (std::fabs(metres - 1200.0 / 3937.0) < 1e-12)
        return "Foot_US";
    if (std::fabs(metres - 0.3048) < 1e-12)
        return "Foot";
    return "Unit";
}

// PROJ writes a number that needs an exponent as "1E+20.0", which no WKT reader takes: the ".0"
// after an exponent goes. Quoted names stay as they are.
std::string ReadableNumbers(const std::string& text)
{
    std::string out;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); i++) {
        const char ch = text[i];
        if (ch == '"')
            quoted = !quoted;
        out += ch;
        if (quoted || (ch != 'E' && ch != 'e') || i == 0 || !isdigit((unsigned char)text[i - 1]))
            continue;
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            j++;
        const size_t digits = j;
        while (j < text.size() && isdigit((unsigned char)text[j]))
            j++;
        if (j == digits || text.compare(j, 2, ".0") != 0 || (j + 2 < text.size() && isdigit((unsigned char)text[j + 2])))
            continue;
        out.append(text, i + 1, j - i - 1);
        i = j + 1; // past the ".0"
    }
    return out;
}

} // namespace

bool WritePrjWkt(const PROJDATA& data, int datumType, std::string& wkt)
{
    std::unique_ptr<PJ_CONTEXT, ContextDeleter> context(proj_context_create());
    PJ_CONTEXT* c = context.get();
    proj_context_set_enable_network(c, 0);
    proj_log_level(c, PJ_LOG_NONE);
    datumType = WrittenDatum(data, datumType);
    const WrittenEllipsoid ellipsoid = TextEllipsoid(data, datumType);
    PjPtr geographic = GeographicCrs(c, ellipsoid, datumType);
    if (!geographic)
        return false;
    PjPtr crs;
    if (data.type == PROJTYPE_LATLON) {
        crs = std::move(geographic);
    } else {
        if (!(data.scale > 0))
            return false;
        const double metres = 1.0 / data.scale;
        const char* unit = UnitName(metres);
        PjPtr conversion = Conversion(c, data, metres, ellipsoid);
        if (!conversion)
            return false;
        PjPtr cs(proj_create_cartesian_2D_cs(c, PJ_CART2D_EASTING_NORTHING, unit, metres));
        crs.reset(proj_create_projected_crs(c, ProjectedName(data), geographic.get(), conversion.get(), cs.get()));
    }
    const char* text = crs ? proj_as_wkt(c, crs.get(), PJ_WKT1_ESRI, NULL) : NULL;
    if (text == NULL)
        return false;
    wkt = ReadableNumbers(text);
    return true;
}

} // namespace ZVProj
