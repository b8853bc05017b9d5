// Converting a whole map between projections and datums: the point conversions, the passes
// over the objects, the datum decisions with their questions, the undo step, the refit and the
// clean-up of points that cannot be converted.
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "LayerTestSupport.h"
#include "ListFixture.h"
#include "core/objects/IdLabel.h"
#include "core/objects/area.h"
#include "core/objects/curve.h"
#include "core/objects/solid.h"
#include "core/services/Memory.h"
#include "document/AttribTables.h"
#include "document/ConvertProjection.h"
#include "document/DatumConverter.h"
#include "document/LayerUndo.h"
#include "document/ProjectMap.h"
#include "document/UNITS.h"
#include "document/WorldFit.h"
#include "document/undo.h"
#include "framework/afxprompt.h"
#include "resources/resource.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

const LINEBUNDLE kLine = {RGB(0, 0, 0), 0, 10, 0};
const FILLBUNDLE kFill = {RGB(0, 255, 0), RGB(255, 255, 255), 2, -2, 1.0f};

CProjection LonLat()
{
    CProjection p;
    p.m_params.type = ZVProj::PROJTYPE_LATLON;
    return p;
}

CProjection Utm(int zone)
{
    CProjection p;
    p.m_params.type = ZVProj::PROJTYPE_UTM;
    p.SetUTMZone(zone);
    return p;
}

// Shows the half of the globe within 90 degrees of (lon, lat); points farther away cannot be
// projected. Tests use that to produce failed vertices on purpose.
CProjection Orthographic(double lon, double lat)
{
    CProjection p;
    p.m_params.type = ZVProj::PROJTYPE_ORTHOGRAPHIC;
    p.m_params.centralMeridian = lon;
    p.m_params.originLat = lat;
    return p;
}

// A catalogue datum with a real shift from code 3's.
int ShiftedDatum()
{
    DATUM2WGS84 d;
    // Takes the first code with method 3 and an X shift above 50, so a conversion that skips the
    // shift cannot pass by rounding. Returns 0 when no code qualifies, and callers check for that
    // before going on.
    for (int code = 1; code <= ZVProj::DATUM_COUNT; ++code)
        if (code != 3 && ZVProj::DatGetDatumParams(code, &d) && d.method == 3 && std::fabs(d.deltaX) > 50)
            return code;
    return 0;
}

// Sets the code field and passes the code to CProjection::SetDatum as well. Tests of custom
// datums, code 0, write m_datumType and m_datum directly instead.
void SetDatum(CProjection* p, int code)
{
    p->m_datumType = code;
    p->SetDatum(code);
}

Bytes SaveDoc(CPlotDoc* doc)
{
    CAttribTables tables("memory.zvm");
    CLoadContextScope scope(doc, &tables);
    return StoreForDoc(doc, [&](CArchive& ar) { doc->Serialize(ar); });
}

// A longitude/latitude map of the Pacific north-west: 125W to 115W, 40N to 50N on the page.
struct MapFixture : ListFixture {
    MapFixture()
    {
        CProjection& p = doc->m_mapSettings.projection;
        p = LonLat();
        // Ten degrees map to 10000 page units, so one degree is 1000 units. World y grows to the
        // north and page y downwards: 120W 45N falls on (0, 0), 125W 50N on (-5000, -5000).
        doc->m_mapSettings.world.SetRect(-125, 50, -115, 40);
        doc->m_mapSettings.pageRef.SetRect(-5000, -5000, 5000, 5000);
        doc->SetLimitsValid();
    }
    // Goes through the document's current world and page rectangles. A test that wants another
    // world has to set it before it places objects, or the same coordinates would land elsewhere
    // on the page.
    static tagGPOINT PageOf(double lon, double lat)
    {
        tagGPOINT m = {lon, lat}, p;
        MapToPageGPoints(&m, &p, 1);
        return p;
    }
    static tagGPOINT MapOf(tagGPOINT page)
    {
        tagGPOINT m;
        PageToMapGPoints(&page, &m, 1);
        return m;
    }
    // Builds an area from coordinates in degrees; parts gives the vertex count of each ring. The
    // vertex and size blocks come from MemAlloc because CreateArea is handed them and nothing here
    // frees them.
    DL_Area* Area(const std::vector<tagGPOINT>& lonLat, std::vector<UINT> parts = {})
    {
        tagGPOINT* v = (tagGPOINT*)MemAlloc(lonLat.size() * sizeof(tagGPOINT));
        for (size_t i = 0; i < lonLat.size(); ++i)
            v[i] = PageOf(lonLat[i].x, lonLat[i].y);
        UINT* sizes = NULL;
        // A single ring goes with a NULL size array and a contour count of 1, which std::max also
        // gives when parts is left empty.
        if (parts.size() > 1) {
            sizes = (UINT*)MemAlloc(parts.size() * sizeof(UINT));
            std::copy(parts.begin(), parts.end(), sizes);
        }
        return CreateArea(list, 0, v, (UINT)lonLat.size(), sizes, (WORD)std::max<size_t>(parts.size(), 1), &kLine,
                          &kFill, 1);
    }
    // (lon, lat) is the south-west corner: Square(-122, 44, 2) spans 122W to 120W and 44N to 46N
    // and has five vertices, the last repeating the first.
    DL_Area* Square(double lon, double lat, double size)
    {
        return Area({{lon, lat}, {lon + size, lat}, {lon + size, lat + size}, {lon, lat + size}, {lon, lat}});
    }
    DL_Text* Text(double lon, double lat, const char* text)
    {
        FONTBUNDLE font = doc->m_defFont;
        font.height = 12;
        const tagGPOINT p = PageOf(lon, lat);
        return CreateText(list, DO_TEXT, &p, 0.0, &font, text, 0, 1);
    }
    // The original longitudes and latitudes of an area's vertices.
    static std::vector<tagGPOINT> MapVertices(DisplayObject* o)
    {
        // v is filled by the object and is not freed here. The result is in the units of the map's
        // current projection: degrees before a conversion to UTM, metres after it.
        tagGPOINT* v = NULL;
        const int n = o->GetVertices(&v);
        std::vector<tagGPOINT> m(n);
        PageToMapGPoints(v, m.data(), n);
        return m;
    }
    // Takes both arguments by value, so a target can be used again and the cleared datum flag is
    // lost. Tests that look at the flag call ConvertMapProjection themselves.
    BOOL Convert(CProjection target, BYTE applyDatum = FALSE)
    {
        return ConvertMapProjection(&target, &applyDatum);
    }
    int UndoDepth() const
    {
        int n = 0;
        for (CUndoRecord* r = doc->m_pUndoStack; r; r = r->next)
            ++n;
        return n;
    }
};

