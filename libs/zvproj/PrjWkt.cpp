// Reading .prj texts through PROJ and mapping them to the projection library's records.
#include "PrjWkt.h"

#include "ProjContext.h"
#include "ProjDefinition.h"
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

// A name as a lookup key: letters and digits only, lower case ("WGS_84" and "WGS 84" meet).
std::string NameKey(const char* name)
{
    std::string key;
    for (const char* p = name; *p; ++p)
        if (isalnum((unsigned char)*p))
            key += (char)tolower((unsigned char)*p);
    return key;
}

// The conversion's parameters: angles in degrees, lengths in metres, scale factors as they stand; by
// EPSG parameter code, and by name key for those without one. A parameter the text lacks reads 0.
struct Parameters {
    std::map<int, double> byCode;
    std::map<std::string, double> byName;
    double operator[](int code) const
    {
        auto found = byCode.find(code);
        return found == byCode.end() ? 0.0 : found->second;
    }
    double Named(const char* key) const
    {
        auto found = byName.find(key);
        return found == byName.end() ? 0.0 : found->second;
    }
    bool Has(int code) const { return byCode.count(code) != 0; }
};

Parameters ConversionParameters(PJ_CONTEXT* c, PJ* conversion)
{
    Parameters values;
    int n = proj_coordoperation_get_param_count(c, conversion);
    for (int i = 0; i < n; i++) {
        const char *name = NULL, *auth = NULL, *code = NULL, *unitName = NULL, *unitAuth = NULL, *unitCode = NULL,
                   *category = NULL, *text = NULL;
        double value = 0, conversionFactor = 1;
        if (!proj_coordoperation_get_param(c, conversion, i, &name, &auth, &code, &value, &text, &conversionFactor,
                                           &unitName, &unitAuth, &unitCode, &category))
            continue;
        if (category != NULL && strcmp(category, "angular") == 0)
            value = value * conversionFactor / kDegree;
        else if (category != NULL && strcmp(category, "linear") == 0)
            value *= conversionFactor;
        if (code != NULL)
            values.byCode[atoi(code)] = value;
        else if (name != NULL)
            values.byName[NameKey(name)] = value;
    }
    return values;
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

bool SameAngle(double a, double b)
{
    return Near(std::remainder(a - b, 360.0), 0, 1e-8);
}

// The sphere a method puts the projection on, when not the text's ellipsoid.
enum class Sphere { None, Authalic, MajorAxis };

// What the conversion is read as: its method by EPSG code (0 for none) and name key, its
// parameters, and the names that tell a Gauss-Kruger or Hotine text.
struct Method {
    int epsg;
    std::string name;
    Parameters p;
    std::string names;   // name keys of the conversion and the CRS
    bool Is(const char* key) const { return name == key; }
};

bool SameParallels(double a1, double a2, double b1, double b2)
{
    return (SameAngle(a1, b1) && SameAngle(a2, b2)) || (SameAngle(a1, b2) && SameAngle(a2, b1));
}

// Whether the conversion is the zone's, false origin included. A conic's two parallels count in
// either order.
bool IsStateZone(const Method& m, const StateZoneEntry& z)
{
    const Parameters& p = m.p;
    auto origin = [&](int easting, int northing) {
        return Near(p[easting], z.falseEasting, 1e-3) && Near(p[northing], z.falseNorthing, 1e-3);
    };
    switch (z.method) {
    case ZONE_TM:
        return m.epsg == 9807 && SameAngle(p[8801], z.lat0) && SameAngle(p[8802], z.lon0) &&
               Near(p[8805], z.k0, 1e-10) && origin(8806, 8807);
    case ZONE_LCC:
    case ZONE_LCC1:
        if (m.epsg == 9801)
            return z.lat1 == z.lat0 && z.lat2 == z.lat0 && SameAngle(p[8801], z.lat0) && SameAngle(p[8802], z.lon0) &&
                   Near(p[8805], z.k0, 1e-10) && origin(8806, 8807);
        return (m.epsg == 9802 || m.epsg == 1051) && SameAngle(p[8821], z.lat0) && SameAngle(p[8822], z.lon0) &&
               SameParallels(p[8823], p[8824], z.lat1, z.lat2) &&
               Near(m.epsg == 1051 ? p[1038] : 1.0, z.k0, 1e-10) && origin(8826, 8827);
    case ZONE_HOM:
        return m.epsg == 9812 && SameAngle(p[8811], z.lat0) && SameAngle(p[8812], z.lon0) &&
               SameAngle(p[8813], z.azimuth) && SameAngle(p[8814], z.gamma) && Near(p[8815], z.k0, 1e-10) &&
               origin(8806, 8807);
    case ZONE_ALBERS:
        return m.epsg == 9822 && SameAngle(p[8821], z.lat0) && SameAngle(p[8822], z.lon0) &&
               SameParallels(p[8823], p[8824], z.lat1, z.lat2) && origin(8826, 8827);
    case ZONE_GUAM:
        break;
    }
    return false;
}

// A State Plane zone in US survey feet or metres, the first of the catalogue's that the conversion is.
bool MapStateZone(const Method& m, PROJDATA& data)
{
    const double metres = 1.0 / data.scale;
    int type;
    if (metres == 1.0)
        type = PROJTYPE_STATE_PLANE_METRES;
    else if (Near(metres, 1200.0 / 3937.0, 1e-12))
        type = PROJTYPE_STATE_PLANE_FEET;
    else
        return false;
    for (int zone = 0; zone < STATE_ZONE_COUNT; zone++)
        if (IsStateZone(m, *FindStateZone(zone))) {
            data.type = type;
            data.stateZone = zone;
            return true;
        }
    return false;
}

void MapTransverseMercator(const Parameters& p, PROJDATA& data)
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
        return;
    }
    data.type = PROJTYPE_TRANSVERSE_MERCATOR;
    data.originLat = lat0;
    data.centralMeridian = lon0;
    data.centralScaleFactor = k0;
    data.falseEasting = fe;
    data.falseNorthing = fn;
}

