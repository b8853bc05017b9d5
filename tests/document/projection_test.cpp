// The projection setting: the handle's life, conversions and clamps, zone and datum set-up,
// equality and the record conversions.
#include <catch2/catch.hpp>
#include "DocFixture.h"
#include "document/Projection.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include <cfloat>
#include <cstring>

namespace {
CProjection Utm(int zone)
{
    CProjection p;
    p.m_params.type = ZVProj::PROJTYPE_UTM;
    p.SetUTMZone(zone);
    return p;
}
} // namespace

TEST_CASE("Copies and assignments never carry the handle; conversions make one when needed")
{
    CProjection p = Utm(10);
    // Setting the type and zone does not build a handle; the first conversion does.
    CHECK(p.m_handle == NULL);
    tagGPOINT pt = {-123, 45};
    REQUIRE(p.Forward(&pt, 1) == 1);
    REQUIRE(p.m_handle != NULL);
    CProjection copy(p);
    CHECK(copy.m_handle == NULL);
    // Equality looks at the settings and not at the handle, which just one of the two has here.
    CHECK(IsSameProjection(&copy, &p));
    CProjection other;
    REQUIRE(other.CreateHandle() == FALSE);   // type -1
    // This gives the target a handle of another type. Assignment has to drop it, or the Inverse
    // below would convert through type 0 instead of UTM.
    other.m_params.type = 0;
    REQUIRE(other.CreateHandle());
    other = p;
    CHECK(other.m_handle == NULL);
    REQUIRE(other.Inverse(&pt, 1) == 1);
    CHECK(pt.x == Approx(-123).margin(1e-9));
    CHECK(pt.y == Approx(45).margin(1e-9));

    SECTION("Type -1 converts nothing and leaves the points")
    {
        CProjection none;
        tagGPOINT q = {1, 2};
        // The status -1 means that no conversion was made, as opposed to 0 for points that fell
        // outside the projection.
        CHECK(none.Forward(&q, 1) == -1);
        CHECK(none.Inverse(&q, 1) == -1);
        CHECK((q.x == 1 && q.y == 2));
    }
    SECTION("Refused parameters give -1 until a new handle is made")
    {
        CProjection bad = Utm(10);
        bad.m_params.scale = 0;
        tagGPOINT q = {-123, 45};
        CHECK(bad.Forward(&q, 1) == -1);
        CHECK((q.x == -123 && q.y == 45));
        // The failed attempt leaves no handle behind, so correcting the scale is enough and the
        // next call builds one by itself.
        bad.m_params.scale = 1;
        CHECK(bad.Forward(&q, 1) == 1);
    }
    SECTION("Points outside the projection hold DBL_MAX and give status 0")
    {
        CProjection ortho;
        ortho.m_params.type = ZVProj::PROJTYPE_ORTHOGRAPHIC;
        ortho.m_params.centralMeridian = 0;
        ortho.m_params.originLat = 0;
        // Longitude 170 is on the far side of a view centred on (0, 0). One such point brings the
        // status of the whole call down to 0.
        tagGPOINT q[2] = {{10, 10}, {170, 0}};
        CHECK(ortho.Forward(q, 2) == 0);
        CHECK((q[1].x == DBL_MAX || q[1].y == DBL_MAX));
    }
}

