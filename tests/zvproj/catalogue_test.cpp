// The catalogues: projection types, ellipsoids, datums, State Plane and UTM zones.
#include <catch2/catch.hpp>
#include "libs/zvproj/zvproj.h"
#include <cstring>
#include <set>
#include <string>

using namespace ZVProj;

// Codes start at 0, so 29 is the first one past the end. The names are gathered in a set, where a
// duplicate would leave fewer than 29 entries.
TEST_CASE("Projection types 0 to 28 have names, other codes none")
{
    char name[PROJ_NAME_LEN];
    std::set<std::string> names;
    for (int t = 0; t < PROJTYPE_COUNT; ++t) {
        REQUIRE(ProjGetProjectionInfo(t, name));
        names.insert(name);
    }
    CHECK(names.size() == 29);
    CHECK_FALSE(ProjGetProjectionInfo(-1, name));
    CHECK_FALSE(ProjGetProjectionInfo(29, name));
}

// Ellipsoid codes start at 1, unlike projection types and State Plane zones, so 0 is refused as
// well as 50.
TEST_CASE("Ellipsoids: WGS 84 at 47, Clarke 1866 at 15, a unit sphere at 49")
{
    char name[PROJ_NAME_LEN];
    double a = 0, f = 0;
    REQUIRE(EllipsoidInfo(47, name, &a, &f));
    CHECK(std::string(name) == "WGS 84");
    CHECK(a == 6378137.0);
    CHECK(f == Approx(1 / 298.257223563).epsilon(1e-12));
    // The axis and flattening outputs are optional; null skips them.
    REQUIRE(EllipsoidInfo(15, name, nullptr, nullptr));
    CHECK(std::string(name) == "Clarke 1866");
    CHECK(EllipsoidRadius(15) == 6378206.4);
    // Flattening is (a - b) / a, with the second number as the minor axis: 21622.6 / 6378206.4,
    // about 0.00339.
    CHECK(EllipsoidFlattening(15) == Approx((6378206.4 - 6356583.8) / 6378206.4));
    CHECK(EllipsoidRadius(49) == 1.0);
    CHECK(EllipsoidFlattening(49) == 0.0);
    for (int code = 1; code <= ELLIPSOID_COUNT; ++code) {
        INFO("ellipsoid " << code);
        CHECK(EllipsoidInfo(code, name, &a, &f));
        CHECK(a > 0);
        // The upper limit would catch an inverse flattening such as 298 stored by mistake. The
        // extra parentheses are needed because Catch cannot take an && expression apart.
        CHECK((f >= 0 && f < 0.01));
    }
    CHECK_FALSE(EllipsoidInfo(0, name, nullptr, nullptr));
    CHECK_FALSE(EllipsoidInfo(50, name, nullptr, nullptr));
    // An unknown code gives a radius of 0 rather than an error, so callers have to test for it.
    CHECK(EllipsoidRadius(50) == 0.0);
}

TEST_CASE("Datums: code 3 is WGS 84 without a shift; every datum has a method and an ellipsoid")
{
    char name[PROJ_NAME_LEN];
    DATUM2WGS84 d;
    REQUIRE(DatGetDatumName(3, name));
    CHECK(std::string(name) == "WGS 84");
    REQUIRE(DatGetDatumParams(3, &d));
    CHECK(d.method == 0);
    CHECK(d.ellipsoid == 47);
    // The scale is a plain factor, so 1.0 and not 0 means unchanged.
    CHECK((d.deltaX == 0 && d.deltaY == 0 && d.deltaZ == 0 && d.rotX == 0 && d.scaleFactor == 1.0));
    std::set<std::string> names;
    for (int code = 1; code <= DATUM_COUNT; ++code) {
        INFO("datum " << code);
        REQUIRE(DatGetDatumParams(code, &d));
        // Method 1 does not occur in the catalogue, and DatCreateDatum refuses it in a custom
        // record too.
        CHECK((d.method == 0 || d.method == 2 || d.method == 3));
        // The record carries its own copy of the axis, which must stay equal to the ellipsoid
        // table's value.
        CHECK(d.majorAxis == EllipsoidRadius(d.ellipsoid));
        CHECK(d.direction == 0);
        CHECK(DatReversible(code));
        REQUIRE(DatGetDatumName(code, name));
        names.insert(name);
    }
    // Datum names must be unique as well; a repeated one would make the set smaller than the
    // count.
    CHECK(names.size() == DATUM_COUNT);
    CHECK_FALSE(DatGetDatumParams(0, &d));
    CHECK_FALSE(DatGetDatumParams(237, &d));
    CHECK_FALSE(DatReversible(0));
}

