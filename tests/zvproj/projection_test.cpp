// Projections over PROJ: round trips of every offered type, the bits of PROJ's own degree pipeline,
// agreement with proj-bin, failures.
#include <catch2/catch.hpp>
#include "ProjTestSupport.h"
#include "libs/zvproj/ProjDefinition.h"
#include <proj.h>
#include <cfloat>
#include <cmath>

using namespace ZVProj;

namespace {
// Positional row for OfferedTypes: type, central meridian, origin latitude, the two standard
// parallels, then longitude/latitude points in degrees. The rows fill it without names, so a
// reordered field would silently shift their angles.
struct TypeCase {
    int type;
    double centralMeridian, originLat, stdParallel1, stdParallel2;
    std::vector<tagGPOINT> points;
};

// The offsets and the scale are deliberately not neutral, so each type also runs with them applied
// and undone. The scale acts on the offset too: a false easting of 1000 with scale 2 puts the
// central meridian at x = 2000.
PROJDATA DataOf(const TypeCase& c)
{
    PROJDATA d = MakeProjData(c.type);
    d.centralMeridian = c.centralMeridian;
    d.originLat = c.originLat;
    d.stdParallel1 = c.stdParallel1;
    d.stdParallel2 = c.stdParallel2;
    d.falseEasting = 1000.0;
    d.falseNorthing = -2000.0;
    d.scale = 2.0;
    return d;
}

// Projects a copy in place and inverts the same buffer, so the inverse sees exactly what the
// forward call produced. The points must lie where the projection can be inverted, since both
// calls must finish with result 0.
void CheckRoundTrip(const PROJDATA& d, const std::vector<tagGPOINT>& points)
{
    PROJHANDLE h = ProjCreateProjection(&d);
    REQUIRE(h != nullptr);
    std::vector<tagGPOINT> pts = points;
    REQUIRE(ProjForward(h, pts.data(), int(pts.size())));
    CHECK(ProjResult(h) == 0);
    // A forward call that left its buffer alone would come back perfectly from an inverse that did
    // the same, so each point must first have moved in at least one coordinate.
    for (size_t i = 0; i < pts.size(); ++i)
        CHECK((pts[i].x != points[i].x || pts[i].y != points[i].y));
    REQUIRE(ProjInverse(h, pts.data(), int(pts.size())));
    CHECK(ProjResult(h) == 0);
    for (size_t i = 0; i < pts.size(); ++i) {
        INFO("point " << i << ": " << points[i].x << ", " << points[i].y);
        CHECK(pts[i].x == Approx(points[i].x).margin(1e-7));
        CHECK(pts[i].y == Approx(points[i].y).margin(1e-7));
    }
    ProjDeleteProjection(h);
}

// Every offered type but UTM, State Plane and the oblique Mercators, with points it takes.
std::vector<TypeCase> OfferedTypes()
{
    // The world points suit projections that show the whole globe. The american ones stay near the
    // meridians around -100 used by the conic and azimuthal rows, and within the hemisphere that
    // the orthographic row can see from (-100, 40).
    const std::vector<tagGPOINT> world = {{10, 20}, {-30, -45}, {60, 5}, {-100, 70}};
    const std::vector<tagGPOINT> america = {{-95, 30}, {-80, 45}, {-110, 25}, {-120, 50}};
    // Which field carries an angle depends on the type: the equidistant conic, Lambert azimuthal
    // and Bonne rows give theirs (36, 40, 40) as the first standard parallel and leave the origin
    // latitude at 0. Mercator has its own points, stopping at 85 degrees because its y grows
    // without limit towards the poles.
    return {
        {PROJTYPE_MERCATOR, 0, 40, 0, 0, {{10, 20}, {-30, -45}, {60, 85}, {-100, 70}}},
        {PROJTYPE_ALBERS, -95.5, 21.8958, 29.5, 45.5, america},
        {PROJTYPE_MILLER, 0, 0, 0, 0, world},
        {PROJTYPE_LAMBERT_CONFORMAL, -95.5, 21.8958, 29.5, 45.5, america},
        {PROJTYPE_STEREOGRAPHIC, -90, 90, 0, 0, {{-90, 60}, {0, 45}, {120, 80}, {-170, 30}}},
        {PROJTYPE_ORTHOGRAPHIC, -100, 40, 0, 0, america},
        {PROJTYPE_MOLLWEIDE, 0, 0, 0, 0, world},
        {PROJTYPE_POLYCONIC, -96, 30, 0, 0, america},
        {PROJTYPE_EQUIDISTANT_CONIC, -100, 0, 36, 0, america},
        {PROJTYPE_ROBINSON, 0, 0, 0, 0, world},
        {PROJTYPE_VAN_DER_GRINTEN, 0, 0, 0, 0, world},
        {PROJTYPE_CASSINI, -100, 40, 0, 0, {{-101, 39}, {-99, 42}, {-100.5, 35}}},
        {PROJTYPE_TRANSVERSE_MERCATOR, 0, 0, 0, 0, {{1, 50}, {-2, -30}, {3, 5}}},
        {PROJTYPE_GAUSS_KRUGER, 9, 0, 0, 0, {{8, 50}, {10, 48}, {11, 53}}},
        {PROJTYPE_SINUSOIDAL, 0, 0, 0, 0, world},
        {PROJTYPE_LAMBERT_AZIMUTHAL, -100, 0, 40, 0, america},
        {PROJTYPE_BONNE, 0, 0, 40, 0, world},
        {PROJTYPE_EQUIRECTANGULAR, 0, 0, 0, 0, world},
        {PROJTYPE_ECKERT_IV, 0, 0, 0, 0, world},
        {PROJTYPE_ECKERT_VI, 0, 0, 0, 0, world},
    };
}
} // namespace

