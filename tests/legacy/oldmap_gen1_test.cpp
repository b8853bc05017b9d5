/*
 * Converts first-generation maps whose layer holds hand-built drawing records and checks the
 * objects that come out. Records are added to a Gen1Segment, which returns a link for each; Chain
 * strings the links together, and Patch overwrites single fields where records refer to one
 * another. Gen1WithObjects then puts the segment on a layer, and after the conversion the layer's
 * object list is read in chain order, so many checks rely on the position of a record. The last
 * test feeds in broken links, counts and blocks, which must be reported as corruption and leave no
 * layers.
 */
#include "LegacyFixture.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/bitmap.h"
#include "core/objects/curve.h"
#include "core/objects/metafile.h"
#include "core/objects/point.h"
#include "core/objects/solid.h"
#include "core/services/AppSettings.h"
#include "core/services/utility.h"
#include "document/DisplayList.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "libs/dozizur2/ImaFonts.h"
#include "document/Legend.h"
#include <catch2/catch.hpp>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Copies the pointers in list order so that tests can index them. The objects still belong to the
// list and live only as long as the converted document.
std::vector<DisplayObject*> ObjectsOf(DisplayList* list)
{
    std::vector<DisplayObject*> out;
    for (POSITION pos = list->GetHeadPosition(); pos;)
        out.push_back(list->GetNextObject(pos));
    return out;
}

// Finds the object of a type that has n others of that type before it, or NULL if there are too
// few. n-- runs only after the type has matched, so other objects do not count. The cast is
// unchecked: T has to be the class that goes with the type code.
template <class T> T* Nth(const std::vector<DisplayObject*>& objects, BYTE type, int n = 0)
{
    for (DisplayObject* o : objects)
        if (o->GetTypeCode() == type && n-- == 0)
            return static_cast<T*>(o);
    return NULL;
}

// A one-layer first-generation map whose layer holds the segment's chain from its first record.
Gen1MapFile Gen1WithObjects(uint16_t version, const Gen1Segment& segment, uint32_t first)
{
    Gen1MapFile map = Gen1Chain(version, 1);
    SetGen1LayerObjects(map, 1, first, {segment});
    return map;
}

// The page's top-left corner of the 8500 x 11000 page of Gen1Chain.
const double X0 = -4250, Y0 = -5500;

// The height a stored height h becomes with the measuring context's cell height m: h * h / m
// when h < m.
double AdjustedHeight(CPlotDoc* doc, double h, WORD face = 0)
{
    FONTBUNDLE font = {0, face, h, 0, 0, 0xFFFFFF};
    // Logical units per point, used to turn the height into units for the context and to turn the
    // measured cell back into points.
    const double perPoint = CAppSettings::GetLogPerInch() / 72.0;
    zvc::ZvcDC& dc = GetTextMeasuringContext();
    // The font has to be set before the metrics are read, since they describe the context's
    // current font. The context is obtained by reference, so the setting stays on it after this
    // call.
    dc.SetFontAttributes(font, doc->GetFontTable(), h * perPoint, 0);
    _IMAMETRICS m = {};
    REQUIRE(dc.GetTextMetricsA(m));
    const double cell = m.height / perPoint;
    // With h = 12 and a cell of 15 the result is 144 / 15 = 9.6. A cell no taller than h leaves
    // the height unchanged.
    return h < cell ? h * h / cell : h;
}

} // namespace

