/*
 * Builds the byte stream of old object records, wraps it in a one-layer second-generation map,
 * opens that map and checks the display objects that reach the layer. Well-formed streams are
 * checked field by field, so the arguments given to the Gen2 builders are the expected values
 * further down. Damaged streams must fail to open, report corruption and leave no layer, while a
 * conversion stopped from the progress gauge must fail without a report. ObjectsOf flattens a
 * layer's or legend's list, and Nth then picks objects from it by type code.
 */
#include "LegacyFixture.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/bitmap.h"
#include "core/objects/curve.h"
#include "core/objects/metafile.h"
#include "core/objects/point.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/solid.h"
#include "core/services/AppSettings.h"
#include "core/services/Memory.h"
#include "document/DisplayList.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "document/Legend.h"
#include "document/Scalebar.h"
#include <catch2/catch.hpp>
#include <vector>

namespace {

// GetNextObject returns the object at pos and moves pos on, so the loop header has no step of its
// own. The vector holds plain pointers and deletes nothing, so it must not be used after the
// document that holds the list is gone.
std::vector<DisplayObject*> ObjectsOf(DisplayList* list)
{
    std::vector<DisplayObject*> out;
    for (POSITION pos = list->GetHeadPosition(); pos;)
        out.push_back(list->GetNextObject(pos));
    return out;
}

// A one-layer second-generation map of these object bytes.
Gen2MapFile Gen2WithObjects(const OldFileBytes& objects, uint16_t version = 0x2990)
{
    Gen2MapFile map = Gen2Chain(1);
    map.version = version;
    map.layers[0].objects = objects;
    return map;
}

// Counts from 0 and lowers n only on a type match, since && skips n-- for other types. With n = 1
// the first match compares 1 with 0 and leaves n at 0, and the second match is returned. The cast
// is unchecked, so the caller must pair T with the right type code; too few matches give NULL.
template <class T> T* Nth(const std::vector<DisplayObject*>& objects, BYTE type, int n = 0)
{
    for (DisplayObject* o : objects)
        if (o->GetTypeCode() == type && n-- == 0)
            return static_cast<T*>(o);
    return NULL;
}

} // namespace

TEST_CASE("Second-generation areas and curves keep their vertices", "[legacy][objects]")
{
    const OldFileBytes objects = Concat({
        Gen2Area({{10, 20}, {110, 20}, {60, 90}}),
        Gen2Curve({{5, 5}}),
        Gen2Area({{0, 0}, {100, 0}, {100, 100}, {0, 0}, {200, 200}, {300, 200}, {250, 300}, {200, 200}}, {4, 4}),
        Gen2Curve({{0, 0}, {50, 50}, {100, 0}}, 0, 0, false, 1, 2),
        Gen2Area({{1, 1}, {2, 2}}),   // too few vertices: no object, the stream goes on
    });
    OpenedOldFile f(Gen2WithObjects(objects).Build());
    REQUIRE(f.opened);
    const auto all = ObjectsOf(f.Layer(0)->GetObjectList());
    // Five records give four objects, because the two-vertex area is dropped without failing the
    // file.
    REQUIRE(all.size() == 4);

    DL_Area* triangle = Nth<DL_Area>(all, DO_AREA, 0);
    REQUIRE(triangle);
    CHECK(triangle->m_nVertices == 3);
    // The count stays 3, but the array has room for a fourth vertex that repeats the first, (10,
    // 20), and closes the ring. Code that walks m_nVertices does not see that copy.
    CHECK(MemSize(triangle->m_pVertices) >= 4 * sizeof(tagGPOINT));
    CHECK(triangle->m_pVertices[3].x == 10.0);
    CHECK(triangle->m_pVertices[3].y == 20.0);
    CHECK(triangle->m_line.color == 0x0000FF);
    CHECK(triangle->m_fill.fgColor == 0x00FF00);

    DL_Curve* doubled = Nth<DL_Curve>(all, DO_CURVE, 0);
    REQUIRE(doubled);
    // A curve stored with one vertex is given a second at the same place, so (5, 5) becomes a
    // two-vertex curve.
    CHECK(doubled->m_nVertices == 2);
    CHECK(doubled->m_pVertices[1].x == 5.0);
    CHECK(doubled->m_pVertices[1].y == 5.0);

    DL_Area* twoRings = Nth<DL_Area>(all, DO_AREA, 1);
    REQUIRE(twoRings);
    // The sizes {4, 4} must add up to the vertex count. Here each ring already ends on its own
    // first point, and those closing points are counted among the 8.
    CHECK(twoRings->m_nVertices == 8);
    REQUIRE(twoRings->m_nContours == 2);
    CHECK(twoRings->m_pContourSizes[0] == 4);
    CHECK(twoRings->m_pContourSizes[1] == 4);

    DL_Curve* arrows = Nth<DL_Curve>(all, DO_CURVE, 1);
    REQUIRE(arrows);
    CHECK(arrows->m_nVertices == 3);
    CHECK(arrows->m_lineEnds.start == 1);
    CHECK(arrows->m_lineEnds.end == 2);
    CHECK(arrows->m_lineEnds.size == 2.5);
}