TEST_CASE("Every offered projection type converts forward and back within 1e-7 degrees")
{
    const std::vector<tagGPOINT> america = {{-95, 30}, {-80, 45}, {-110, 25}, {-120, 50}};
    for (const TypeCase& c : OfferedTypes()) {
        INFO("type " << c.type);
        CheckRoundTrip(DataOf(c), c.points);
    }

    SECTION("UTM, State Plane, Hotine and the two-point oblique Mercator")
    {
        // UTM is chosen by central meridian, not by zone number: -123 is zone 10, as 10 * 6 - 183
        // = -123. With utmSouth set, the points are all south of the equator.
        PROJDATA utm = MakeProjData(PROJTYPE_UTM);
        utm.centralMeridian = -123;
        utm.centralScaleFactor = 0.9996;
        utm.utmSouth = 1;
        CheckRoundTrip(utm, {{-122, -40}, {-124, -10}, {-121, -60}});
        // Parity only picks the unit: zones 0, 128 and 138 run in metres, 49, 119 and 139 in feet.
        // Type and scale must change together, and 3.28083... is 3937 / 1200, the US survey feet
        // in a metre.
        for (int zone : {0, 49, 119, 128, 138, 139}) {
            INFO("zone " << zone);
            PROJDATA sp = MakeProjData(zone % 2 ? PROJTYPE_STATE_PLANE_FEET : PROJTYPE_STATE_PLANE_METRES);
            sp.stateZone = zone;
            sp.scale = zone % 2 ? 3.2808333333333333 : 1.0;
            StateZoneEntry z;
            REQUIRE(ProjGetStateZoneInfo(zone, nullptr, &z));
            // Placed from the zone's own origin, one point on each side of its central meridian,
            // so the same offsets serve zones anywhere in the country.
            CheckRoundTrip(sp, {{z.lon0 + 0.5, z.lat0 + 1.0}, {z.lon0 - 0.3, z.lat0 + 0.2}});
        }
        // Form 1 describes the centre line by a point (-100, 40) and an azimuth. The same record
        // is then switched to form 0, where the line runs through (-122.3, 47.5) and (-80.2,
        // 25.7), the latitudes travelling in the standard parallel fields.
        PROJDATA ho = MakeProjData(PROJTYPE_HOTINE);
        ho.azimuthalForm = 1;
        ho.originLat = 40;
        ho.lonPoint1 = -100;
        ho.azimuth = -25;
        ho.cartesian = 1;
        CheckRoundTrip(ho, america);
        ho.azimuthalForm = 0;
        ho.lonPoint1 = -122.3;
        ho.stdParallel1 = 47.5;
        ho.lonPoint2 = -80.2;
        ho.stdParallel2 = 25.7;
        CheckRoundTrip(ho, america);
        // This type takes its line from two points, here (0, 45) and (-90, 0), in the same fields
        // as the two-point Hotine form. The test points lie between their longitudes.
        PROJDATA om = MakeProjData(PROJTYPE_OBLIQUE_MERCATOR);
        om.lonPoint1 = 0;
        om.stdParallel1 = 45;
        om.lonPoint2 = -90;
        om.stdParallel2 = 0;
        CheckRoundTrip(om, {{-20, 40}, {-50, 30}, {-80, 10}});
    }
}