TEST_CASE("First-generation areas: degenerate ones skipped, rings cut apart", "[legacy][gen1]")
{
    for (uint16_t version : {0x0317, 0x0930, 0x1027}) {
        INFO(std::hex << version);
        Gen1Segment s;
        // It has three vertices but the last repeats the first, so only two distinct points remain
        // and no area is made. As the first record of the chain, it also shows that the reader
        // goes on after a skipped one.
        const uint32_t closedTriangle = s.Add(Gen1Area({{0, 0}, {10, 0}, {0, 0}}));
        const uint32_t triangle = s.Add(Gen1Area({{0, 0}, {100, 0}, {50, 80}}));
        // A ring ends where its first vertex comes back. The second ring follows the first
        // directly, but a connecting vertex stands before the third and has to be left out: 14
        // vertices are stored and 5 + 4 + 4 = 13 are kept.
        const uint32_t rings = s.Add(Gen1Area({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0},   // ring A
                                               {20, 20}, {40, 20}, {30, 40}, {20, 20},           // ring B
                                               {999, 999},                                       // skipped
                                               {60, 60}, {80, 60}, {70, 80}, {60, 60}},          // ring C
                                              3));
        s.Chain({closedTriangle, triangle, rings});
        ConvertedOldFile f(Gen1WithObjects(version, s, closedTriangle).Build());
        REQUIRE(f.converted);
        const auto all = ObjectsOf(f.doc->m_layers.GetLastLayer()->GetObjectList());
        REQUIRE(all.size() == 2);
        DL_Area* plain = (DL_Area*)all[0];
        REQUIRE(plain->IsArea());
        CHECK(plain->m_nVertices == 3);
        // Old coordinates are measured from the page corner and new ones from its centre, so x =
        // 100 becomes -4250 + 100 = -4150.
        CHECK(plain->m_pVertices[1].x == X0 + 100);
        CHECK(plain->m_pVertices[2].y == Y0 + 80);
        CHECK(plain->m_nContours == 1);
        DL_Area* cut = (DL_Area*)all[1];
        REQUIRE(cut->m_nContours == 3);
        CHECK(cut->m_pContourSizes[0] == 5);
        CHECK(cut->m_pContourSizes[1] == 4);
        CHECK(cut->m_pContourSizes[2] == 4);
        CHECK(cut->m_nVertices == 13);
        CHECK(cut->m_pVertices[9].x == X0 + 60);   // ring C follows ring B without the skipped vertex
    }
}

TEST_CASE("First-generation fills and symbols", "[legacy][gen1]")
{
    Gen1Segment s;
    std::vector<uint32_t> links;
    // The order matters: these twelve solids become objects 0 to 11 and the seven points below
    // become 12 to 18, and the checks index them that way.
    const int16_t codes[] = {12, 1, 0, 2, 3, 4, 5, 6, 7, 8, 18, 99};
    for (int16_t code : codes)
        links.push_back(s.Add(Gen1Solid(5, 0, 0, 10, 10, 0, code)));
    const uint8_t symbols[] = {1, 2, 3, 4, 5, 6, 0};
    for (uint8_t code : symbols)
        links.push_back(s.Add(Gen1Point(10, 20, code, 150)));
    s.Chain(links);
    ConvertedOldFile f(Gen1WithObjects(0x1027, s, links[0]).Build());
    REQUIRE(f.converted);
    const auto all = ObjectsOf(f.doc->m_layers.GetLastLayer()->GetObjectList());
    REQUIRE(all.size() == 19);

    const FILLBUNDLE custom = ((DL_Solid*)all[0])->m_fill;
    // Patterns from the document's table have indexes from 0 up, while the built-in ones are
    // negative. The names count from code 8: code 12 gives 12 - 8 = 4, and likewise 8 gives 0 and
    // 18 gives 10.
    REQUIRE(custom.pattern >= 0);
    zvc::PATITEM item;
    REQUIRE(f.doc->m_fillPatternTable.Get(custom.pattern, item));
    CHECK(std::string(item.name) == "Old Custom 4");
    const BYTE rows[8] = {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22};
    CHECK(memcmp(item.rows, rows, 8) == 0);
    CHECK(custom.fgColor == 0xFFFF00);

    const FILLBUNDLE solid = ((DL_Solid*)all[1])->m_fill;
    CHECK(solid.pattern == -2);
    CHECK(solid.fgColor == 0xFFFFFF);   // the two colours swapped
    CHECK(solid.bgColor == 0xFFFF00);
    CHECK(solid.mode == 2);
    // Entry i belongs to codes[i + 2] and object 2 + i. The order is not regular (5, 6 and 7
    // become -6, -8 and -7), so it has to be a lookup and not a formula. In contrast to code 1,
    // the foreground colour is not swapped.
    const int expected[] = {-1, -5, -4, -3, -6, -8, -7};
    for (int i = 0; i < 7; ++i) {
        INFO(codes[i + 2]);
        CHECK(((DL_Solid*)all[2 + i])->m_fill.pattern == expected[i]);
        CHECK(((DL_Solid*)all[2 + i])->m_fill.fgColor == 0xFFFF00);
    }
    zvc::PATITEM first, last;
    REQUIRE(f.doc->m_fillPatternTable.Get(((DL_Solid*)all[9])->m_fill.pattern, first));
    CHECK(std::string(first.name) == "Old Custom 0");
    REQUIRE(f.doc->m_fillPatternTable.Get(((DL_Solid*)all[10])->m_fill.pattern, last));
    CHECK(std::string(last.name) == "Old Custom 10");
    // Code 99 matches no known fill and gets the same pattern as code 1.
    CHECK(((DL_Solid*)all[11])->m_fill.pattern == -2);

    // In the order of symbols above: code 1 becomes 28, code 2 becomes 12, and so on. Codes 6 and
    // 0 both end up as number 0.
    const int16_t numbers[] = {28, 12, 10, 15, 6, 0, 0};
    for (int i = 0; i < 7; ++i) {
        INFO((int)symbols[i]);
        DL_Point* p = (DL_Point*)all[12 + i];
        REQUIRE(p->IsPoint());
        CHECK(p->m_symbol.font == -1);
        CHECK(p->m_symbol.number == numbers[i]);
        CHECK(p->m_symbol.size == 150.0);
        CHECK(p->m_symbol.fill == 0x008000);
        CHECK(p->m_symbol.line == 0x000080);
        CHECK(p->m_position.x == X0 + 10);
        CHECK(p->m_position.y == Y0 + 20);
    }
}