TEST_CASE("Forward clamps the latitudes and meridians some types cannot take, in the caller's array")
{
    struct Case {
        int type;
        tagGPOINT in;
        tagGPOINT sent;
    };
    // Each row pairs an input with the value it should be replaced by. Latitudes at or beyond the
    // pole stop at 89.9999 with their sign kept. Mollweide latitudes close to zero become +0.0001
    // even from the negative side. Van der Grinten moves both the latitude and the distance from
    // the central meridian, so 20.00005 with meridian 20 becomes 20.0001.
    const Case cases[] = {
        {ZVProj::PROJTYPE_MERCATOR, {10, 90}, {10, 89.9999}},
        {ZVProj::PROJTYPE_MERCATOR, {10, -95}, {10, -89.9999}},
        {ZVProj::PROJTYPE_STEREOGRAPHIC, {10, 90}, {10, 89.9999}},
        {ZVProj::PROJTYPE_MOLLWEIDE, {10, -0.00005}, {10, 0.0001}},
        {ZVProj::PROJTYPE_MOLLWEIDE, {10, 0}, {10, 0.0001}},
        {ZVProj::PROJTYPE_VAN_DER_GRINTEN, {20.00005, 0.00002}, {20.0001, 0.0001}},
    };
    for (const Case& c : cases) {
        INFO("type " << c.type);
        CProjection p;
        p.m_params.type = c.type;
        // The Van der Grinten row needs a meridian other than 0 to show that the clamp is measured
        // from it.
        p.m_params.centralMeridian = c.type == ZVProj::PROJTYPE_VAN_DER_GRINTEN ? 20 : 0;
        p.m_params.originLat = c.type == ZVProj::PROJTYPE_STEREOGRAPHIC ? 90 : 0;
        tagGPOINT pt = c.in, sent = c.sent;
        REQUIRE(p.Forward(&pt, 1) == 1);
        REQUIRE(p.Forward(&sent, 1) == 1);
        // Both points reach the library with the same input, so the results have to match exactly.
        CHECK(pt.x == sent.x);
        CHECK(pt.y == sent.y);
    }
    // A projection that fails still leaves the clamped value in the caller's array.
    CProjection m;
    m.m_params.type = ZVProj::PROJTYPE_MERCATOR;
    m.m_params.scale = -1;
    tagGPOINT pt = {0, 90};
    // The negative scale is refused, so nothing is converted and the latitude is still 90
    // afterwards.
    CHECK(m.Forward(&pt, 1) == -1);
    CHECK(pt.y == 90);
    m.m_params.scale = 1;
    CHECK(m.Forward(&pt, 1) == 1);
    tagGPOINT back = pt;
    // The clamp cannot be seen in the projected value itself; going back shows that 89.9999 was
    // what went forward.
    m.Inverse(&back, 1);
    CHECK(back.y == Approx(89.9999).margin(1e-7));
}

TEST_CASE("UTM and State Plane set-up")
{
    struct UtmCase {
        int zone;
        double meridian;
        bool south;
    };
    // Zones 1 to 60 are north and 61 to 120 are south, with the meridian at 6 * zone - 183 after
    // taking 60 off a southern zone: 70 becomes 10 South at -123. Numbers outside 1 to 120 fall
    // back to zone 1.
    const UtmCase cases[] = {{0, -177, false}, {121, -177, false}, {1, -177, false}, {61, -177, true},
                             {10, -123, false}, {70, -123, true}, {60, 177, false}};
    for (const UtmCase& c : cases) {
        INFO("zone " << c.zone);
        CProjection p;
        p.m_params.type = 4;
        // The scale is the user's and survives the zone set-up, while the false easting of 7 is
        // reset to 0.
        p.m_params.scale = 2;
        p.m_params.falseEasting = 7;
        p.SetUTMZone(c.zone);
        CHECK(p.m_params.centralMeridian == c.meridian);
        CHECK((p.m_params.utmSouth != 0) == c.south);
        CHECK(p.m_params.centralScaleFactor == 0.9996);
        CHECK(p.m_params.falseEasting == 0);
        CHECK(p.m_params.ellipsoid == 15);
        CHECK(p.m_params.majorAxis == ZVProj::EllipsoidRadius(15));
        CHECK(p.m_params.scale == 2);
        CHECK(p.m_params.type == 4);
    }
    // "UTM Zone 10 " is 12 characters long, so the five letters replaced are "North".
    CHECK(std::string(GetUTMZoneName(Utm(70))) == std::string(GetUTMZoneName(Utm(10))).replace(12, 5, "South"));
    CHECK(std::string(GetUTMZoneName(Utm(10))) == "UTM Zone 10 North (126W to 120W)");

    // -1 and 142 are just outside the valid codes 0 to 141 and fall back to 0.
    for (int zone : {-1, 142, 0, 37}) {
        INFO("zone " << zone);
        CProjection feet, metres;
        feet.m_params.type = 9;
        metres.m_params.type = 10;
        metres.m_params.scale = 4;
        feet.SetStatePlaneZone(zone);
        metres.SetStatePlaneZone(zone);
        CHECK(feet.m_params.stateZone == (zone == 37 ? 37 : 0));
        // Type 9 works in US survey feet, 39.37 / 12 per metre, so its scale is overwritten; type
        // 10 keeps the 4 set above.
        CHECK(feet.m_params.scale == 3.2808333333333333);
        CHECK(metres.m_params.scale == 4);
        CHECK(feet.m_params.ellipsoid == 15);
    }
}

