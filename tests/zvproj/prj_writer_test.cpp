// A map's projection written as a .prj and read back: the CRS PROJ reads from the text, and the
// projection type, zone, parameters and datum the .prj reading gives.
#include <catch2/catch.hpp>

#include "ProjTestSupport.h"
#include "libs/zvproj/PrjWkt.h"
#include "libs/zvproj/ProjDefinition.h"
#include "libs/zvproj/zvproj.h"

#include <proj.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Codes start at 1, so -1 cannot be mistaken for one. The tests REQUIRE a positive result before
// they hand the code back to FindDatum.
int DatumCodeNamed(const char* name)
{
    for (int code = 1; code <= ZVProj::DATUM_COUNT; code++)
        if (strcmp(ZVProj::FindDatum(code)->name, name) == 0)
            return code;
    return -1;
}

} // namespace

namespace {

struct PjDeleter {
    void operator()(PJ* pj) const { proj_destroy(pj); }
};

// The CRS of the text as PROJ reads it, equivalent to the one the PROJ string names.
bool SameCrs(const std::string& wkt, const std::string& definition)
{
    PJ_CONTEXT* c = proj_context_create();
    std::unique_ptr<PJ, PjDeleter> written(proj_create_from_wkt(c, wkt.c_str(), NULL, NULL, NULL));
    std::unique_ptr<PJ, PjDeleter> expected(proj_create(c, definition.c_str()));
    // A text or definition that PROJ cannot read leaves a null pointer and counts as not the same.
    // Axis order is ignored for geographic systems, since a PROJ string puts longitude first and a
    // WKT may be taken as latitude first.
    const bool same = written && expected &&
                      proj_is_equivalent_to(written.get(), expected.get(), PJ_COMP_EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS);
    proj_context_destroy(c);
    return same;
}

} // namespace

