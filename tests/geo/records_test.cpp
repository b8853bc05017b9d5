// The record bridge through the scriptable test filter: the object each record kind becomes,
// the rings, counts and identifiers it refuses, and layer records.
#include <catch2/catch.hpp>
#include "ImportFixture.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/bitmap.h"
#include "core/objects/curve.h"
#include "core/objects/point.h"
#include "core/objects/solid.h"
#include "core/services/AppSettings.h"
#include "document/PlotDoc.h"
#include "document/WorldFit.h"
#include "geo/ImportRecords.h"
#include <cmath>

namespace {

// The position and the type code are checked before the cast, so a wrong object fails the test
// instead of being read as an area. The result points to the object and not into the vector, so a
// temporary vector may be passed.
DL_Area* AreaAt(const std::vector<DisplayObject*>& objects, size_t i)
{
    REQUIRE(i < objects.size());
    REQUIRE(objects[i]->GetTypeCode() == DO_AREA);
    return (DL_Area*)objects[i];
}

// PID and SID labels are text objects with type codes of their own, so all three codes are read as
// DL_Text. Other objects give an empty string.
std::string LabelText(DisplayObject* o)
{
    return o->GetTypeCode() == DO_TEXT || o->GetTypeCode() == DO_PID || o->GetTypeCode() == DO_SID
               ? std::string((LPCSTR)((DL_Text*)o)->m_text)
               : std::string();
}

} // namespace

TEST_CASE("Each record kind becomes its object with its ID labels", "[geo][records]")
{
    struct Case {
        // A "-" in place of an identifier means that the record has none, and no label is made for
        // it.
        const char* script;
        std::vector<int> types;   // the object, then its labels
        std::vector<std::string> labels;
    } cases[] = {
        {"point P1 S1 5 5", {DO_POINT, DO_PID, DO_SID}, {"P1", "S1"}},
        {"curve C1 - 2 0 0 10 10", {DO_CURVE, DO_PID}, {"C1"}},
        {"area - S2 1 4 0 0 10 0 10 10 0 0", {DO_AREA, DO_SID}, {"S2"}},
        {"ellipse E1 - 0 0 10 5 0", {DO_ELLIPSE, DO_TEXT}, {"E1"}},
        {"ellipse E2 - 0 0 10 10 0", {DO_CIRCLE, DO_TEXT}, {"E2"}},
        {"rect R1 T1 0 0 10 5 0", {DO_RECTANGLE, DO_TEXT, DO_TEXT}, {"R1", "T1"}},
        {"roundrect R2 - 0 0 10 5 0 1", {DO_ROUNDRECT, DO_TEXT}, {"R2"}},
        {"text 5 5 1 0 0x0102 0 Arial Hello", {DO_TEXT}, {"Hello"}},
        {"bitmap 10 10 0 0", {DO_BITMAP}, {}},
        // Arcs, pies and chords get no ID labels; a centre on an end skips the record.
        {"arc A1 S1 0 0 10 10 10 5 5 10", {DO_CURVE}, {}},
        {"pie P1 - 0 0 10 10 10 5 5 10", {DO_AREA}, {}},
        {"chord C1 - 0 0 10 10 10 5 5 10", {DO_AREA}, {}},
        {"arc - - 0 0 10 10 5 5 5 10\npie - - 0 0 10 10 10 5 5 5\nchord - - 0 0 10 10 5 5 0 0", {}, {}},
        {"text 5 5 1 0 0x0102 0 Arial", {}, {}},
        {"raw 7\nraw 14\nraw 17000\npoint - - 1 1", {DO_POINT}, {}},
    };
    // Curves, areas and points get labels of the PID and SID kinds, while ellipses and rectangles
    // get plain text. An ellipse with equal axes becomes a circle. Records of unknown kinds, and
    // those refused, leave no object behind.
    for (const Case& c : cases) {
        INFO(c.script);
        ImportFixture f;
        // Every script spans the same world so that the fit is the same.
        CHECK(f.Import(std::string("extents 0 10 10 0\n") + c.script) == ZVI_RESULT_OK);
        std::vector<DisplayObject*> objects = f.Objects();
        CHECK(Types(objects) == c.types);
        // Labels are gathered by type code, so for a text record this finds the imported text
        // itself.
        std::vector<std::string> labels;
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i]->GetTypeCode() == DO_PID || objects[i]->GetTypeCode() == DO_SID ||
                objects[i]->GetTypeCode() == DO_TEXT)
                labels.push_back(LabelText(objects[i]));
        CHECK(labels == c.labels);
        // Skipped records must not stop the import; the state is still running after the last one.
        CHECK(f.context.state == IMPORT_RUNNING);
    }
}

