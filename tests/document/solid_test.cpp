/*
 * Checks rectangles, rounded rectangles, squares, ellipses and circles: their measures, property
 * texts, region behaviour, stored records, outlines and point tests. Shapes are mostly made
 * through Make, which puts them into the fixture's display list with a fixed line and fill. Record
 * tests store to bytes, load them into new objects and compare, or alter single bytes to imitate
 * older and damaged files. The last case gives the document a map projection before it makes any
 * shape, because the expected lengths and areas are then in metres.
 */
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "ObjectFixture.h"
#include "core/objects/IdLabel.h"
#include "core/objects/solid.h"
#include "document/UNITS.h"
#include <cmath>
#include <cstring>

namespace {

const LINEBUNDLE kLine = {RGB(0, 0, 255), 0, 0, 0};
const FILLBUNDLE kFill = {RGB(0, 255, 0), RGB(255, 255, 255), 1, 2, 1.0f};

// Every shape made here is unrotated and has the same line and fill. A command of 0 gives an
// ordinary shape, while one of the region commands turns the same call into the creation of a
// region.
DL_Solid* Make(ObjectFixture& f, BYTE type, tagGRECT r, WORD command = 0)
{
    return CreateSolid(&f.list, type, command, 0.0, &r, &kLine, &kFill, 0.0, 0, 3);
}

Bytes StoreList(DisplayList& list)
{
    return StoreBytes([&](CArchive& ar) { list.Serialize(ar, FALSE); });
}

// A load context of an older file version, for an archive that belongs to a document.
struct VersionContext : IdentityLoadContext {
    explicit VersionContext(DWORD v) : version(v) {}
    DWORD GetFileVersion() const override { return version; }
    DWORD version;
};

// The vertex limit of a start-up, restored afterwards.
struct VertexLimit {
    // The old limit is read in the initializer, before the body overwrites it with 0x4000.
    VertexLimit() : saved(CAppSettings::GetMaxVertexCount()) { CAppSettings::SetMaxVertexCount(0x4000); }
    // Runs also when a failed REQUIRE leaves the test by an exception, so the changed limit can't
    // leak into later tests.
    ~VertexLimit() { CAppSettings::SetMaxVertexCount(saved); }
    int saved;
};

} // namespace

TEST_CASE("Perimeter and area of the shapes in map units", "[solid]")
{
    ObjectFixture f;
    const double pi = 3.141592653589793;
    struct Case {
        BYTE type;
        tagGRECT rect;
        // The expected ellipse perimeter is the root-mean-square approximation, not the exact
        // integral: the 4 by 2 box has half axes 2 and 1, so it is 2 * pi * sqrt((4 + 1) / 2). The
        // area is exact, pi * 2 * 1.
        double perimeter, area;
    } cases[] = {
        {DO_RECTANGLE, {0, 0, 4, 3}, 14, 12},
        {DO_SQUARE, {0, 0, 5, 5}, 20, 25},
        {DO_CIRCLE, {0, 0, 2, 2}, 2 * pi, pi},
        {DO_ELLIPSE, {0, 0, 4, 2}, 2 * pi * std::sqrt(2.5), 2 * pi},
    };
    for (const Case& c : cases) {
        DL_Solid* s = Make(f, c.type, c.rect);
        REQUIRE(s);
        CHECK(s->GetLength() == Approx(c.perimeter));
        CHECK(s->GetArea() == Approx(c.area));
        CHECK(s->m_cornerRadius == 0.0);
    }

    SECTION("a rounded rectangle: the corner radius is LogPerInch / 8 by default")
    {
        DL_Solid* r = Make(f, DO_ROUNDRECT, {0, 0, 10, 10});
        CHECK(r->m_cornerRadius == 125.0);
        // The radius scaled to a tenth of the width gives radii 1 in map units.
        r->m_cornerRadius = 1.0;
        // The radius was assigned directly to the field, so the shape is recalculated before its
        // measures are read.
        r->Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);
        // A 10 by 10 square with corner radius 1 keeps four straight sides of 8, which is 32, and
        // its four quarter arcs make one full circle of length 2 * pi.
        CHECK(r->GetLength() == Approx(32 + 2 * pi));
        // The corners lose four 1 by 1 squares and gain a circle of radius 1: 100 - 4 + pi.
        CHECK(r->GetArea() == Approx(96 + pi));
    }
    SECTION("the label point and the page rectangle follow the transform")
    {
        DL_Solid* s = Make(f, DO_RECTANGLE, {0, 0, 100, 50});
        CHECK(s->m_labelPoint.x == Approx(50));
        GMAT2 shift;
        shift.SetIdentity();
        shift.Translate(10, 20);
        s->Transform(&shift, DOT_AFTER, 1.0, FALSE, FALSE);
        // The label point starts at the centre, (50, 25), and moves by (10, 20) to (60, 45). The
        // page rectangle moves by the same amount, and the area stays 100 * 50.
        CHECK(s->m_labelPoint.x == Approx(60));
        CHECK(s->m_labelPoint.y == Approx(45));
        CHECK(s->m_rect.left == 10);
        CHECK(s->m_rect.bottom == 70);
        CHECK(s->GetArea() == Approx(5000));
    }
}