void CheckNear(tagGPOINT a, tagGPOINT b, double margin)
{
    // Approx also allows a relative difference, which vanishes when the expected value is 0; the
    // margin is the absolute tolerance that covers such coordinates.
    CHECK(a.x == Approx(b.x).margin(margin));
    CHECK(a.y == Approx(b.y).margin(margin));
}

} // namespace

TEST_CASE("Point arrays: the combined conversion, its bounds and the removal of failed points")
{
    DocFixture f;
    CProjection utm = Utm(10), lonLat = LonLat();
    const tagGPOINT start[2] = {{-123, 45}, {-121, 47}};

    SECTION("Inverse TRUE goes to longitude/latitude, FALSE projects; longitude/latitude alone is 1")
    {
        tagGPOINT pts[2] = {start[0], start[1]};
        tagGPOINT expected[2] = {start[0], start[1]};
        REQUIRE(utm.Forward(expected, 2) == 1);
        CHECK(ConvertPoints(&utm, FALSE, NULL, pts, 2) == 1);
        CheckNear(pts[0], expected[0], 1e-6);
        CHECK(ConvertPoints(&utm, TRUE, NULL, pts, 2) == 1);
        CheckNear(pts[1], start[1], 1e-9);
        CHECK(ConvertPoints(&lonLat, TRUE, NULL, pts, 2) == 1);
        CheckNear(pts[1], start[1], 1e-9);
    }
    SECTION("A datum shift happens in the inverse direction after, in the forward before the projection")
    {
        const int code = ShiftedDatum();
        REQUIRE(code != 0);
        CProjection other = Utm(10);
        SetDatum(&other, code);
        CDatumConverter converter;
        REQUIRE(SetupDatumConverter(&converter, &lonLat, &other));
        // One copy takes the combined route, the other the same steps by hand: shift in degrees,
        // then projection. In the other order the shift would be applied to metres.
        tagGPOINT viaConverter[1] = {start[0]}, manual[1] = {start[0]};
        REQUIRE(ConvertPoints(&other, FALSE, &converter, viaConverter, 1) == 1);
        REQUIRE(converter.Convert(manual, 1) == 1);
        CHECK(manual[0].x != start[0].x);
        REQUIRE(other.Forward(manual, 1) == 1);
        CheckNear(viaConverter[0], manual[0], 1e-6);
        CDatumConverter none;
        tagGPOINT q = start[0];
        CHECK(none.Convert(&q, 1) == -1);
    }
    SECTION("Bounds in world orientation; a failure anywhere is FALSE")
    {
        tagGPOINT pts[2] = {start[0], start[1]};
        tagGRECT lonLatBounds, dstBounds;
        REQUIRE(ConvertPointsWithBounds(&lonLat, &utm, NULL, &dstBounds, &lonLatBounds, pts, 2));
        // The source bounds are in degrees and the target bounds in metres; pts is converted in
        // place, which is why the check on dstBounds.left reads the new x values from it.
        CHECK(lonLatBounds.left == -123);
        CHECK(lonLatBounds.top == 47);
        CHECK(lonLatBounds.bottom == 45);
        CHECK(dstBounds.top > dstBounds.bottom);
        CHECK(dstBounds.left == Approx(std::min(pts[0].x, pts[1].x)));
        CProjection ortho = Orthographic(0, 0);
        // (10, 10) lies on the visible half around (0, 0), while 170E is more than 90 degrees
        // away. One failed point out of two is enough for FALSE.
        tagGPOINT distant[2] = {{10, 10}, {170, 0}};
        CHECK_FALSE(ConvertPointsWithBounds(&lonLat, &ortho, NULL, &dstBounds, &lonLatBounds, distant, 2));
    }
    SECTION("Failed points are compacted out, and parts of rings too short are dropped or re-closed")
    {
        // DBL_MAX in either coordinate marks a point that could not be converted.
        const double M = DBL_MAX;
        tagGPOINT pts[4] = {{1, 1}, {M, 0}, {2, M}, {3, 3}};
        int n = 4;
        REQUIRE(DropFailedPoints(pts, &n));
        CHECK(n == 2);
        CHECK((pts[0].x == 1 && pts[1].x == 3));
        tagGPOINT none[2] = {{M, 0}, {0, M}};
        int m = 2;
        // With no point left the call returns FALSE and leaves the count at 2 instead of setting
        // it to 0.
        CHECK_FALSE(DropFailedPoints(none, &m));
        CHECK(m == 2);

        // Part 1 loses its closing point and is closed again; part 2 falls under 4 points.
        tagGPOINT rings[11] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {M, M},
                               {10, 10}, {M, 0}, {12, 12}, {M, 1}, {10, 10}, {M, 2}};
        int counts[2] = {5, 6};
        uint16_t parts = 2;
        int total = 11;
        // Ring 1 has four good points and gets a copy of (0, 0) at the end, back to five. Ring 2
        // keeps (10, 10), (12, 12) and (10, 10), three points, and is removed with its count, so
        // the total goes from 11 to 5.
        REQUIRE(DropFailedRingPoints(rings, &total, counts, &parts));
        CHECK(parts == 1);
        CHECK(counts[0] == 5);
        CHECK(total == 5);
        CHECK((rings[4].x == 0 && rings[4].y == 0));
        // Without a count array the points are one ring. Two of five fail; the three left are
        // under the four a closed ring needs, so the result is FALSE.
        tagGPOINT single[5] = {{0, 0}, {M, 0}, {4, 4}, {M, 4}, {0, 0}};
        int n1 = 5;
        uint16_t one = 0;
        CHECK_FALSE(DropFailedRingPoints(single, &n1, NULL, &one));
    }
}