TEST_CASE("A map's projection written as a .prj is PROJ's CRS and reads back as type, zone and datum",
          "[prj]")
{
    const int nad83 = DatumCodeNamed("North American Datum 1983");
    const int nad27 = DatumCodeNamed("North American Datum 1927");
    REQUIRE(nad83 > 0);
    REQUIRE(nad27 > 0);
    struct Case {
        const char* what;
        ZVProj::PROJDATA data;
        int datum;
        const char* proj;
    };
    // False easting and northing are in metres whatever the unit. scale is in units per metre, so
    // US feet of 1200 / 3937 m give 3.2808333. The axes are those of WGS 84, and the loop below
    // replaces them for rows on another datum.
    auto record = [](int type, double lon0, double lat0, double p1, double p2, double fe, double fn, double k,
                     bool south, double unitMetres) {
        ZVProj::PROJDATA d = {};
        d.type = type;
        d.centralMeridian = lon0;
        d.originLat = lat0;
        d.stdParallel1 = p1;
        d.stdParallel2 = p2;
        d.falseEasting = fe;
        d.falseNorthing = fn;
        d.centralScaleFactor = k;
        d.utmSouth = south;
        d.scale = 1 / unitMetres;
        d.ellipsoid = ZVProj::ELLIPSOID_WGS_84;
        d.majorAxis = 6378137.0;
        d.flattening = 1 / 298.257223563;
        return d;
    };
    // proj names the system the text must describe. UTM rows carry the meridian and not the zone:
    // zone 15 is 6 * 15 - 183 = -93, and zone 23 is -45. In the row in US feet +x_0 stays in
    // metres, as PROJ defines it, while +units changes the output.
    const Case cases[] = {
        {"longitude/latitude", record(0, 0, 0, 0, 0, 0, 0, 1, false, 1), ZVProj::DATUM_WGS_84,
         "+proj=longlat +datum=WGS84 +type=crs"},
        {"UTM 15 north", record(ZVProj::PROJTYPE_UTM, -93, 0, 0, 0, 500000, 0, 0.9996, false, 1),
         ZVProj::DATUM_WGS_84, "+proj=utm +zone=15 +datum=WGS84 +type=crs"},
        {"UTM 23 south on NAD 83", record(ZVProj::PROJTYPE_UTM, -45, 0, 0, 0, 500000, 1e7, 0.9996, true, 1), nad83,
         "+proj=utm +zone=23 +south +datum=NAD83 +type=crs"},
        {"transverse Mercator in US feet",
         record(ZVProj::PROJTYPE_TRANSVERSE_MERCATOR, 9, 1, 0, 0, 400000, -100000, 0.9999, false, 1200.0 / 3937.0),
         ZVProj::DATUM_WGS_84,
         "+proj=tmerc +lat_0=1 +lon_0=9 +k=0.9999 +x_0=400000 +y_0=-100000 +datum=WGS84 "
         "+units=us-ft +type=crs"},
        {"Lambert conformal conic on NAD 27",
         record(ZVProj::PROJTYPE_LAMBERT_CONFORMAL, -96, 23, 29.5, 45.5, 0, 0, 1, false, 1), nad27,
         "+proj=lcc +lat_0=23 +lon_0=-96 +lat_1=29.5 +lat_2=45.5 +x_0=0 +y_0=0 +datum=NAD27 +type=crs"},
        {"Albers", record(ZVProj::PROJTYPE_ALBERS, -96, 23, 29.5, 45.5, 0, 0, 1, false, 1), ZVProj::DATUM_WGS_84,
         "+proj=aea +lat_0=23 +lon_0=-96 +lat_1=29.5 +lat_2=45.5 +x_0=0 +y_0=0 +datum=WGS84 +type=crs"},
        {"Mercator", record(ZVProj::PROJTYPE_MERCATOR, 10, 0, 0, 0, 0, 0, 1, false, 1), ZVProj::DATUM_WGS_84,
         "+proj=merc +lon_0=10 +datum=WGS84 +type=crs"},
    };
    for (const Case& c : cases) {
        DYNAMIC_SECTION(c.what)
        {
            ZVProj::PROJDATA data = c.data;
            // With WGS 84 axes left in place the record would be on another ellipsoid than its
            // datum, and the reading would then give no datum, as the test of a UTM zone on Clarke
            // 1866 below shows.
            if (c.datum != ZVProj::DATUM_WGS_84) {
                const ZVProj::EllipsoidEntry* e = ZVProj::FindEllipsoid(ZVProj::FindDatum(c.datum)->ellipsoid);
                data.ellipsoid = ZVProj::FindDatum(c.datum)->ellipsoid;
                data.majorAxis = e->majorAxis;
                data.flattening = e->flattening;
            }
            std::string wkt;
            REQUIRE(ZVProj::WritePrjWkt(data, c.datum, wkt));
            INFO(wkt);
            // PROJ judges the text before the library reads it back, so a mistake shared by the
            // writing and the reading cannot cancel out.
            CHECK(SameCrs(wkt, c.proj));
            ZVProj::PrjProjection header;
            REQUIRE(ZVProj::ParsePrjWkt(wkt.c_str(), header));
            CHECK(header.projection.type == data.type);
            CHECK(header.projection.centralMeridian == Approx(data.centralMeridian));
            CHECK(header.projection.scale == Approx(data.scale));
            // The false easting and northing of a zone are not compared: the given record holds
            // 500000, while the reading leaves 0.
            if (data.type == ZVProj::PROJTYPE_UTM)
                CHECK(header.projection.utmSouth == data.utmSouth);
            if (data.type == ZVProj::PROJTYPE_LAMBERT_CONFORMAL || data.type == ZVProj::PROJTYPE_ALBERS) {
                CHECK(header.projection.stdParallel1 == Approx(data.stdParallel1));
                CHECK(header.projection.stdParallel2 == Approx(data.stdParallel2));
                CHECK(header.projection.originLat == Approx(data.originLat));
            }
            if (data.type == ZVProj::PROJTYPE_TRANSVERSE_MERCATOR) {
                CHECK(header.projection.falseEasting == Approx(data.falseEasting));
                CHECK(header.projection.centralScaleFactor == Approx(data.centralScaleFactor));
            }
            // datumType has a meaning once hasDatum is set, so the row stops here without it.
            REQUIRE(header.hasDatum);
            CHECK(header.datumType == c.datum);
        }
    }
    // Hammer is a type the writer has no .prj text for, so false is the expected answer.
    std::string wkt;
    ZVProj::PROJDATA unknown = {};
    unknown.type = ZVProj::PROJTYPE_HAMMER;
    unknown.scale = 1;
    unknown.ellipsoid = ZVProj::ELLIPSOID_WGS_84;
    CHECK_FALSE(ZVProj::WritePrjWkt(unknown, ZVProj::DATUM_WGS_84, wkt));
}

