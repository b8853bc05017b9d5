// Datum transforms: catalogue and custom sides, agreement with cs2cs and cct, failures.
#include <catch2/catch.hpp>
#include "ProjTestSupport.h"
#include <cfloat>

using namespace ZVProj;

namespace {
// Clearing the whole record also zeroes the embedded custom datum. A source code of 0 selects that
// datum, which the caller then has to fill in.
DATUMXFORM Transform(int source, int destination)
{
    DATUMXFORM x;
    std::memset(&x, 0, sizeof x);
    x.sourceDatum = source;
    x.destinationDatum = destination;
    return x;
}

// Passes over datums with a prime meridian shift, because the PROJ commands built below do not
// include one. For method 2 it also wants a rotation and a scale change, so that the comparison
// exercises them. Returns 0 for none, which is not a valid code.
int FindDatumOfMethod(int method)
{
    DATUM2WGS84 d;
    for (int code = 1; code <= DATUM_COUNT; ++code)
        if (DatGetDatumParams(code, &d) && d.method == method && d.pmShift == 0 &&
            (method != 2 || (d.rotX != 0 && d.scaleFactor != 1)))
            return code;
    return 0;
}

// The minor axis is a * (1 - f). Seventeen digits carry a double through text without loss.
std::string Axes(const DATUM2WGS84& d)
{
    char text[128];
    snprintf(text, sizeof text, "+a=%.17g +b=%.17g", d.majorAxis, d.majorAxis * (1 - d.flattening));
    return text;
}

// Takes the points by value because the library converts them in place, which leaves kPoints
// untouched. Suits only points that are expected to convert, since an unplottable one fails the
// check.
std::vector<tagGPOINT> Convert(const DATUMXFORM& x, std::vector<tagGPOINT> pts)
{
    DATUMHANDLE h = DatCreateDatum(&x);
    REQUIRE(h);
    REQUIRE(DatConvertDatum(h, pts.data(), int(pts.size())));
    CHECK_FALSE(DatHadUnplottables(h));
    DatDeleteDatum(h);
    return pts;
}

// Longitude first, then latitude, in degrees; both hemispheres are covered in each direction.
const std::vector<tagGPOINT> kPoints = {{10, 50}, {-75, 40}, {140, -35}};
} // namespace

TEST_CASE("A Bursa-Wolf datum shift agrees with cs2cs's towgs84, and back")
{
    int code = FindDatumOfMethod(2);
    REQUIRE(code != 0);
    DATUM2WGS84 d;
    REQUIRE(DatGetDatumParams(code, &d));
    char towgs[256];
    // towgs84 wants the scale as parts per million of difference, so a factor of 1.0000025 is
    // written as 2.5. Shifts and rotations go in as the record holds them.
    snprintf(towgs, sizeof towgs, "+towgs84=%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g", d.deltaX, d.deltaY, d.deltaZ,
             d.rotX, d.rotY, d.rotZ, (d.scaleFactor - 1) * 1e6);
    // The -f option makes cs2cs print decimal degrees; its default of degrees, minutes and seconds
    // could not be read back as plain numbers.
    std::vector<tagGPOINT> expected = RunProjTool(
        "cs2cs -f %.10f +proj=longlat " + Axes(d) + " " + towgs + " +to +proj=longlat +datum=WGS84", kPoints);
    // A tool that is missing or fails gives too few points, and the loop below would index past
    // them.
    REQUIRE(expected.size() == kPoints.size());
    std::vector<tagGPOINT> pts = Convert(Transform(code, DATUM_WGS_84), kPoints);
    for (size_t i = 0; i < pts.size(); ++i) {
        // 1e-8 degrees is about a millimetre on the ground.
        CHECK(pts[i].x == Approx(expected[i].x).margin(1e-8));
        CHECK(pts[i].y == Approx(expected[i].y).margin(1e-8));
    }
    // Starts from the converted points, so the inverse has to undo the forward shift.
    std::vector<tagGPOINT> back = Convert(Transform(DATUM_WGS_84, code), pts);
    for (size_t i = 0; i < pts.size(); ++i) {
        CHECK(back[i].x == Approx(kPoints[i].x).margin(1e-8));
        CHECK(back[i].y == Approx(kPoints[i].y).margin(1e-8));
    }
}

