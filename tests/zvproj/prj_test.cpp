// .prj texts in ESRI's WKT mapped to the projection library's codes.
#include <catch2/catch.hpp>

#include "libs/zvproj/PrjWkt.h"
#include "libs/zvproj/zvproj.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const std::string kWgs84 = "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
                           "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
const std::string kNad83 = "GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\","
                           "6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

std::string Projected(const std::string& name, const std::string& geog, const std::string& projection,
                      const std::string& parameters, const std::string& unit)
{
    return "PROJCS[\"" + name + "\"," + geog + ",PROJECTION[\"" + projection + "\"]," + parameters + "," + unit + "]";
}

std::string Utm(double meridian, bool south, const std::string& geog)
{
    char p[256];
    snprintf(p, sizeof p,
             "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",%s],PARAMETER[\"Central_Meridian\",%g],"
             "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0]",
             south ? "10000000.0" : "0.0", meridian);
    return Projected("UTM", geog, "Transverse_Mercator", p, "UNIT[\"Meter\",1.0]");
}

int DatumCodeNamed(const char* name)
{
    for (int code = 1; code <= ZVProj::DATUM_COUNT; code++)
        if (strcmp(ZVProj::FindDatum(code)->name, name) == 0)
            return code;
    return -1;
}

} // namespace

TEST_CASE("ESRI .prj texts map to projection types, zones and datums", "[prj]")
{
    const int nad83 = DatumCodeNamed("North American Datum 1983");
    REQUIRE(nad83 > 0);
    struct Case {
        const char* what;
        std::string wkt;
        int type;
        double meridian;
        bool south;
        int datum;
    } cases[] = {
        { "longitude/latitude on WGS 84", kWgs84, 0, 0, false, ZVProj::DATUM_WGS_84 },
        { "UTM 33 north", Utm(15, false, kWgs84), ZVProj::PROJTYPE_UTM, 15, false, ZVProj::DATUM_WGS_84 },
        { "UTM 23 south", Utm(-45, true, kWgs84), ZVProj::PROJTYPE_UTM, -45, true, ZVProj::DATUM_WGS_84 },
        { "UTM 17 north on NAD 83", Utm(-81, false, kNad83), ZVProj::PROJTYPE_UTM, -81, false, nad83 },
        { "transverse Mercator off the UTM grid",
          Projected("TM", kWgs84, "Transverse_Mercator",
                    "PARAMETER[\"False_Easting\",400000.0],PARAMETER[\"False_Northing\",-100000.0],"
                    "PARAMETER[\"Central_Meridian\",-2.0],PARAMETER[\"Scale_Factor\",0.9996012717],"
                    "PARAMETER[\"Latitude_Of_Origin\",49.0]",
                    "UNIT[\"Meter\",1.0]"),
          ZVProj::PROJTYPE_TRANSVERSE_MERCATOR, -2, false, ZVProj::DATUM_WGS_84 },
        { "Albers",
          Projected("USA_Contiguous_Albers_Equal_Area_Conic", kNad83, "Albers",
                    "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",-96.0],"
                    "PARAMETER[\"Standard_Parallel_1\",29.5],PARAMETER[\"Standard_Parallel_2\",45.5],"
                    "PARAMETER[\"Latitude_Of_Origin\",37.5]",
                    "UNIT[\"Meter\",1.0]"),
          ZVProj::PROJTYPE_ALBERS, -96, false, nad83 },
    };
    // The second pass finds the texts read before: the same records.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            INFO(c.what << ", pass " << pass);
            ZVProj::PrjProjection header;
            REQUIRE(ZVProj::ParsePrjWkt(c.wkt.c_str(), header));
            CHECK(header.projection.type == c.type);
            CHECK(header.projection.centralMeridian == Approx(c.meridian));
            CHECK((header.projection.utmSouth != 0) == c.south);
            CHECK(header.projection.scale == 1.0);
            CHECK(header.hasDatum);
            CHECK(header.datumType == c.datum);
            if (c.type == ZVProj::PROJTYPE_UTM) {
                CHECK(header.projection.falseEasting == 0);
                CHECK(header.projection.falseNorthing == 0);
            }
        }
    }
}