TEST_CASE("Imported geometry lands on the page fit and keeps its attributes", "[geo][records]")
{
    ImportFixture f;
    REQUIRE(f.Import("extents 0 10 10 0\n"
                     "line 0 0 255 2 0\nfill 255 0 0 0 255 0 2 3\narea A - 1 3 0 0 10 0 10 10\n"
                     "line 0 255 0 0 0\ncurve C - 3 0 0 5 5 10 0\n"
                     "line 0 0 255 0 0\nfill 0 255 0 0 0 0 2 1\npoint P - 2 3\n"
                     "rect R - 0 0 4 2 0.5\nroundrect Q - 0 0 4 2 0 1\n"
                     "fill 0 0 255 0 0 0 1 1\ntext 5 5 2 0.25 0x0203 0x17 Courier A{b}\\c\n") == ZVI_RESULT_OK);
    std::vector<DisplayObject*> objects = f.Objects();
    // Labels follow their object directly, which fixes the indexes used below: area 0, curve 2,
    // point 4, rectangle 6, rounded rectangle 8 and text 10.
    REQUIRE(Types(objects) == std::vector<int>{DO_AREA, DO_PID, DO_CURVE, DO_PID, DO_POINT, DO_PID, DO_RECTANGLE,
                                               DO_TEXT, DO_ROUNDRECT, DO_TEXT, DO_TEXT});
    // Expected positions go through the same world-to-page conversion, in place, so the test does
    // not depend on the numbers of the fit.
    tagGPOINT corner = {10, 10};
    WorldToPageDoubles(&corner, &corner, 1);

    // An open three-point ring is closed into four points.
    DL_Area* area = AreaAt(objects, 0);
    REQUIRE(area->m_nVertices == 4);
    CHECK(area->m_pContourSizes == NULL);
    CHECK(area->m_pVertices[3].x == area->m_pVertices[0].x);
    CHECK(area->m_pVertices[2].x == Approx(corner.x));
    CHECK(area->m_pVertices[2].y == Approx(corner.y));
    // The script gives colours as blue, green, red: "0 0 255" is expected as RGB(255, 0, 0), and
    // the fill's "255 0 0" as RGB(0, 0, 255).
    CHECK(area->m_line.color == RGB(255, 0, 0));
    CHECK(area->m_line.style == 2);
    CHECK(area->m_fill.fgColor == RGB(0, 0, 255));
    CHECK(area->m_fill.bgColor == RGB(0, 255, 0));
    CHECK(area->m_fill.pattern == -7);
    CHECK(area->m_fill.mode == 2);

    DL_Curve* curve = (DL_Curve*)objects[2];
    CHECK(curve->m_nVertices == 3);
    CHECK(curve->m_line.color == RGB(0, 255, 0));

    DL_Point* point = (DL_Point*)objects[4];
    // A point has no line or fill of its own, so the two colours go to its symbol, while the
    // symbol number comes from the document's default.
    CHECK(point->m_symbol.line == RGB(255, 0, 0));
    CHECK(point->m_symbol.fill == RGB(0, 255, 0));
    CHECK(point->m_symbol.number == f.doc->m_defSymbol.number);

    DL_Solid* rect = (DL_Solid*)objects[6];
    tagGPOINT two = {4, 2};
    WorldToPageDoubles(&two, &two, 1);
    // The line and fill records before the point do not carry over to the rectangle, which falls
    // back to the document's defaults.
    CHECK(rect->m_line == f.doc->m_defLine);
    CHECK(rect->m_fill == f.doc->m_defFill);
    DL_Solid* rounded = (DL_Solid*)objects[8];
    // A length cannot be converted as if it were a point, because the fit may also shift. Two
    // points one unit apart are converted and their distance taken, which cancels the shift.
    tagGPOINT one[2] = {{0, 0}, {1, 0}};
    WorldToPageDoubles(one, one, 2);
    CHECK(rounded->m_cornerRadius == Approx(std::fabs(one[1].x - one[0].x)));

    // Braces and backslashes escaped; height through the fit in points; alignment and style bits.
    DL_Text* text = (DL_Text*)objects[10];
    CHECK(std::string((LPCSTR)text->m_text) == "A\\{b\\}\\\\c");
    tagGPOINT h[2] = {{0, 0}, {0, 2}};
    WorldToPageDoubles(h, h, 2);
    // The height of 2 world units is measured in the same way, vertically. Page units are
    // thousandths of an inch and a point is 1/72 inch, hence 72 / 1000.
    CHECK(text->m_font.height == Approx(std::fabs(h[1].y - h[0].y) * 72 / 1000));
    // The script's style 0x17 has the bits 0x1, 0x2, 0x4 and 0x10, while 0x39 is expected: the
    // bits are translated and not copied.
    CHECK(text->m_font.attrib == (0x1 | 0x8 | 0x10 | 0x20));
    // Text takes its colour from the fill's foreground; no line record precedes it here.
    CHECK(text->m_font.color == RGB(255, 0, 0));
    char face[40];
    // The font stores an index, so the name is read back through the document's font table.
    REQUIRE(f.doc->GetFontTable().GetName(text->m_font.face, face, sizeof face));
    CHECK(std::string(face) == "Courier");
}