TEST_CASE("State Plane zones 0 to 141 have names and parameters")
{
    char name[PROJ_NAME_LEN];
    StateZoneEntry zone;
    REQUIRE(ProjGetStateZoneInfo(0, name, &zone));
    CHECK(std::string(name) == "Alabama East");
    CHECK(zone.method == ZONE_TM);
    // The meridian is 85 degrees 50 minutes west, or -85.8333 in decimal degrees.
    CHECK(zone.lon0 == Approx(-85.0 - 50.0 / 60));
    // 500000 US survey feet of 1200/3937 metre each are about 152400.3 metres, so the record holds
    // metres.
    CHECK(zone.falseEasting == Approx(500000 * 1200.0 / 3937));
    for (int z = 0; z < STATE_ZONE_COUNT; ++z)
        CHECK(ProjGetStateZoneInfo(z, name, nullptr));
    CHECK_FALSE(ProjGetStateZoneInfo(-1, name, nullptr));
    CHECK_FALSE(ProjGetStateZoneInfo(142, name, nullptr));
}

// Zones 61 to 120 repeat 1 to 60. The name depends on the hemisphere flag passed in, not on which
// of the two ranges the number comes from.
TEST_CASE("UTM zones: z and z + 60 share meridian and name with the south flag")
{
    char a[PROJ_NAME_LEN], b[PROJ_NAME_LEN];
    for (int z = 1; z <= 60; ++z) {
        REQUIRE(ProjUTMZoneNumberToName(z, true, a, PROJ_NAME_LEN, 2));
        REQUIRE(ProjUTMZoneNumberToName(z + 60, true, b, PROJ_NAME_LEN, 2));
        CHECK(std::string(a) == b);
        CHECK(ProjUTMZoneNumberToLon(z) == ProjUTMZoneNumberToLon(z + 60));
        // The way back from a longitude yields only 1 to 60, so it is compared with z and not with
        // z + 60.
        CHECK(ProjUTMLonToZoneNumber(ProjUTMZoneNumberToLon(z)) == z);
    }
    REQUIRE(ProjUTMZoneNumberToName(10, false, a, PROJ_NAME_LEN, 2));
    // The central meridian is 6 * 10 - 183 = -123, and three degrees to either side give 126W to
    // 120W.
    CHECK(std::string(a) == "UTM Zone 10 North (126W to 120W)");
    REQUIRE(ProjUTMZoneNumberToName(33, true, a, PROJ_NAME_LEN, 2));
    CHECK(std::string(a) == "UTM Zone 33 South (12E to 18E)");
    CHECK(ProjUTMZoneNumberToLon(1) == -177.0);
    // 180 east is the same meridian as 180 west and wraps to zone 1, while 179.9 still falls in
    // zone 60.
    CHECK(ProjUTMLonToZoneNumber(180.0) == 1);
    CHECK(ProjUTMLonToZoneNumber(179.9) == 60);
    CHECK(ProjUTMLonToZoneNumber(-180.0) == 1);
    CHECK_FALSE(ProjUTMZoneNumberToName(0, false, a, PROJ_NAME_LEN, 2));
    CHECK_FALSE(ProjUTMZoneNumberToName(121, false, a, PROJ_NAME_LEN, 2));
    // A short buffer is cut, never overrun.
    char shortBuffer[6];
    // A cut name still counts as success: five characters and the terminating zero fill the six
    // bytes.
    REQUIRE(ProjUTMZoneNumberToName(10, false, shortBuffer, sizeof shortBuffer, 2));
    CHECK(std::strlen(shortBuffer) == 5);
}
