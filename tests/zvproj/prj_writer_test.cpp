// A map's projection written as a .prj and read back: the CRS PROJ reads from the text, and the
// projection type, zone, parameters and datum the .prj reading gives.
#include <catch2/catch.hpp>

#include "libs/zvproj/PrjWkt.h"
#include "libs/zvproj/zvproj.h"

#include <proj.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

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
            if (c.datum != ZVProj::DATUM_WGS_84) {
                const ZVProj::EllipsoidEntry* e = ZVProj::FindEllipsoid(ZVProj::FindDatum(c.datum)->ellipsoid);
                data.ellipsoid = ZVProj::FindDatum(c.datum)->ellipsoid;
                data.majorAxis = e->majorAxis;
                data.flattening = e->flattening;
            }
            std::string wkt;
            REQUIRE(ZVProj::WritePrjWkt(data, c.datum, wkt));
            INFO(wkt);
            CHECK(SameCrs(wkt, c.proj));
            ZVProj::PrjProjection header;
            REQUIRE(ZVProj::ParsePrjWkt(wkt.c_str(), header));
            CHECK(header.projection.type == data.type);
            CHECK(header.projection.centralMeridian == Approx(data.centralMeridian));
            CHECK(header.projection.scale == Approx(data.scale));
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
            REQUIRE(header.hasDatum);
            CHECK(header.datumType == c.datum);
        }
    }
    std::string wkt;
    ZVProj::PROJDATA unknown = {};
    unknown.type = ZVProj::PROJTYPE_ROBINSON;
    unknown.scale = 1;
    unknown.ellipsoid = ZVProj::ELLIPSOID_WGS_84;
    CHECK_FALSE(ZVProj::WritePrjWkt(unknown, ZVProj::DATUM_WGS_84, wkt));
}

TEST_CASE("A .prj of parameters that print with an exponent reads back with them", "[prj]")
{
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
            CHECK(wkt.find("E+20.0") == std::string::npos);
            ZVProj::PrjProjection header;
            REQUIRE(ZVProj::ParsePrjWkt(wkt.c_str(), header));
            CHECK(header.projection.type == data.type);
            CHECK(header.projection.falseEasting == Approx(data.falseEasting));
            CHECK(header.projection.falseNorthing == Approx(data.falseNorthing));
            CHECK(header.projection.scale == Approx(data.scale));
        }
    }
}
