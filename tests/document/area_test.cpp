/*
 * Tests area objects from creation through measuring, property text, hit testing, transforming and
 * storing to undo. Most shapes are squares, or a square island with a square lake, placed so that
 * expected numbers can be worked out by hand. They are made in the fixture's scratch list under an
 * identity transform; the last test uses a list of the document itself, because it needs the area
 * to find its own document. The projected cases replace the document's map settings before
 * creating the area.
 */
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "core/objects/IdLabel.h"
#include "ObjectFixture.h"
#include "document/UndoEntries.h"
#include "core/objects/area.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include <cstring>

namespace {

const LINEBUNDLE kLine = {RGB(0, 0, 0), 0, 10, 0};
const FILLBUNDLE kFill = {RGB(0, 255, 0), RGB(255, 255, 255), 2, -2, 1.0f};

// Builds a closed ring, so the first corner is repeated and a square has 5 vertices. A single
// contour passes NULL for the sizes. A non-zero command selects a special kind of area, such as a
// data region.
DL_Area* Square(ObjectFixture& f, double x, double y, double size, WORD command = 0)
{
    tagGPOINT* v = ObjectFixture::Vertices({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}});
    return CreateArea(&f.list, command, v, 5, NULL, 1, &kLine, &kFill, 3);
}

// An island of 100 x 100 with a lake of 50 x 50 in its middle.
DL_Area* IslandWithLake(ObjectFixture& f)
{
    tagGPOINT* v = ObjectFixture::Vertices({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0},
                                            {25, 25}, {75, 25}, {75, 75}, {25, 75}, {25, 25}});
    UINT* sizes = (UINT*)MemAlloc(2 * sizeof(UINT));
    // Each ring has four corners and its closing vertex, and the two sizes must add up to the 10
    // vertices passed.
    sizes[0] = sizes[1] = 5;
    return CreateArea(&f.list, 0, v, 10, sizes, 2, &kLine, &kFill, 3);
}

} // namespace

TEST_CASE("An area created in a list has its measures, label point and page rectangle", "[area]")
{
    ObjectFixture f;
    DL_Area* a = IslandWithLake(f);
    REQUIRE(a);
    CHECK(f.Count() == 1);
    CHECK(a->GetCapabilities() == 5);
    // 10000 less 2500 gives 7500, whereas the perimeter below adds the lake's edge instead of
    // subtracting it.
    CHECK(a->GetArea() == Approx(100 * 100 - 50 * 50));
    CHECK(a->GetLength() == Approx(400 + 200));
    // The middle of the wider of the two spans beside the lake, the left one on a tie.
    CHECK(a->m_labelPoint.x == Approx(12.5));
    // Half-way down, at y = 50, the land spans run from x = 0 to 25 and from 75 to 100. They are
    // equally wide, so the left one gives 12.5.
    CHECK(a->m_labelPoint.y == Approx(50));
    // Half the 10-thousandths line width on every side.
    CHECK(a->m_rect.left == -5);
    CHECK(a->m_rect.right == 105);
    CHECK(a->m_rect.bottom == 105);
}

TEST_CASE("Fewer than 3 vertices make no area", "[area]")
{
    ObjectFixture f;
    CHECK(CreateArea(&f.list, 0, ObjectFixture::Vertices({{0, 0}, {1, 1}}), 2, NULL, 1, &kLine, &kFill, 3) == NULL);
    CHECK(f.Count() == 0);
}

TEST_CASE("Scaling the line width of an area", "[area]")
{
    ObjectFixture f;
    // The expected widths fit width x factor x 1000, held between 0 and 500: 100 x 0.0015 x 1000
    // is 150, 250 x 0.003 x 1000 would be 750 and stops at 500, and the negative factor ends at 0.
    struct Case {
        int width;
        double factor;
        int expected;
    } cases[] = {{250, 0.002, 500}, {250, 0.003, 500}, {100, 0.0015, 150}, {100, -1.0, 0}};
    for (const Case& c : cases) {
        DL_Area* a = Square(f, 0, 0, 100);
        a->m_line.width = (uint16_t)c.width;
        // The call returns FALSE even though it changes the width.
        CHECK_FALSE(a->ScaleAttribute(DOA_SCALE_LINE_WIDTH, 0, &c.factor));
        CHECK(a->m_line.width == c.expected);
        // The page rectangle follows the new width.
        CHECK(a->m_rect.left == -c.expected / 2);
    }
}