TEST_CASE("A conversion the user stops in either pass leaves the map as it was, without a message")
{
    MapFixture f;
    for (int i = 0; i < 40; ++i) {
        const double x = -123 + 0.1 * i;
        REQUIRE(f.Area({{x, 45}, {x + 0.05, 45}, {x + 0.05, 45.05}, {x, 45.05}, {x, 45}}));
    }
    const Bytes before = SaveDoc(f.doc.get());
    const int objects = (int)f.list->GetCount();
    const int depth = f.UndoDepth();
    // Static, because the progress hook is a plain function pointer: a lambda converts to one only
    // if it captures nothing, and static locals need no capture.
    static int s_steps, s_stopAt;
    f.progress.stepProgress = [](int, int, int) -> BOOL { return ++s_steps < s_stopAt; };
    // In the extents pass, and in the conversion pass.
    for (int stopAt : {5, objects + 5}) {
        // The hook returns FALSE on call number stopAt. With 40 areas, call 5 falls in the extents
        // pass and call 45 on the fifth object of the conversion pass, when earlier objects may
        // already have been converted.
        CAPTURE(stopAt);
        s_steps = 0;
        s_stopAt = stopAt;
        ShownReports shown;
        CHECK_FALSE(f.Convert(Utm(10)));
        CHECK(shown.script.GetErrors().empty());
        CHECK(shown.texts.empty());
        CHECK(s_steps == stopAt);
        CHECK(f.doc->m_mapSettings.projection.m_params.type == 0);
        CHECK(SaveDoc(f.doc.get()) == before);
        CHECK(f.UndoDepth() == depth);
    }
}

