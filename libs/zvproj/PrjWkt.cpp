// Reading .prj texts through PROJ and mapping them to the projection library's records.
#include "PrjWkt.h"

#include "ProjContext.h"
#include "zvproj.h"

#include <proj.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ZVProj {

namespace {

const double kDegree = M_PI / 180.0;

struct PjDeleter
{
    void operator()(PJ* pj) const { proj_destroy(pj); }
};
typedef std::unique_ptr<PJ, PjDeleter> PjPtr;

bool Near(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

// The conversion's parameters by EPSG parameter code: angles in degrees, lengths in metres,
// scale factors as they stand.
std::map<int, double> ConversionParameters(PJ_CONTEXT* c, PJ* conversion)
{
    std::map<int, double> values;
    int n = proj_coordoperation_get_param_count(c, conversion);
    for (int i = 0; i < n; i++) {
        const char *name = NULL, *auth = NULL, *code = NULL, *unitName = NULL, *unitAuth = NULL, *unitCode = NULL,
                   *category = NULL, *text = NULL;
        double value = 0, conversionFactor = 1;
        if (!proj_coordoperation_get_param(c, conversion, i, &name, &auth, &code, &value, &text, &conversionFactor,
                                           &unitName, &unitAuth, &unitCode, &category) ||
            code == NULL)
            continue;
        if (category != NULL && strcmp(category, "angular") == 0)
            value = value * conversionFactor / kDegree;
        else if (category != NULL && strcmp(category, "linear") == 0)
            value *= conversionFactor;
        values[atoi(code)] = value;
    }
    return values;
}

// A name as a lookup key: letters and digits only, lower case ("WGS_84" and "WGS 84" meet).
std::string NameKey(const char* name)
{
    std::string key;
    for (const char* p = name; *p; ++p)
        if (isalnum((unsigned char)*p))
            key += (char)tolower((unsigned char)*p);
    return key;
}

// The catalogue code of the ellipsoid named so, 0 for none.
int EllipsoidNamed(const char* name)
{
    const std::string key = NameKey(name);
    for (int code = 1; !key.empty() && code <= ELLIPSOID_COUNT; code++)
        if (NameKey(FindEllipsoid(code)->name) == key)
            return code;
    return 0;
}

// The catalogue code of the ellipsoid: by its EPSG code, then by its name, then by its axes; a
// code or name only counts when the catalogue's axes agree with the file's. ellipsoid may be NULL.
int EllipsoidCode(PJ_CONTEXT* c, PJ* ellipsoid, double a, double f)
{
    std::vector<int> candidates;
    const char* auth = ellipsoid ? proj_get_id_auth_name(ellipsoid, 0) : NULL;
    const char* id = ellipsoid ? proj_get_id_code(ellipsoid, 0) : NULL;
    if (auth != NULL && id != NULL && strcmp(auth, "EPSG") == 0) {
        PjPtr entry(proj_create_from_database(c, "EPSG", id, PJ_CATEGORY_ELLIPSOID, 0, NULL));
        if (entry && proj_get_name(entry.get()) != NULL)
            candidates.push_back(EllipsoidNamed(proj_get_name(entry.get())));
    }
    if (ellipsoid && proj_get_name(ellipsoid) != NULL)
        candidates.push_back(EllipsoidNamed(proj_get_name(ellipsoid)));
    for (int code : candidates) {
        const EllipsoidEntry* e = FindEllipsoid(code);
        if (e != NULL && Near(e->majorAxis, a, 0.5) && Near(e->flattening, f, 1e-8))
            return code;
    }
    for (int code = 1; code <= ELLIPSOID_COUNT; code++) {
        const EllipsoidEntry* e = FindEllipsoid(code);
        if (Near(e->majorAxis, a, 1e-3) && Near(e->flattening, f, 1e-12))
            return code;
    }
    return 0;
}

void SetEllipsoid(PJ_CONTEXT* c, PJ* crs, PROJDATA& data)
{
    PjPtr ellipsoid(proj_get_ellipsoid(c, crs));
    double a = 6378137.0, b = 0, invFlattening = 298.257223563;
    int computed = 0;
    if (ellipsoid)
        proj_ellipsoid_get_parameters(c, ellipsoid.get(), &a, &b, &computed, &invFlattening);
    double f = invFlattening != 0 ? 1.0 / invFlattening : 0.0;
    data.ellipsoid = EllipsoidCode(c, ellipsoid.get(), a, f);
    data.majorAxis = a;
    data.flattening = f;
    if (const EllipsoidEntry* e = FindEllipsoid(data.ellipsoid)) {
        data.majorAxis = e->majorAxis;
        data.flattening = e->flattening;
    }
}

// The catalogue's datum code for the CRS's datum, 0 when it has none of that name.
int DatumCode(PJ_CONTEXT* c, PJ* crs)
{
    PjPtr datum(proj_crs_get_datum_forced(c, crs));
    const char* name = datum ? proj_get_name(datum.get()) : NULL;
    if (name == NULL)
        return 0;
    std::string text = name;
    if (text.rfind("World Geodetic System 1984", 0) == 0)
        return DATUM_WGS_84;
    const std::string ensemble = " ensemble";
    for (int code = 1; code <= DATUM_COUNT; code++) {
        std::string entry = FindDatum(code)->name;
        if (entry == text || entry == text + ensemble)
            return code;
    }
    return 0;
}

// Metres per unit of the first axis of the CRS, 0 when unknown.
double AxisUnit(PJ_CONTEXT* c, PJ* crs)
{
    PjPtr cs(proj_crs_get_coordinate_system(c, crs));
    double factor = 0;
    if (!cs || !proj_cs_get_axis_info(c, cs.get(), 0, NULL, NULL, NULL, &factor, NULL, NULL, NULL))
        return 0;
    return factor;
}

bool MapTransverseMercator(std::map<int, double>& p, PROJDATA& data)
{
    double lat0 = p[8801], lon0 = p[8802], k0 = p[8805], fe = p[8806], fn = p[8807];
    double zone = std::round((lon0 + 183.0) / 6.0);
    bool utm = Near(k0, 0.9996, 1e-9) && Near(lat0, 0, 1e-9) && Near(fe, 500000, 1e-3) &&
               (Near(fn, 0, 1e-3) || Near(fn, 10000000, 1e-3)) && zone >= 1 && zone <= 60 &&
               Near(lon0, zone * 6.0 - 183.0, 1e-9) && data.scale == 1.0;
    if (utm) {
        data.type = PROJTYPE_UTM;
        data.centralMeridian = zone * 6.0 - 183.0;
        data.centralScaleFactor = 0.9996;
        data.utmSouth = fn > 1;
        return true;
    }
    data.type = PROJTYPE_TRANSVERSE_MERCATOR;
    data.originLat = lat0;
    data.centralMeridian = lon0;
    data.centralScaleFactor = k0;
    data.falseEasting = fe;
    data.falseNorthing = fn;
    return true;
}

// Fills the projected part of the record from the conversion; false for a method we do not have.
bool MapConversion(PJ_CONTEXT* c, PJ* crs, PROJDATA& data)
{
    PjPtr conversion(proj_crs_get_coordoperation(c, crs));
    const char *name = NULL, *auth = NULL, *code = NULL;
    if (!conversion || !proj_coordoperation_get_method_info(c, conversion.get(), &name, &auth, &code) || code == NULL)
        return false;
    std::map<int, double> p = ConversionParameters(c, conversion.get());
    switch (atoi(code)) {
    case 9807:
        return MapTransverseMercator(p, data);
    case 9802:
    case 9822:
        data.type = atoi(code) == 9802 ? PROJTYPE_LAMBERT_CONFORMAL : PROJTYPE_ALBERS;
        data.originLat = p[8821];
        data.centralMeridian = p[8822];
        data.stdParallel1 = p[8823];
        data.stdParallel2 = p[8824];
        data.falseEasting = p[8826];
        data.falseNorthing = p[8827];
        return true;
    case 9801:
        if (!Near(p[8805], 1.0, 1e-12))
            return false;
        data.type = PROJTYPE_LAMBERT_CONFORMAL;
        data.originLat = data.stdParallel1 = data.stdParallel2 = p[8801];
        data.centralMeridian = p[8802];
        data.falseEasting = p[8806];
        data.falseNorthing = p[8807];
        return true;
    case 9804:
    case 9805:
        if (atoi(code) == 9804 && (!Near(p[8805], 1.0, 1e-12) || p[8801] != 0))
            return false;
        data.type = PROJTYPE_MERCATOR;
        data.originLat = atoi(code) == 9805 ? p[8823] : 0.0;
        data.centralMeridian = p[8802];
        data.falseEasting = p[8806];
        data.falseNorthing = p[8807];
        return true;
    }
    return false;
}

bool ReadWkt(const char* wkt, PrjProjection& result)
{
    PjContext context;
    PJ_CONTEXT* c = context.get();
    PjPtr crs(proj_create_from_wkt(c, wkt, NULL, NULL, NULL));
    if (!crs)
        return false;
    PROJDATA data = {};
    data.scale = 1.0;
    data.centralScaleFactor = 1.0;
    PJ_TYPE type = proj_get_type(crs.get());
    double unit = AxisUnit(c, crs.get());
    if (type == PJ_TYPE_GEOGRAPHIC_2D_CRS) {
        if (!Near(unit, kDegree, 1e-12))
            return false;
        data.type = PROJTYPE_LATLON;
    } else if (type == PJ_TYPE_PROJECTED_CRS) {
        if (!(unit > 0))
            return false;
        data.scale = 1.0 / unit;
        if (!MapConversion(c, crs.get(), data))
            return false;
    } else {
        return false;
    }
    SetEllipsoid(c, crs.get(), data);
    if (ProjCheckParams(&data, NULL, true) != 0)
        return false;
    result = PrjProjection();
    result.projection = data;
    int datum = DatumCode(c, crs.get());
    DATUM2WGS84 shift = {};
    if (datum != 0 && DatGetDatumParams(datum, &shift)) {
        result.hasDatum = true;
        result.datumType = datum;
        result.datum = shift;
    }
    return true;
}

// PROJ's reading of a WKT text looks its names up in its database, some 15 ms a text: what each
// text gave is kept, since a session's files share a few .prj texts.
struct ReadText {
    bool read;
    PrjProjection projection;
};

} // namespace

bool ParsePrjWkt(const char* wkt, PrjProjection& result)
{
    static std::mutex guard;
    static std::map<std::string, ReadText> texts;
    std::lock_guard<std::mutex> lock(guard);
    auto found = texts.find(wkt);
    if (found == texts.end()) {
        if (texts.size() >= 64)
            texts.clear();
        ReadText text = {false, PrjProjection()};
        text.read = ReadWkt(wkt, text.projection);
        found = texts.emplace(wkt, text).first;
    }
    if (found->second.read)
        result = found->second.projection;
    return found->second.read;
}

} // namespace ZVProj