TEST_CASE("First-generation texts: alignment, rotation, heights, fonts and labels", "[legacy][gen1]")
{
    // The installed faces, listed as the program lists them at start-up.
    struct InstalledFonts {
        // The face list has to exist before the conversion, which matches stored font names
        // against it. Holding it in an object frees it even when a REQUIRE throws, and since it is
        // declared before f it outlives the document.
        InstalledFonts() { REQUIRE(ImaLoadFonts()); }
        ~InstalledFonts() { ImaFreeFonts(); }
    } installed;
    Gen1Segment s;
    const uint32_t left = s.Add(Gen1Text(4, 100, 200, 300, "left", 0, 240));
    // The width is odd on purpose for the anchor check: halfway between -4150 and -3949 is
    // -4049.5, so the result depends on rounding after the shift to page coordinates. The
    // attribute word also mixes alignment 1, style bits 0x30 and the flag 0x8000, which have to be
    // separated.
    const uint32_t centre = s.Add(Gen1Text(4, 100, 200, 301, "centre", 1 | 0x8000 | 0x30));
    const uint32_t right = s.Add(Gen1Text(4, 100, 200, 300, "right", 2));
    const uint32_t turned = s.Add(Gen1Text(4, 100, 200, 300, "turned", 1, 240, 450, 150, 260));
    const uint32_t empty = s.Add(Gen1Text(4, 100, 200, 300, ""));
    // The last argument is the font index; 1 selects the second name in the table set below.
    const uint32_t named = s.Add(Gen1Text(4, 0, 0, 10, "named", 0, 240, 0, 0, 0, 0, 1));
    // A label record without an owner; it is expected to survive as ordinary text.
    const uint32_t orphan = s.Add(Gen1Text(11, 0, 0, 10, "no owner", 0, 240, 0, 0, 0, 0));
    const uint32_t pidLabel = s.Add(Gen1Text(11, 0, 0, 10, "P-9"));
    const uint32_t sidLabel = s.Add(Gen1Text(12, 0, 0, 10, "S-9"));
    // The point is added after its labels because it needs their links. The labels in turn refer
    // back to the point, which is possible only by patching offset 32 once its link is known.
    const uint32_t owner = s.Add(Gen1Point(50, 50, 1, 100, pidLabel, sidLabel));
    s.Patch(pidLabel, 32, owner);
    s.Patch(sidLabel, 32, owner);
    s.Chain({left, centre, right, turned, empty, named, orphan, pidLabel, sidLabel, owner});
    Gen1MapFile map = Gen1WithObjects(0x0930, s, left);
    SetGen1FontNames(map, 1, {"ARIAL", "liberation sans"});
    ConvertedOldFile f(map.Build());
    REQUIRE(f.converted);
    const auto all = ObjectsOf(f.doc->m_layers.GetLastLayer()->GetObjectList());
    std::vector<DL_Text*> texts;
    // ID labels stand in the layer's list next to plain texts, so both are collected. Of ten
    // records the empty text and the owning point drop out, which leaves 8.
    for (DisplayObject* o : all)
        if (o->IsTextOrIDLabel())
            texts.push_back((DL_Text*)o);
    REQUIRE(texts.size() == 8);   // the empty text makes none

    CHECK(texts[0]->m_anchor.x == X0 + 100);
    CHECK(texts[0]->m_anchor.y == Y0 + 200);
    // The stored 240 is in twentieths of a point, so the nominal height is 12.0 before it is
    // adjusted to the measured cell.
    CHECK(texts[0]->m_font.height == Approx(AdjustedHeight(f.doc.get(), 12.0)));
    CHECK(texts[1]->m_anchor.x == MidpointInt((int)X0 + 100, (int)X0 + 301));
    // Bit 0x8000 moves from the old attribute word to the label flags. The mask 0xF3 in the next
    // check leaves bits 2 and 3 out of the comparison.
    CHECK(texts[1]->m_labelFlags == 0x8000);
    CHECK((texts[1]->m_font.attrib & 0xF3) == (0x30 | 1));
    CHECK(texts[2]->m_anchor.x == X0 + 300);
    CHECK((texts[2]->m_font.attrib & 3) == 2);

    DL_Text* t = texts[3];
    CHECK(t->m_anchor.x == X0 + 150);
    CHECK(t->m_anchor.y == Y0 + 260);
    // The alignment bits of 1 are still there; the other 12 are added for the turned text, whose
    // anchor is the separately stored point (150, 260).
    CHECK((t->m_font.attrib & 0x0F) == 13);
    REQUIRE(t->m_pTransform);
    // The stored 450 is in tenths of a degree, and 45 degrees is 0.785398 radians. Only the size
    // of the angle is compared, not its direction.
    CHECK(std::fabs(std::atan2(t->m_pTransform->m12, t->m_pTransform->m11)) == Approx(0.785398).epsilon(1e-4));

    // A name the table holds is matched among the installed faces and added.
    zvc::FONTITEM face;
    REQUIRE(f.doc->m_fontTable.Get(texts[4]->m_font.face, face));
    // The stored name is all lower case, so the match ignores case and the table takes the
    // spelling of the installed face.
    CHECK(std::string(face.face) == "Liberation Sans");
    CHECK(texts[0]->m_font.face == 0);   // index 0xFF lies outside the table

    CHECK(texts[5]->m_text == "no owner");
    CHECK(texts[5]->GetTypeCode() == DO_TEXT);
    DL_Point* point = Nth<DL_Point>(all, DO_POINT);
    REQUIRE(point);
    REQUIRE(point->GetPIDLabel());
    REQUIRE(point->GetSIDLabel());
    CHECK(((DL_Text*)point->GetPIDLabel())->m_text == "P-9");
    // The record type decides the kind of label: 11 becomes DO_PID and 12 becomes DO_SID.
    CHECK(point->GetPIDLabel()->GetTypeCode() == DO_PID);
    CHECK(((DL_Text*)point->GetSIDLabel())->m_pLabelOwner == point);
    CHECK(point->GetSIDLabel()->GetTypeCode() == DO_SID);
}

