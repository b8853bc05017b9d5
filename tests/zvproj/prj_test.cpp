// .prj texts in ESRI's WKT mapped to the projection library's codes.
#include <catch2/catch.hpp>

#include "ProjTestSupport.h"
#include "libs/zvproj/PrjWkt.h"
#include "libs/zvproj/zvproj.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Neither this text nor the next carries an AUTHORITY node, so the datum has to be recognised by
// its name. The two spheroids share the major axis and differ from the sixth decimal of the
// inverse flattening on: 298.257223563 against 298.257222101.
const std::string kWgs84 = "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
                           "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
const std::string kNad83 = "GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\","
                           "6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// Puts the commas around the parameters itself, so they must come as a non-empty list without a
// comma at either end.
std::string Projected(const std::string& name, const std::string& geog, const std::string& projection,
                      const std::string& parameters, const std::string& unit)
{
    return "PROJCS[\"" + name + "\"," + geog + ",PROJECTION[\"" + projection + "\"]," + parameters + "," + unit + "]";
}

// The false northing is 10,000,000 m in the south and 0 in the north; apart from that and the
// meridian the parameters are the same for the zones. %g keeps six significant digits, which is
// exact for the whole degrees used here, and the text stays under 200 characters, so it fits in p.
std::string Utm(double meridian, bool south, const std::string& geog)
{
    char p[256];
    snprintf(p, sizeof p,
             "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",%s],PARAMETER[\"Central_Meridian\",%g],"
             "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0]",
             south ? "10000000.0" : "0.0", meridian);
    return Projected("UTM", geog, "Transverse_Mercator", p, "UNIT[\"Meter\",1.0]");
}

// Codes run from 1 to DATUM_COUNT inclusive, and each needs an entry because the result of
// FindDatum is dereferenced. The comparison is exact in case and spacing. An absent name gives -1,
// which the REQUIRE at the caller turns into a failure.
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
    // meridian is in degrees and for UTM follows from the zone as 6 * zone - 183: 15 for zone 33,
    // -45 for zone 23 and -81 for zone 17. The transverse Mercator row has a scale close to UTM's,
    // but its origin at 49N and false easting of 400000 must keep it from being read as a zone.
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
            // scale is in units per metre, so a text in metres gives exactly 1.
            CHECK(header.projection.scale == 1.0);
            CHECK(header.hasDatum);
            CHECK(header.datumType == c.datum);
            // The text gives a false easting of 500000 and, in the south, a false northing of
            // 10000000. The record leaves both at 0, since the type, meridian and hemisphere
            // already imply them.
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
    // The false easting and northing are in the text's unit: 2296583.333 ft times 0.3048006096 is
    // 700000 m, and 9842500 ft is 3000000 m. The angles stay in degrees.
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
    // Units per metre, the inverse of the text's unit: 1 / 0.3048006096012192 = 3.2808333.
    // Projected metres times this are feet.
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
    // Ends in a comma so that the next PARAMETER can follow directly; on its own it would break
    // the list that Projected builds.
    const std::string origin = "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],";
    const std::string metre = "UNIT[\"Meter\",1.0]";
    // The closing rows are malformed text, while those built with Projected are well formed, so
    // their refusal has to come from the projection or its parameters.
    const std::string cases[] = {
        // The program's Robinson is centred on Greenwich.
        Projected("Pacific_Robinson", kWgs84, "Robinson", origin + "PARAMETER[\"Central_Meridian\",150.0]", metre),
        // Its equidistant conic has one standard parallel and the origin on the equator.
        Projected("North_America_Equidistant_Conic", kWgs84, "Equidistant_Conic",
                  origin + "PARAMETER[\"Central_Meridian\",-96.0],PARAMETER[\"Standard_Parallel_1\",20.0],"
                           "PARAMETER[\"Standard_Parallel_2\",60.0],PARAMETER[\"Latitude_Of_Origin\",40.0]",
                  metre),
        // Projections the program does not have, or does not offer.
        Projected("RD_New", kWgs84, "Double_Stereographic",
                  origin + "PARAMETER[\"Central_Meridian\",5.38763888888889],PARAMETER[\"Scale_Factor\",0.9999079],"
                           "PARAMETER[\"Latitude_Of_Origin\",52.15616055555555]",
                  metre),
        Projected("World_Winkel_Tripel_NGS", kWgs84, "Winkel_Tripel",
                  origin + "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",50.467]", metre),
        Projected("World_Aitoff", kWgs84, "Aitoff", origin + "PARAMETER[\"Central_Meridian\",0.0]", metre),
        Projected("World_Hammer_Aitoff", kWgs84, "Hammer_Aitoff", origin + "PARAMETER[\"Central_Meridian\",0.0]",
                  metre),
        Projected("Borneo_RSO", kWgs84, "Rectified_Skew_Orthomorphic_Natural_Origin",
                  origin + "PARAMETER[\"Scale_Factor\",0.99984],PARAMETER[\"Azimuth\",53.31582047222222],"
                           "PARAMETER[\"Longitude_Of_Center\",115.0],PARAMETER[\"Latitude_Of_Center\",4.0],"
                           "PARAMETER[\"XY_Plane_Rotation\",53.13010236111111]",
                  metre),
        "GEOGCS[\"broken\",DATUM[",
        "not a projection at all",
        "",
    };
    // The second pass asks for the same refused texts again: a refusal must not turn into a
    // success or a half-filled record on repetition.
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& wkt : cases) {
            INFO(wkt << ", pass " << pass);
            ZVProj::PrjProjection header;
            // A marker that has to survive the call, because a refused text must leave the
            // caller's projection as it was.
            header.projection.type = -1;
            CHECK_FALSE(ZVProj::ParsePrjWkt(wkt.c_str(), header));
            CHECK(header.projection.type == -1);
            // This holds even for rows whose GEOGCS names a datum: one found before the projection
            // was refused must not be reported.
            CHECK_FALSE(header.hasDatum);
        }
    }
}