TEST_CASE("A .prj of parameters that print with an exponent reads back with them", "[prj]")
{
    // The second row keeps the exponent out of the false easting and puts it in the UNIT: 5e20 m
    // in units of 1e20 m is 5.
    struct Case {
        const char* what;
        double falseEasting, falseNorthing, unitMetres;
    } cases[] = {
        {"a false easting and northing of 1e20 metres", 1e20, -1e20, 1},
        {"a unit of 1e20 metres", 5e20, 0, 1e20},
        {"a false easting of 2e-05 metres", 2e-05, 0, 1},
    };
    for (const Case& c : cases) {
        DYNAMIC_SECTION(c.what)
        {
            ZVProj::PROJDATA data = {};
            data.type = ZVProj::PROJTYPE_TRANSVERSE_MERCATOR;
            data.falseEasting = c.falseEasting;
            data.falseNorthing = c.falseNorthing;
            data.centralScaleFactor = 1;
            data.scale = 1 / c.unitMetres;
            data.ellipsoid = ZVProj::ELLIPSOID_WGS_84;
            data.majorAxis = 6378137.0;
            data.flattening = 1 / 298.257223563;
            std::string wkt;
            REQUIRE(ZVProj::WritePrjWkt(data, ZVProj::DATUM_WGS_84, wkt));
            INFO(wkt);
            // Whole numbers are written with .0 after them, as in 0.0. Put after a number printed
            // as 1E+20, that would give 1E+20.0, which is not a number.
            CHECK(wkt.find("E+20.0") == std::string::npos);
            ZVProj::PrjProjection header;
            REQUIRE(ZVProj::ParsePrjWkt(wkt.c_str(), header));
            CHECK(header.projection.type == data.type);
            // There is no margin, so the tolerance is relative: a false easting of 2e-05 read back
            // as 0 would fail.
            CHECK(header.projection.falseEasting == Approx(data.falseEasting));
            CHECK(header.projection.falseNorthing == Approx(data.falseNorthing));
            CHECK(header.projection.scale == Approx(data.scale));
        }
    }
}

TEST_CASE("A projected map whose datum is on another ellipsoid writes the ellipsoid its coordinates are on",
          "[prj]")
{
    // A UTM zone is worked out on Clarke 1866 while the map may name WGS 84, as Convert Projection
    // leaves it: the text must put a point where the map's coordinates put it.
    ZVProj::PROJDATA utm = {};
    utm.type = ZVProj::PROJTYPE_UTM;
    // The central meridian of zone 19: 6 * 19 - 183 = -69.
    utm.centralMeridian = -69;
    utm.centralScaleFactor = 0.9996;
    utm.scale = 1;
    utm.ellipsoid = ZVProj::ELLIPSOID_CLARKE_1866;
    utm.majorAxis = ZVProj::FindEllipsoid(ZVProj::ELLIPSOID_CLARKE_1866)->majorAxis;
    utm.flattening = ZVProj::FindEllipsoid(ZVProj::ELLIPSOID_CLARKE_1866)->flattening;
    std::string wkt;
    REQUIRE(ZVProj::WritePrjWkt(utm, ZVProj::DATUM_WGS_84, wkt));
    INFO(wkt);
    PJ_CONTEXT* c = proj_context_create();
    // Both ends are on Clarke 1866, so no datum shift enters and the result depends on the
    // ellipsoid and projection the text gives.
    PJ* toText = proj_create_crs_to_crs(c, "+proj=longlat +ellps=clrk66 +type=crs", wkt.c_str(), NULL);
    REQUIRE(toText != NULL);
    // A corner of a Boston census tract and its UTM 19 place on Clarke 1866 as cs2cs gives it.
    const PJ_COORD place = proj_trans(toText, PJ_FWD, proj_coord(-71.12380219, 42.3689003, 0, 0));
    proj_destroy(toText);
    proj_context_destroy(c);
    // One centimetre is allowed. On the ellipsoid of WGS 84 the northing would be off by some 200
    // metres, so a text with the wrong spheroid fails here.
    CHECK(place.xy.x == Approx(325122.696).margin(0.01));
    CHECK(place.xy.y == Approx(4692706.745).margin(0.01));
    ZVProj::PrjProjection header;
    REQUIRE(ZVProj::ParsePrjWkt(wkt.c_str(), header));
    // The default relative tolerance, about 1.2e-5, would be 76 m on this axis and let the one of
    // WGS 84 pass, which is just 69.4 m shorter. With epsilon at 0 the margin of one millimetre
    // decides.
    CHECK(header.projection.majorAxis == Approx(utm.majorAxis).epsilon(0).margin(1e-3));
    CHECK(header.projection.flattening == Approx(utm.flattening));
    // A text on Clarke 1866 cannot also tell the datum WGS 84, so the reading gives the ellipsoid
    // and no datum.
    CHECK_FALSE(header.hasDatum);
}