TEST_CASE("Data-record regions", "[area]")
{
    ObjectFixture f;
    // The region command overrides the line and fill that Square passes: the checks below find a
    // red line (255 is RGB(255, 0, 0)) of width 0 and another fill pattern.
    DL_Area* first = Square(f, 0, 0, 100, ID_DEFINE_REGION_BY_AREA);
    REQUIRE(first);
    CHECK(first->m_line.color == 255);
    CHECK(first->m_line.style == 2);
    CHECK(first->m_line.width == 0);
    CHECK(first->m_fill.pattern == -1);
    CHECK(first->m_flags == DOF_REGION);
    // An ordinary area, to show that replacing regions leaves other objects alone.
    DL_Area* plain = Square(f, 200, 0, 10);

    SECTION("a new region replaces the earlier ones")
    {
        Square(f, 0, 0, 50, ID_DEFINE_REGION_BY_AREA);
        // The plain area and the new region; the first region has gone.
        CHECK(f.Count() == 2);
        CHECK(f.list.Find(first) == NULL);
        CHECK(f.list.Find(plain) != NULL);
    }
    SECTION("with Add Regions on they stay")
    {
        f.doc->m_bAddRegions = 1;
        Square(f, 0, 0, 50, ID_DEFINE_REGION_BY_AREA);
        // Two regions and the plain area.
        CHECK(f.Count() == 3);
    }
}

TEST_CASE("Property columns and the description of an area", "[area]")
{
    ObjectFixture f;
    CString text;
    // Drawn clockwise on the page: positive signed area.
    DL_Area* cw = Square(f, 0, 0, 10);
    cw->GetPropertyText(9, text, NULL, NULL, NULL, NULL);
    CHECK(text == "CW");
    // The same square with its corners in the opposite order.
    DL_Area* ccw = CreateArea(&f.list, 0, ObjectFixture::Vertices({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}), 5,
                              NULL, 1, &kLine, &kFill, 3);
    ccw->GetPropertyText(9, text, NULL, NULL, NULL, NULL);
    CHECK(text == "CCW");
    LINEBUNDLE line = {};
    FILLBUNDLE fill = {};
    // Column 3 reports through the bundles rather than the text: the return value is 2 and both
    // line and fill are filled in.
    CHECK(cw->GetPropertyText(3, text, &line, &fill, NULL, NULL) == 2);
    CHECK(line == kLine);
    CHECK(fill == kFill);
    cw->GetPropertyText(6, text, NULL, NULL, NULL, NULL);
    // The closing vertex is counted.
    CHECK(text == "5");
    cw->GetPropertyText(8, text, NULL, NULL, NULL, NULL);
    // The area, 10 x 10, with six decimals.
    CHECK(text == "100.000000");
    cw->GetPropertyText(4, text, NULL, NULL, NULL, NULL);
    CHECK(text == "NA");

    DL_Area* two = IslandWithLake(f);
    CString description;
    two->GetDescription(&description);
    CHECK(description == "Area of 2 islands/lakes");
    CString pid("x");
    // Gives the area a PID, which then shows up in the description and as the text of column 1.
    REQUIRE(SetIDLabelText(NULL, two, &pid, TRUE, FALSE));
    two->GetDescription(&description);
    CHECK(description == "Area of 2 islands/lakes (PID - \"x\")");
    two->GetPropertyText(1, text, NULL, NULL, NULL, NULL);
    CHECK(text == "x");
    CHECK(two->GetPropertyEditKind(1) == 1);
    CHECK(two->GetPropertyEditKind(2) == 0);
}

TEST_CASE("Hit tests against the shape of an area", "[area]")
{
    ObjectFixture f;
    DL_Area* a = IslandWithLake(f);
    // This rectangle lies wholly within the lake, from 25 to 75, and still counts as a hit.
    const RECT inLake = {40, 40, 60, 60};
    const RECT outside = {-200, -200, -190, -190};
    const RECT corner = {95, 95, 300, 300};
    CHECK(a->HitTestRect(&inLake, TRUE, FALSE) == 2);
    CHECK(a->HitTestRect(&outside, TRUE, FALSE) == 0);
    // Only the corner (95, 95) of the rectangle is inside the area.
    CHECK(a->HitTestRect(&corner, TRUE, FALSE) == 2);
    // A triangle leaves the corner of its bounding box empty.
    DL_Area* t = CreateArea(&f.list, 0, ObjectFixture::Vertices({{0, 0}, {100, 0}, {0, 100}, {0, 0}}), 4, NULL, 1,
                            &kLine, &kFill, 3);
    // The long side of the triangle is the line x + y = 100. The nearest corner of this rectangle,
    // (80, 80), sums to 160 and so lies well beyond it.
    const RECT emptyCorner = {80, 80, 90, 90};
    // With the last argument TRUE, touching the bounding box is enough; with FALSE the real
    // outline decides, hence 0 below.
    CHECK(t->HitTestRect(&emptyCorner, TRUE, TRUE) == 2);
    CHECK(t->HitTestRect(&emptyCorner, TRUE, FALSE) == 0);
    // Its label point is the middle of the inside span half-way down.
    CHECK(t->m_labelPoint.x == Approx(25));
    // At y = 50 the triangle reaches from x = 0 to 50, whose middle is 25.
    CHECK(t->m_labelPoint.y == Approx(50));
}

