// Units on a projected map: longitude/latitude of page points, typed longitude/latitude, page
// lengths of ground distances, and curve lengths through the projection's inverse.
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "ObjectFixture.h"
#include "core/objects/curve.h"
#include "document/UNITS.h"
#include <cfloat>

namespace {
// A UTM zone 10 map: page unit 1 is 10 m, the page's top left at (400000, 5300000).
void MakeUtmMap(CPlotDoc* doc)
{
    doc->m_mapSettings.pageRef.SetRect(0, 0, 8000, 10000);
    // 8000 page units cover 80000 m and 10000 cover 100000 m, which makes 10 m per unit on both
    // axes. The top is larger than the bottom because northings grow upwards while page y grows
    // downwards.
    doc->m_mapSettings.world.SetRect(400000, 5300000, 480000, 5200000);
    CProjection& p = doc->m_mapSettings.projection;
    p.m_params.type = ZVProj::PROJTYPE_UTM;
    p.SetUTMZone(10);
    // A handle made earlier would still hold the old parameters; without one, the next conversion
    // builds it from the new ones.
    p.ReleaseHandle();
}

// A separate projection supplies the expected values, so they do not depend on the document's page
// mapping. The argument is a copy that Inverse overwrites in place.
tagGPOINT LonLatOfMap(tagGPOINT map)
{
    CProjection utm;
    utm.m_params.type = ZVProj::PROJTYPE_UTM;
    utm.SetUTMZone(10);
    utm.Inverse(&map, 1);
    return map;
}

const LINEBUNDLE kLine = {RGB(0, 0, 255), 0, 20, 0};
} // namespace

TEST_CASE("Page points of a projected map give longitude and latitude through the inverse")
{
    DocFixture f;
    ReportCapture reports;
    tagGPOINT page = {4000, 5000}, out;
    // A new document has projection type -1, which cannot be inverted, so the call throws until
    // the map is set up.
    CHECK(ThrowsUserException([&] { PageToLonLatChecked(&page, &out, 1); }));
    MakeUtmMap(f.doc.get());
    REQUIRE(PageToLonLatChecked(&page, &out, 1));
    // x is 400000 + 4000 * 10 = 440000 and y is 5300000 - 5000 * 10 = 5250000.
    tagGPOINT expected = LonLatOfMap({440000, 5250000});
    CHECK(out.x == Approx(expected.x).margin(1e-9));
    CHECK(out.y == Approx(expected.y).margin(1e-9));
    // A rough check that does not use the projection code: the point is 60 km west of the meridian
    // at -123, about 0.8 degrees at this latitude.
    CHECK(out.x == Approx(-123.8).margin(0.1));

    SECTION("typed longitude/latitude go forward to the page")
    {
        tagGPOINT back;
        REQUIRE(CoordinateToPagePoint(out.x, out.y, &back, COORD_UNITS_MAP));
        CHECK(back.x == Approx(4000).margin(1e-6));
        CHECK(back.y == Approx(5000).margin(1e-6));
        // An orthographic view centred on (0, 0) shows one hemisphere, so longitude 170 lies on
        // the far side and has no page point.
        f.doc->m_mapSettings.projection.m_params.type = ZVProj::PROJTYPE_ORTHOGRAPHIC;
        f.doc->m_mapSettings.projection.m_params.centralMeridian = 0;
        f.doc->m_mapSettings.projection.m_params.originLat = 0;
        // The conversions above left a UTM handle behind, which has to go before the new type can
        // take effect.
        f.doc->m_mapSettings.projection.ReleaseHandle();
        CHECK_FALSE(CoordinateToPagePoint(170, 0, &back, COORD_UNITS_MAP));
    }
    SECTION("a longitude/latitude map keeps its coordinates")
    {
        // With type 0 the map coordinates already count as longitude and latitude, so 440000 comes
        // back unchanged and without a range check.
        f.doc->m_mapSettings.projection.m_params.type = 0;
        REQUIRE(PageToLonLatChecked(&page, &out, 1));
        CHECK(out.x == 440000);
    }
}

TEST_CASE("A ground distance as a page length on a projected map")
{
    DocFixture f;
    MakeUtmMap(f.doc.get());
    // Unit 14 is the degree, so the length depends on the position and goes through the
    // projection.
    f.doc->SetDistUnits(14);
    tagGPOINT position = {4000, 5000};
    // One hundredth of a degree of latitude is about 1112 m, 111 page units.
    double length = DistanceToPageLength(&position, 0.01);
    CHECK(length == Approx(111.2).margin(0.5));
}

TEST_CASE("A curve on a projected map measures its great-circle length in metres")
{
    ObjectFixture f;
    MakeUtmMap(f.doc.get());
    // Through the 10 m page scale these vertices become the map points listed below, for example
    // (1000, 1000) becomes (410000, 5290000).
    DL_Curve* c = CreateCurve(&f.list, ObjectFixture::Vertices({{1000, 1000}, {5000, 1000}, {5000, 8000}}), 3,
                              &kLine, NULL, 3);
    REQUIRE(c);
    tagGPOINT lonLat[3] = {LonLatOfMap({410000, 5290000}), LonLatOfMap({450000, 5290000}),
                           LonLatOfMap({450000, 5220000})};
    double expected = GetPolylineGreatCircleLength(lonLat, 3, DIST_METRES);
    CHECK(c->GetLength() == Approx(expected).epsilon(1e-9));
    // Grid distances of 40 km and 70 km, within the zone's scale error.
    CHECK(c->GetLength() == Approx(110000).epsilon(0.005));
}