TEST_CASE("First-generation curves, shapes, legends and pictures", "[legacy][gen1]")
{
    KeepingThemes themes;
    for (uint16_t version : {0x0317, 0x1027}) {
        INFO(std::hex << version);
        Gen1Segment s;
        // Segment number 1. The links it returns carry that number, so it has to be second in the
        // list given to SetGen1LayerObjects.
        Gen1Segment second(1);
        const uint32_t label = s.Add(Gen1Text(11, 0, 0, 10, "C-1"));
        const uint32_t curve = s.Add(Gen1Curve(version, {{0, 0}, {50, 50}, {100, 0}}, version == 0x0317 ? label : 0));
        // The back link is set for both versions, but only the 0x0317 curve names the label. For
        // 0x1027 the curve must therefore end up without one: a label's link to its owner is not
        // enough.
        s.Patch(label, 32, curve);
        const uint32_t single = s.Add(Gen1Curve(version, {{5, 5}}));
        const uint32_t ellipse = s.Add(Gen1Solid(8, 0, 0, 200, 100, 300));
        const uint32_t child1 = second.Add(Gen1Solid(5, 10, 10, 40, 30));
        const uint32_t child2 = second.Add(Gen1Text(4, 10, 40, 90, "Legend"));
        second.Chain({child1, child2});
        // The legend names only its first part; the second is reached through the chain inside the
        // other segment. In the format 0x0302 the low byte gives 2 decimals and the high byte 3
        // gives the percent sign.
        const uint32_t legend = s.Add(Gen1Legend(0, 0, 500, 400, 0x10, 0x0302, child1));
        const uint32_t bitmap = s.Add(Gen1Picture(13, 0, 0, 320, 240, 300));
        const uint32_t metafile = s.Add(Gen1Picture(14, 0, 0, 100, 100, 301));
        s.Chain({label, curve, single, ellipse, legend, bitmap, metafile});
        Gen1MapFile map = Gen1Chain(version, 1);
        SetGen1LayerObjects(map, 1, label, {s, second});
        // Pictures name their data by block number, so blocks 300 and 301 have to be added to the
        // same layer that holds the two records.
        map.Add(1, 300, Gen1BitmapBlock(8, 4, 1));
        OldRecordBytes bits;
        bits.bytes = TinyMetafile();
        map.Add(1, 301, bits);
        ConvertedOldFile f(map.Build());
        REQUIRE(f.converted);
        PlotLayer* layer = f.doc->m_layers.GetLastLayer();
        const auto all = ObjectsOf(layer->GetObjectList());

        DL_Curve* c = Nth<DL_Curve>(all, DO_CURVE);
        REQUIRE(c);
        CHECK(c->m_nVertices == 3);
        CHECK(c->m_line.color == 0xFF0000);
        CHECK(Nth<DL_Curve>(all, DO_CURVE, 1) == NULL);   // one vertex is no curve here
        if (version == 0x0317) {
            REQUIRE(c->GetPIDLabel());
            CHECK(((DL_Text*)c->GetPIDLabel())->m_text == "C-1");
        } else {
            CHECK(c->GetPIDLabel() == NULL);
        }

        DL_Solid* e = Nth<DL_Solid>(all, DO_ELLIPSE);
        REQUIRE(e);
        CHECK(e->m_pTransform != NULL);   // turned by 30 degrees

        DL_Legend* l = Nth<DL_Legend>(all, DO_LEGEND);
        REQUIRE(l);
        // The layer's legend pointer refers to the very object in its list, not to a second copy.
        CHECK(layer->m_pLegend == l);
        CHECK(l->m_wLegendFlags == 0x10);
        CHECK(l->m_labelFormat.decimals == 2);
        CHECK(std::string(l->m_labelFormat.suffix) == "%");
        const auto parts = ObjectsOf(l->GetContents());
        REQUIRE(parts.size() == 2);
        CHECK(parts[0]->IsRectangle());
        CHECK(((DL_Text*)parts[1])->m_text == "Legend");

        DL_Bitmap* b = Nth<DL_Bitmap>(all, DO_BITMAP);
        REQUIRE(b);
        CHECK(b->m_wFlags == 1);
        _ZVBITMAPINFO info = {};
        REQUIRE(b->m_image.GetBitmapInfo(&info));
        CHECK(info.width == 8);
        CHECK(info.height == 4);
        CHECK(b->m_target.right == X0 + 320);

        DL_Metafile* m = Nth<DL_Metafile>(all, DO_METAFILE);
        REQUIRE(m);
        CHECK(m->m_hMetafile != NULL);
    }
}