TEST_CASE("Conversions equal PROJ's pipeline from degrees through the type's definition, bit for bit")
{
    // Each record with the middle of its points and their reach in degrees either way.
    struct Record {
        PROJDATA d;
        tagGPOINT middle;
        double reach;
    };
    // The reach follows the projection: 10 degrees for the general types, 3 for UTM, which is half
    // of its six-degree zone, and 1 for a State Plane zone.
    std::vector<Record> records;
    for (const TypeCase& c : OfferedTypes())
        records.push_back({DataOf(c), {c.centralMeridian, 32}, 10});
    PROJDATA utm = MakeProjData(PROJTYPE_UTM);
    utm.centralMeridian = -93;
    utm.centralScaleFactor = 0.9996;
    records.push_back({utm, {-93, 40}, 3});
    for (int zone : {0, 49, 119}) {
        PROJDATA sp = MakeProjData(zone % 2 ? PROJTYPE_STATE_PLANE_FEET : PROJTYPE_STATE_PLANE_METRES);
        sp.stateZone = zone;
        sp.scale = zone % 2 ? 3.2808333333333333 : 1.0;
        StateZoneEntry z;
        REQUIRE(ProjGetStateZoneInfo(zone, nullptr, &z));
        // With the middle one degree above lat0 and a reach of 1, the lowest row of the grid
        // starts at the zone's latitude of origin.
        records.push_back({sp, {z.lon0, z.lat0 + 1}, 1});
    }
    PROJDATA ho = MakeProjData(PROJTYPE_HOTINE);
    ho.azimuthalForm = 1, ho.originLat = 40, ho.lonPoint1 = -100, ho.azimuth = -25, ho.cartesian = 1;
    records.push_back({ho, {-100, 40}, 5});
    PJ_CONTEXT* context = proj_context_create();
    for (const Record& r : records) {
        const PROJDATA& d = r.d;
        INFO("type " << d.type << ", zone " << d.stateZone);
        // PROJ's projection steps take radians, so a unit conversion comes first. Run backwards,
        // the same pipeline ends in degrees, which lets its inverse be compared directly with the
        // handle's. The record's scale is not part of the pipeline and is applied by hand below.
        const std::string pipeline =
            "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step " + ProjectionDefinition(d);
        PJ* reference = proj_create(context, pipeline.c_str());
        REQUIRE(reference);
        PROJHANDLE h = ProjCreateProjection(&d);
        REQUIRE(h);
        // A grid of 20 by 20 points, and the handle's own output back.
        std::vector<tagGPOINT> lonLat;
        // The column is i % 20 and the row i / 20. Offsets run from -reach to 19 / 9.7 - 1 = 0.959
        // of the reach, so a middle latitude of 32 with reach 10 covers 22 to about 41.6. As 9.7
        // is no whole number, no row or column falls exactly on the middle.
        for (int i = 0; i < 400; ++i)
            lonLat.push_back({r.middle.x + r.reach * ((i % 20) / 9.7 - 1),
                              r.middle.y + r.reach * ((i / 20) / 9.7 - 1)});
        // Both conversions overwrite their array, so each stage works on a copy and the input, the
        // projected points and the returned points all remain for the comparison.
        std::vector<tagGPOINT> projected = lonLat;
        REQUIRE(ProjForward(h, projected.data(), (int)projected.size()));
        std::vector<tagGPOINT> back = projected;
        REQUIRE(ProjInverse(h, back.data(), (int)back.size()));
        int differ = 0, compared = 0;
        for (size_t i = 0; i < lonLat.size(); ++i) {
            PJ_COORD f = proj_trans(reference, PJ_FWD, proj_coord(lonLat[i].x, lonLat[i].y, 0, 0));
            // The inverse reference starts from the handle's own output with the scale divided
            // out, so both inverses answer for the same projected point and a forward difference
            // is not counted again here.
            PJ_COORD b = proj_trans(reference, PJ_INV,
                                    proj_coord(projected[i].x / d.scale, projected[i].y / d.scale, 0, 0));
            // PROJ marks a failed point with an infinite coordinate, which could not be compared
            // usefully. Such points are skipped but left out of the count, so the check after the
            // loop still notices them.
            if (!std::isfinite(f.xy.x) || !std::isfinite(b.lp.lam))
                continue;
            ++compared;
            // Exact comparison on purpose, without tolerance: even the rounding of the
            // multiplication and division by the scale has to agree. A point adds at most 1
            // however many of its four values differ, and a NaN from the handle counts as a
            // difference.
            differ += f.xy.x * d.scale != projected[i].x || f.xy.y * d.scale != projected[i].y ||
                      b.lp.lam != back[i].x || b.lp.phi != back[i].y;
        }
        CHECK(compared == (int)lonLat.size());
        CHECK(differ == 0);
        // Each PJ goes before the context it was created in, which is destroyed only after the
        // last record.
        proj_destroy(reference);
        ProjDeleteProjection(h);
    }
    proj_context_destroy(context);
}