TEST_CASE("Converting a longitude/latitude map to UTM and back")
{
    MapFixture f;
    DL_Area* area = f.Area({{-123, 45}, {-121, 45}, {-121, 47}, {-123, 47}, {-123, 45}});
    // An outer ring with a hole, five vertices each, to check that both rings come through in
    // order.
    DL_Area* lake = f.Area({{-120, 42}, {-116, 42}, {-116, 46}, {-120, 46}, {-120, 42},
                            {-119, 43}, {-117, 43}, {-117, 45}, {-119, 45}, {-119, 43}},
                           {5, 5});
    tagGPOINT* cv = (tagGPOINT*)MemAlloc(3 * sizeof(tagGPOINT));
    cv[0] = MapFixture::PageOf(-124, 41);
    cv[1] = MapFixture::PageOf(-122, 43);
    cv[2] = MapFixture::PageOf(-118, 49);
    DL_Curve* curve = CreateCurve(f.list, cv, 3, &kLine, NULL, 1);
    REQUIRE((area && lake && curve));
    f.Label(area, "A1");
    DL_Text* text = f.Text(-118, 48, "Label");
    const tagGPOINT a = MapFixture::PageOf(-117, 41), b = MapFixture::PageOf(-116, 40);
    const tagGRECT box = {a.x, a.y, b.x, b.y};
    DL_Solid* ellipse = CreateSolid(f.list, DO_ELLIPSE, 0, 0, &box, &kLine, &kFill, 0, 0, 1);
    REQUIRE(ellipse);
    tagGPOINT centre;
    REQUIRE(ellipse->GetCenter(&centre));
    // MapOf reads the map's current settings, so the centre and the vertex positions below are
    // turned into degrees now; after the conversion the same call would give metres.
    const tagGPOINT ellipseLonLat = MapFixture::MapOf(centre);
    const std::vector<tagGPOINT> areaLonLat = MapFixture::MapVertices(area);
    const std::vector<tagGPOINT> lakeLonLat = MapFixture::MapVertices(lake);
    const std::vector<tagGPOINT> curveLonLat = MapFixture::MapVertices(curve);
    const Bytes before = SaveDoc(f.doc.get());
    static int s_steps, s_captions;
    // The counters are static and keep their values when Catch2 runs the test again for the next
    // section, so they are reset here.
    s_steps = s_captions = 0;
    f.progress.beginProgress = [](const char* caption) { s_captions += std::string(caption) == "Projecting coordinates..."; };
    f.progress.stepProgress = [](int, int, int) -> BOOL { ++s_steps; return TRUE; };
    const int objects = (int)f.list->GetCount();

    REQUIRE(f.Convert(Utm(10)));
    CPlotDoc& doc = *f.doc;
    // The extents pass and one conversion pass: longitude/latitude needs no inverse.
    CHECK(s_captions == 1);
    CHECK(s_steps == 2 * objects);
    CHECK(doc.m_mapSettings.projection.m_params.type == ZVProj::PROJTYPE_UTM);
    CHECK(doc.m_pUndoStack != NULL);
    CHECK(doc.m_pUndoStack->nameId == 7334);
    CHECK(f.UndoDepth() == 1);
    CHECK(doc.IsModified());
    CHECK(f.Count("dirty-all") >= 1);
    CHECK(f.Count("scalebars") == 1);

    // Every vertex is the projection's forward of the same longitude and latitude.
    CProjection utm = Utm(10);
    // Recomputes the projection from the degrees saved earlier and compares it with the vertices
    // read back through the map's new world rectangle, so an error in either the vertices or the
    // rectangle shows.
    auto checkForward = [&](DisplayObject* o, const std::vector<tagGPOINT>& lonLat) {
        std::vector<tagGPOINT> expected = lonLat;
        REQUIRE(utm.Forward(expected.data(), (int)expected.size()) == 1);
        const std::vector<tagGPOINT> now = MapFixture::MapVertices(o);
        REQUIRE(now.size() == expected.size());
        for (size_t i = 0; i < now.size(); ++i)
            CheckNear(now[i], expected[i], 1e-3);
    };
    checkForward(area, areaLonLat);
    checkForward(lake, lakeLonLat);
    checkForward(curve, curveLonLat);

    // The world rectangle is the converted extent and lies on the page with its aspect kept.
    const MapSettings& s = doc.m_mapSettings;
    CHECK(s.world.top > s.world.bottom);
    // The objects span 124W to 116W, about eight degrees of longitude, which at these latitudes is
    // more than 500 km in metres.
    CHECK(s.world.right - s.world.left > 500000);
    const tagGPOINT corner = MapFixture::PageOf(s.world.left, s.world.top);
    CHECK(corner.x == Approx(s.pageRef.left));
    CHECK(std::fabs(s.pageRef.right - s.pageRef.left) <= doc.m_rcPage.right - doc.m_rcPage.left);
    // A shape moves as a whole: its centre goes where the projection takes it.
    tagGPOINT shapeCentre = ellipseLonLat;
    REQUIRE(utm.Forward(&shapeCentre, 1) == 1);
    tagGPOINT movedCentre;
    REQUIRE(ellipse->GetCenter(&movedCentre));
    // The rectangle's integer corners make the centre good to a page unit.
    CheckNear(MapFixture::MapOf(movedCentre), shapeCentre, 2 * (s.world.right - s.world.left) /
                                                            (s.pageRef.right - s.pageRef.left));
    // The text moved with its centre, unturned.
    REQUIRE(text->m_pTransform);
    // Grid north turns away from true north off the central meridian: at 118W 48N in zone 10,
    // centred on 123W, by about 5 × sin 48° = 3.7 degrees, or 0.065 radians. The limit of 0.2
    // allows for that.
    CHECK(std::fabs(((GMAT2*)text->m_pTransform)->GetRotation()) < 0.2);

    SECTION("Undo restores the exact bytes, redo the conversion, undo again the bytes")
    {
        const Bytes converted = SaveDoc(f.doc.get());
        REQUIRE(Undo());
        CHECK(SaveDoc(f.doc.get()) == before);
        CHECK(doc.m_mapSettings.projection.m_params.type == 0);
        REQUIRE(Redo());
        CHECK(SaveDoc(f.doc.get()) == converted);
        REQUIRE(Undo());
        CHECK(SaveDoc(f.doc.get()) == before);
    }
    SECTION("Back to longitude/latitude through the inverse pass and a refit")
    {
        s_steps = 0;
        REQUIRE(f.Convert(LonLat()));
        CHECK(s_steps == 3 * objects);   // the extents pass, the inverse pass and the refit
        CHECK(doc.m_mapSettings.projection.m_params.type == 0);
        const std::vector<tagGPOINT> back = MapFixture::MapVertices(area);
        for (size_t i = 0; i < back.size(); ++i)
            CheckNear(back[i], areaLonLat[i], 1e-6);
        // The refit takes the extents of the objects and does not bring back the original 125W and
        // 50N: the curve's ends at 124W and 49N are the outermost points.
        CHECK(s.world.left == Approx(-124).margin(1e-6));
        CHECK(s.world.top == Approx(49).margin(1e-6));
        CHECK(f.UndoDepth() == 2);
    }
    SECTION("Choosing the map's own projection and datum does nothing and records nothing")
    {
        const Bytes converted = SaveDoc(f.doc.get());
        REQUIRE(f.Convert(Utm(10)));
        CHECK(f.UndoDepth() == 1);
        CHECK(SaveDoc(f.doc.get()) == converted);
    }
}