TEST_CASE("Legend number formats of the first generation", "[legacy][gen1]")
{
    KeepingThemes themes;
    // The low byte is the number of decimals. In the high byte, 1 and 2 select the type, 3 adds a
    // percent suffix, 4 a dollar prefix, and the top bit becomes flag 1. So 0x8302 means 2
    // decimals, a percent sign and flag 1.
    const struct {
        uint16_t format;
        BYTE type;
        WORD flags;
        const char* prefix;
        const char* suffix;
    } cases[] = {{0x0003, 0, 0, "", ""}, {0x0101, 1, 0, "", ""}, {0x0200, 2, 0, "", ""},
                 {0x8302, 0, 1, "", "%"}, {0x0401, 0, 0, "$", ""}};
    for (const auto& c : cases) {
        INFO(std::hex << c.format);
        Gen1Segment s;
        // The last argument is the link to the first part; with 0 the legend is empty but still
        // becomes the layer's legend.
        const uint32_t legend = s.Add(Gen1Legend(0, 0, 10, 10, 0, c.format, 0));
        ConvertedOldFile f(Gen1WithObjects(0x1027, s, legend).Build());
        REQUIRE(f.converted);
        DL_Legend* l = (DL_Legend*)f.doc->m_layers.GetLastLayer()->m_pLegend;
        REQUIRE(l);
        CHECK(l->m_labelFormat.decimals == (c.format & 0xFF));
        CHECK(l->m_labelFormat.type == c.type);
        CHECK(l->m_labelFormat.flags == c.flags);
        CHECK(std::string(l->m_labelFormat.prefix) == c.prefix);
        CHECK(std::string(l->m_labelFormat.suffix) == c.suffix);
    }
}