TEST_CASE("Baking a transform into the vertices of an area", "[area]")
{
    ObjectFixture f;
    DL_Area* a = Square(f, 0, 0, 10);
    GMAT2 shift;
    shift.SetIdentity();
    shift.Translate(100, 0);
    // The first flag, TRUE here, bakes the shift into the vertices and leaves the stored matrix
    // the identity, so the shift is not applied twice. The label point moves along, from 5 to 105.
    a->Transform(&shift, DOT_AFTER, 1.0, TRUE, FALSE);
    CHECK(a->m_pVertices[0].x == 100);
    REQUIRE(a->m_pTransform);
    CHECK(((GMAT2*)a->m_pTransform)->IsIdentity());
    CHECK(a->m_labelPoint.x == Approx(105));
    CHECK(a->m_labelPoint.y == Approx(5));
    // Without baking, the vertices stay at 100 and the matrix carries the second shift. The page
    // rectangle then starts at 100 + 100 less half the line width of 10, which is 195.
    a->Transform(&shift, DOT_AFTER, 1.0, FALSE, FALSE);
    CHECK(a->m_pVertices[0].x == 100);
    CHECK(a->m_rect.left == 195);
}

TEST_CASE("Area records", "[area]")
{
    ObjectFixture f;
    DL_Area* simple = Square(f, 0, 0, 10);
    DL_Area* two = IslandWithLake(f);
    // A single contour stores no sizes, which accounts for the 8 extra bytes in the difference
    // below.
    Bytes one = StoreBytes([&](CArchive& ar) { simple->Serialize(ar); });
    Bytes withSizes = StoreBytes([&](CArchive& ar) { two->Serialize(ar); });
    // 5 more vertices of 16 bytes, and the two contour sizes.
    CHECK(withSizes.size() - one.size() == 5 * 16 + 2 * 4);

    DL_Area loaded;
    LoadBytes(withSizes, [&](CArchive& ar) { loaded.Serialize(ar); });
    CHECK(loaded.m_nVertices == 10);
    CHECK(loaded.m_nContours == 2);
    CHECK(loaded.m_pContourSizes[1] == 5);
    // The lake's ring starts at index 5, so index 6 is its second corner, (75, 25).
    CHECK(loaded.m_pVertices[6].x == 75);
    CHECK(loaded.GetArea() == Approx(two->GetArea()));
    CHECK(loaded.m_line == kLine);

    SECTION("contour sizes that do not add up to the vertices are refused")
    {
        Bytes damaged = withSizes;
        // The second size sits just before the reserved word, data row, two links, label
        // point, perimeter, area and orientation.
        const size_t at = damaged.size() - (1 + 8 + 8 + 16 + 4 + 4 + 8 + 4) - 4;
        // The sizes become 5 and 6, together 11 against 10 vertices.
        UINT six = 6;
        memcpy(&damaged[at], &six, 4);
        DL_Area area;
        CHECK(ArchiveCause(damaged, [&](CArchive& ar) { area.Serialize(ar); }) == CArchiveException::badIndex);
    }
    SECTION("a vertex count beyond the record ends in end of file")
    {
        Bytes damaged = one;
        // The vertex count follows 85 bytes of earlier fields. A change to the fields before it
        // has to be matched here, or the test damages something else.
        const size_t at = 1 + 1 + 16 + 4 + 1 + 2 + 12 + 16 + 32;
        // At 16 bytes a vertex this asks for 0xFFFFFFF0 bytes: it does not wrap in 32 bits but is
        // far more than the record holds.
        UINT huge = 0x0FFFFFFF;
        memcpy(&damaged[at], &huge, 4);
        DL_Area area;
        CHECK(ArchiveCause(damaged, [&](CArchive& ar) { area.Serialize(ar); }) == CArchiveException::endOfFile);
    }
    SECTION("a record without vertices draws nothing")
    {
        DL_Area empty;
        Bytes bytes = StoreBytes([&](CArchive& ar) { empty.Serialize(ar); });
        DL_Area back;
        LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
        // An area without vertices loads with null arrays, so code that walks them must allow for
        // that.
        CHECK(back.m_pVertices == NULL);
        CHECK(back.m_pContourSizes == NULL);
    }
}