TEST_CASE("A Lambert conformal .prj in US feet keeps its parameters in metres and scales its output",
          "[prj]")
{
    std::string wkt = Projected("NAD_1983_StatePlane_Texas_Central_FIPS_4203_Feet", kNad83, "Lambert_Conformal_Conic",
                                "PARAMETER[\"False_Easting\",2296583.333333333],PARAMETER[\"False_Northing\",9842500.0],"
                                "PARAMETER[\"Central_Meridian\",-100.3333333333333],"
                                "PARAMETER[\"Standard_Parallel_1\",30.11666666666667],"
                                "PARAMETER[\"Standard_Parallel_2\",31.88333333333333],"
                                "PARAMETER[\"Latitude_Of_Origin\",29.66666666666667]",
                                "UNIT[\"Foot_US\",0.3048006096012192]");
    ZVProj::PrjProjection header;
    REQUIRE(ZVProj::ParsePrjWkt(wkt.c_str(), header));
    const ZVProj::PROJDATA& p = header.projection;
    CHECK(p.type == ZVProj::PROJTYPE_LAMBERT_CONFORMAL);
    CHECK(p.scale == Approx(3.280833333333333));
    CHECK(p.falseEasting == Approx(700000.0));
    CHECK(p.falseNorthing == Approx(3000000.0));
    CHECK(p.stdParallel1 == Approx(30.11666666666667));
    CHECK(p.stdParallel2 == Approx(31.88333333333333));
    CHECK(p.originLat == Approx(29.66666666666667));
    CHECK(p.majorAxis == 6378137.0);
    CHECK(p.ellipsoid > 0);
}

TEST_CASE("A .prj that cannot be mapped gives no projection", "[prj]")
{
    const std::string cases[] = {
        Projected("World_Robinson", kWgs84, "Robinson", "PARAMETER[\"False_Easting\",0.0],"
                  "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",0.0]", "UNIT[\"Meter\",1.0]"),
        "GEOGCS[\"broken\",DATUM[",
        "not a projection at all",
        "",
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& wkt : cases) {
            INFO(wkt << ", pass " << pass);
            ZVProj::PrjProjection header;
            header.projection.type = -1;
            CHECK_FALSE(ZVProj::ParsePrjWkt(wkt.c_str(), header));
            CHECK(header.projection.type == -1);
            CHECK_FALSE(header.hasDatum);
        }
    }
}

TEST_CASE("The ellipsoid is found by the .prj's EPSG code or SPHEROID name before its axes", "[prj]")
{
    auto geographic = [](const std::string& spheroid) {
        return "GEOGCS[\"GCS\",DATUM[\"D_Some\"," + spheroid + "],PRIMEM[\"Greenwich\",0.0],"
               "UNIT[\"Degree\",0.0174532925199433]]";
    };
    const struct {
        std::string spheroid;
        const char* name;
    } cases[] = {
        { "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]", "WGS 84" },
        { "SPHEROID[\"WGS_84\",6378137.0,298.257223563]", "WGS 84" },
        { "SPHEROID[\"wgs 84\",6378137.0,298.257223563]", "WGS 84" },
        { "SPHEROID[\"Spheroid\",6378137.0,298.257223563,AUTHORITY[\"EPSG\",\"7030\"]]", "WGS 84" },
        { "SPHEROID[\"GRS_1980\",6378137.0,298.257222101]", "GRS 1980" },
        { "SPHEROID[\"Krasovsky_1940\",6378245.0,298.3]", "Krassowsky 1940" },
        // A name the catalogue does not know: the first entry with the same axes.
        { "SPHEROID[\"Unheard_Of\",6378137.0,298.257223563]", "GEM 10C" },
        // A known name on other axes does not count.
        { "SPHEROID[\"WGS_84\",6378206.4,294.9786982]", "Clarke 1866" },
    };
    for (const auto& c : cases) {
        INFO(c.spheroid);
        ZVProj::PrjProjection read;
        REQUIRE(ZVProj::ParsePrjWkt(geographic(c.spheroid).c_str(), read));
        char name[ZVProj::PROJ_NAME_LEN] = "";
        double a = 0, f = 0;
        REQUIRE(ZVProj::EllipsoidInfo(read.projection.ellipsoid, name, &a, &f));
        CHECK(std::string(name) == c.name);
        CHECK(read.projection.majorAxis == a);
        CHECK(read.projection.flattening == f);
    }
    ZVProj::PrjProjection wgs84;
    REQUIRE(ZVProj::ParsePrjWkt(geographic("SPHEROID[\"WGS_84\",6378137.0,298.257223563]").c_str(), wgs84));
    CHECK(wgs84.projection.ellipsoid == ZVProj::ELLIPSOID_WGS_84);
}