TEST_CASE("Datum shifts: once, never between two custom datums, and the two questions")
{
    MapFixture f;
    DL_Area* area = f.Square(-122, 44, 2);
    const std::vector<tagGPOINT> lonLat = MapFixture::MapVertices(area);
    const int code = ShiftedDatum();
    REQUIRE(code != 0);
    CPlotDoc& doc = *f.doc;

    SECTION("A longitude/latitude map whose datum alone changes is shifted in one pass")
    {
        CProjection target = LonLat();
        SetDatum(&target, code);
        REQUIRE(f.Convert(target, TRUE));
        CDatumConverter converter;
        // The map's own projection has been replaced by now, so the source side is built again for
        // the reference calculation.
        CProjection src = LonLat();
        REQUIRE(SetupDatumConverter(&converter, &src, &target));
        std::vector<tagGPOINT> expected = lonLat;
        REQUIRE(converter.Convert(expected.data(), (int)expected.size()) == 1);
        const std::vector<tagGPOINT> now = MapFixture::MapVertices(area);
        for (size_t i = 0; i < now.size(); ++i)
            CheckNear(now[i], expected[i], 1e-9);
        CHECK(doc.m_mapSettings.projection.m_datumType == code);
    }
    SECTION("Projected to projected: the shift happens once, in the inverse pass")
    {
        // Makes the map projected first, so that the tested conversion has to go through the
        // inverse to degrees.
        REQUIRE(f.Convert(Utm(10)));
        CProjection target = Utm(11);
        target.m_params.type = ZVProj::PROJTYPE_TRANSVERSE_MERCATOR;
        // 117W is the central meridian of UTM zone 11 (11 × 6 - 183 = -117), set here by hand for
        // the plain transverse Mercator type.
        target.m_params.centralMeridian = -117;
        SetDatum(&target, code);
        BYTE apply = TRUE;
        REQUIRE(ConvertMapProjection(&target, &apply));
        CHECK(apply == FALSE);   // the form's flag is cleared once the shift is done
        CProjection src = LonLat();
        CDatumConverter converter;
        REQUIRE(SetupDatumConverter(&converter, &src, &target));
        // The reference starts from the original degrees: one shift, then one projection. A shift
        // applied in both passes would move the vertices twice and miss it.
        std::vector<tagGPOINT> expected = lonLat;
        REQUIRE(converter.Convert(expected.data(), (int)expected.size()) == 1);
        REQUIRE(target.Forward(expected.data(), (int)expected.size()) == 1);
        const std::vector<tagGPOINT> now = MapFixture::MapVertices(area);
        for (size_t i = 0; i < now.size(); ++i)
            CheckNear(now[i], expected[i], 1e-3);
    }
    SECTION("Two custom datums are never shifted, whatever their parameters")
    {
        // Code 0 stands for a custom datum on both sides. A shift of 500 in X would move the
        // vertices by hundreds of metres, so the plain UTM positions expected below show that none
        // was made.
        doc.m_mapSettings.projection.m_datumType = 0;
        CProjection target = Utm(10);
        target.m_datumType = 0;
        target.m_datum.deltaX = 500;
        target.m_datum.method = 3;
        BYTE apply = TRUE;
        REQUIRE(ConvertMapProjection(&target, &apply));
        CHECK(apply == FALSE);
        CProjection utm = Utm(10);
        std::vector<tagGPOINT> expected = lonLat;
        REQUIRE(utm.Forward(expected.data(), (int)expected.size()) == 1);
        const std::vector<tagGPOINT> now = MapFixture::MapVertices(area);
        for (size_t i = 0; i < now.size(); ++i)
            CheckNear(now[i], expected[i], 1e-3);
    }
    SECTION("5145 for a destination datum without an inverse: Cancel leaves no trace, OK goes on unshifted")
    {
        const Bytes before = SaveDoc(f.doc.get());
        CProjection target = Utm(10);
        // A code past the end of the catalogue. The answer to the question is scripted through
        // ShownReports, and its texts keep the question that was shown.
        target.m_datumType = ZVProj::DATUM_COUNT + 1;
        {
            ShownReports shown;
            shown.Answer(IDCANCEL);
            CHECK_FALSE(f.Convert(target, TRUE));
            REQUIRE(shown.texts.size() == 1);
            CHECK(shown.texts[0].find("doesn't support inverse transformation") != std::string::npos);
        }
        CHECK(doc.m_pUndoStack == NULL);
        CHECK(SaveDoc(f.doc.get()) == before);
        {
            ShownReports shown;
            shown.Answer(IDOK);
            REQUIRE(f.Convert(target, TRUE));
            CHECK(shown.script.GetErrors().empty());
        }
        // The target's code is not taken over: the map ends with datum 3 although the conversion
        // to UTM went ahead.
        CHECK(doc.m_mapSettings.projection.m_datumType == 3);
        CHECK(f.UndoDepth() == 1);
    }
    SECTION("5121 when the transformation cannot be made: Cancel leaves no trace")
    {
        CProjection target = LonLat();
        target.m_datumType = 0;
        target.m_datum.method = 7;
        {
            ShownReports shown;
            shown.Answer(IDCANCEL);
            CHECK_FALSE(f.Convert(target, TRUE));
            REQUIRE(shown.texts.size() == 1);
            CHECK(shown.texts[0].find("Unable to create the specified datum transformation") != std::string::npos);
        }
        CHECK(doc.m_pUndoStack == NULL);
        {
            ShownReports shown;
            shown.Answer(IDOK);
            REQUIRE(f.Convert(target, TRUE));
        }
        // Here, unlike in the case above, the custom datum is recorded in the map while the
        // vertices keep their degrees.
        CHECK(doc.m_mapSettings.projection.m_datumType == 0);
        const std::vector<tagGPOINT> now = MapFixture::MapVertices(area);
        for (size_t i = 0; i < now.size(); ++i)
            CheckNear(now[i], lonLat[i], 1e-9);
    }
}