// The scale at the pole of a polar stereographic whose standard parallel is phi, on the record's
// ellipsoid.
double PolarScale(double phi, const PROJDATA& data)
{
    if (std::fabs(phi) == 90)
        return 1.0;
    const double e = std::sqrt(data.flattening * (2 - data.flattening));
    const double s = std::sin(std::fabs(phi) * kDegree);
    const double t = std::tan(M_PI / 4 - std::fabs(phi) * kDegree / 2) / std::pow((1 - e * s) / (1 + e * s), e / 2);
    const double m = std::cos(phi * kDegree) / std::sqrt(1 - e * e * s * s);
    return m * std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e)) / (2 * t);
}

// A Hotine oblique Mercator centred by its azimuth; the program's grid is rotated by the azimuth.
bool MapHotine(const Parameters& p, bool centreOrigin, PROJDATA& data)
{
    if (!SameAngle(p[8814], p[8813]))
        return false;
    data.type = PROJTYPE_HOTINE;
    data.azimuthalForm = 1;
    data.cartesian = 1;
    data.applyOffset = centreOrigin;
    data.originLat = p[8811];
    data.lonPoint1 = p[8812];
    data.azimuth = p[8813];
    data.centralScaleFactor = p[8815];
    data.falseEasting = centreOrigin ? p[8816] : p[8806];
    data.falseNorthing = centreOrigin ? p[8817] : p[8807];
    return true;
}

// One meridian and the false origin: the types whose definition gives PROJ no more.
bool MapCentred(const Method& m, PROJDATA& data)
{
    static const struct {
        const char* method;
        int type;
    } kinds[] = {
        {"millercylindrical", PROJTYPE_MILLER}, {"mollweide", PROJTYPE_MOLLWEIDE},
        {"robinson", PROJTYPE_ROBINSON},        {"vandergrinten", PROJTYPE_VAN_DER_GRINTEN},
        {"sinusoidal", PROJTYPE_SINUSOIDAL},    {"eckertiv", PROJTYPE_ECKERT_IV},
        {"eckertvi", PROJTYPE_ECKERT_VI},
    };
    for (const auto& kind : kinds) {
        if (!m.Is(kind.method))
            continue;
        // The program's Robinson is centred on Greenwich.
        if (kind.type == PROJTYPE_ROBINSON && !Near(m.p[8802], 0, 1e-9))
            return false;
        data.type = kind.type;
        data.centralMeridian = m.p[8802];
        data.falseEasting = m.p[8806];
        data.falseNorthing = m.p[8807];
        return true;
    }
    return false;
}