TEST_CASE("Arcs, pies and chords become 300 points on the page fit with their attributes", "[geo][records]")
{
    ImportFixture f;
    // A quarter circle of radius 5 about (5, 5), from the right round to the top.
    REQUIRE(f.Import("extents 0 10 10 0\n"
                     "line 0 0 255 1 0\narc - - 0 0 10 10 12 5 5 9\n"
                     "line 255 0 0 0 0\nfill 0 255 0 0 0 0 2 1\npie - - 0 0 10 10 12 5 5 9\n"
                     "fill 0 0 255 0 0 0 2 1\nchord - - 0 10 10 0 12 5 5 9\n") == ZVI_RESULT_OK);
    std::vector<DisplayObject*> objects = f.Objects();
    REQUIRE(Types(objects) == std::vector<int>{DO_CURVE, DO_AREA, DO_AREA});
    // The records give a box and two points that set just the directions from the centre (5, 5).
    // (12, 5) lies to the right, so the arc starts at (10, 5); (5, 9) lies above, so it ends at
    // (5, 10). Neither point has to be on the circle.
    tagGPOINT expected[3] = {{10, 5}, {5, 10}, {5, 5}};
    WorldToPageDoubles(expected, expected, 3);

    DL_Curve* arc = (DL_Curve*)objects[0];
    REQUIRE(arc->m_nVertices == 300);
    CHECK(arc->m_pVertices[0].x == Approx(expected[0].x));
    CHECK(arc->m_pVertices[0].y == Approx(expected[0].y));
    CHECK(arc->m_pVertices[299].x == Approx(expected[1].x));
    CHECK(arc->m_pVertices[299].y == Approx(expected[1].y));
    CHECK(arc->m_line.color == RGB(255, 0, 0));
    CHECK(arc->m_line.style == 1);

    // The pie runs from the centre round the arc back to the centre.
    DL_Area* pie = AreaAt(objects, 1);
    // The total stays 300: the centre, 298 points on the arc and the centre again. The arc
    // therefore occupies indexes 1 to 298.
    REQUIRE(pie->m_nVertices == 300);
    CHECK(pie->m_pContourSizes == NULL);
    CHECK(pie->m_pVertices[0].x == Approx(expected[2].x));
    CHECK(pie->m_pVertices[0].y == Approx(expected[2].y));
    CHECK(pie->m_pVertices[1].x == Approx(expected[0].x));
    CHECK(pie->m_pVertices[298].y == Approx(expected[1].y));
    // Compared exactly, since the closing point is a copy of the first and not a second
    // calculation.
    CHECK(pie->m_pVertices[299].x == pie->m_pVertices[0].x);
    CHECK(pie->m_line.color == RGB(0, 0, 255));
    CHECK(pie->m_fill.fgColor == RGB(0, 255, 0));

    // The chord closes the arc on its start.
    DL_Area* chord = AreaAt(objects, 2);
    // 299 points on the arc and the closing copy of the first. The script gives this box with its
    // y values swapped, and the arc must still run from the right to the top.
    REQUIRE(chord->m_nVertices == 300);
    CHECK(chord->m_pVertices[0].x == Approx(expected[0].x));
    CHECK(chord->m_pVertices[298].x == Approx(expected[1].x));
    CHECK(chord->m_pVertices[299].x == chord->m_pVertices[0].x);
    CHECK(chord->m_pVertices[299].y == chord->m_pVertices[0].y);
    CHECK(chord->m_fill.fgColor == RGB(255, 0, 0));
    // Just a fill precedes the chord, and the pie's line colour is not carried over, so the line
    // is the document's default.
    CHECK(chord->m_line == f.doc->m_defLine);
}