TEST_CASE("Damaged first-generation objects are corrupt files", "[legacy][gen1]")
{
    struct Case {
        const char* what;
        Gen1MapFile map;
    };
    std::vector<Case> cases;
    // Makes a map from a single record. A nonzero first replaces the layer's starting link, which
    // allows links that lead nowhere.
    auto one = [](const OldRecordBytes& r, uint32_t first = 0) {
        Gen1Segment s;
        const uint32_t link = s.Add(r);
        return Gen1WithObjects(0x1027, s, first ? first : link);
    };
    cases.push_back({"an unknown type code", one(Gen1Head(30, 15, 0, 0, 1, 1))});
    cases.push_back({"type code 0", one(Gen1Head(30, 0, 0, 0, 1, 1))});
    // The low 16 bits of a link are an offset and the high 16 bits a segment number: 0x00000F00
    // points far beyond the short segment 0, and 0x00030004 asks for segment 3 of a layer that has
    // one.
    cases.push_back({"a link past its segment", one(Gen1Solid(5, 0, 0, 1, 1), 0x00000F00)});
    cases.push_back({"a link into a segment the layer lacks", one(Gen1Solid(5, 0, 0, 1, 1), 0x00030004)});
    {
        OldRecordBytes area = Gen1Area({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
        area.I16(27, 400);   // more vertices than the record holds
        cases.push_back({"an area vertex count beyond its segment", one(area)});
        OldRecordBytes curve = Gen1Curve(0x1027, {{0, 0}, {10, 10}});
        curve.I16(21, 3000);
        cases.push_back({"a curve vertex count beyond its segment", one(curve)});
    }
    // Two rings are announced. The first closes at (0, 0), but the vertices run out before (50,
    // 50) comes back.
    cases.push_back({"a ring that never closes",
                     one(Gen1Area({{0, 0}, {10, 0}, {10, 10}, {0, 0}, {50, 50}, {60, 50}, {60, 60}}, 2))});
    // Both announced rings close, yet five vertices are left over, which form a connecting vertex
    // and a third ring.
    cases.push_back({"more rings than parts",
                     one(Gen1Area({{0, 0}, {10, 0}, {10, 10}, {0, 0}, {5, 5}, {6, 5}, {6, 6}, {5, 5}, {1, 1},
                                   {7, 7}, {8, 7}, {8, 8}, {7, 7}},
                                  2))});
    {
        Gen1Segment s;
        const uint32_t a = s.Add(Gen1Solid(5, 0, 0, 1, 1));
        const uint32_t b = s.Add(Gen1Solid(6, 0, 0, 1, 1));
        s.Chain({a, b});
        // Offset 0 holds the link to the next record. The patch comes after Chain so that it
        // replaces the end of the chain with a step back to the first record.
        s.Patch(b, 0, a);
        cases.push_back({"a chain that comes back on itself", Gen1WithObjects(0x1027, s, a)});
    }
    {
        Gen1Segment s;
        const uint32_t child = s.Add(Gen1Solid(5, 0, 0, 1, 1));
        // The loop here runs through two kinds of link, from legend to part and from part to next
        // record, so watching the main chain alone would not find it.
        const uint32_t legend = s.Add(Gen1Legend(0, 0, 10, 10, 0, 0, child));
        s.Patch(child, 0, legend);
        cases.push_back({"a legend whose parts lead back to it", Gen1WithObjects(0x1027, s, legend)});
    }
    {
        Gen1Segment s;
        // Built from the inside out, since a legend needs the link of the one it contains. No
        // chain returns to itself here; the three levels alone are refused.
        const uint32_t inner = s.Add(Gen1Legend(0, 0, 1, 1, 0, 0, 0));
        const uint32_t middle = s.Add(Gen1Legend(0, 0, 1, 1, 0, 0, inner));
        const uint32_t outer = s.Add(Gen1Legend(0, 0, 1, 1, 0, 0, middle));
        cases.push_back({"legends nested too deep", Gen1WithObjects(0x1027, s, outer)});
    }
    {
        Gen1Segment s;
        const uint32_t text = s.Add(Gen1Text(4, 0, 0, 1, "x"));
        Gen1MapFile map = Gen1WithObjects(0x1027, s, text);
        // Relies on the segment's block being the last one in the map. The low 16 bits of the link
        // give the record's offset, so 40 bytes of the record remain.
        map.blocks.back().bytes.resize((text & 0xFFFF) + 40);   // the text's head, not its string
        cases.push_back({"a text record cut before its string", map});
    }
    {
        Gen1Segment s;
        const uint32_t label = s.Add(Gen1Text(11, 0, 0, 1, "x"));
        // Both label links of the point lead to the same record, although a label can be only one
        // of the two kinds.
        const uint32_t point = s.Add(Gen1Point(0, 0, 1, 100, label, label));
        s.Patch(label, 32, point);
        cases.push_back({"one label named twice", Gen1WithObjects(0x1027, s, point)});
    }
    {
        Gen1Segment s;
        const uint32_t point = s.Add(Gen1Point(0, 0, 1, 100, 0, 0));
        const uint32_t solid = s.Add(Gen1Solid(5, 0, 0, 1, 1));
        // Offset 56 of a point record holds a label link; here it leads to a solid. The point is
        // patched because the solid is added after it.
        s.Patch(point, 56, solid);
        cases.push_back({"a label link to a record that is no text", Gen1WithObjects(0x1027, s, point)});
    }
    {
        Gen1Segment s;
        const uint32_t solid = s.Add(Gen1Solid(5, 0, 0, 1, 1));
        Gen1MapFile map = Gen1Chain(0x1027, 1);
        // Copies of one sound segment, so that the number of segments is the only thing wrong.
        std::vector<Gen1Segment> many(21, s);
        SetGen1LayerObjects(map, 1, solid, many);
        cases.push_back({"21 segments", map});
    }
    {
        Gen1Segment s;
        const uint32_t bitmap = s.Add(Gen1Picture(13, 0, 0, 1, 1, 300));
        Gen1MapFile map = Gen1WithObjects(0x1027, s, bitmap);
        OldRecordBytes block = Gen1BitmapBlock(8, 4, 1);
        block.bytes.resize(20);   // rows missing
        map.Add(1, 300, block);
        cases.push_back({"an old bitmap without its rows", map});
        // push_back has stored a copy, so map can be built anew for the next case. The last of the
        // three adds no block 300 at all.
        map = Gen1WithObjects(0x1027, s, bitmap);
        map.Add(1, 300, Gen1BitmapBlock(8, 4, 3));
        cases.push_back({"an old bitmap of 3 bits a pixel", map});
        map = Gen1WithObjects(0x1027, s, bitmap);
        cases.push_back({"a bitmap block that does not exist", map});
    }
    {
        Gen1Segment s;
        const uint32_t metafile = s.Add(Gen1Picture(14, 0, 0, 1, 1, 301));
        Gen1MapFile map = Gen1WithObjects(0x1027, s, metafile);
        OldRecordBytes bits;
        bits.bytes = TinyMetafile();
        // The end record of a Windows metafile is three 16-bit words long, so dropping 6 bytes
        // removes exactly that record.
        bits.bytes.resize(bits.bytes.size() - 6);   // no end record
        map.Add(1, 301, bits);
        cases.push_back({"metafile bits without their end", map});
    }
    {
        Gen1Segment s;
        const uint32_t text = s.Add(Gen1Text(4, 0, 0, 1, "x", 0, 240, 0, 0, 0, 0, 3));
        Gen1MapFile map = Gen1WithObjects(0x1027, s, text);
        SetGen1FontNames(map, 1, {"Arial"});
        const Gen1LayerLayout l = Gen1LayerLayoutOf(0x1027);
        // The count is a single byte in the layer's block. The text asks for font index 3, which
        // the false count of 9 would allow although only one name is stored.
        map.blocks[1].bytes[l.fontNameCount] = 9;   // nine names in a table of one
        cases.push_back({"a font-name count beyond its table", map});
    }
    for (Case& c : cases) {
        INFO(c.what);
        OpenedOldFile f(c.map.Build());
        CHECK_FALSE(f.opened);
        // Captured before the next check so that a failure there shows which messages were
        // reported instead.
        CAPTURE(f.reports.Text());
        CHECK(f.reports.Contains("File is corrupted"));
        CHECK(f.LayerCount() == 0);
    }
}
