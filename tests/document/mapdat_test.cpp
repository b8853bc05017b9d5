/*
 * Tests the archive round trip of map settings, the byte sizes of their stored parts and the reset
 * values of a projection. The round-trip and short-stream cases fill a record with recognizable
 * values, store it to bytes in memory and load it into a fresh record. Those two loading cases
 * create a load context first, while the size cases only store and go without one. Helpers in the
 * anonymous namespace fill the record and compare its graticule axes.
 */
#include "DocTestSupport.h"
#include "IdentityLoadContext.h"
#include "document/mapdat.h"
#include <catch2/catch.hpp>
#include <cstring>

namespace {

// Every field set to a value of its own, so that a swapped or skipped field shows.
void FillDistinct(MapSettings& s)
{
    s.flags = MAPSET_LIMITS_VALID | MAPSET_CUSTOM_LIMITS;
    // Negative left and top values make the round trip cover signed coordinates.
    SetRect(&s.extent, -10, -20, 30, 40);
    s.pageRef.SetRect(1, 2, 3, 4);
    s.world.SetRect(5, 6, 7, 8);
    s.customLimits.SetRect(9, 10, 11, 12);
    PROJPARAMS& p = s.projection.m_params;
    p.type = 12;
    double* doubles[] = {&p.scale,     &p.falseEasting, &p.falseNorthing, &p.originLat, &p.centralMeridian,
                         &p.stdParallel1, &p.stdParallel2, &p.reserved1, &p.lonPoint1,  &p.lonPoint2,
                         &p.reserved2, &p.centralScaleFactor, &p.azimuth, &p.majorAxis, &p.flattening};
    // One counter runs through the projection, the datum and both axes, so no two of these doubles
    // match. The 15 projection values are 100.5 to 114.5 and the 10 datum values 115.5 to 124.5.
    // Halves are exact in binary, which lets the tests compare with ==.
    double v = 100.5;
    for (double* d : doubles)
        *d = v++;
    p.utmSouth = 1;
    p.stateZone = 141;
    p.azimuthalForm = 1;
    p.cartesian = 1;
    p.applyOffset = 0;
    p.ellipsoid = 49;
    s.projection.m_datumType = -7;
    DATUMPARAMS& d = s.projection.m_datum;
    d.method = 2;
    d.direction = 1;
    d.ellipsoid = 15;
    double* datumDoubles[] = {&d.majorAxis, &d.flattening, &d.pmShift, &d.deltaX, &d.deltaY,
                              &d.deltaZ,    &d.rotX,       &d.rotY,    &d.rotZ,   &d.scaleFactor};
    for (double* x : datumDoubles)
        *x = v++;
    s.projection.m_reserved = 0xDEADBEEF;

    // Has to run before the assignments below, which would otherwise risk being overwritten.
    // Fields not assigned here, such as the format type and suffix, keep what this call leaves in
    // them.
    InitGraticuleParams(&s.graticule);
    s.graticule.flags = GRAT_LON_LINES | GRAT_ABOVE_MAP;
    SetRect(&s.graticule.extent, 1, 2, 3, 4);
    GraticuleAxis* axes[] = {&s.graticule.lon, &s.graticule.lat};
    for (GraticuleAxis* a : axes) {
        // The longitude axis gets 1 and the latitude axis 2, so loading the axes in the wrong
        // order fails the comparison.
        a->labelFlags = a == &s.graticule.lon ? 1 : 2;
        a->start = v++;
        a->end = v++;
        a->increment = v++;
        // The cast drops the half: for the longitude axis v is 128.5 here and 128 is kept. The
        // next line casts 129.5 to 129 and then negates it, giving -129.
        a->labelFrequency = (int32_t)v++;
        a->labelOffset = -(int32_t)v++;
        a->line.color = 0x123456;
        a->line.width = (uint16_t)v++;
        a->font.height = v++;
        a->format.decimals = 5;
        strcpy(a->format.prefix, a == &s.graticule.lon ? "E" : "N");
    }
}

// The prefix and suffix are compared as strings, so bytes after the terminator don't count.
bool SameAxis(const GraticuleAxis& a, const GraticuleAxis& b)
{
    return a.labelFlags == b.labelFlags && a.start == b.start && a.end == b.end && a.increment == b.increment &&
           a.labelFrequency == b.labelFrequency && a.labelOffset == b.labelOffset && a.line == b.line &&
           a.font == b.font && a.format.type == b.format.type && a.format.decimals == b.format.decimals &&
           a.format.flags == b.format.flags && strcmp(a.format.prefix, b.format.prefix) == 0 &&
           strcmp(a.format.suffix, b.format.suffix) == 0;
}

} // namespace