TEST_CASE("Bad rings are skipped with one warning that OK switches off for the file", "[geo][records]")
{
    ImportFixture f;
    ShownReports reports;
    // The scripted OK is what turns the warning off. Were it ignored, the later bad rings would
    // produce further reports.
    reports.Answer(IDOK);
    // A closed ring of 3 points, then a good area whose second part is bad, then another bad ring.
    REQUIRE(f.Import("extents 0 10 10 0\n"
                     "area P1 S1 1 3 0 0 5 5 0 0\n"
                     "area P2 - 2 4 3 0 0 10 0 10 10 0 0 1 1 2 2 1 1\n"
                     "area - - 1 2 1 1 1 1\n") == ZVI_RESULT_OK);
    // Three rings are bad, but one report is shown. A ring needs four points once closed: "0 0 5 5
    // 0 0" has three, and the last area's two open points would close to three.
    REQUIRE(reports.texts.size() == 1);
    CHECK(reports.texts[0].find("it is skipped.\nPID: P1\nSID: S1\n\nTo disable") != std::string::npos);
    std::vector<DisplayObject*> objects = f.Objects();
    // The areas with no good ring leave neither an object nor labels; the second area survives
    // with its good part.
    REQUIRE(Types(objects) == std::vector<int>{DO_AREA, DO_PID});
    // The one part left is stored without a count array.
    DL_Area* area = AreaAt(objects, 0);
    CHECK(area->m_nVertices == 4);
    CHECK(area->m_pContourSizes == NULL);
    CHECK(f.context.badRingWarningsOff == 1);
}

TEST_CASE("Areas keep their parts, closing the open ones", "[geo][records]")
{
    ImportFixture f;
    REQUIRE(f.Import("extents 0 10 10 0\n"
                     "area A - 2 4 3 0 0 10 0 10 10 0 0 2 2 4 2 4 4\n") == ZVI_RESULT_OK);
    // The second part arrives open with 3 points and gets a fourth, so the stored sizes are 4 and
    // 4 and the total 8. Vertex 4 begins that part and vertex 7 is its closing copy.
    DL_Area* area = AreaAt(f.Objects(), 0);
    REQUIRE(area->m_pContourSizes != NULL);
    CHECK(area->m_nContours == 2);
    CHECK(area->m_pContourSizes[0] == 4);
    CHECK(area->m_pContourSizes[1] == 4);
    CHECK(area->m_nVertices == 8);
    CHECK(area->m_pVertices[7].x == area->m_pVertices[4].x);
    CHECK(area->m_pVertices[7].y == area->m_pVertices[4].y);
}

TEST_CASE("Part counts out of range, negative counts and short curves are refused", "[geo][records]")
{
    struct Case {
        const char* script;
        // Whether the record is also reported: part counts of 0 and 65536 bring the message, while
        // a negative vertex count and curves of fewer than two points are dropped without it.
        bool reports5058;
    } cases[] = {
        {"parts 0\narea A - 1 4 0 0 1 0 1 1 0 0", true},
        {"parts 65536\narea A - 1 4 0 0 1 0 1 1 0 0", true},
        {"area A - 2 4 -4 0 0 1 0 1 1 0 0", false},
        {"curve C - 1 5 5", false},
        {"curve C - 0", false},
    };
    for (const Case& c : cases) {
        INFO(c.script);
        ImportFixture f;
        ReportCapture capture;
        // The point at the end shows that the import goes on after the refused record.
        CHECK(f.Import(std::string("extents 0 10 10 0\n") + c.script + "\npoint P - 1 1") == ZVI_RESULT_OK);
        CHECK(Types(f.Objects()) == std::vector<int>{DO_POINT, DO_PID});
        // Compared with the flag in both directions, so a message that should not appear fails the
        // test too.
        CHECK(capture.Contains("Too many polygons in a single area") == c.reports5058);
    }
}

TEST_CASE("Objects at the vertex limit are refused with the PID or the byte position", "[geo][records]")
{
    {
        ImportFixture f;
        // The limit is exclusive: with 4 set, 3 vertices pass and 4 are refused. The count is
        // taken after closing, which is why an area read with 3 points exceeds what is allowed.
        CAppSettings::SetMaxVertexCount(4);
        ReportCapture capture;
        // 3 points stay below the limit; an open ring of 3 becomes 4, the limit itself.
        CHECK(f.Import("extents 0 10 10 0\n"
                       "curve OK - 3 0 0 1 1 2 0\n"
                       "curve BIG - 4 0 0 1 1 2 0 3 3\n"
                       "position 1234\narea - - 1 3 0 0 5 0 5 5\n") == ZVI_RESULT_OK);
        CHECK(Types(f.Objects()) == std::vector<int>{DO_CURVE, DO_PID});
        CHECK(capture.Contains("Object 'BIG' has 4 vertices.\nMaximum allowed: 4."));
        // An object without a PID cannot be named, so the report gives the byte position and the
        // file instead.
        CHECK(capture.Contains("Object has 4 vertices.\nMaximum allowed: 4."));
        CHECK(capture.Contains("At byte 1234"));
        CHECK(capture.Contains("geo_import_script.zts"));
    }
}