// The pipeline test takes its reference from ProjectionDefinition, so a wrong definition would
// agree with itself. Here the PROJ strings are written out by hand and run by a separate program,
// which tests the step from record to definition as well.
TEST_CASE("Projections agree with cs2cs on the same points")
{
    const std::vector<tagGPOINT> america = {{-95, 30}, {-80, 45}, {-110, 25}, {-120, 50}};
    struct Case {
        const char* what;
        PROJDATA data;
        const char* proj;
        std::vector<tagGPOINT> points;
    };
    PROJDATA utm = MakeProjData(PROJTYPE_UTM);
    utm.centralMeridian = -123;
    utm.centralScaleFactor = 0.9996;
    PROJDATA lcc = MakeProjData(PROJTYPE_LAMBERT_CONFORMAL);
    lcc.centralMeridian = -96, lcc.originLat = 23, lcc.stdParallel1 = 33, lcc.stdParallel2 = 45;
    lcc.falseEasting = 1000, lcc.falseNorthing = 500;
    // Angles and offsets are shared with the Lambert record, so the two hand-written strings
    // differ only in projection and ellipsoid.
    PROJDATA aea = lcc;
    aea.type = PROJTYPE_ALBERS;
    aea.ellipsoid = 15;   // Clarke 1866, from the catalogue whatever the record's axes say
    PROJDATA tm = MakeProjData(PROJTYPE_TRANSVERSE_MERCATOR);
    tm.centralMeridian = 9, tm.originLat = 0, tm.centralScaleFactor = 0.9996, tm.falseEasting = 500000;
    const Case cases[] = {
        {"UTM", utm, "+proj=utm +zone=10 +ellps=WGS84", {{-122, 47}, {-124.5, 40}, {-121, 60}}},
        {"LCC", lcc, "+proj=lcc +lat_0=23 +lon_0=-96 +lat_1=33 +lat_2=45 +x_0=1000 +y_0=500 +ellps=WGS84", america},
        {"Albers", aea, "+proj=aea +lat_0=23 +lon_0=-96 +lat_1=33 +lat_2=45 +x_0=1000 +y_0=500 +ellps=clrk66", america},
        {"TM", tm, "+proj=tmerc +lon_0=9 +k_0=0.9996 +x_0=500000 +ellps=WGS84", {{8, 50}, {12, 48}, {3, 60}}},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        std::vector<tagGPOINT> expected =
            RunProjTool(std::string("cs2cs -f %.6f +proj=longlat +ellps=WGS84 +to ") + c.proj, c.points);
        // The loop below indexes the expected points by the positions of the input, so a short
        // answer from the tool must stop the test here.
        REQUIRE(expected.size() == c.points.size());
        PROJHANDLE h = ProjCreateProjection(&c.data);
        REQUIRE(h);
        std::vector<tagGPOINT> pts = c.points;
        REQUIRE(ProjForward(h, pts.data(), int(pts.size())));
        for (size_t i = 0; i < pts.size(); ++i) {
            CHECK(pts[i].x == Approx(expected[i].x).margin(1e-5));
            CHECK(pts[i].y == Approx(expected[i].y).margin(1e-5));
        }
        ProjDeleteProjection(h);
    }

    SECTION("A State Plane zone in US survey feet matches the EPSG definition of NAD27 / Alabama East")
    {
        PROJDATA sp = MakeProjData(PROJTYPE_STATE_PLANE_FEET);
        sp.stateZone = 0;
        sp.ellipsoid = 15;
        sp.scale = 3.2808333333333333;
        const std::vector<tagGPOINT> lonLat = {{-85.5, 32.5}, {-86, 31}, {-85, 34.8}};
        std::vector<tagGPOINT> latLon;
        // EPSG:4267 is defined with latitude first, while the handle takes longitude first:
        // (-85.5, 32.5) goes to cs2cs as (32.5, -85.5).
        for (const tagGPOINT& p : lonLat)
            latLon.push_back({p.y, p.x});
        std::vector<tagGPOINT> expected = RunProjTool("cs2cs -f %.6f EPSG:4267 EPSG:26729", latLon);
        REQUIRE(expected.size() == lonLat.size());
        PROJHANDLE h = ProjCreateProjection(&sp);
        REQUIRE(h);
        std::vector<tagGPOINT> pts = lonLat;
        REQUIRE(ProjForward(h, pts.data(), int(pts.size())));
        for (size_t i = 0; i < pts.size(); ++i) {
            CHECK(pts[i].x == Approx(expected[i].x).margin(1e-3));
            CHECK(pts[i].y == Approx(expected[i].y).margin(1e-3));
        }
        ProjDeleteProjection(h);
    }
}