TEST_CASE("The ellipsoid is found by the .prj's EPSG code or SPHEROID name before its axes", "[prj]")
{
    // The datum name tells nothing useful, so the ellipsoid has to come from the SPHEROID node.
    auto geographic = [](const std::string& spheroid) {
        return "GEOGCS[\"GCS\",DATUM[\"D_Some\"," + spheroid + "],PRIMEM[\"Greenwich\",0.0],"
               "UNIT[\"Degree\",0.0174532925199433]]";
    };
    // The order of the search matters because entries can share axes: 6378137 and 298.257223563
    // alone lead to GEM 10C, so WGS 84 has to be reached through its name or EPSG code 7030. Case
    // does not count in a name, an underscore is as good as a space, and WGS_1984 and
    // Krasovsky_1940 must lead to entries that are spelled otherwise.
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
        // Compared exactly: the record must hold the catalogue's own axes, so that they agree with
        // the entry its ellipsoid number points to.
        CHECK(read.projection.majorAxis == a);
        CHECK(read.projection.flattening == f);
    }
    // The rows above compare names; this ties the entry found to the constant the tests put in
    // their records.
    ZVProj::PrjProjection wgs84;
    REQUIRE(ZVProj::ParsePrjWkt(geographic("SPHEROID[\"WGS_84\",6378137.0,298.257223563]").c_str(), wgs84));
    CHECK(wgs84.projection.ellipsoid == ZVProj::ELLIPSOID_WGS_84);
}

namespace {

// PROJ's own ESRI text of a coordinate system of its database.
std::string EsriText(const char* crs)
{
    PJ_CONTEXT* c = proj_context_create();
    // PROJ needs its database to resolve an EPSG code. A code it cannot find gives NULL, which the
    // next lines turn into an empty text.
    PJ* pj = proj_create(c, crs);
    const char* wkt = pj ? proj_as_wkt(c, pj, PJ_WKT1_ESRI, NULL) : NULL;
    // The characters belong to pj, so they are copied before pj is destroyed, and pj goes before
    // its context.
    const std::string text = wkt ? wkt : "";
    proj_destroy(pj);
    proj_context_destroy(c);
    return text;
}

} // namespace