TEST_CASE("Identifiers and faces without a terminator are cut at their fields", "[geo][records]")
{
    ImportFixture f;
    const std::string longFace(40, 'F');
    REQUIRE(f.Import("extents 0 10 10 0\ntext 5 5 1 0 0x0101 0 " + longFace + " T\n") == ZVI_RESULT_OK);
    std::vector<DisplayObject*> objects = f.Objects();
    REQUIRE(Types(objects) == std::vector<int>{DO_TEXT});
    char face[64];
    REQUIRE(f.doc->GetFontTable().GetName(((DL_Text*)objects[0])->m_font.face, face, sizeof face));
    // The 40 letters are cut to the 32 that the record's face field holds.
    CHECK(std::string(face) == std::string(32, 'F'));

    ImportIdentified record = {};
    // Filling the whole field leaves no terminating zero, so BoundedImportId has to stop at the
    // field's size; a plain string copy would read on into the members behind it.
    memset(record.pid, 'P', sizeof record.pid);
    CHECK(BoundedImportId(record.pid).GetLength() == ZVI_ID_SIZE);
}

TEST_CASE("Identifier flags decide which labels an object gets", "[geo][records]")
{
    // The record carries both a PID and an SID in all cases, so just the flags make the
    // difference: 0x02 asks for the PID label, 0x04 for the SID label and 0x06 for both.
    struct Case {
        const char* flags;
        std::vector<int> types;
    } cases[] = {
        {"0x00", {DO_CURVE}},
        {"0x02", {DO_CURVE, DO_PID}},
        {"0x04", {DO_CURVE, DO_SID}},
        {"0x06", {DO_CURVE, DO_PID, DO_SID}},
    };
    for (const Case& c : cases) {
        INFO(c.flags);
        ImportFixture f;
        REQUIRE(f.Import(std::string("extents 0 10 10 0\nflags ") + c.flags + "\ncurve P S 2 0 0 5 5\n") ==
                ZVI_RESULT_OK);
        CHECK(Types(f.Objects()) == c.types);
    }
}

TEST_CASE("Layer records search by name from the last layer found and add missing layers", "[geo][records]")
{
    ImportFixture f;
    // Two layers get the same name, so that the result shows where each search starts.
    PlotLayer* first = f.layer;
    first->SetName("Roads");
    PlotLayer* second = f.doc->m_layers.AddNewLayer(f.doc.get(), "Roads");
    PlotLayer* rivers = f.doc->m_layers.AddNewLayer(f.doc.get(), "Rivers");
    // Counted before the import, so that the one layer added for "Lakes" can be told from those
    // already there.
    const int layers = f.doc->m_layers.GetCount();
    REQUIRE(f.Import("extents 0 10 10 0\n"
                     "layer Roads\npoint A - 1 1\n"
                     "layer Roads\npoint B - 1 1\n"
                     "layer Roads\npoint C - 1 1\n"
                     "layer Rivers\npoint D - 1 1\n"
                     "layer Lakes\npoint E - 1 1\n") == ZVI_RESULT_OK);
    // Gathers the PID labels from one layer's object list; since a label lies beside its object,
    // they tell where each point went.
    auto pids = [&](PlotLayer* layer) {
        std::vector<std::string> out;
        for (DisplayObject* o : f.Objects(layer->GetObjectList()))
            if (o->GetTypeCode() == DO_PID)
                out.push_back(LabelText(o));
        return out;
    };
    // The search goes on behind the layer found last and wraps round: A goes to the first Roads, B
    // to the second and C to the first again. A search from the top would put all three on the
    // first.
    CHECK(pids(first) == std::vector<std::string>{"A", "C"});
    CHECK(pids(second) == std::vector<std::string>{"B"});
    CHECK(pids(rivers) == std::vector<std::string>{"D"});
    REQUIRE(f.doc->m_layers.GetCount() == layers + 1);
    // A layer that had to be added becomes the current one, which is how the test gets hold of it.
    PlotLayer* lakes = f.doc->m_layers.m_pCurrent;
    CHECK(std::string((LPCSTR)lakes->GetName()) == "Lakes");
    CHECK(pids(lakes) == std::vector<std::string>{"E"});
}