TEST_CASE("A map settings record reads back as it was written")
{
    IdentityLoadContext context;
    MapSettings written;
    FillDistinct(written);
    Bytes bytes = StoreBytes([&](CArchive& ar) { StoreMapSettings(ar, written); });

    MapSettings read;
    UINT used = LoadBytes(bytes, [&](CArchive& ar) { LoadMapSettings(ar, read); });
    // The loader must consume exactly what was stored; a leftover byte would put anything that
    // follows in an archive out of step.
    CHECK(used == bytes.size());
    CHECK(read.flags == written.flags);
    CHECK(EqualRect(&read.extent, &written.extent));
    CHECK(read.pageRef == written.pageRef);
    CHECK(read.world == written.world);
    CHECK(read.customLimits == written.customLimits);
    // Field by field through their stored form: the records have padding.
    CHECK(StoreBytes([&](CArchive& ar) { StoreProjParams(ar, read.projection.m_params); }) ==
          StoreBytes([&](CArchive& ar) { StoreProjParams(ar, written.projection.m_params); }));
    // Comparing stored forms can't reveal a field that the store function itself leaves out, so a
    // few values are also checked directly.
    CHECK(read.projection.m_params.stateZone == 141);
    CHECK(read.projection.m_params.flattening == written.projection.m_params.flattening);
    CHECK(read.projection.m_datumType == -7);
    CHECK(StoreBytes([&](CArchive& ar) { StoreDatumParams(ar, read.projection.m_datum); }) ==
          StoreBytes([&](CArchive& ar) { StoreDatumParams(ar, written.projection.m_datum); }));
    CHECK(read.projection.m_reserved == 0xDEADBEEF);
    CHECK(read.graticule.flags == written.graticule.flags);
    CHECK(EqualRect(&read.graticule.extent, &written.graticule.extent));
    CHECK(SameAxis(read.graticule.lon, written.graticule.lon));
    CHECK(SameAxis(read.graticule.lat, written.graticule.lat));
}

TEST_CASE("The projection setting and a graticule axis have their fixed sizes")
{
    CProjection projection;
    Bytes setting = StoreBytes([&](CArchive& ar) { StoreProjectionSetting(ar, projection); });
    // Projection parameters, datum type, datum parameters and the reserved value add up to 233
    // bytes.
    CHECK(setting.size() == 136 + 4 + 89 + 4);
    CHECK(StoreBytes([&](CArchive& ar) { StoreProjParams(ar, projection.m_params); }).size() == 136);
    CHECK(StoreBytes([&](CArchive& ar) { StoreDatumParams(ar, projection.m_datum); }).size() == 89);
    // The type leads and reads back as -1.
    CHECK(Bytes(setting.begin(), setting.begin() + 4) == Bytes{0xFF, 0xFF, 0xFF, 0xFF});

    GraticuleAxis axis;
    GraticuleParams g;
    InitGraticuleParams(&g);
    axis = g.lon;
    strcpy(axis.format.suffix, "deg");
    Bytes stored = StoreBytes([&](CArchive& ar) { StoreGraticuleAxis(ar, axis); });
    // 2 + 24 + 8, a 12-byte line bundle, a 24-byte font bundle, the format 4 + 2 + 2 + 3.
    CHECK(stored.size() == 34 + 12 + 24 + 11);
}

TEST_CASE("A short map settings stream raises the archive's end of file")
{
    IdentityLoadContext context;
    MapSettings written;
    FillDistinct(written);
    Bytes bytes = StoreBytes([&](CArchive& ar) { StoreMapSettings(ar, written); });
    // One missing byte is enough: the loader must run into the end of the data rather than return
    // a partly filled record as complete.
    bytes.pop_back();
    MapSettings read;
    CHECK(ArchiveCause(bytes, [&](CArchive& ar) { LoadMapSettings(ar, read); }) == CArchiveException::endOfFile);
}

TEST_CASE("New projection settings have the reset values")
{
    CProjection p;
    CHECK(p.m_params.type == -1);
    CHECK(p.m_params.originLat == 21.8958);
    CHECK(p.m_params.centralMeridian == -95.5);
    CHECK(p.m_params.azimuth == 1.0);
    CHECK(p.m_params.ellipsoid == 47);
    CHECK(p.m_datumType == 3);
    CHECK(p.m_datum.method == 3);
    CHECK(p.m_datum.scaleFactor == 1.0);
    CHECK_FALSE(IsProjectionDefined(&p.m_params));
    // Type 0 counts as defined but not as set, whereas the reset value -1 isn't even defined.
    p.m_params.type = 0;
    CHECK(IsProjectionDefined(&p.m_params));
    CHECK_FALSE(IsProjectionTypeSet(&p.m_params));
    // The ellipsoid is changed before both meter checks, so only the type differs between them: 0
    // gives false and 5 gives true.
    p.m_params.ellipsoid = 49;
    CHECK_FALSE(p.m_params.IsProjectedInMeters());
    p.m_params.type = 5;
    CHECK(p.m_params.IsProjectedInMeters());
}