TEST_CASE("Type names, property texts and region shapes", "[solid]")
{
    ObjectFixture f;
    // Must stay in the order of the type codes, since the loop indexes it with t - DO_RECTANGLE.
    const char* names[] = {"Rectangle", "Rounded Rectangle", "Square", "Ellipse", "Circle"};
    for (BYTE t = DO_RECTANGLE; t <= DO_CIRCLE; ++t) {
        DL_Solid* s = Make(f, t, {0, 0, 10, 10});
        CString text;
        CHECK(*s->GetTypeName(&text) == names[t - DO_RECTANGLE]);
        s->GetPropertyText(6, text, NULL, NULL, NULL, NULL);
        CHECK(text == "4");
        s->GetPropertyText(4, text, NULL, NULL, NULL, NULL);
        CHECK(text == "NA");
        LINEBUNDLE line;
        FILLBUNDLE fill;
        // Property 3 hands back the line and fill through the two pointers, which is why both are
        // passed here and NULL is enough for the other properties.
        CHECK(s->GetPropertyText(3, text, &line, &fill, NULL, NULL) == 2);
        CHECK(fill.pattern == kFill.pattern);
        CHECK(s->GetCapabilities() == 5);
    }
    SECTION("a region replaces the regions of the current layer and has a red dotted outline")
    {
        // Make still passes kLine and kFill, so the pattern of -1 and the red line checked below
        // show that the region command overrides both.
        DL_Solid* first = Make(f, DO_CIRCLE, {0, 0, 10, 10}, ID_REGION_BY_CIRCLE);
        CHECK(first->IsRegionObject());
        CHECK(first->m_fill.pattern == -1);
        CHECK(first->m_line.style == 2);
        CHECK(first->m_line.color == RGB(255, 0, 0));
        CHECK(first->m_dataRow == 0.0);
        const int before = f.Count();
        Make(f, DO_SQUARE, {0, 0, 10, 10}, ID_REGION_BY_SQUARE);
        // The count stays the same because the circle goes when the square is added; only one
        // region of the layer remains.
        CHECK(f.Count() == before);
        CHECK(f.list.GetLastObject()->GetTypeCode() == DO_SQUARE);
    }
}

TEST_CASE("Shape records through save, load and save", "[solid]")
{
    ObjectFixture f;
    DL_Solid* plain = Make(f, DO_RECTANGLE, {1, 2, 30, 40});
    DL_Solid* shaded = Make(f, DO_SQUARE, {0, 0, 20, 20});
    shaded->m_shadeFlags = SOLID_SHADED_BAR;
    shaded->m_fill.pattern = -2;
    DL_Solid* round = Make(f, DO_ROUNDRECT, {-50, -50, 50, 10});
    tagGRECT r = {100, 100, 300, 200};
    // The angle of 0.5 is what gives this shape a transform, so the record with a matrix is
    // covered as well.
    DL_Solid* turned = CreateSolid(&f.list, DO_ELLIPSE, 0, 0.0, &r, &kLine, &kFill, 0.5, 0, 3);
    DL_Solid* labelled = Make(f, DO_CIRCLE, {0, 0, 200, 200});
    FONTBUNDLE font = {};
    font.height = 12;
    REQUIRE(CreateIDLabel(&f.list, labelled, "P1", DO_PID, 0.0, LABEL_CENTER, NULL, &font));
    REQUIRE(CreateIDLabel(&f.list, labelled, "S1", DO_SID, 0.0, LABEL_CENTER, NULL, &font));
    (void)plain;
    (void)round;
    REQUIRE(turned->m_pTransform);

    const Bytes first = StoreList(f.list);
    DisplayList read;
    LoadBytes(first, [&](CArchive& ar) { read.Serialize(ar, FALSE); });
    // Comparing the counts first keeps the fixed indices used further down within the vector.
    REQUIRE(read.GetCount() == f.list.GetCount());
    // The list's stale-extent bits are its own business.
    read.m_dwState = f.list.m_dwState;
    CHECK(StoreList(read) == first);

    // The objects are looked up by the order in which they were created: 1 is the shaded square, 3
    // the turned ellipse and 4 the labelled circle.
    std::vector<DisplayObject*> objects;
    for (POSITION pos = read.GetHeadPosition(); pos;)
        objects.push_back(read.GetNextObject(pos));
    DL_Solid* s = dynamic_cast<DL_Solid*>(objects[1]);
    // The cast gives NULL when the loaded object has another class, so this stops the test before
    // the pointer is used.
    REQUIRE(s);
    CHECK(s->m_shadeFlags == SOLID_SHADED_BAR);
    DL_Solid* c = dynamic_cast<DL_Solid*>(objects[4]);
    REQUIRE(c);
    CHECK(c->GetTypeCode() == DO_CIRCLE);
    // The labels are found through the loaded circle itself, which shows that the links between
    // shape and labels were restored and not just the label texts.
    REQUIRE(c->GetPIDLabel());
    CHECK(static_cast<DL_Text*>(c->GetPIDLabel())->m_text == "P1");
    CHECK(static_cast<DL_Text*>(c->GetSIDLabel())->m_text == "S1");
    CHECK(dynamic_cast<DL_Solid*>(objects[3])->m_pTransform);
}