TEST_CASE("Areas on a projected map measure in metres: great-circle perimeters, lakes subtracted", "[area]")
{
    ObjectFixture f;
    // UTM zone 10: page unit 1 is 10 m.
    f.doc->m_mapSettings.pageRef.SetRect(0, 0, 8000, 10000);
    // 80000 m across 8000 page units and 100000 m down 10000 units both give 10 m a unit. The top
    // is the larger northing, since page y grows downwards.
    f.doc->m_mapSettings.world.SetRect(400000, 5300000, 480000, 5200000);
    CProjection& p = f.doc->m_mapSettings.projection;
    p.m_params.type = ZVProj::PROJTYPE_UTM;
    p.SetUTMZone(10);
    p.ReleaseHandle();
    DL_Area* square = Square(f, 4000, 5000, 100);
    REQUIRE(square);
    // A side of 100 units is 1 km. The one per cent tolerance leaves room for the difference
    // between great-circle and grid lengths.
    CHECK(square->GetLength() == Approx(4000).epsilon(0.01));
    CHECK(square->GetArea() == Approx(1e6).epsilon(0.01));
    // 100 x 100 with a 50 x 50 lake: 1 km x 1 km less a quarter.
    DL_Area* holed = IslandWithLake(f);
    REQUIRE(holed);
    CHECK(holed->GetArea() == Approx(0.75e6).epsilon(0.01));
    // Outer sides of 1 km and lake sides of 500 m, four of each.
    CHECK(holed->GetLength() == Approx(4000 + 2000).epsilon(0.01));
}

TEST_CASE("Measures wait for their first reader, are taken in the area's own document and follow undo",
          "[area][undo]")
{
    ObjectFixture f;
    // Lets an area find the document of its layer; the fixture does not set this hook itself.
    f.shell.getLayerDocument = [](PlotLayer* l) { return l->GetDocument(); };
    f.doc->m_mapSettings.pageRef.SetRect(0, 0, 8000, 10000);
    f.doc->m_mapSettings.world.SetRect(400000, 5300000, 480000, 5200000);
    CProjection& p = f.doc->m_mapSettings.projection;
    p.m_params.type = ZVProj::PROJTYPE_UTM;
    p.SetUTMZone(10);
    p.ReleaseHandle();
    // A list belonging to a layer of the document, unlike the fixture's scratch list, so the area
    // has a document of its own to measure in.
    DisplayList* list = f.doc->m_layers.GetLastLayer()->GetObjectList();
    tagGPOINT* v = ObjectFixture::Vertices({{4000, 5000}, {4100, 5000}, {4100, 5100}, {4000, 5100}, {4000, 5000}});
    DL_Area* a = CreateArea(list, 0, v, 5, NULL, 1, &kLine, &kFill, 1);
    REQUIRE(a);

    // Another document current: the square still measures in its own UTM metres.
    std::unique_ptr<CPlotDoc> other(new CPlotDoc);
    {
        // Makes the other document current for this block, where the test reads the measures for
        // the first time.
        CPlotDocPin pin(other.get());
        CHECK(a->GetArea() == Approx(1e6).epsilon(0.01));
        CHECK(a->GetLength() == Approx(4000).epsilon(0.01));
    }

    // Doubled under undo and undone before anything reads the new measures.
    REQUIRE(BeginUndo(7326));
    // The old vertices must be saved before the loop overwrites them, or undo would have nothing
    // to restore.
    REQUIRE(UndoSaveBytes(a->m_pVertices, 5 * sizeof(tagGPOINT)));
    // Doubles the square about its first corner (4000, 5000): x = 4100 becomes 4200.
    for (UINT i = 0; i < 5; ++i)
        a->m_pVertices[i] = {4000 + (a->m_pVertices[i].x - 4000) * 2, 5000 + (a->m_pVertices[i].y - 5000) * 2};
    a->Recalc(FALSE, TRUE, TRUE, TRUE, TRUE);
    EndUndo(TRUE);
    // Undone before the doubled measures are read, so the next read must give the original 1
    // square km.
    REQUIRE(Undo());
    CHECK(a->GetArea() == Approx(1e6).epsilon(0.01));
    REQUIRE(Redo());
    // Sides of 2 km: four times the area and twice the perimeter.
    CHECK(a->GetArea() == Approx(4e6).epsilon(0.01));
    CHECK(a->GetLength() == Approx(8000).epsilon(0.01));
    REQUIRE(Undo());
    CHECK(a->GetLength() == Approx(4000).epsilon(0.01));
}