TEST_CASE("Nested labels come before their owner's transform", "[legacy][objects]")
{
    // The area's last arguments, 1, 1 and true, announce a first label, a second label and a
    // transform, which must follow it in that order. The point's 0, 1 announces a second label
    // only.
    const OldFileBytes objects = Concat({
        Gen2Area({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {}, 1, 1, true),
        Gen2Label(11, 50, 50, "A-17"),
        Gen2Label(12, 50, 60, "Second"),
        Gen2Transform(2, 0, 0, 3, 7, -9),
        Gen2Point(500, 500, 0, 1),
        Gen2Label(4, 500, 520, "plain record, label by its slot"),
        Gen2Text(10, 10, "after them"),
    });
    OpenedOldFile f(Gen2WithObjects(objects).Build());
    REQUIRE(f.opened);
    const auto all = ObjectsOf(f.Layer(0)->GetObjectList());
    DL_Area* area = Nth<DL_Area>(all, DO_AREA);
    REQUIRE(area);
    REQUIRE(area->m_pTransform);
    CHECK(area->m_pTransform->m11 == 2.0);
    CHECK(area->m_pTransform->m22 == 3.0);
    CHECK(area->m_pTransform->dx == 7.0);
    CHECK(area->m_pTransform->dy == -9.0);
    DL_Text* pid = (DL_Text*)area->GetPIDLabel();
    DL_Text* sid = (DL_Text*)area->GetSIDLabel();
    REQUIRE(pid);
    REQUIRE(sid);
    CHECK(pid->GetTypeCode() == DO_PID);
    CHECK(pid->m_text == "A-17");
    CHECK(pid->m_pLabelOwner == area);
    CHECK(sid->GetTypeCode() == DO_SID);
    CHECK(sid->m_text == "Second");
    CHECK(sid->m_pLabelOwner == area);
    // The transform follows both labels in the stream but belongs to the area, so it must not end
    // up on the label read before it.
    CHECK_FALSE(pid->m_pTransform);

    DL_Point* point = Nth<DL_Point>(all, DO_POINT);
    REQUIRE(point);
    REQUIRE(point->GetSIDLabel());
    // The nested record has type byte 4, a plain text, yet it becomes a DO_SID label because the
    // point announced only its second slot.
    CHECK(point->GetSIDLabel()->GetTypeCode() == DO_SID);
    CHECK_FALSE(point->GetPIDLabel());

    DL_Text* text = Nth<DL_Text>(all, DO_TEXT);
    REQUIRE(text);
    // Nth returns the first DO_TEXT, so this also shows that the nested type 4 record was not left
    // in the layer's list as a text, and that reading resumed at the right byte after the nested
    // records.
    CHECK(text->m_text == "after them");
}

TEST_CASE("Second-generation points, texts, shapes, legends, pictures and scale bars", "[legacy][objects]")
{
    // Declared before the opened file, so it is destroyed after it.
    KeepingThemes themes;
    // The legend's parts are a stream of their own inside the legend record. They must appear in
    // the legend's contents, in this order.
    const OldFileBytes legendParts = Concat({Gen2Solid(5, 0, 0, 40, 20), Gen2Text(5, 5, "Legend title")});
    const OldFileBytes objects = Concat({
        Gen2Point(300, 400, 0, 0, 1, 600.0f),
        Gen2Text(20, 30, std::string("Label\0ignored", 13), 12.0f, 0x8000),
        Gen2Solid(5, 0, 0, 100, 50),
        Gen2Solid(6, 0, 0, 100, 50),
        Gen2Solid(7, 0, 0, 100, 100),
        Gen2Solid(8, 0, 0, 100, 50),
        Gen2Solid(9, 0, 0, 100, 100),
        Gen2Legend(-500, -400, 500, 400, 0x14, legendParts),
        Gen2Bitmap(0, 0, 200, 100, TinyDib(4, 3), 7),
        Gen2Metafile(0, 0, 300, 200, TinyMetafile()),
        Gen2ScaleBar(-200, 1000, 4, 2, "1 inch = 2 km"),
    });
    OpenedOldFile f(Gen2WithObjects(objects).Build());
    REQUIRE(f.opened);
    CHECK(f.reports.Text().empty());
    PlotLayer* layer = f.Layer(0);
    const auto all = ObjectsOf(layer->GetObjectList());

    DL_Point* point = Nth<DL_Point>(all, DO_POINT);
    REQUIRE(point);
    CHECK(point->m_position.x == 300.0);
    CHECK(point->m_symbol.number == 12);
    CHECK(point->m_symbol.size == 120.0);
    CHECK(point->m_kind == 1);
    CHECK(point->m_unitsPerInch == 600.0);

    DL_Text* text = Nth<DL_Text>(all, DO_TEXT);
    REQUIRE(text);
    // The explicit length of 13 keeps the zero byte and the word after it in the record. The
    // imported text ends at that zero byte.
    CHECK(text->m_text == "Label");
    CHECK(text->m_labelFlags == 0x8000);

    // The loop needs the shape codes from DO_RECTANGLE to DO_CIRCLE to be consecutive. The cast in
    // INFO prints the code as a number rather than a character.
    for (BYTE type = DO_RECTANGLE; type <= DO_CIRCLE; ++type) {
        INFO((int)type);
        DL_Solid* solid = Nth<DL_Solid>(all, type);
        REQUIRE(solid);
        CHECK(solid->m_fill.fgColor == 0xFFFF00);
    }

    DL_Legend* legend = Nth<DL_Legend>(all, DO_LEGEND);
    REQUIRE(legend);
    // The layer keeps a pointer to its legend besides the list entry, and both must name the same
    // object.
    CHECK(layer->m_pLegend == legend);
    CHECK(legend->m_wLegendFlags == 0x14);
    CHECK(legend->m_nSamples == 3);
    CHECK(legend->m_labelFormat.decimals == 3);
    const auto parts = ObjectsOf(legend->GetContents());
    REQUIRE(parts.size() == 2);
    CHECK(parts[0]->GetTypeCode() == DO_RECTANGLE);
    CHECK(((DL_Text*)parts[1])->m_text == "Legend title");

    DL_Bitmap* bitmap = Nth<DL_Bitmap>(all, DO_BITMAP);
    REQUIRE(bitmap);
    CHECK(bitmap->m_wFlags == 7);
    _ZVBITMAPINFO info = {};
    REQUIRE(bitmap->m_image.GetBitmapInfo(&info));
    CHECK(info.width == 4);
    CHECK(info.height == 3);
    CHECK(bitmap->m_target.right == 200.0);

    DL_Metafile* metafile = Nth<DL_Metafile>(all, DO_METAFILE);
    REQUIRE(metafile);
    CHECK(metafile->m_hMetafile != NULL);
    CHECK(metafile->m_target.bottom == 200.0);

    DL_Scale* bar = Nth<DL_Scale>(all, DO_SCALEBAR);
    REQUIRE(bar);
    // The 4 and the 2 of the builder call come back as the cycle count and the unit.
    CHECK(bar->m_nCycles == 4);
    CHECK(bar->m_nSubdivisions == 1);
    CHECK(bar->m_position.x == -200.0);
    CHECK(bar->m_nUnit == 2);
    CHECK(bar->m_dCycleSpacing == 10.0);
    CHECK(bar->m_dScale == 0.01);
    CHECK(bar->m_dTrueScaleLatitude == 45.0);
    CHECK(bar->m_strDescription == "1 inch = 2 km");
    CHECK(bar->m_labelFormat.decimals == 1);
}

TEST_CASE("Version 0x2991 links labels by their old addresses", "[legacy][objects]")
{
    // In this version labels are records of the layer itself, each carrying the address by which
    // an owner names it. One label stands before the area and one after it, so linking cannot
    // depend on the order of records.
    const OldFileBytes objects = Concat({
        Gen2LinkedLabel(11, 0x1000, 50, 50, "P-1"),
        Gen2Area({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {}, 0x1000, 0x2000),
        Gen2LinkedLabel(12, 0x2000, 50, 60, "S-1"),
        Gen2LinkedLabel(12, 0x3000, 900, 900, "nobody's"),
        Gen2Point(10, 10, 0x4000, 0),   // names a label the layer does not hold
    });
    OpenedOldFile f(Gen2WithObjects(objects, 0x2991).Build());
    REQUIRE(f.opened);
    const auto all = ObjectsOf(f.Layer(0)->GetObjectList());
    DL_Area* area = Nth<DL_Area>(all, DO_AREA);
    REQUIRE(area);
    REQUIRE(area->GetPIDLabel());
    REQUIRE(area->GetSIDLabel());
    CHECK(((DL_Text*)area->GetPIDLabel())->m_text == "P-1");
    CHECK(((DL_Text*)area->GetPIDLabel())->m_pLabelOwner == area);
    CHECK(((DL_Text*)area->GetSIDLabel())->m_text == "S-1");
    DL_Text* orphan = NULL;
    // The type test comes first because the cast to DL_Text is valid only for texts and labels.
    for (DisplayObject* o : all)
        if (o->IsTextOrIDLabel() && ((DL_Text*)o)->m_text == "nobody's")
            orphan = (DL_Text*)o;
    REQUIRE(orphan);
    // A label that no owner names is kept, but as an ordinary text without an owner, although its
    // record had the label type 12.
    CHECK(orphan->GetTypeCode() == DO_TEXT);
    CHECK(orphan->m_pLabelOwner == NULL);
    DL_Point* point = Nth<DL_Point>(all, DO_POINT);
    REQUIRE(point);
    // An address that matches no label leaves the slot empty and does not make the file corrupt.
    CHECK(point->GetPIDLabel() == NULL);
}

TEST_CASE("Second-generation text heights follow the measured font", "[legacy][objects]")
{
    OpenedOldFile f(Gen2WithObjects(Concat({Gen2Text(0, 0, "small", 4.0f), Gen2Text(0, 0, "large", 300.0f)})).Build());
    REQUIRE(f.opened);
    const auto all = ObjectsOf(f.Layer(0)->GetObjectList());
    REQUIRE(all.size() == 2);
    // The measuring context's cell height of each stored height, back in points.
    auto measured = [&](double h) {
        FONTBUNDLE font = {0, 0, h, 0, 0, 0xFFFFFF};
        // Device units per point: at 96 units per inch this is 1.333, so 4 points are requested as
        // 5.33 units. The measured height is divided by the same factor.
        const double perPoint = CAppSettings::GetLogPerInch() / 72.0;
        zvc::ZvcDC& dc = GetTextMeasuringContext();
        dc.SetFontAttributes(font, f.doc->GetFontTable(), h * perPoint, 0);
        _IMAMETRICS m = {};
        REQUIRE(dc.GetTextMetricsA(m));
        return m.height / perPoint;
    };
    const double m4 = measured(4.0);
    // The small font has to measure taller than its stored height, or the next check would not
    // exercise the correction.
    REQUIRE(m4 > 4.0);
    // The stored height is scaled by stored over measured. If 4 points measured 5, the result
    // would be 4 * 4 / 5 = 3.2.
    CHECK(((DL_Text*)all[0])->m_font.height == Approx(4.0 * 4.0 / m4));
    // Whether a large font measures taller depends on the fonts of the machine, so the unchanged
    // height is checked only where it does not.
    if (measured(300.0) <= 300.0)
        CHECK(((DL_Text*)all[1])->m_font.height == 300.0);
}

TEST_CASE("Damaged second-generation object records are corrupt files", "[legacy][objects]")
{
    // Takes the bytes by value, so one good record can serve several cases. The offset need not be
    // aligned, hence memcpy. In the calls, the 1 + skips the type byte in front of the record.
    auto withCount = [](OldFileBytes b, size_t at, uint32_t v) {
        memcpy(&b[at], &v, 4);
        return b;
    };
    const OldFileBytes square = Gen2Area({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    OldFileBytes badDib = TinyDib(4, 3);
    badDib[4] = 0x40;   // width 64: the pixels run past the block
    OldFileBytes badMetafile = TinyMetafile();
    badMetafile[6] = 0x30;   // a size in words that is not the bits'
    OldFileBytes longText = Gen2Text(0, 0, "abc");
    // The type byte and the 87-byte record come first, so this index is the low byte of the text
    // length that follows them.
    longText[1 + 87] = 0xFF;   // the length: 0x00FF bytes where three follow
    OldFileBytes nan = Gen2Point(0, 0);
    const uint32_t quietNan = 0x7FC00000;
    memcpy(&nan[1 + 49], &quietNan, 4);
    struct Case {
        const char* what;
        OldFileBytes objects;
        uint16_t version;
    };
    // Each entry holds one fault. The part sizes {4, 5} claim 9 vertices where 8 are stored. The
    // two records of another type carry at offset 8 a code that disagrees with the type byte in
    // front: 3 under type 4, and 2 under type 6. In the last case a complete label has already
    // been read when its owner breaks off, so objects read earlier must not leave a layer behind.
    const Case cases[] = {
        {"an unknown type byte", {16}, 0x2990},
        {"type byte 0", {0}, 0x2990},
        {"an area record cut short", OldFileBytes(square.begin(), square.begin() + 60), 0x2990},
        {"an area vertex count beyond the file", withCount(square, 1 + 89, 0x40000000), 0x2990},
        {"a curve vertex count beyond the file", withCount(Gen2Curve({{0, 0}, {1, 1}}), 1 + 75, 5000), 0x2990},
        {"part sizes that do not add up to the vertices",
         Gen2Area({{0, 0}, {1, 0}, {1, 1}, {0, 0}, {5, 5}, {6, 5}, {5, 6}, {5, 5}}, {4, 5}), 0x2990},
        {"a part of no vertices", Gen2Area({{0, 0}, {1, 0}, {1, 1}, {0, 0}}, {4, 0}), 0x2990},
        {"several parts without their sizes", withCount(square, 1 + 97, 3), 0x2990},
        {"a label announced and missing", Gen2Area({{0, 0}, {100, 0}, {100, 100}}, {}, 1, 0), 0x2990},
        {"a transform announced and missing", Gen2Solid(5, 0, 0, 10, 10, true), 0x2990},
        {"a text longer than the file", longText, 0x2990},
        {"a text record of another type", Gen2Object(4, OldRecordBytes(87).U8(8, 3)), 0x2990},
        {"a shape record of another type", Gen2Object(6, OldRecordBytes(85).U8(8, 2)), 0x2990},
        {"a vertex of no number", nan, 0x2990},
        {"a DIB whose pixels run past it", Gen2Bitmap(0, 0, 1, 1, badDib), 0x2990},
        {"a DIB of no bytes", Gen2Bitmap(0, 0, 1, 1, {}), 0x2990},
        {"metafile bits that are no metafile", Gen2Metafile(0, 0, 1, 1, badMetafile), 0x2990},
        {"a legend without its end byte", Gen2Object(10, OldRecordBytes(108)), 0x2990},
        {"legends nested too deep",
         Gen2Legend(0, 0, 1, 1, 0, Gen2Legend(0, 0, 1, 1, 0, Gen2Legend(0, 0, 1, 1, 0, {}))), 0x2990},
        {"a scale bar of scale 0", Gen2ScaleBar(0, 0, 4, 1, "x", 10.0, 0.0), 0x2990},
        {"a linked label without its record", {11, 1, 0, 0, 0}, 0x2991},
        {"a linked owner cut short after its label",
         Concat({Gen2LinkedLabel(11, 9, 0, 0, "p"), OldFileBytes(square.begin(), square.end() - 4)}), 0x2991},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        OpenedOldFile f(Gen2WithObjects(c.objects, c.version).Build());
        CHECK_FALSE(f.opened);
        CHECK(f.reports.Contains("File is corrupted"));
        CHECK(f.LayerCount() == 0);
    }
}

TEST_CASE("A conversion the user stops at the layer's gauge opens nothing and says nothing", "[legacy][objects]")
{
    // Static because the callback is a plain function pointer, and a lambda can convert to one
    // only if it captures nothing.
    static int s_steps, s_stopAt;
    ProgressReport stopping = {};
    // With s_stopAt = 4 the first three calls return TRUE and the fourth returns FALSE.
    stopping.stepProgress = [](int, int, int) -> BOOL { return ++s_steps < s_stopAt; };
    // The report set below is a local, so the earlier one must be put back before the test
    // returns. The loop uses CHECK rather than REQUIRE, so a failed check does not skip that step.
    const ProgressReport* installed = &GetProgressReport();
    SetProgressReport(&stopping);
    OldFileBytes objects;
    for (int i = 0; i < 10; ++i)
        objects = Concat({objects, Gen2Point(10.0f * i, 20.0f)});
    for (uint16_t version : {(uint16_t)0x2990, (uint16_t)0x2991}) {
        CAPTURE(version);
        s_steps = 0;
        s_stopAt = 4;
        OpenedOldFile f(Gen2WithObjects(objects, version).Build());
        CHECK_FALSE(f.opened);
        // Exactly four calls: the conversion must not ask again after it has been refused.
        CHECK(s_steps == 4);
        // A silent failure is what tells a user's stop from a damaged file, which would report
        // corruption.
        CHECK(f.reports.Text().empty());
        CHECK(f.LayerCount() == 0);
        CHECK(f.doc->m_layers.m_pCurrent == NULL);
    }
    SetProgressReport(installed);
}
