// Writing a .prj: ESRI WKT of a projection record through PROJ's CRS builders.
#include "PrjWkt.h"

#include "Catalogue.h"

#include <proj.h>
#include <proj_experimental.h>

#include <cctype>
#include <cmath>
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

PjPtr GeographicCrs(PJ_CONTEXT* c, const PROJDATA& data, int datumType)
{
    const DatumEntry* datum = datumType > 0 ? FindDatum(datumType) : NULL;
    const EllipsoidEntry* known = FindEllipsoid(datum != NULL ? datum->ellipsoid : data.ellipsoid);
    const char* ellipsoidName = known != NULL ? known->name : "Unknown";
    const double a = known != NULL ? known->majorAxis : data.majorAxis;
    const double f = known != NULL ? known->flattening : data.flattening;
    if (!(a > 0))
        return PjPtr();
    // The catalogue's name of a WGS 84 datum is PROJ's own.
    const char* datumName = datum == NULL ? "Unknown" : datumType == DATUM_WGS_84 ? "World Geodetic System 1984"
                                                                                   : datum->name;
    PjPtr cs(proj_create_ellipsoidal_2D_cs(c, PJ_ELLPS2D_LONGITUDE_LATITUDE, "Degree", kDegree));
    const double pm = datum != NULL ? datum->pmShift : 0.0;
    return PjPtr(proj_create_geographic_crs(c, "Geographic", datumName, ellipsoidName, a, f > 0 ? 1.0 / f : 0.0,
                                            pm == 0 ? "Greenwich" : "Reference", pm, "Degree", kDegree, cs.get()));
}

// The record's false eastings and northings are metres whatever unit the axes have.
PjPtr Conversion(PJ_CONTEXT* c, const PROJDATA& d, double metres)
{
    switch (d.type) {
    case PROJTYPE_UTM: {
        const int zone = (int)std::lround((d.centralMeridian + 183.0) / 6.0);
        if (zone < 1 || zone > 60 || metres != 1.0)
            break;
        return PjPtr(proj_create_conversion_utm(c, zone, d.utmSouth ? 0 : 1));
    }
    case PROJTYPE_TRANSVERSE_MERCATOR:
        return PjPtr(proj_create_conversion_transverse_mercator(c, d.originLat, d.centralMeridian,
                                                                d.centralScaleFactor, d.falseEasting, d.falseNorthing,
                                                                "Degree", kDegree, "metre", 1.0));
    case PROJTYPE_LAMBERT_CONFORMAL:
        if (d.stdParallel1 == d.stdParallel2 && d.stdParallel1 == d.originLat)
            return PjPtr(proj_create_conversion_lambert_conic_conformal_1sp(c, d.originLat, d.centralMeridian, 1.0,
                                                                            d.falseEasting, d.falseNorthing, "Degree",
                                                                            kDegree, "metre", 1.0));
        return PjPtr(proj_create_conversion_lambert_conic_conformal_2sp(
            c, d.originLat, d.centralMeridian, d.stdParallel1, d.stdParallel2, d.falseEasting, d.falseNorthing,
            "Degree", kDegree, "metre", 1.0));
    case PROJTYPE_ALBERS:
        return PjPtr(proj_create_conversion_albers_equal_area(c, d.originLat, d.centralMeridian, d.stdParallel1,
                                                              d.stdParallel2, d.falseEasting, d.falseNorthing,
                                                              "Degree", kDegree, "metre", 1.0));
    case PROJTYPE_MERCATOR:
        if (d.originLat == 0)
            return PjPtr(proj_create_conversion_mercator_variant_a(c, 0.0, d.centralMeridian, 1.0, d.falseEasting,
                                                                   d.falseNorthing, "Degree", kDegree, "metre",
                                                                   1.0));
        return PjPtr(proj_create_conversion_mercator_variant_b(c, d.originLat, d.centralMeridian, d.falseEasting,
                                                               d.falseNorthing, "Degree", kDegree, "metre", 1.0));
    }
    return PjPtr();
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
    PjPtr geographic = GeographicCrs(c, data, datumType);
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
        PjPtr conversion = Conversion(c, data, metres);
        if (!conversion)
            return false;
        PjPtr cs(proj_create_cartesian_2D_cs(c, PJ_CART2D_EASTING_NORTHING, unit, metres));
        crs.reset(proj_create_projected_crs(c, "Projected", geographic.get(), conversion.get(), cs.get()));
    }
    const char* text = crs ? proj_as_wkt(c, crs.get(), PJ_WKT1_ESRI, NULL) : NULL;
    if (text == NULL)
        return false;
    wkt = ReadableNumbers(text);
    return true;
}

} // namespace ZVProj