TEST_CASE("Datum set-up from the catalogue and the records")
{
    CProjection p;
    p.m_datumType = 17;
    p.SetDatum(3);
    // SetDatum fills the datum's parameters but leaves the type code to the caller.
    CHECK(p.m_datumType == 17);
    CHECK(p.m_datum.method == 0);
    CHECK(p.m_datum.ellipsoid == 47);
    DATUMPARAMS before = p.m_datum;
    // An unknown code changes nothing, not even part of the record.
    p.SetDatum(999);
    CHECK(std::memcmp(&before, &p.m_datum, sizeof before) == 0);

    DATUM2WGS84 d;
    // A non-zero fill makes sure that the zeros found in the tail were written by GetDatumWGS84.
    std::memset(&d, 0xAB, sizeof d);
    p.m_datum.method = 2;
    p.m_datum.rotY = 1.5;
    p.m_datum.direction = 1;
    p.GetDatumWGS84(&d);
    CHECK(d.method == 2);
    CHECK(d.rotY == 1.5);
    CHECK(d.direction == 1);
    for (uint8_t b : d.tail)
        CHECK(b == 0);
    CProjection q;
    q.SetDatumFromWGS84(&d);
    // The WGS 84 record does not carry the type code, so it is copied by hand before the two are
    // compared.
    q.m_datumType = p.m_datumType;
    CHECK(DatumParamsEqual(&p, &q));
}

TEST_CASE("Equality rules of projections and datums")
{
    CProjection a, b;
    CHECK(ProjParamsEqual(&a.m_params, &b.m_params));
    b.m_params.centralMeridian = 3;
    CHECK(ProjParamsEqual(&a.m_params, &b.m_params));   // type -1: nothing compared
    // From here the type is 0, for which the differing central meridian is still ignored.
    a.m_params.type = b.m_params.type = 0;
    CHECK(ProjParamsEqual(&a.m_params, &b.m_params));
    b.m_datumType = 0;
    CHECK_FALSE(IsSameProjection(&a, &b));              // type 0 still compares the datums

    CProjection u = Utm(10), v = Utm(10);
    v.m_datumType = 99;
    v.m_datum.deltaX = 5;
    CHECK(IsSameProjection(&u, &v));                    // UTM ignores the datum
    v.m_params.utmSouth = 1;
    CHECK_FALSE(IsSameProjection(&u, &v));

    CProjection l1, l2;
    l1.m_params.type = l2.m_params.type = 5;
    CHECK(IsSameProjection(&l1, &l2));
    l2.m_params.majorAxis = 1;                          // a library ellipsoid: code and flattening only
    CHECK(IsSameProjection(&l1, &l2));
    l1.m_params.ellipsoid = l2.m_params.ellipsoid = 0;
    CHECK_FALSE(IsSameProjection(&l1, &l2));            // a user ellipsoid compares its axis
    // The axes are made equal again so that the second parallel is the one difference left.
    l2.m_params.majorAxis = l1.m_params.majorAxis;
    l2.m_params.stdParallel2 = 50;
    CHECK_FALSE(ProjParamsEqual(&l1.m_params, &l2.m_params));

    CProjection h1, h2;
    h1.m_params.type = h2.m_params.type = 12;
    h1.m_params.azimuthalForm = h2.m_params.azimuthalForm = 1;
    h2.m_params.stdParallel2 = 10;                      // not part of the azimuthal form
    CHECK(ProjParamsEqual(&h1.m_params, &h2.m_params));
    h2.m_params.azimuth = 10;
    CHECK_FALSE(ProjParamsEqual(&h1.m_params, &h2.m_params));

    CProjection d1, d2;
    d1.m_params.type = d2.m_params.type = 0;
    d1.m_datum.method = d2.m_datum.method = 3;
    d2.m_datum.rotX = 4;                                // rotations count for Bursa-Wolf only
    CHECK(DatumParamsEqual(&d1, &d2));
    d1.m_datum.method = d2.m_datum.method = 2;
    CHECK_FALSE(DatumParamsEqual(&d1, &d2));
    // With method 0 neither the shifts nor the rotations count, so the two stay equal although
    // deltaY and rotX differ.
    d1.m_datum.method = d2.m_datum.method = 0;
    d2.m_datum.deltaY = 9;
    CHECK(DatumParamsEqual(&d1, &d2));
}