TEST_CASE("Vertices outside the projection are dropped, emptied objects deleted, custom limits cleared")
{
    MapFixture f;
    CPlotDoc& doc = *f.doc;
    // Replaces the north-west map before objects are placed, so that longitudes up to 100E fit and
    // some lie beyond 90E.
    doc.m_mapSettings.world.SetRect(-100, 60, 100, -60);
    // Half of this area lies beyond the orthographic horizon of (0, 0): its ring is re-closed.
    DL_Area* half = f.Area({{100, 0}, {60, 0}, {80, 0}, {80, 20}, {60, 20}, {100, 0}});
    // From 95E to 98E the whole square is beyond the 90-degree horizon, so the area is left empty
    // and deleted together with its label.
    DL_Area* beyond = f.Square(95, 10, 3);
    f.Label(beyond, "gone");
    DL_Area* inside = f.Square(10, 10, 5);
    f.Label(inside, "kept");
    REQUIRE((half && beyond && inside));
    f.SetCustomLimits(-170, 50, 170, -50);
    const Bytes before = SaveDoc(f.doc.get());
    const int count = (int)f.list->GetCount();

    ReportCapture reports;
    REQUIRE(f.Convert(Orthographic(0, 0)));
    CHECK(reports.Contains("Some vertices are outside the projection limits. They have been removed."));
    CHECK_FALSE(doc.HasCustomLimits());
    CHECK(f.list->GetCount() == count - 2);   // the area beyond and its label
    CHECK(f.list->Find(inside) != NULL);
    CHECK(inside->GetPIDLabel() != NULL);
    // Only the visible vertices are left, the ring closed again.
    tagGPOINT* v = NULL;
    const int n = half->GetVertices(&v);
    // Of six vertices the first and last, both at 100E, fail; the four left get a closing copy,
    // which makes five.
    CHECK(n == 5);
    CHECK((v[0].x == v[n - 1].x && v[0].y == v[n - 1].y));

    // One undo step has to bring back the deleted area and label, the removed vertices and the
    // custom limits.
    REQUIRE(Undo());
    CHECK(SaveDoc(f.doc.get()) == before);
    CHECK(doc.HasCustomLimits());
    CHECK((int)f.list->GetCount() == count);
}

TEST_CASE("A world map with vertices on the 180th meridian keeps every vertex from Robinson to Mollweide and back")
{
    MapFixture f;
    f.doc->m_mapSettings.world.SetRect(-180, 90, 180, -90);
    // The world's outline, a piece east of 170E and one west of 170W, each with vertices on the edge.
    std::vector<tagGPOINT> outline;
    for (int lat = -90; lat <= 90; lat += 15)
        outline.push_back({-180, (double)lat});
    for (int lat = 90; lat >= -90; lat -= 15)
        outline.push_back({180, (double)lat});
    // Thirteen latitudes up the west side and thirteen down the east, plus the closing point: 27
    // vertices.
    outline.push_back(outline.front());
    const std::vector<std::vector<tagGPOINT>> shapes = {
        outline,
        {{170, 50}, {180, 50}, {180, 60}, {180, 70}, {170, 70}, {170, 50}},
        {{-180, -10}, {-170, -10}, {-170, -40}, {-180, -40}, {-180, -25}, {-180, -10}},
    };
    std::vector<DL_Area*> areas;
    for (const auto& shape : shapes)
        areas.push_back(f.Area(shape));
    // Both centred on Greenwich, so that the 180th meridian is their edge.
    auto world = [](int type) {
        CProjection p;
        p.m_params.type = type;
        p.m_params.centralMeridian = 0;
        return p;
    };
    ReportCapture reports;
    // Robinson to Mollweide and back are projected-to-projected steps, so vertices on the edge
    // pass through the inverse, where rounding could put a longitude just past 180.
    for (int type : {ZVProj::PROJTYPE_ROBINSON, ZVProj::PROJTYPE_MOLLWEIDE, ZVProj::PROJTYPE_ROBINSON,
                     ZVProj::PROJTYPE_LATLON}) {
        INFO("into type " << type);
        REQUIRE(f.Convert(world(type)));
        for (size_t i = 0; i < areas.size(); ++i) {
            REQUIRE(f.list->Find(areas[i]) != NULL);
            tagGPOINT* v = NULL;
            CHECK(areas[i]->GetVertices(&v) == (int)shapes[i].size());
        }
    }
    CHECK_FALSE(reports.Contains("outside the projection limits"));
    // Back in longitude/latitude every vertex off the poles is where it was, on its own side (at a
    // pole Mollweide keeps no longitude).
    for (size_t i = 0; i < areas.size(); ++i) {
        const std::vector<tagGPOINT> got = MapFixture::MapVertices(areas[i]);
        for (size_t k = 0; k < got.size(); ++k) {
            INFO("area " << i << " vertex " << k);
            CHECK(got[k].y == Approx(shapes[i][k].y).margin(0.05));
            if (std::fabs(shapes[i][k].y) < 90)
                CHECK(got[k].x == Approx(shapes[i][k].x).margin(0.05));
        }
    }
}