TEST_CASE("A Molodensky shift agrees with cct's molodensky, and a custom record equals its catalogue code")
{
    int code = FindDatumOfMethod(3);
    REQUIRE(code != 0);
    DATUM2WGS84 d;
    REQUIRE(DatGetDatumParams(code, &d));
    char op[512];
    // The molodensky step works in radians, hence the unit conversions around it. da and df are
    // target minus source, here WGS 84 minus the datum's own ellipsoid.
    snprintf(op, sizeof op,
             "cct -d 10 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=molodensky %s "
             "+dx=%.17g +dy=%.17g +dz=%.17g +da=%.17g +df=%.17g +step +proj=unitconvert +xy_in=rad +xy_out=deg",
             Axes(d).c_str(), d.deltaX, d.deltaY, d.deltaZ, 6378137.0 - d.majorAxis,
             1 / 298.257223563 - d.flattening);
    std::vector<tagGPOINT> expected = RunProjTool(op, kPoints);
    REQUIRE(expected.size() == kPoints.size());
    std::vector<tagGPOINT> pts = Convert(Transform(code, DATUM_WGS_84), kPoints);
    // Code 0 makes the library read the record copied into source, which holds the same parameters
    // as the catalogue entry.
    DATUMXFORM custom = Transform(0, DATUM_WGS_84);
    custom.source = d;
    std::vector<tagGPOINT> same = Convert(custom, kPoints);
    char towgs[128];
    snprintf(towgs, sizeof towgs, "+towgs84=%.17g,%.17g,%.17g", d.deltaX, d.deltaY, d.deltaZ);
    std::vector<tagGPOINT> geocentric = RunProjTool(
        "cs2cs -f %.10f +proj=longlat " + Axes(d) + " " + towgs + " +to +proj=longlat +datum=WGS84", kPoints);
    REQUIRE(geocentric.size() == kPoints.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        CHECK(pts[i].x == Approx(expected[i].x).margin(1e-8));
        CHECK(pts[i].y == Approx(expected[i].y).margin(1e-8));
        // Exact equality is intended: the same parameters must take the same path, whether they
        // come from the catalogue or from the caller.
        CHECK((same[i].x == pts[i].x && same[i].y == pts[i].y));
        // Molodensky stays within a metre of the three-parameter geocentric shift.
        CHECK(pts[i].x == Approx(geocentric[i].x).margin(1e-5));
        CHECK(pts[i].y == Approx(geocentric[i].y).margin(1e-5));
        // Guards against a transform that does nothing, which the metre-wide margin above could
        // let through for a small shift.
        CHECK(pts[i].x != kPoints[i].x);
    }
}

TEST_CASE("Datum transform edge cases: identity, prime meridian, bad requests, failed points")
{
    // The same datum on both sides must return the coordinates bit for bit, without rounding from
    // a conversion there and back.
    std::vector<tagGPOINT> same = Convert(Transform(DATUM_WGS_84, DATUM_WGS_84), kPoints);
    for (size_t i = 0; i < same.size(); ++i)
        CHECK((same[i].x == kPoints[i].x && same[i].y == kPoints[i].y));

    // With method 0 only the prime meridian counts: 10 + 2.5 gives 12.5, and the latitude stays
    // exactly 50.
    DATUMXFORM pm = Transform(0, DATUM_WGS_84);
    pm.source.method = 0;
    pm.source.ellipsoid = 47;
    pm.source.pmShift = 2.5;
    pm.source.scaleFactor = 1;
    std::vector<tagGPOINT> shifted = Convert(pm, kPoints);
    CHECK(shifted[0].x == Approx(12.5));
    CHECK(shifted[0].y == 50);

    DATUMXFORM bad = Transform(237, DATUM_WGS_84);
    CHECK(DatCreateDatum(&bad) == nullptr);
    bad = Transform(0, DATUM_WGS_84);
    // Each refusal changes the record a little: first a method that is not supported, then method
    // 2 with a scale factor of 0, which the cleared record would hold anyway.
    bad.source.method = 1;
    CHECK(DatCreateDatum(&bad) == nullptr);
    bad.source.method = 2;
    bad.source.ellipsoid = 47;
    bad.source.scaleFactor = 0;
    CHECK(DatCreateDatum(&bad) == nullptr);
    CHECK(DatCreateDatum(nullptr) == nullptr);

    DATUMXFORM x = Transform(FindDatumOfMethod(3), DATUM_WGS_84);
    DATUMHANDLE h = DatCreateDatum(&x);
    REQUIRE(h);
    tagGPOINT pts[2] = {{DBL_MAX, 0}, {10, 50}};
    // A point that cannot be converted does not fail the call. It is reported through
    // DatHadUnplottables, and the points after it are still converted.
    REQUIRE(DatConvertDatum(h, pts, 2));
    CHECK(DatHadUnplottables(h));
    CHECK((pts[0].x == DBL_MAX || pts[0].y == DBL_MAX));
    CHECK(pts[1].x != DBL_MAX);
    DatDeleteDatum(h);
}