TEST_CASE("Record conversions map every field and zero-fill the rest")
{
    CProjection p = Utm(70);
    p.m_params.reserved1 = 1.25;
    p.m_params.stateZone = 12;
    p.m_params.azimuthalForm = 1;
    p.m_params.azimuth = 33;
    p.m_params.cartesian = 1;
    p.m_params.applyOffset = 1;
    PROJDATA data;
    // The fill pattern would show through in any byte the conversion forgot to write.
    std::memset(&data, 0xCD, sizeof data);
    ProjParamsToProjData(&p.m_params, &data);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&data);
    for (int i = 136; i < 396; ++i)
        CHECK(bytes[i] == 0);
    double scaleFactor;
    // Offset 92 is not a multiple of 8, so the double is copied out instead of being read through
    // a cast pointer.
    std::memcpy(&scaleFactor, bytes + 92, 8);
    CHECK(scaleFactor == 0.9996);
    CHECK(bytes[100] == 1);
    int32_t ellipsoid;
    std::memcpy(&ellipsoid, bytes + 116, 4);
    CHECK(ellipsoid == 15);
    PROJPARAMS back;
    ProjDataToProjParams(&data, &back);
    CHECK(ProjParamsEqual(&back, &p.m_params));
    // Equality compares just the fields its projection type uses, so the remaining ones are
    // checked one by one.
    CHECK(back.reserved1 == 1.25);
    CHECK(back.stateZone == 12);
    CHECK((back.azimuthalForm && back.cartesian && back.applyOffset && back.azimuth == 33));

    DATUM2WGS84 w;
    p.GetDatumWGS84(&w);
    DATUMPARAMS dp;
    WGS84ToDatumParams(&w, &dp);
    CHECK(dp.majorAxis == p.m_datum.majorAxis);
    CHECK(dp.scaleFactor == 1.0);
}

TEST_CASE("Reset values take the WGS 84 axes from the library")
{
    CProjection p;
    CHECK(p.m_params.type == -1);
    CHECK(p.m_params.azimuth == 1.0);
    // Datum type 3 is the catalogue code of WGS 84; the axes below come from ellipsoid 47, also
    // WGS 84.
    CHECK(p.m_datumType == 3);
    CHECK(p.m_datum.method == 3);
    CHECK(p.m_datum.majorAxis == ZVProj::EllipsoidRadius(47));
    CHECK(p.m_datum.flattening == ZVProj::EllipsoidFlattening(47));
}

TEST_CASE("Undoing a projection change converts through the restored parameters")
{
    DocFixture f;
    SetMaxUndo(10);
    CProjection& p = f.doc->m_mapSettings.projection;
    p = Utm(10);
    tagGPOINT zone10 = {-123, 45};
    REQUIRE(p.Forward(&zone10, 1) == 1);
    {
        CUndoScope scope(IDS_UNDO_EDIT);
        // The old settings have to be saved before the zone changes, inside an open scope;
        // End(TRUE) then keeps the step for Undo.
        REQUIRE(UndoSaveProjection(&p));
        p.SetUTMZone(11);
        // Making the zone 11 handle now is the point of the case: if Undo brought back the
        // parameters but kept this handle, conversions would still use zone 11.
        REQUIRE(p.CreateHandle());
        scope.End(TRUE);
    }
    tagGPOINT zone11 = {-123, 45};
    REQUIRE(p.Forward(&zone11, 1) == 1);
    // Longitude -123 is the meridian of zone 10 but six degrees west of that of zone 11, so the
    // eastings differ clearly.
    CHECK(zone11.x != zone10.x);
    REQUIRE(Undo());
    CHECK(p.m_params.centralMeridian == -123);
    tagGPOINT restored = {-123, 45};
    REQUIRE(p.Forward(&restored, 1) == 1);
    // The same parameters and input give the same double, so no tolerance is needed.
    CHECK(restored.x == zone10.x);
    // The history is freed while the document it belongs to still exists.
    FreeUndoHistory(f.doc.get());
}