// Starts from one good rectangle record and derives the other records from its bytes. The size
// check that follows fixes the layout, 141 bytes in all, and the offsets in the sections rely on
// it.
TEST_CASE("Shape records of earlier versions and damaged ones", "[solid]")
{
    ObjectFixture f;
    DL_Solid* s = Make(f, DO_RECTANGLE, {1, 2, 30, 40});
    s->m_shadeFlags = SOLID_SHADED_BAR;
    const Bytes bytes = StoreBytes([&](CArchive& ar) { s->Serialize(ar); });
    // Head 23, shade 2, line 12, fill 16, rect 32, radius, row 16, labels 8, label point 16, measures 16.
    REQUIRE(bytes.size() == 23 + 2 + 12 + 16 + 32 + 16 + 8 + 16 + 16);

    SECTION("a file of version 0x102 has no shade word")
    {
        Bytes old = bytes;
        // The shade word is the two bytes right after the 23-byte head. A reader that expected it
        // anyway would take every later field two bytes too far on, which the check of the right
        // edge would catch.
        old.erase(old.begin() + 23, old.begin() + 25);
        // Nothing takes the context as an argument; it is declared ahead of the load so that it
        // exists while the record is read.
        VersionContext context(0x102);
        DL_Solid back;
        LoadBytes(old, [&](CArchive& ar) {
            ar.m_pDocument = f.doc.get();
            back.Serialize(ar);
        });
        CHECK(back.m_shadeFlags == 0);
        CHECK(back.m_shape.right == 30);
        CHECK(back.GetArea() == s->GetArea());
    }
    SECTION("a later version reads it")
    {
        // Together with the section for 0x102 this pins the boundary: 0x103 is the first version
        // number whose records carry the shade word.
        VersionContext context(0x103);
        DL_Solid back;
        LoadBytes(bytes, [&](CArchive& ar) {
            ar.m_pDocument = f.doc.get();
            back.Serialize(ar);
        });
        CHECK(back.m_shadeFlags == SOLID_SHADED_BAR);
    }
    SECTION("damaged records fail with an archive exception")
    {
        // Head, shade, line and fill take 53 bytes, so a cut at 60 ends 7 bytes into the 32-byte
        // rectangle.
        Bytes shortRecord(bytes.begin(), bytes.begin() + 60);
        DL_Solid back;
        CHECK(ArchiveCause(shortRecord, [&](CArchive& ar) { back.Serialize(ar); }) == CArchiveException::endOfFile);
        Bytes wrongType = bytes;
        // The record begins with the type code. An area code is not one of a shape, and it is
        // refused as a bad class instead of being read as some other shape.
        wrongType[0] = DO_AREA;
        DL_Solid other;
        CHECK(ArchiveCause(wrongType, [&](CArchive& ar) { other.Serialize(ar); }) == CArchiveException::badClass);
    }
}