namespace {

// The ellipsoid number and the two axis fields have to change together. d is a copy, so the
// caller's record stays as it was, and ellipsoid must be a catalogue number because the entry
// found is dereferenced.
ZVProj::PROJDATA OnEllipsoid(ZVProj::PROJDATA d, int ellipsoid)
{
    d.ellipsoid = ellipsoid;
    d.majorAxis = ZVProj::FindEllipsoid(ellipsoid)->majorAxis;
    d.flattening = ZVProj::FindEllipsoid(ellipsoid)->flattening;
    return d;
}

// Number 0 stands for axes outside the catalogue. The reading has to give 0 back as well, since
// CheckSameRecord compares the number.
ZVProj::PROJDATA OnSphere(ZVProj::PROJDATA d, double radius)
{
    d.ellipsoid = 0;
    d.majorAxis = radius;
    d.flattening = 0;
    return d;
}

// The fields a .prj carries, as the reading gives them.
void CheckSameRecord(const ZVProj::PROJDATA& read, const ZVProj::PROJDATA& written)
{
    CHECK(read.type == written.type);
    // A tolerance of 1e-14 asks for nearly all the digits of a double to survive the text; a value
    // cut to the six digits %g prints by default would fail.
    CHECK(read.scale == Approx(written.scale).epsilon(1e-14));
    // The margin covers offsets of 0 and the rounding of a change of unit: 1500 m goes out as
    // 4921.2598 ft and comes back times 0.3048.
    CHECK(read.falseEasting == Approx(written.falseEasting).margin(1e-6));
    CHECK(read.falseNorthing == Approx(written.falseNorthing).margin(1e-6));
    CHECK(read.originLat == Approx(written.originLat).margin(1e-12));
    CHECK(read.centralMeridian == Approx(written.centralMeridian).margin(1e-12));
    CHECK(read.stdParallel1 == Approx(written.stdParallel1).margin(1e-12));
    CHECK(read.stdParallel2 == Approx(written.stdParallel2).margin(1e-12));
    CHECK(read.lonPoint1 == Approx(written.lonPoint1).margin(1e-12));
    CHECK(read.lonPoint2 == Approx(written.lonPoint2).margin(1e-12));
    CHECK(read.centralScaleFactor == Approx(written.centralScaleFactor).epsilon(1e-14));
    CHECK(read.utmSouth == written.utmSouth);
    CHECK(read.stateZone == written.stateZone);
    CHECK(read.azimuthalForm == written.azimuthalForm);
    // An azimuth is the same after a full turn, so -25 and 335 must agree: their difference of 360
    // leaves a remainder of 0.
    CHECK(std::remainder(read.azimuth - written.azimuth, 360.0) == Approx(0).margin(1e-12));
    CHECK(read.cartesian == written.cartesian);
    CHECK(read.applyOffset == written.applyOffset);
    CHECK(read.ellipsoid == written.ellipsoid);
    CHECK(read.majorAxis == Approx(written.majorAxis).epsilon(1e-14));
    CHECK(read.flattening == Approx(written.flattening).epsilon(1e-14));
}

} // namespace