// Fills the projected part of the record from the conversion; false for a method we do not have
// or parameters the type's definition cannot give.
bool MapConversion(const Method& m, PROJDATA& data, Sphere& sphere)
{
    const Parameters& p = m.p;
    sphere = Sphere::None;
    if (MapStateZone(m, data))
        return true;
    if (MapCentred(m, data)) {
        // PROJ puts a text's Miller and Van der Grinten on the authalic sphere.
        if (data.type == PROJTYPE_MILLER || data.type == PROJTYPE_VAN_DER_GRINTEN)
            sphere = Sphere::Authalic;
        return true;
    }
    auto origin = [&](int type, double lat0, double lon0) {
        data.type = type;
        data.originLat = lat0;
        data.centralMeridian = lon0;
        data.falseEasting = p[8806];
        data.falseNorthing = p[8807];
        return true;
    };
    switch (m.epsg) {
    case 9807:
        if (m.names.find("gausskruger") != std::string::npos) {
            origin(PROJTYPE_GAUSS_KRUGER, p[8801], p[8802]);
            data.centralScaleFactor = p[8805];
            return true;
        }
        MapTransverseMercator(p, data);
        return true;
    case 9802:
    case 9822:
        data.type = m.epsg == 9802 ? PROJTYPE_LAMBERT_CONFORMAL : PROJTYPE_ALBERS;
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
        origin(PROJTYPE_LAMBERT_CONFORMAL, p[8801], p[8802]);
        data.stdParallel1 = data.stdParallel2 = p[8801];
        return true;
    case 9804:
    case 9805:
        if (m.epsg == 9804 && (!Near(p[8805], 1.0, 1e-12) || p[8801] != 0))
            return false;
        return origin(PROJTYPE_MERCATOR, m.epsg == 9805 ? p[8823] : 0.0, p[8802]);
    case 9810:
        origin(PROJTYPE_STEREOGRAPHIC, p[8801], p[8802]);
        data.centralScaleFactor = p[8805];
        return true;
    case 9829:
        origin(PROJTYPE_STEREOGRAPHIC, std::copysign(90.0, p[8832]), p[8833]);
        data.centralScaleFactor = PolarScale(p[8832], data);
        return true;
    case 9840:
        return origin(PROJTYPE_ORTHOGRAPHIC, p[8801], p[8802]);
    case 9818:
        return origin(PROJTYPE_POLYCONIC, p[8801], p[8802]);
    case 9806:
        return origin(PROJTYPE_CASSINI, p[8801], p[8802]);
    case 9820:
    case 9827:
        origin(m.epsg == 9820 ? PROJTYPE_LAMBERT_AZIMUTHAL : PROJTYPE_BONNE, 0, p[8802]);
        data.stdParallel1 = p[8801];
        return true;
    case 1028:
        return Near(p[8823], 0, 1e-9) && Near(p[8801], 0, 1e-9) && origin(PROJTYPE_EQUIRECTANGULAR, 0, p[8802]);
    case 9812:
    case 9815:
        return MapHotine(p, m.epsg == 9815, data);
    }
    if (m.Is("stereographic")) {
        origin(PROJTYPE_STEREOGRAPHIC, p[8801], p[8802]);
        data.centralScaleFactor = p.Has(8805) ? p[8805] : 1.0;
        return true;
    }
    if (m.Is("orthographicspherical")) {
        sphere = Sphere::MajorAxis;
        return origin(PROJTYPE_ORTHOGRAPHIC, p[8801], p[8802]);
    }
    if (m.Is("equidistantconic")) {
        // One standard parallel, the origin on the equator.
        if (!Near(p[8801], 0, 1e-9) || !Near(p[8823], p[8824], 1e-9))
            return false;
        origin(PROJTYPE_EQUIDISTANT_CONIC, 0, p[8802]);
        data.stdParallel1 = p[8823];
        return true;
    }
    if (m.Is("hotineobliquemercatortwopointnaturalorigin")) {
        // Centred on the equator, where the natural origin is the centre.
        if (!Near(p[8811], 0, 1e-9))
            return false;
        data.type = m.names.find("hotine") != std::string::npos ? PROJTYPE_HOTINE : PROJTYPE_OBLIQUE_MERCATOR;
        data.stdParallel1 = p.Named("latitudeof1stpoint");
        data.lonPoint1 = p.Named("longitudeof1stpoint");
        data.stdParallel2 = p.Named("latitudeof2ndpoint");
        data.lonPoint2 = p.Named("longitudeof2ndpoint");
        data.centralScaleFactor = p[8815];
        data.falseEasting = p.Has(8816) ? p[8816] : p[8806];
        data.falseNorthing = p.Has(8817) ? p[8817] : p[8807];
        return true;
    }
    return false;
}

// The CRS's conversion as a method to map; false when it has none.
bool ReadMethod(PJ_CONTEXT* c, PJ* crs, Method& m)
{
    PjPtr conversion(proj_crs_get_coordoperation(c, crs));
    const char *name = NULL, *auth = NULL, *code = NULL;
    if (!conversion || !proj_coordoperation_get_method_info(c, conversion.get(), &name, &auth, &code) || name == NULL)
        return false;
    m.epsg = auth != NULL && code != NULL && strcmp(auth, "EPSG") == 0 ? atoi(code) : 0;
    m.name = NameKey(name);
    m.p = ConversionParameters(c, conversion.get());
    const char* conversionName = proj_get_name(conversion.get());
    const char* crsName = proj_get_name(crs);
    m.names = NameKey(conversionName ? conversionName : "") + " " + NameKey(crsName ? crsName : "");
    return true;
}

// The projection's own sphere instead of the text's ellipsoid.
void SetSphere(double radius, PROJDATA& data)
{
    data.ellipsoid = EllipsoidCode(NULL, NULL, radius, 0.0);
    data.majorAxis = radius;
    data.flattening = 0;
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
    SetEllipsoid(c, crs.get(), data);
    if (type == PJ_TYPE_GEOGRAPHIC_2D_CRS) {
        if (!Near(unit, kDegree, 1e-12))
            return false;
        data.type = PROJTYPE_LATLON;
    } else if (type == PJ_TYPE_PROJECTED_CRS) {
        if (!(unit > 0))
            return false;
        data.scale = 1.0 / unit;
        Method method;
        Sphere sphere;
        if (!ReadMethod(c, crs.get(), method) || !MapConversion(method, data, sphere))
            return false;
        if (sphere == Sphere::Authalic)
            SetSphere(AuthalicRadius(data.majorAxis, data.flattening), data);
        else if (sphere == Sphere::MajorAxis)
            SetSphere(data.majorAxis, data);
    } else {
        return false;
    }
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