// Catch2 runs the body once for each of the two sections, so the code ahead of them is executed
// twice and must not depend on anything left by the earlier run.
TEST_CASE("Failed points hold DBL_MAX and the result says so; refused parameters give NULL")
{
    PROJDATA ortho = MakeProjData(PROJTYPE_ORTHOGRAPHIC);
    ortho.centralMeridian = -100;
    ortho.originLat = 40;
    PROJHANDLE h = ProjCreateProjection(&ortho);
    REQUIRE(h);
    // The first point is the centre of the view. The second is its antipode, -100 + 180 = 80 and
    // latitude -40, hidden behind the globe. The third arrives already marked as failed and must
    // stay so.
    tagGPOINT pts[3] = {{-100, 40}, {80, -40}, {DBL_MAX, 10}};
    // Failed points do not make the call itself fail: it returns true, and only ProjResult tells
    // that some point was lost.
    REQUIRE(ProjForward(h, pts, 3));
    CHECK(ProjResult(h) == 1);
    // Approx scales its default tolerance by the expected value, which leaves none at 0, so the
    // margin is what allows for rounding here.
    CHECK(pts[0].x == Approx(0).margin(1e-6));
    CHECK((pts[1].x == DBL_MAX || pts[1].y == DBL_MAX));
    CHECK((pts[2].x == DBL_MAX || pts[2].y == DBL_MAX));
    tagGPOINT good = {-95, 35};
    // The result describes the latest call only: after a good point the same handle reports 0
    // again.
    REQUIRE(ProjForward(h, &good, 1));
    CHECK(ProjResult(h) == 0);
    ProjDeleteProjection(h);
    CHECK_FALSE(ProjForward(nullptr, &good, 1));

    // Names one way to damage a record of the given type. The lambdas capture nothing, which is
    // what lets them convert to a plain function pointer.
    struct Bad {
        const char* what;
        void (*spoil)(PROJDATA&);
        int type;
    };
    const Bad bad[] = {
        {"zero scale", [](PROJDATA& d) { d.scale = 0; }, PROJTYPE_MERCATOR},
        {"unknown type", [](PROJDATA& d) { d.type = 29; }, PROJTYPE_MERCATOR},
        {"latitude out of range", [](PROJDATA& d) { d.originLat = 91; }, PROJTYPE_POLYCONIC},
        {"unknown ellipsoid", [](PROJDATA& d) { d.ellipsoid = 50; }, PROJTYPE_MILLER},
        {"user ellipsoid without axis", [](PROJDATA& d) { d.ellipsoid = 0, d.majorAxis = 0; }, PROJTYPE_MILLER},
        {"State Plane zone 142", [](PROJDATA& d) { d.stateZone = 142; }, PROJTYPE_STATE_PLANE_FEET},
        {"not a number", [](PROJDATA& d) { d.falseEasting = NAN; }, PROJTYPE_MILLER},
    };
    for (const Bad& b : bad) {
        INFO(b.what);
        // A fresh record for every case, so that one case's damage cannot cause the next refusal.
        PROJDATA d = MakeProjData(b.type);
        b.spoil(d);
        // Starts empty, so any text found afterwards was written by ProjCheckParams.
        char message[PROJ_NAME_LEN] = "";
        CHECK(ProjCheckParams(&d, message, true) != 0);
        CHECK(message[0] != 0);
        CHECK(ProjCreateProjection(&d) == nullptr);
    }
    SECTION("Parameters in range that PROJ still refuses")
    {
        // Each parallel is valid alone, but the cone constant (sin 30 + sin -30) / 2 is 0, which
        // leaves no cone. The range check with false passes it; with true the refusal by PROJ is
        // reported as well.
        PROJDATA d = MakeProjData(PROJTYPE_ALBERS);
        d.stdParallel1 = 30;
        d.stdParallel2 = -30;
        CHECK(ProjCheckParams(&d, nullptr, false) == 0);
        CHECK(ProjCheckParams(&d, nullptr, true) != 0);
        CHECK(ProjCreateProjection(&d) == nullptr);
    }
    SECTION("Type 0 converts nothing and applies no scale")
    {
        PROJDATA d = MakeProjData(PROJTYPE_LATLON);
        d.scale = 3;
        CHECK(ProjCheckParams(&d, nullptr, true) == 0);
        PROJHANDLE ll = ProjCreateProjection(&d);
        REQUIRE(ll);
        // Were the scale applied, 12.5 would turn into 37.5. Nothing is computed, so the
        // comparison can be exact.
        tagGPOINT p = {12.5, -7.25};
        REQUIRE(ProjForward(ll, &p, 1));
        CHECK((p.x == 12.5 && p.y == -7.25));
        ProjDeleteProjection(ll);
    }
}