TEST_CASE("Shape outlines, point tests and polygons", "[solid]")
{
    ObjectFixture f;
    VertexLimit limit;
    // Set up before the sections, so that the report made for the flat rectangle is caught.
    ReportCapture reports;
    DL_Solid* rect = Make(f, DO_RECTANGLE, {0, 0, 100, 50});
    tagGPOINT* pts;
    // An outline doesn't repeat its first point, so a rectangle has 4 points here but 5 as a
    // polygon from ShapeToPolygon. The array is allocated by the call, and the caller releases it
    // with MemFree.
    REQUIRE(rect->GetOutlinePoints(&pts) == 4);
    CHECK(pts[0].x == 0);
    CHECK(pts[0].y == 0);
    CHECK(pts[2].x == 100);
    CHECK(pts[2].y == 50);
    MemFree(pts);
    for (BYTE t : {DO_ROUNDRECT, DO_ELLIPSE, DO_CIRCLE}) {
        DL_Solid* s = Make(f, t, {0, 0, 1000, 1000});
        REQUIRE(s->GetOutlinePoints(&pts) == 60);
        for (int i = 0; i < 60; ++i) {
            // The slack of 1e-9 allows for rounding in the computed curve points, which may fall a
            // hair outside the box.
            CHECK(pts[i].x >= -1e-9);
            CHECK(pts[i].x <= 1000 + 1e-9);
        }
        MemFree(pts);
    }

    SECTION("point tests: on the circle counts as inside")
    {
        DL_Solid* circle = Make(f, DO_CIRCLE, {0, 0, 100, 100});
        // Both points are exactly 50 from the centre (50, 50), which is the radius.
        const tagGPOINT on[] = {{100, 50}, {50, 0}};
        // The first point is the circle's centre. The second is a corner of its box, about 70.7
        // from the centre and so outside the circle.
        const tagGPOINT mixed[] = {{50, 50}, {0, 0}};
        CHECK(circle->TestPoints(NULL, on, 2, FALSE));
        CHECK_FALSE(circle->TestPoints(NULL, mixed, 2, FALSE));
        // The last argument chooses the test: with FALSE all points have to be inside, with TRUE
        // one is enough.
        CHECK(circle->TestPoints(NULL, mixed, 2, TRUE));
        // For the 100 by 50 rectangle one of these points is on the bottom edge and the other on a
        // corner, so its border counts as inside too.
        CHECK(rect->TestPoints(NULL, mixed, 2, FALSE));
        const tagGPOINT outside[] = {{150, 10}};
        CHECK_FALSE(rect->TestPoints(NULL, outside, 1, TRUE));
    }
    SECTION("polygons for conversion are closed and have a positive signed area")
    {
        const tagGRECT r = {0, 0, 400, 300};
        // Four corners and the repeated first point. The square type takes the rectangle as given,
        // here 400 by 300.
        REQUIRE(ShapeToPolygon(DO_SQUARE, &r, &pts) == 5);
        CHECK(pts[4].x == pts[0].x);
        CHECK(pts[4].y == pts[0].y);
        CHECK(GetPolygonSignedArea(pts, 5) > 0);
        MemFree(pts);
        for (BYTE t : {DO_ROUNDRECT, DO_ELLIPSE}) {
            const int n = ShapeToPolygon(t, &r, &pts);
            REQUIRE(n > 5);
            CHECK(GetPolygonSignedArea(pts, n) > 0);
            MemFree(pts);
        }
        // Top and bottom are both 10, so the height and the area are 0. The call then returns 0,
        // sets the pointer to NULL and leaves nothing to free.
        const tagGRECT flat = {0, 10, 400, 10};
        CHECK(ShapeToPolygon(DO_RECTANGLE, &flat, &pts) == 0);
        CHECK(pts == NULL);
        CHECK(reports.Contains("The vertices don't form an area"));
    }
}

TEST_CASE("Shapes on a projected map measure in metres", "[solid]")
{
    ObjectFixture f;
    // UTM zone 10: page unit 1 is 10 m.
    f.doc->m_mapSettings.pageRef.SetRect(0, 0, 8000, 10000);
    // 8000 page units cover 80000 m across and 10000 cover 100000 m down, so a unit is 10 m both
    // ways. The world's top is the larger northing, since page y grows downwards.
    f.doc->m_mapSettings.world.SetRect(400000, 5300000, 480000, 5200000);
    CProjection& p = f.doc->m_mapSettings.projection;
    p.m_params.type = ZVProj::PROJTYPE_UTM;
    p.SetUTMZone(10);
    // Comes after the type and zone are set and before the first shape is measured.
    p.ReleaseHandle();
    DL_Solid* square = Make(f, DO_SQUARE, {4000, 5000, 4100, 5100});
    // 100 page units are 1000 m a side. The 1% tolerance leaves room for the difference between
    // distances on the UTM grid and on the ground.
    CHECK(square->GetLength() == Approx(4000).epsilon(0.01));
    CHECK(square->GetArea() == Approx(1e6).epsilon(0.01));
    DL_Solid* circle = Make(f, DO_CIRCLE, {4000, 5000, 4200, 5200});
    // The box is 200 units wide, so the radius is 100 units or 1000 m.
    CHECK(circle->GetArea() == Approx(3.141592653589793 * 1e6).epsilon(0.01));
    CString text;
    square->GetPropertyText(8, text, NULL, NULL, NULL, NULL);
    // The property text shows the area in the document's own unit, so the square metres are
    // converted before the two are compared as numbers.
    CHECK(atof(text) == Approx(ConvertAreaFromSquareMetres(f.doc->GetAreaUnits(), square->GetArea())));
}