TEST_CASE("A world map whose limits reach past 180 keeps its seam vertices, labels and texts from Robinson to "
          "Mollweide and back, and tells of no removal")
{
    MapFixture f;
    f.doc->m_mapSettings.world.SetRect(-190, 95, 190, -95);
    const std::vector<std::vector<tagGPOINT>> shapes = {
        {{170, 50}, {180, 50}, {180, 60}, {180, 70}, {170, 70}, {170, 50}},
        {{-180, -10}, {-170, -10}, {-170, -40}, {-180, -40}, {-180, -25}, {-180, -10}},
        {{-180, 20}, {-179, 20}, {-179, 30}, {-180, 30}, {-180, 20}},
    };
    std::vector<DL_Area*> areas;
    for (const auto& shape : shapes) {
        // On whole page units, as maps of earlier versions hold them: the vertices on the 180th
        // meridian come back up to 0.02 degrees off, on either side.
        areas.push_back(f.Area(shape));
        // 380 degrees on 10000 units is about 26.3 units per degree, so rounding to a whole unit
        // moves a vertex by up to 0.019 degrees. The final margin of 0.05 covers that.
        tagGPOINT* v = NULL;
        for (int k = 0, n = areas.back()->GetVertices(&v); k < n; ++k)
            v[k] = {std::round(v[k].x), std::round(v[k].y)};
        // The vertices were written straight into the area's block, so its derived data is
        // recomputed before the label is placed on it.
        areas.back()->Recalc(FALSE, TRUE, TRUE, FALSE, FALSE);
        // Labels wider than the areas: they reach past the edge.
        f.Label(areas.back(), "A label wider than its area on the edge");
    }
    std::vector<DL_Text*> texts = {f.Text(-179.5, 0, "Text that reaches past the western edge"),
                                   f.Text(179.5, -60, "Text that reaches past the eastern edge")};
    const int count = (int)f.list->GetCount();
    auto world = [](int type) {
        CProjection p;
        p.m_params.type = type;
        p.m_params.centralMeridian = 0;
        return p;
    };
    for (int type : {ZVProj::PROJTYPE_ROBINSON, ZVProj::PROJTYPE_MOLLWEIDE, ZVProj::PROJTYPE_ROBINSON,
                     ZVProj::PROJTYPE_LATLON}) {
        INFO("into type " << type);
        ReportCapture reports;
        REQUIRE(f.Convert(world(type)));
        CHECK(reports.None());
        CHECK((int)f.list->GetCount() == count);
        const tagGRECT& limits = f.doc->m_mapSettings.world;
        for (size_t i = 0; i < areas.size(); ++i) {
            INFO("area " << i);
            const std::vector<tagGPOINT> got = MapFixture::MapVertices(areas[i]);
            REQUIRE(got.size() == shapes[i].size());
            // On its own side: not across the map.
            double left = got[0].x, right = left;
            for (const tagGPOINT& p : got) {
                left = std::min(left, p.x);
                right = std::max(right, p.x);
            }
            // The shapes are at most 10 of 380 degrees wide. If one vertex at 180 came back as
            // -180, the area would reach across nearly the whole map and fail this limit.
            CHECK(right - left < 0.25 * std::fabs(limits.right - limits.left));
        }
    }
    for (size_t i = 0; i < areas.size(); ++i) {
        const std::vector<tagGPOINT> got = MapFixture::MapVertices(areas[i]);
        for (size_t k = 0; k < got.size(); ++k) {
            INFO("area " << i << " vertex " << k);
            CheckNear(got[k], shapes[i][k], 0.05);
        }
    }
    for (DL_Text* text : texts)
        CHECK(f.list->Find(text) != NULL);
}

TEST_CASE("Objects that move as a whole: reference points and their transform")
{
    ListFixture f;
    // The two given points are the centre and the second reference point; the third shares the
    // centre's x and the second's y, here (100, 50).
    const tagGPOINT old[2] = {{100, 100}, {50, 50}};

    SECTION("The reference points of a rectangle")
    {
        DisplayObject* s = f.Shape("s", {0, 0, 800, 400}, DO_RECTANGLE);
        tagGPOINT p[3];
        // For an 800 by 400 rectangle the points are the centre, a point 100 left of and 50 above
        // it, and one straight above the centre at that same height.
        GetObjectReferencePoints(s, p);
        CHECK((p[0].x == 400 && p[0].y == 200));
        CHECK((p[1].x == 300 && p[1].y == 150));
        CHECK((p[2].x == 400 && p[2].y == 150));
    }
    SECTION("A point symbol scales but keeps its angle")
    {
        DL_Point* point = f.Point("p", 100, 100);
        REQUIRE(point->m_pTransform == NULL);
        // The measured vector runs from the second to the third point: (50, 0) before, (100, -100)
        // after, so the length goes from 50 to about 141.4, a factor of 2.83. The 45-degree turn
        // is not applied to a point symbol.
        const tagGPOINT moved[3] = {{200, 300}, {100, 250}, {200, 150}};   // turned and twice as long
        REQUIRE(BeginUndo(IDS_UNDO_TRANSFORM));
        ApplyReferenceTransform(point, old, moved);
        REQUIRE(EndUndo(TRUE));
        REQUIRE(point->m_pTransform);
        GMAT2 m = *point->m_pTransform;
        CHECK(m.GetRotation() == Approx(0).margin(1e-12));
        tagGPOINT scale;
        REQUIRE(m.Decompose(NULL, &scale, NULL, NULL));
        CHECK(scale.x == Approx(std::hypot(100, 100) / 50));
        const tagGPOINT c = m.TransformPoint({100, 100});
        CheckNear(c, {200, 300}, 1e-9);
        REQUIRE(Undo());
        CHECK(point->m_pTransform == NULL);
    }
    SECTION("A text turned more than a quarter turn is turned a further half turn; its font scales")
    {
        FONTBUNDLE font = f.doc->m_defFont;
        font.height = 10;
        const tagGPOINT at = {100, 100};
        DL_Text* text = CreateText(f.list, DO_TEXT, &at, 0.0, &font, "Upright", 0, 1);
        const double height = text->m_font.height;
        // The reference vector now points to the left: half a turn.
        const tagGPOINT moved[3] = {{100, 100}, {200, 100}, {100, 100}};
        // The vector goes from (50, 0) to (-100, 0): twice as long and turned by 180 degrees.
        // Another half turn makes 360, so the text stays upright, the cosine is 1 and the height
        // doubles.
        ApplyReferenceTransform(text, old, moved);
        REQUIRE(text->m_pTransform);
        const double turn = ((GMAT2*)text->m_pTransform)->GetRotation();
        CHECK(std::fabs(std::sin(turn)) == Approx(0).margin(1e-9));
        CHECK(std::cos(turn) == Approx(1));
        CHECK(text->m_font.height == Approx(height * 2));
    }
    SECTION("Nothing moved: no transform")
    {
        DL_Point* point = f.Point("p", 100, 100);
        const tagGPOINT same[3] = {{100, 100}, {50, 50}, {100, 50}};
        ApplyReferenceTransform(point, old, same);
        CHECK(point->m_pTransform == NULL);
    }
}