TEST_CASE("Points on the edge of a world projection invert to the edge of their own side; points beyond fail")
{
    // Robinson takes no central meridian.
    const std::pair<int, double> cases[] = {{PROJTYPE_ROBINSON, 0},     {PROJTYPE_MOLLWEIDE, 0},
                                            {PROJTYPE_MOLLWEIDE, 30},   {PROJTYPE_SINUSOIDAL, 0},
                                            {PROJTYPE_SINUSOIDAL, -60}, {PROJTYPE_ECKERT_IV, 30}};
    for (const auto& [type, meridian] : cases) {
        INFO("type " << type << " central meridian " << meridian);
        PROJDATA d = MakeProjData(type);
        d.centralMeridian = meridian;
        d.falseEasting = 1000.0;
        d.scale = 2.0;
        PROJHANDLE h = ProjCreateProjection(&d);
        REQUIRE(h);
        // Both boundary meridians, just inside (PROJ takes the central meridian +-180 itself to one
        // edge or the other, by the sign of the central meridian).
        std::vector<tagGPOINT> edge;
        // Gives 35 rows of two points, west at even and east at odd indices. The poles are left
        // out because on the sinusoidal both edges meet there and a point has no side.
        for (int lat = -85; lat <= 85; lat += 5)
            for (double side : {-180.0 + 1e-9, 180.0 - 1e-9})
                edge.push_back({meridian + side, (double)lat});
        std::vector<tagGPOINT> projected = edge;
        REQUIRE(ProjForward(h, projected.data(), (int)projected.size()));
        REQUIRE(ProjResult(h) == 0);
        // The offset is scaled too, so the central meridian lies at x = 1000 * 2 = 2000; every
        // left or right decision below is made against this.
        const double centre = d.falseEasting * d.scale;
        // Latitude 0 is row (0 + 85) / 5 = 17, with two points to a row. It is the widest row, so
        // its width is the measure for all distances beyond the edge.
        const size_t equator = 2 * 17;   // west, then east
        const double width = projected[equator + 1].x - projected[equator].x;
        auto east = [&](size_t i) { return i % 2 == 1; };
        // On the edge, and as page rounding gives it back: up to 1e-4 of the width beyond.
        for (double beyond : {0.0, 1e-4}) {
            INFO("beyond by " << beyond << " of the width");
            std::vector<tagGPOINT> pts = projected;
            // Pushes each point away from the centre, western ones left and eastern ones right. In
            // the first pass the shift is zero and the points stay on the edge.
            for (tagGPOINT& p : pts)
                p.x += std::copysign(beyond * width, p.x - centre);
            REQUIRE(ProjInverse(h, pts.data(), (int)pts.size()));
            CHECK(ProjResult(h) == 0);
            // The remainder accepts either name of the edge: with meridian 30, both 210 and -150
            // leave 0 after subtracting 210 and whole turns. It therefore cannot tell the sides
            // apart, which is left to the forward pass below.
            for (size_t i = 0; i < pts.size(); ++i) {
                INFO("longitude " << edge[i].x << " latitude " << edge[i].y << ": " << pts[i].x << " " << pts[i].y);
                // (Robinson's inverse is good to about 3e-5 degrees.)
                CHECK(std::fabs(std::remainder(pts[i].x - meridian - 180, 360.0)) < 1e-4);
                // The nearest point of the edge, which lies off the row where the edge slopes.
                CHECK(pts[i].y == Approx(edge[i].y).margin(beyond > 0 ? 0.05 : 1e-6));
            }
            // Forward again, each on its own side.
            REQUIRE(ProjForward(h, pts.data(), (int)pts.size()));
            for (size_t i = 0; i < pts.size(); ++i) {
                INFO("longitude " << edge[i].x << " latitude " << edge[i].y << ": x " << pts[i].x);
                CHECK(((pts[i].x > centre) == east(i)));
            }
        }
        // A hundredth of the width beyond the edge off the polar caps, or above the top: outside
        // (also where PROJ itself would wrap them round to the other side).
        std::vector<tagGPOINT> outside;
        // Stops at 60 degrees because nearer the poles the edge slopes so much that a sideways
        // step of a hundredth of the width ends much closer to it.
        for (size_t i = 0; i < projected.size(); ++i)
            if (std::fabs(edge[i].y) <= 60)
                outside.push_back({projected[i].x + std::copysign(0.01 * width, projected[i].x - centre),
                                   projected[i].y});
        // The last projected point is on the 85 degree row. On the Mollweide that is about 0.245
        // of the width above the equator and the top is at 0.25, so another 0.05 clears it.
        outside.push_back({centre, projected.back().y + 0.05 * width});
        REQUIRE(ProjInverse(h, outside.data(), (int)outside.size()));
        CHECK(ProjResult(h) == 1);
        // A result of 1 needs only one failed point, so each is checked for the mark. Together
        // with the passes above, this puts the accepted overshoot between 1e-4 and 1e-2 of the
        // width.
        for (const tagGPOINT& p : outside) {
            INFO("got " << p.x << " " << p.y);
            CHECK(p.x == DBL_MAX);
        }
        ProjDeleteProjection(h);
    }
}