TEST_CASE("Every projection type a .prj can tell is written, reads back as the same record and projects as PROJ "
          "projects on the text", "[prj]")
{
    using namespace ZVProj;
    const int nad27 = DatumCodeNamed("North American Datum 1927");
    REQUIRE(nad27 > 0);
    // The radius of the sphere with the same surface area as the ellipsoid, about 6371007 m here.
    // The Miller and Van der Grinten rows need it, because on the WGS 84 ellipsoid both are
    // refused, as the next test shows.
    const double authalic = AuthalicRadius(6378137.0, 1 / 298.257223563);
    // The offsets of 1500 and -2500 differ in size and sign, so one that is dropped, swapped or
    // negated moves the points. Lambert azimuthal, Bonne and the equidistant conic take their
    // latitude from p1 and leave lat0 at 0.
    auto record = [](int type, double lon0, double lat0, double p1 = 0, double p2 = 0, double k = 1) {
        PROJDATA d = MakeProjData(type);
        d.centralMeridian = lon0;
        d.originLat = lat0;
        d.stdParallel1 = p1;
        d.stdParallel2 = p2;
        d.centralScaleFactor = k;
        d.falseEasting = 1500;
        d.falseNorthing = -2500;
        return d;
    };
    // Form 1 is a centre line through 40N 100W at an azimuth of -25 degrees. Form 0 runs through
    // two points, 47.5N 122.3W and 25.7N 80.2W, with the latitudes in stdParallel1 and
    // stdParallel2 and the longitudes in lonPoint1 and lonPoint2; its azimuth and originLat are 0,
    // and the reading must give them back so.
    auto hotine = [](int type, int form, bool offset) {
        PROJDATA d = MakeProjData(type);
        d.azimuthalForm = form;
        d.applyOffset = offset;
        d.cartesian = form;
        d.originLat = 40;
        d.lonPoint1 = form ? -100 : -122.3;
        d.azimuth = form ? -25 : 0;
        d.centralScaleFactor = 0.9996;
        if (!form) {
            d.stdParallel1 = 47.5;
            d.stdParallel2 = 25.7;
            d.lonPoint2 = -80.2;
            d.originLat = 0;
        }
        d.falseEasting = 1500;
        return d;
    };
    // The NAD 27 zones are on Clarke 1866, and their feet are US feet, 3937 / 1200 to the metre. A
    // false easting other than 0 moves the map off the zone's own origin, and the text then reads
    // back as a plain projection and not as a zone.
    auto zone = [&](const char* name, bool feet, double fe = 0) {
        PROJDATA d = OnEllipsoid(MakeProjData(feet ? PROJTYPE_STATE_PLANE_FEET : PROJTYPE_STATE_PLANE_METRES),
                                 ELLIPSOID_CLARKE_1866);
        d.stateZone = StateZoneNamed(name);
        d.scale = feet ? 3.2808333333333333 : 1.0;
        d.falseEasting = fe;
        return d;
    };
    // The international foot of exactly 0.3048 m gives 3.2808399 units per metre, against
    // 3.2808333 for the US foot of the zones, so the two must not be confused in the text.
    auto feet = [](PROJDATA d) {
        d.scale = 1 / 0.3048;
        return d;
    };
    // record sets offsets of 1500 and -2500, but the reading of a UTM zone gives 0 for both, so
    // they are cleared for the comparison.
    PROJDATA utmSouth = record(PROJTYPE_UTM, -45, 0, 0, 0, 0.9996);
    utmSouth.utmSouth = 1;
    utmSouth.falseEasting = utmSouth.falseNorthing = 0;
    PROJDATA utmNorth = utmSouth;
    utmNorth.utmSouth = 0;
    utmNorth.centralMeridian = 15;
    const std::vector<tagGPOINT> world = {{10, 20}, {-30, -45}, {60, 5}, {-100, 70}, {175, -60}};
    // Points for projections centred on a region. The orthographic, for one, can show no more than
    // the half of the globe that faces its centre.
    const std::vector<tagGPOINT> america = {{-95, 30}, {-80, 45}, {-110, 25}, {-120, 50}};
    const std::vector<tagGPOINT> europe = {{5, 50}, {12, 45}, {-8, 38}, {25, 60}};
    struct Case {
        const char* what;
        PROJDATA data;
        int datum;
        std::vector<tagGPOINT> points;
        int readsAs;   // the type the text reads back as; -1 for none
    };
    auto same = [](const PROJDATA& d) { return (int)d.type; };
    // Longitude/latitude has no points because there is nothing to project; its text and record
    // are still checked. Texas Central moved by 1000 m must come back as a Lambert conformal
    // conic, the projection beneath the zone. The polar stereographic rows tell their pole by a
    // lat0 of 90 or -90.
    std::vector<Case> cases = {
        {"longitude/latitude", MakeProjData(PROJTYPE_LATLON), DATUM_WGS_84, {}, PROJTYPE_LATLON},
        {"Mercator", record(PROJTYPE_MERCATOR, 10, 0), DATUM_WGS_84, world, PROJTYPE_MERCATOR},
        {"Mercator true at 40N", record(PROJTYPE_MERCATOR, 10, 40), DATUM_WGS_84, world, PROJTYPE_MERCATOR},
        {"Albers", record(PROJTYPE_ALBERS, -96, 23, 29.5, 45.5), DATUM_WGS_84, america, PROJTYPE_ALBERS},
        {"Miller on the authalic sphere", OnSphere(record(PROJTYPE_MILLER, 10, 0), authalic), DATUM_WGS_84, world,
         PROJTYPE_MILLER},
        {"UTM 23 south", utmSouth, DATUM_WGS_84, {{-44, -20}, {-47, -5}}, PROJTYPE_UTM},
        {"UTM 33 north", utmNorth, DATUM_WGS_84, {{14, 50}, {17, 60}}, PROJTYPE_UTM},
        {"Lambert conformal conic", record(PROJTYPE_LAMBERT_CONFORMAL, -96, 23, 29.5, 45.5), DATUM_WGS_84, america,
         PROJTYPE_LAMBERT_CONFORMAL},
        {"Lambert conformal conic on one parallel", record(PROJTYPE_LAMBERT_CONFORMAL, -96, 40, 40, 40),
         DATUM_WGS_84, america, PROJTYPE_LAMBERT_CONFORMAL},
        {"polar stereographic", record(PROJTYPE_STEREOGRAPHIC, -45, 90, 0, 0, 0.994), DATUM_WGS_84,
         {{-45, 60}, {0, 75}, {120, 80}, {-170, 50}}, PROJTYPE_STEREOGRAPHIC},
        {"south polar stereographic", record(PROJTYPE_STEREOGRAPHIC, 0, -90), DATUM_WGS_84,
         {{0, -60}, {90, -75}, {-150, -80}}, PROJTYPE_STEREOGRAPHIC},
        {"oblique stereographic", record(PROJTYPE_STEREOGRAPHIC, 5, 52, 0, 0, 0.9999), DATUM_WGS_84, europe,
         PROJTYPE_STEREOGRAPHIC},
        {"orthographic", record(PROJTYPE_ORTHOGRAPHIC, -100, 40), DATUM_WGS_84, america, PROJTYPE_ORTHOGRAPHIC},
        {"orthographic on a sphere", OnSphere(record(PROJTYPE_ORTHOGRAPHIC, -100, 40), 6378137.0), DATUM_WGS_84,
         america, PROJTYPE_ORTHOGRAPHIC},
        {"Mollweide 160E", record(PROJTYPE_MOLLWEIDE, 160, 0), DATUM_WGS_84, world, PROJTYPE_MOLLWEIDE},
        {"State Plane Texas Central, US feet", zone("Texas Central", true), nad27, {{-100, 30.5}, {-98, 31.5}},
         PROJTYPE_STATE_PLANE_FEET},
        {"State Plane Texas Central, metres", zone("Texas Central", false), nad27, {{-100, 30.5}, {-98, 31.5}},
         PROJTYPE_STATE_PLANE_METRES},
        {"State Plane of a transverse Mercator", zone("Alabama East", true), nad27, {{-85.8, 32}, {-85.2, 34}},
         PROJTYPE_STATE_PLANE_FEET},
        {"State Plane scaled on the ellipsoid", zone("Michigan Central", true), nad27, {{-84.5, 44.5}, {-85, 45}},
         PROJTYPE_STATE_PLANE_FEET},
        {"State Plane on one parallel", zone("American Samoa Lambert", true), nad27, {{-170.5, -14.3}, {-169.8, -14.2}},
         PROJTYPE_STATE_PLANE_FEET},
        {"State Plane oblique Mercator", zone("Alaska zone 1", true), nad27, {{-134, 57}, {-131, 55.5}},
         PROJTYPE_STATE_PLANE_FEET},
        {"State Plane Albers", zone("Alaska Albers", false), nad27, {{-150, 60}, {-160, 65}},
         PROJTYPE_STATE_PLANE_METRES},
        {"State Plane moved off its origin", zone("Texas Central", true, 1000), nad27, {{-100, 30.5}, {-98, 31.5}},
         PROJTYPE_LAMBERT_CONFORMAL},
        {"polyconic", record(PROJTYPE_POLYCONIC, -96, 30), DATUM_WGS_84, america, PROJTYPE_POLYCONIC},
        {"Hotine, offset to its centre", hotine(PROJTYPE_HOTINE, 1, true), DATUM_WGS_84, america, PROJTYPE_HOTINE},
        {"Hotine from its natural origin", hotine(PROJTYPE_HOTINE, 1, false), DATUM_WGS_84, america,
         PROJTYPE_HOTINE},
        {"Hotine through two points", hotine(PROJTYPE_HOTINE, 0, false), DATUM_WGS_84, america, PROJTYPE_HOTINE},
        {"equidistant conic", record(PROJTYPE_EQUIDISTANT_CONIC, -100, 0, 36), DATUM_WGS_84, america,
         PROJTYPE_EQUIDISTANT_CONIC},
        {"Robinson", record(PROJTYPE_ROBINSON, 0, 0), DATUM_WGS_84, world, PROJTYPE_ROBINSON},
        {"Van der Grinten on the authalic sphere", OnSphere(record(PROJTYPE_VAN_DER_GRINTEN, -30, 0), authalic),
         DATUM_WGS_84, world, PROJTYPE_VAN_DER_GRINTEN},
        {"Cassini", record(PROJTYPE_CASSINI, -100, 40), DATUM_WGS_84, {{-101, 39}, {-99, 42}, {-100.5, 35}},
         PROJTYPE_CASSINI},
        {"transverse Mercator in feet", feet(record(PROJTYPE_TRANSVERSE_MERCATOR, 9, 1, 0, 0, 0.9999)),
         DATUM_WGS_84, {{8, 50}, {10, 48}, {11, 53}}, PROJTYPE_TRANSVERSE_MERCATOR},
        {"Gauss-Kruger", record(PROJTYPE_GAUSS_KRUGER, 21, 0), DATUM_WGS_84, {{20, 50}, {21.5, 48}, {22, 53}},
         PROJTYPE_GAUSS_KRUGER},
        {"sinusoidal", record(PROJTYPE_SINUSOIDAL, 10, 0), DATUM_WGS_84, world, PROJTYPE_SINUSOIDAL},
        {"Lambert azimuthal", record(PROJTYPE_LAMBERT_AZIMUTHAL, 10, 0, 52), DATUM_WGS_84, europe,
         PROJTYPE_LAMBERT_AZIMUTHAL},
        {"Bonne", record(PROJTYPE_BONNE, 0, 0, 40), DATUM_WGS_84, world, PROJTYPE_BONNE},
        {"equirectangular", record(PROJTYPE_EQUIRECTANGULAR, 10, 0), DATUM_WGS_84, world, PROJTYPE_EQUIRECTANGULAR},
        {"Eckert IV", record(PROJTYPE_ECKERT_IV, 10, 0), DATUM_WGS_84, world, PROJTYPE_ECKERT_IV},
        {"Eckert VI", record(PROJTYPE_ECKERT_VI, -150, 0), DATUM_WGS_84, world, PROJTYPE_ECKERT_VI},
        {"oblique Mercator through two points", hotine(PROJTYPE_OBLIQUE_MERCATOR, 0, false), DATUM_WGS_84, america,
         PROJTYPE_OBLIQUE_MERCATOR},
        // Written for other programs: the import does not take these types.
        {"Winkel tripel", record(PROJTYPE_WINKEL_TRIPEL, 0, 0), DATUM_WGS_84, world, -1},
        {"Aitoff", record(PROJTYPE_AITOFF, 0, 0), DATUM_WGS_84, world, -1},
    };
    for (const Case& c : cases) {
        DYNAMIC_SECTION(c.what)
        {
            std::string wkt;
            REQUIRE(WritePrjWkt(c.data, c.datum, wkt));
            INFO(wkt);
            // The given record sets the expected places once. The text through PROJ and the record
            // read back are both held against them, which tells an error in writing from one in
            // reading.
            const std::vector<tagGPOINT> expected = ProjectThroughLibrary(c.data, c.points);
            CheckSameProjected(c.points, ProjectThroughText(wkt, c.points), expected, 1e-6);
            PrjProjection read;
            const bool readBack = ParsePrjWkt(wkt.c_str(), read);
            // The comparison works both ways: a type marked -1 that can be read after all fails
            // too.
            REQUIRE(readBack == (c.readsAs >= 0));
            if (!readBack)
                continue;
            CHECK(read.hasDatum);
            CHECK(read.datumType == c.datum);
            // A zone read back as the projection beneath it has other fields filled in, so the
            // type alone is compared. The points checked afterwards still show that it is the same
            // map.
            if (c.readsAs == same(c.data))
                CheckSameRecord(read.projection, c.data);
            else
                CHECK(read.projection.type == c.readsAs);
            // What is read projects the same points again.
            CheckSameProjected(c.points, ProjectThroughLibrary(read.projection, c.points), expected, 1e-6);
        }
    }
}