TEST_CASE(".prj texts of world maps, polar, oblique and State Plane systems as public data give them read as those "
          "projections, projecting as PROJ projects on the text", "[prj]")
{
    using namespace ZVProj;
    const std::string origin = "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],";
    const std::string metre = "UNIT[\"Meter\",1.0]";
    // The strings captured by reference have to outlive the lambda. std::to_string writes six
    // decimals, so 160 becomes 160.000000, which is exact for the whole degrees passed here.
    auto centred = [&](const char* name, const char* projection, double meridian) {
        return Projected(name, kWgs84, projection,
                         origin + "PARAMETER[\"Central_Meridian\"," + std::to_string(meridian) + "]", metre);
    };
    // The same projection in the other dialect: longitude_of_center for Central_Meridian,
    // lower-case parameter names, a datum without the D_ prefix, AUTHORITY nodes and "metre" for
    // the unit.
    const std::string ogcRobinson =
        "PROJCS[\"World_Robinson\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563,"
        "AUTHORITY[\"EPSG\",\"7030\"]],AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Greenwich\",0],UNIT[\"Degree\","
        "0.0174532925199433]],PROJECTION[\"Robinson\"],PARAMETER[\"longitude_of_center\",0],PARAMETER["
        "\"false_easting\",0],PARAMETER[\"false_northing\",0],UNIT[\"metre\",1,AUTHORITY[\"EPSG\",\"9001\"]]]";
    // Longitude and latitude in degrees, in both hemispheres and close to the date line, for
    // projections that show the whole world. The regional rows bring their own points, and those
    // of the orthographic row must lie on the half of the globe that faces 40W 30N.
    const std::vector<tagGPOINT> world = {{10, 20}, {-30, -45}, {60, 5}, {-100, 70}, {175, -60}};
    // meridian is what the record must hold, not what the text says: it is 0 for the Hotine and
    // State Plane rows, whose position is kept in other fields.
    const struct Case {
        const char* what;
        std::string wkt;
        int type;
        double meridian;
        std::vector<tagGPOINT> points;
    } cases[] = {
        {"World_Robinson", centred("World_Robinson", "Robinson", 0), PROJTYPE_ROBINSON, 0, world},
        {"Robinson in OGC's words", ogcRobinson, PROJTYPE_ROBINSON, 0, world},
        {"Robinson by another name", centred("Robinson", "Robinson", 0), PROJTYPE_ROBINSON, 0, world},
        {"World_Mollweide", centred("World_Mollweide", "Mollweide", 0), PROJTYPE_MOLLWEIDE, 0, world},
        {"Mollweide centred on 160E", centred("Mollweide_160", "Mollweide", 160), PROJTYPE_MOLLWEIDE, 160, world},
        {"World_Sinusoidal", centred("World_Sinusoidal", "Sinusoidal", 0), PROJTYPE_SINUSOIDAL, 0, world},
        {"World_Eckert_IV", centred("World_Eckert_IV", "Eckert_IV", 0), PROJTYPE_ECKERT_IV, 0, world},
        {"World_Eckert_VI", centred("World_Eckert_VI", "Eckert_VI", 0), PROJTYPE_ECKERT_VI, 0, world},
        {"World_Miller_Cylindrical", centred("World_Miller_Cylindrical", "Miller_Cylindrical", 0), PROJTYPE_MILLER, 0,
         world},
        {"World_Van_der_Grinten_I", centred("World_Van_der_Grinten_I", "Van_der_Grinten_I", 0),
         PROJTYPE_VAN_DER_GRINTEN, 0, world},
        {"World_Plate_Carree", centred("World_Plate_Carree", "Plate_Carree", 0), PROJTYPE_EQUIRECTANGULAR, 0, world},
        {"World_Equidistant_Cylindrical",
         Projected("World_Equidistant_Cylindrical", kWgs84, "Equidistant_Cylindrical",
                   origin + "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0]", metre),
         PROJTYPE_EQUIRECTANGULAR, 0, world},
        {"The world from space, on the sphere",
         Projected("The_World_From_Space", kWgs84, "Orthographic",
                   origin + "PARAMETER[\"Longitude_Of_Center\",-40.0],PARAMETER[\"Latitude_Of_Center\",30.0]", metre),
         PROJTYPE_ORTHOGRAPHIC, -40, {{-40, 30}, {-80, 10}, {0, 60}}},
        {"NSIDC sea ice polar stereographic north", EsriText("EPSG:3413"), PROJTYPE_STEREOGRAPHIC, -45,
         {{-45, 60}, {0, 75}, {120, 80}, {-170, 50}}},
        {"Antarctic polar stereographic", EsriText("EPSG:3031"), PROJTYPE_STEREOGRAPHIC, 0,
         {{0, -60}, {90, -75}, {-150, -80}}},
        {"Europe's Lambert azimuthal equal area", EsriText("EPSG:3035"), PROJTYPE_LAMBERT_AZIMUTHAL, 10,
         {{5, 50}, {12, 45}, {-8, 38}, {25, 60}}},
        {"Gauss-Kruger zone 4", EsriText("EPSG:28404"), PROJTYPE_GAUSS_KRUGER, 21, {{20, 50}, {21.5, 48}, {22, 53}}},
        {"Michigan's oblique Mercator", EsriText("EPSG:3078"), PROJTYPE_HOTINE, 0, {{-85, 44}, {-84, 46}}},
        {"Swiss oblique Mercator, offset to its centre", EsriText("EPSG:2056"), PROJTYPE_HOTINE, 0,
         {{7.4, 46.9}, {8.5, 47.4}}},
        {"a polyconic of Brazil", EsriText("EPSG:5880"), PROJTYPE_POLYCONIC, -54, {{-50, -10}, {-40, -20}}},
        {"a Cassini of Trinidad", EsriText("EPSG:2314"), PROJTYPE_CASSINI, -61.3333333333333,
         {{-61.3, 10.5}, {-61, 10.2}}},
        {"NAD27 Texas Central", EsriText("EPSG:32039"), PROJTYPE_STATE_PLANE_FEET, 0, {{-100, 30.5}, {-98, 31.5}}},
        {"NAD27 Alabama East", EsriText("EPSG:26729"), PROJTYPE_STATE_PLANE_FEET, 0, {{-85.8, 32}, {-85.2, 34}}},
    };
    for (const Case& c : cases) {
        // Each row is a section of its own, so a failed REQUIRE ends that row and the others still
        // run. Catch enters the test case again for each section and rebuilds the table.
        DYNAMIC_SECTION(c.what)
        {
            INFO(c.wkt);
            PrjProjection read;
            REQUIRE(ParsePrjWkt(c.wkt.c_str(), read));
            CHECK(read.projection.type == c.type);
            // Approx is relative and allows nothing around 0, so the rows centred on Greenwich
            // need the margin.
            CHECK(read.projection.centralMeridian == Approx(c.meridian).margin(1e-9));
            // The same points go two ways: through the library with the record, and through PROJ
            // with the text itself. A wrong false easting, scale or parallel shows here even when
            // type and meridian are right.
            CheckSameProjected(c.points, ProjectThroughLibrary(read.projection, c.points),
                               ProjectThroughText(c.wkt, c.points), 1e-5);
        }
    }
    // A State Plane system is kept as its zone number. The false easting in the text belongs to
    // the zone, so the record's own, a shift on top of it, stays 0.
    PrjProjection texas;
    REQUIRE(ParsePrjWkt(EsriText("EPSG:32039").c_str(), texas));
    CHECK(texas.projection.stateZone == StateZoneNamed("Texas Central"));
    CHECK(texas.projection.falseEasting == 0);
    CHECK(texas.projection.ellipsoid == ELLIPSOID_CLARKE_1866);
}