TEST_CASE("A failed conversion is rolled back as if it never ran, the redo stack untouched")
{
    MapFixture f;
    CPlotDoc& doc = *f.doc;
    DL_Area* area = f.Square(-122, 44, 2);
    // Something to redo.
    REQUIRE(BeginUndo(IDS_UNDO_EDIT));
    // The bytes are saved before the field changes, because Undo restores what was saved. The Undo
    // below then leaves a record on the redo stack.
    UndoSaveBytes(&doc.m_mapSettings.customLimits, sizeof(tagGRECT));
    doc.m_mapSettings.customLimits.left = 7;
    REQUIRE(EndUndo(TRUE));
    REQUIRE(Undo());
    CUndoRecord* redo = doc.m_pRedoStack;
    REQUIRE(redo);
    const Bytes before = SaveDoc(f.doc.get());

    REQUIRE(BeginUndo(7334));
    // Must come before any vertex changes, so that the rollback has the old geometry to return to.
    UndoSaveAllGeometry();
    // The clean-up of failed vertices replaces the area's vertex block.
    tagGPOINT* v = NULL;
    int n = area->GetVertices(&v);
    tagGPOINT* buffer = (tagGPOINT*)MemAlloc(n * sizeof(tagGPOINT));
    memcpy(buffer, v, n * sizeof(tagGPOINT));
    // Marks one vertex of the copy as failed; the area goes from five vertices to four, with the
    // first and last still equal.
    buffer[1].x = DBL_MAX;
    REQUIRE(area->DropUnprojectableVertices(&buffer, &n));
    MemFree(buffer);
    CHECK(area->GetVertexCount() == 4);
    RollBackOpenUndoRecord();
    CHECK(IsUndoRecordClosed());
    CHECK(SaveDoc(f.doc.get()) == before);
    // Compares pointers, so the redo record itself must have survived the rollback and not been
    // rebuilt.
    CHECK(doc.m_pRedoStack == redo);
    CHECK(doc.m_pUndoStack == NULL);
}

TEST_CASE("The Convert Projection command")
{
    MapFixture f;
    CPlotDoc& doc = *f.doc;
    f.Square(-122, 44, 2);
    struct Form {
        static BOOL Cancel(CProjection*, BYTE*) { return FALSE; }
        static BOOL ChooseUtm(CProjection* p, BYTE* apply)
        {
            CHECK(p->m_params.type == 0);
            *p = Utm(10);
            *apply = FALSE;
            return TRUE;
        }
    };
    SECTION("A map of unknown projection cannot be converted")
    {
        doc.m_mapSettings.projection.m_params.type = -1;
        // If the form were opened despite the unknown projection, the type check inside ChooseUtm
        // would fail the test.
        SetMapProjectionForm(Form::ChooseUtm);
        ReportCapture reports;
        CHECK_FALSE(OnConvertProjection());
        CHECK(reports.Contains("Cannot project unknown coordinates"));
        CHECK(doc.m_pUndoStack == NULL);
    }
    SECTION("Cancel in the form changes nothing; OK converts")
    {
        SetMapProjectionForm(Form::Cancel);
        CHECK_FALSE(OnConvertProjection());
        CHECK(doc.m_pUndoStack == NULL);
        SetMapProjectionForm(Form::ChooseUtm);
        CHECK(OnConvertProjection());
        CHECK(doc.m_mapSettings.projection.m_params.type == ZVProj::PROJTYPE_UTM);
    }
    // The form hook outlives the test, so it is cleared after whichever section ran.
    SetMapProjectionForm(NULL);
}

TEST_CASE("The one-pass conversion into a page rectangle")
{
    MapFixture f;
    DL_Area* area = f.Square(-122, 44, 2);
    const std::vector<tagGPOINT> lonLat = MapFixture::MapVertices(area);
    CProjection src = LonLat(), dst = Utm(10);
    std::vector<tagGPOINT> expected = lonLat;
    REQUIRE(dst.Forward(expected.data(), (int)expected.size()) == 1);
    // The rectangle that the converted points exactly fill; it is passed in, so the map's world
    // corner can be compared without tolerance.
    const tagGRECT target = GetWorldBounds(expected.data(), (int)expected.size());
    const tagGRECT pageTarget = {-2000, -2000, 2000, 2000};
    bool unprojectable = false;
    REQUIRE(ProjectLayersIntoRect(&src, &dst, NULL, &target, &pageTarget, &unprojectable));
    CHECK_FALSE(unprojectable);
    const MapSettings& s = f.doc->m_mapSettings;
    CHECK(s.world.left == target.left);
    CHECK(s.world.top == target.top);
    CHECK(s.pageRef.left == Approx(-2000));
    CHECK(s.pageRef.top == Approx(-2000));
    const std::vector<tagGPOINT> now = MapFixture::MapVertices(area);
    for (size_t i = 0; i < now.size(); ++i)
        CheckNear(now[i], expected[i], 1e-3);
}