TEST_CASE("A .prj is not written for what the text cannot tell, and a type centred by default writes its own centre",
          "[prj]")
{
    using namespace ZVProj;
    // The same centre line as the hotine lambda of the test above builds for form 1, but cartesian
    // is left as MakeProjData sets it.
    PROJDATA unrotated = MakeProjData(PROJTYPE_HOTINE);
    unrotated.azimuthalForm = 1;
    unrotated.originLat = 40;
    unrotated.lonPoint1 = -100;
    unrotated.azimuth = -25;
    PROJDATA guam = MakeProjData(PROJTYPE_STATE_PLANE_METRES);
    // The zone is found by its method, so the test does not depend on its number or name. Without
    // a match stateZone keeps the value from MakeProjData, and the REQUIRE below stops the test.
    for (int zone = 0; zone < STATE_ZONE_COUNT; zone++)
        if (FindStateZone(zone)->method == ZONE_GUAM)
            guam.stateZone = zone;
    REQUIRE(FindStateZone(guam.stateZone)->method == ZONE_GUAM);
    // Both types are written in the test above when they are on the authalic sphere, so here it is
    // the ellipsoid that makes them fail.
    PROJDATA millerOnWgs84 = MakeProjData(PROJTYPE_MILLER);
    PROJDATA vanDerGrinten = MakeProjData(PROJTYPE_VAN_DER_GRINTEN);
    // UTM zones in metres are written in the test above; the scale of 3.2808399 is what has to be
    // refused here.
    PROJDATA utmInFeet = MakeProjData(PROJTYPE_UTM);
    utmInFeet.centralMeridian = -93;
    utmInFeet.scale = 1 / 0.3048;
    const struct {
        const char* what;
        PROJDATA data;
    } cannot[] = {
        {"Hammer, which PROJ names in its own terms", MakeProjData(PROJTYPE_HAMMER)},
        {"Hotine in unrotated coordinates", unrotated},
        {"Guam's State Plane zone", guam},
        // PROJ takes a text's Miller and Van der Grinten on the authalic sphere, the program on the
        // major axis.
        {"Miller on WGS 84", millerOnWgs84},
        {"Van der Grinten on WGS 84", vanDerGrinten},
        {"UTM in feet", utmInFeet},
    };
    for (const auto& c : cannot) {
        INFO(c.what);
        // A refused write must leave the caller's string alone. Starting from a word makes a
        // cleared string show as well as a half-written one.
        std::string wkt = "before";
        CHECK_FALSE(WritePrjWkt(c.data, DATUM_WGS_84, wkt));
        CHECK(wkt == "before");
    }

    // Robinson, Winkel tripel and Aitoff are centred on Greenwich whatever meridian the record holds.
    for (int type : {PROJTYPE_ROBINSON, PROJTYPE_WINKEL_TRIPEL, PROJTYPE_AITOFF}) {
        INFO("type " << type);
        PROJDATA d = MakeProjData(type);
        // A meridian well away from 0, so that it shows if it reaches the text.
        d.centralMeridian = -95.5;
        std::string wkt;
        REQUIRE(WritePrjWkt(d, DATUM_WGS_84, wkt));
        CHECK(wkt.find("PARAMETER[\"Central_Meridian\",0.0]") != std::string::npos);
        // The first point lies on the record's meridian, so it would fall on the centre line if
        // the library used that meridian. Agreement with the text shows that both place it from
        // Greenwich.
        const std::vector<tagGPOINT> points = {{-95.5, 30}, {100, -40}};
        CheckSameProjected(points, ProjectThroughText(wkt, points), ProjectThroughLibrary(d, points), 1e-6);
    }
}
