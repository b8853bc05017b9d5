/*
 * Builds old map files of both generations in memory, changes single fields by byte offset, and
 * checks the document that comes out. OpenedOldFile takes a file through the whole opening, while
 * ConvertedOldFile shows the document with its pending rescale factors still set. The tests go
 * from the page, layers, map types, attribute tables and projection to damaged and truncated
 * files, which must report corruption and leave no layer. The last one saves a converted map and
 * reads it back as a current file.
 */
#include "LegacyFixture.h"
#include "document/DisplayList.h"
#include "document/ThematicBlock.h"
#include "document/ThemeTable.h"
#include "core/objects/DocumentEvents.h"
#include <string>
#include <vector>
#include <catch2/catch.hpp>

TEST_CASE("A second-generation map opens as a modified document of its layers", "[legacy]")
{
    Gen2MapFile map = Gen2Chain(1);
    map.document.I16(58, 1).U16(16, 0x20).U16(14, 0x1A);   // centimetres, landscape, rulers and grid
    OpenedOldFile f(map.Build());
    REQUIRE(f.opened);
    CHECK(f.reports.Text().empty());
    REQUIRE(f.LayerCount() == 1);
    PlotLayer* layer = f.Layer(0);
    CHECK(layer->GetName() == "Layer 1");
    CHECK(layer->m_wMapType == MAP_BASE);
    CHECK(layer->m_dUserLimitMax == 1000000.0);
    CHECK(f.doc->m_layers.m_pCurrent == layer);
    // The import counts as a change, so the document is modified before the user has edited
    // anything.
    CHECK(f.doc->IsModified());
    CHECK(f.doc->m_dwFileVersion == FILE_VERSION_IMPORTED);
    // The page is centred on the origin, so a width of 8500 puts its left edge at -4250.
    CHECK(f.doc->m_rcPage.left == -4250);
    CHECK(f.doc->m_rcPage.bottom == 5500);
    // The unit code is translated, not copied: the stored 1 becomes 2.
    CHECK(f.doc->GetPageUnits() == 2);
    CHECK(f.doc->m_bLandscape == 1);
    // The view bits are mapped one by one. The stored 0x1A is 0x10 + 0x08 + 0x02, while the
    // document gets 0x13.
    CHECK(f.doc->m_viewWords.showFlags == (0x01 | 0x02 | 0x10));
    CHECK(f.doc->m_viewWords.hRuler[1] == 16);
    // The default font keeps its stored height; the symbol and the line are taken as stored.
    CHECK(f.doc->m_defFont.height == 14.0);
    CHECK(f.doc->m_defSymbol.size == 150.0);
    CHECK(f.doc->m_defSymbol.font == -1);
    CHECK(f.doc->m_defFill.pattern == -2);
    CHECK(f.doc->m_ptPendingRescale.x == 1.0);
    CHECK(f.doc->GetDistUnits() == 1);
    CHECK(f.doc->m_mapSettings.projection.m_params.type == 0);
}

namespace {

// The Object Property Manager's switch as the import throws it, and what it was told meanwhile.
struct PropertyUpdates {
    PropertyUpdates()
    {
        // The listener's callbacks capture nothing, so they reach the log through this static
        // pointer. It names the latest instance, so only one may be alive at a time.
        s_log = &log;
        listener.enablePropertyUpdates = [](BOOL on) { s_log->push_back(on ? "on" : "off"); };
        // An insertion is noted only when the last switch was "on". A log of exactly "off", "on"
        // therefore means that nothing was inserted after the updates came back.
        listener.onObjectInserted = [](CPlotDoc*, DisplayObject*) {
            if (!s_log->empty() && s_log->back() == "on")
                s_log->push_back("inserted while on");
        };
        AddDocumentListener(&listener);
    }
    // The registered address is that of a member, so it has to be withdrawn before the object goes
    // away.
    ~PropertyUpdates() { RemoveDocumentListener(&listener); }
    DocumentListener listener = {};
    std::vector<std::string> log;
    static inline std::vector<std::string>* s_log;
};

} // namespace

TEST_CASE("An earlier-version map converts with the Object Property Manager's updates off", "[legacy]")
{
    // Catch runs the test case from the top for each section, so each one starts with an empty
    // log.
    PropertyUpdates updates;
    SECTION("converted")
    {
        OpenedOldFile f(Gen2Chain(2).Build());
        REQUIRE(f.opened);
        CHECK(updates.log == std::vector<std::string>{"off", "on"});
    }
    SECTION("a damaged file turns them on again")
    {
        OldFileBytes bytes = Gen2Chain(2).Build();
        bytes.resize(bytes.size() - 10);
        OpenedOldFile f(bytes);
        CHECK_FALSE(f.opened);
        // The failed conversion must give the same pair as a good one. Without the "on", the
        // property updates would stay off for the rest of the session.
        CHECK(updates.log == std::vector<std::string>{"off", "on"});
    }
}

TEST_CASE("The layer links choose the current and the graticule layer", "[legacy]")
{
    struct Case {
        const char* what;
        uint32_t currentLink;
        uint32_t graticuleLink;
        uint16_t graticuleFlags;
        int current;    // from the bottom
        int graticule;  // -1 none
    };
    // Links number the layers from 1 here, while the expected indexes count from 0 at the bottom,
    // so link 2 is index 1. Link 77 matches nothing and leaves index 2, the top of three layers.
    // With no graticule link the flags decide: 0x0B gives the last layer, 0x07 the first and 0x08
    // none.
    const Case cases[] = {
        {"the current link names the second layer", 2, 0, 0, 1, -1},
        {"a current link that names no layer leaves the top layer current", 77, 0, 0, 2, -1},
        {"the graticule link names the first layer", 1, 1, 0x03, 0, 0},
        {"graticule shown above the map without its layer: the last layer", 1, 0, 0x0B, 0, 2},
        {"graticule shown below it without its layer: the first layer", 1, 0, 0x07, 0, 0},
        {"graticule not shown", 1, 0, 0x08, 0, -1},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        Gen2MapFile map = Gen2Chain(3, c.currentLink);
        // The graticule link is in the document record at offset 1296, but its flags are in the
        // map settings at offset 164.
        map.document.U32(1296, c.graticuleLink);
        map.settings.U16(164, c.graticuleFlags);
        OpenedOldFile f(map.Build());
        REQUIRE(f.opened);
        REQUIRE(f.LayerCount() == 3);
        CHECK(f.doc->m_layers.m_pCurrent == f.Layer(c.current));
        CHECK(f.doc->m_layers.m_pGraticule == (c.graticule < 0 ? NULL : f.Layer(c.graticule)));
    }
}

namespace {

// Every kind's silent rebuild succeeds, so the converted map type stays.
struct AcceptingThemes {
    AcceptingThemes()
    {
        // Both structures are static because the theme table is installed by address and is used
        // after this constructor has returned. The inner lambda can return &ops without a capture
        // for the same reason.
        static const MapTypeOps ops = {[](BOOL, PlotLayer*, LPCSTR) { return TRUE; }};
        static ThemeTable table = {};
        table.opsOf = [](WORD) { return &ops; };
        SetThemeTable(&table);
    }
    // Takes the table out again so that later tests run without an engine, as the next one
    // requires.
    ~AcceptingThemes() { SetThemeTable(NULL); }
};

} // namespace

TEST_CASE("Without its engine a thematic layer opens as a base map", "[legacy]")
{
    Gen2MapFile map = Gen2Chain(1);
    // Offset 6 of a layer record holds the map type code. The same code gives MAP_HATCH in the
    // next test, where a theme table is installed.
    map.layers[0].record.U16(6, 0x82B);
    ConvertedOldFile f(map.Build());
    REQUIRE(f.converted);
    CHECK(f.doc->m_layers.GetLastLayer()->m_wMapType == MAP_BASE);
}

TEST_CASE("Old map type codes of both generations", "[legacy]")
{
    // Without these operations the thematic codes would fall back to MAP_BASE and the table below
    // could not be checked.
    AcceptingThemes themes;
    // The last entry, 0x900, is not a known code and must become a base map.
    const struct {
        uint16_t code;
        WORD mapType;
    } cases[] = {{0x82B, MAP_HATCH}, {0x82C, MAP_DENSITY}, {0x82D, MAP_PIE}, {0x82E, MAP_SYMBOL},
                 {0x82F, MAP_BAR},   {0x830, MAP_PRISM},   {0x831, MAP_PIN}, {0x900, MAP_BASE}};
    for (const auto& c : cases) {
        INFO(std::hex << c.code);
        Gen2MapFile map = Gen2Chain(1);
        map.layers[0].record.U16(6, c.code);
        ConvertedOldFile f2(map.Build());
        REQUIRE(f2.converted);
        CHECK(f2.doc->m_layers.GetLastLayer()->m_wMapType == c.mapType);
        for (uint16_t version : {0x0317, 0x0930, 0x1027}) {
            Gen1MapFile old = Gen1Chain(version, 1);
            // First-generation codes are 10 lower, so 0x82B is stored as 0x821: low byte 0x21 at
            // offset 2, high byte 0x08 at offset 3. Block 0 is the document record, which makes
            // block 1 the first layer.
            old.blocks[1].bytes[2] = (unsigned char)(c.code - 10);
            old.blocks[1].bytes[3] = (unsigned char)((c.code - 10) >> 8);
            ConvertedOldFile f1(old.Build());
            REQUIRE(f1.converted);
            CHECK(f1.doc->m_layers.GetLastLayer()->m_wMapType == c.mapType);
        }
    }
}

TEST_CASE("First-generation layers: the page, the rewritten records and their chain", "[legacy]")
{
    for (uint16_t version : {0x0317, 0x0930, 0x1027}) {
        INFO(std::hex << version);
        Gen1MapFile map = Gen1Chain(version, 3, 8501, 11001);
        map.blocks[0].bytes[357] = 11;   // the current layer: the second record
        ConvertedOldFile f(map.Build());
        REQUIRE(f.converted);
        CHECK(f.doc->m_rcPage.left == -4250);
        CHECK(f.doc->m_rcPage.top == -5500);
        // An odd size does not split evenly. Half of 8501 is 4250 in whole units, and the unit
        // left over goes to the right edge; the bottom edge gets it in the same way.
        CHECK(f.doc->m_rcPage.right == 4251);
        CHECK(f.doc->m_rcPage.bottom == 5501);
        REQUIRE(f.doc->m_layers.CountLayers() == 3);
        // The head of the list is the bottom layer, which is the first record of the chain.
        PlotLayer* bottom = (PlotLayer*)f.doc->m_layers.GetHead();
        CHECK(bottom->GetName() == "Old 1");
        CHECK(f.doc->m_layers.m_pCurrent->GetName() == "Old 2");
        // A show mask without the scale-bar type gains it.
        CHECK(bottom->GetObjectList()->m_dwShowMask == (0x3FFF | 0x4000));
        CHECK(f.doc->m_viewWords.showFlags == 0x10);
    }
}

TEST_CASE("Pending rescale factors and the page reference", "[legacy]")
{
    SECTION("limits with a page reference 20000 wide on a page 8500 wide")
    {
        Gen2MapFile map = Gen2Chain(1);
        // Offset 0 switches the limits on. Left, top, right and bottom of the page reference
        // follow from offset 18 as four floats.
        map.settings.U16(0, 1).F32(18, 0).F32(22, 0).F32(26, 20000).F32(30, 5000);
        map.document.I32(92, -4250).I32(100, 4250);
        ConvertedOldFile f(map.Build());
        REQUIRE(f.converted);
        // The divisor is the page width of 8500 less 1000, so the factor is 20000 / 7500, about
        // 2.667. The vertical factor is the same, although the reference is only 5000 high.
        CHECK(f.doc->m_ptPendingRescale.x == Approx(20000.0 / 7500));
        CHECK(f.doc->m_ptPendingRescale.y == f.doc->m_ptPendingRescale.x);
        CHECK(f.doc->IsLimitsValid());
    }
    SECTION("no limits: no rescale")
    {
        ConvertedOldFile f(Gen2Chain(1).Build());
        REQUIRE(f.converted);
        CHECK(f.doc->m_ptPendingRescale.x == 1.0);
        CHECK(f.doc->m_ptPendingRescale.y == 1.0);
    }
    SECTION("version 0x4139 stores the page reference as integers")
    {
        Gen2MapFile map = Gen2Chain(1);
        map.version = 0x4139;
        // The same four offsets hold integers in this version. Read as floats, the bits of 8500
        // would be a value next to zero.
        map.settings.U16(0, 1).I32(18, 0).I32(22, 0).I32(26, 8500).I32(30, 11000);
        ConvertedOldFile f(map.Build());
        REQUIRE(f.converted);
        CHECK(f.doc->m_mapSettings.pageRef.left == 0.0);
        CHECK(f.doc->m_mapSettings.pageRef.right == 8500.0);
        CHECK(f.doc->m_mapSettings.pageRef.bottom == 11000.0);
    }
    SECTION("the opened document has its texts rescaled and the factors reset")
    {
        Gen2MapFile map = Gen2Chain(1);
        map.settings.U16(0, 1).F32(18, 0).F32(22, 0).F32(26, 20000).F32(30, 5000);
        OpenedOldFile f(map.Build());
        REQUIRE(f.opened);
        // Conversion leaves a factor other than 1 for limits like these. The complete opening uses
        // it up, so it cannot be applied a second time.
        CHECK(f.doc->m_ptPendingRescale.x == 1.0);
    }
}

TEST_CASE("Second-generation attribute tables", "[legacy]")
{
    // A new document supplies the expected number of default fonts, so the test does not depend on
    // a fixed figure.
    CPlotDoc fresh;
    const int defaultFonts = fresh.m_fontTable.GetCount();
    // With no default fonts, the later check that they are kept would prove nothing.
    REQUIRE(defaultFonts > 0);
    Gen2MapFile map = Gen2Chain(1);
    map.lineStyles = {Gen2LineStyleEntry("Dashes", 1, 2, {40, 20}), Gen2LineStyleEntry("Own", 1005, 0, {})};
    const unsigned char rows[8] = {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22};
    map.fillPatterns = {Gen2FillPatternEntry(rows)};
    SECTION("line styles and fill patterns replace the document's, a font table of none keeps its fonts")
    {
        ConvertedOldFile f(map.Build());
        REQUIRE(f.converted);
        REQUIRE(f.doc->m_lineStyleTable.GetCount() == 2);
        zvc::LINEITEM item;
        REQUIRE(f.doc->m_lineStyleTable.Get(1, item));
        CHECK(std::string(item.name) == "Own");
        // The stored style 1005 comes back as 0xFFFF, whereas style 1 of the other entry is kept
        // as it is.
        CHECK(item.style == 0xFFFF);
        REQUIRE(f.doc->m_lineStyleTable.Get(0, item));
        CHECK(item.style == 1);
        CHECK(item.nDashes == 2);
        CHECK(item.dashes[1] == 20);
        REQUIRE(f.doc->m_fillPatternTable.GetCount(0) == 1);
        zvc::PATITEM pattern;
        REQUIRE(f.doc->m_fillPatternTable.Get(0, pattern));
        CHECK(memcmp(pattern.rows, rows, 8) == 0);
        // The file's font table is empty here, and the document keeps the fonts it had.
        CHECK(f.doc->m_fontTable.GetCount() == defaultFonts);
    }
    SECTION("fonts take the places the file gives them")
    {
        map.fonts = {Gen2FontEntry("Courier New", 49, 0), Gen2FontEntry("Times New Roman", 18, 0)};
        ConvertedOldFile f(map.Build());
        REQUIRE(f.converted);
        // A font table with entries replaces the defaults instead of adding to them, so a font's
        // index is its place in the file.
        REQUIRE(f.doc->m_fontTable.GetCount() == 2);
        zvc::FONTITEM font;
        REQUIRE(f.doc->m_fontTable.Get(1, font));
        CHECK(std::string(font.face) == "Times New Roman");
        CHECK(font.pitchAndFamily == 18);
    }
    SECTION("an empty line-style table leaves none")
    {
        map.lineStyles.clear();
        ConvertedOldFile f(map.Build());
        REQUIRE(f.converted);
        // Unlike an empty font table, an empty line-style table does clear the document's own.
        CHECK(f.doc->m_lineStyleTable.GetCount() == 0);
    }
}

TEST_CASE("The old projection record", "[legacy]")
{
    // The file stores angles in radians and the converted parameters are in degrees, so the test
    // values are written in degrees and multiplied by this.
    const double rad = M_PI / 180;
    struct Case {
        const char* what;
        int16_t kind;
        double p1, p2;
        int type;
        double expected2;
    };
    // Two equal parallels are moved 0.002 degrees apart. 30 becomes 30.002, but 89.999 + 0.002
    // would pass the pole at 90, so there the step goes down to 89.997. Parallels that already
    // differ stay as they are.
    const Case cases[] = {
        {"kind 1: longitude and latitude", 1, 0, 0, 0, 0},
        {"kind 2 with equal parallels of 30 degrees", 2, 30, 30, 2, 30.002},
        {"kind 2 with equal parallels of 89.999 degrees", 2, 89.999, 89.999, 2, 89.997},
        {"kind 2 with two parallels", 2, 20, 60, 2, 60},
        {"kind 3", 3, 0, 0, 3, 0},
        {"an unknown kind", 9, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        Gen2MapFile map = Gen2Chain(1);
        map.settings.I16(50, c.kind);
        // The meaning of an offset depends on the kind. For kind 2, offset 52 is the first
        // parallel and the central meridian is at 76; for kind 3 the central meridian itself is at
        // 52 and the false northing at 68.
        if (c.kind == 2)
            map.settings.F64(52, c.p1 * rad).F64(60, c.p2 * rad).F64(68, 40 * rad).F64(76, -96 * rad)
                .F64(84, 1.5).F64(92, 2.5);
        if (c.kind == 3)
            map.settings.F64(52, -75 * rad).F64(60, 3.0).F64(68, 4.0);
        ConvertedOldFile f(map.Build());
        REQUIRE(f.converted);
        const PROJPARAMS& p = f.doc->m_mapSettings.projection.m_params;
        CHECK(p.type == c.type);
        if (c.kind == 2) {
            CHECK(p.stdParallel1 == Approx(c.p1));
            // The narrow tolerance is there to check the 0.002 degree shift itself.
            CHECK(p.stdParallel2 == Approx(c.expected2).epsilon(1e-9));
            CHECK(p.originLat == Approx(40));
            CHECK(p.centralMeridian == Approx(-96));
            CHECK(p.falseEasting == 1.5);
            CHECK(p.falseNorthing == 2.5);
        }
        if (c.kind == 3) {
            CHECK(p.centralMeridian == Approx(-75));
            CHECK(p.falseNorthing == 4.0);
        }
        if (c.kind == 2 || c.kind == 3) {
            // The old record's projections are set on a sphere of radius 1: major axis 1 and
            // flattening 0.
            CHECK(p.ellipsoid == 49);
            CHECK(p.majorAxis == 1.0);
            CHECK(p.flattening == 0.0);
            CHECK(p.scale == 1.0);
        }
    }
}

namespace {

// Works on its own copy, so the whole file can be cut again and again. n must not exceed the size,
// because resize would then append zeros instead of cutting.
OldFileBytes Cut(OldFileBytes b, size_t n)
{
    b.resize(n);
    return b;
}

OldFileBytes Gen1WithBadEntry()
{
    OldFileBytes b = Gen1Chain(0x1027, 2).Build();
    // The header holds the offset of the handle table at byte 88. The document record has the
    // first 12-byte entry, so the first layer's entry starts at table + 12, with its block offset
    // 4 bytes in.
    const uint32_t table = *(const uint32_t*)&b[88];
    *(uint32_t*)&b[table + 12 + 4] = 0x7FFFFFF0;   // the first layer's block beyond the file
    return b;
}

} // namespace

TEST_CASE("Damaged earlier-version files are corrupt files, and leave no layer", "[legacy]")
{
    const OldFileBytes gen2 = Gen2Chain(2).Build();
    const OldFileBytes gen1 = Gen1Chain(0x0930, 2).Build();
    struct Case {
        const char* what;
        OldFileBytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"second generation cut in its document record", Cut(gen2, 500)});
    cases.push_back({"second generation cut in a layer record", Cut(gen2, gen2.size() - 300)});
    cases.push_back({"second generation without the last end byte", Cut(gen2, gen2.size() - 1)});
    cases.push_back({"first generation cut in its handle table", Cut(gen1, gen1.size() - 5)});
    {
        // One byte over the limit, to test the boundary itself. The layer record of 940 and the
        // settings block of 419 below do the same.
        Gen2MapFile m = Gen2Chain(1);
        m.document.bytes.resize(1823);
        cases.push_back({"a document record longer than 1822 bytes", m.Build()});
    }
    {
        Gen2MapFile m = Gen2Chain(1);
        m.document.bytes.resize(1000);
        cases.push_back({"a document record shorter than its fields", m.Build()});
    }
    {
        Gen2MapFile m = Gen2Chain(1);
        m.layers[0].record.bytes.resize(940);
        cases.push_back({"a layer record longer than 939 bytes", m.Build()});
    }
    {
        Gen2MapFile m = Gen2Chain(1);
        m.layers[0].record.bytes.resize(600);
        cases.push_back({"a layer record shorter than its fields", m.Build()});
    }
    {
        Gen2MapFile m = Gen2Chain(1);
        m.settings.bytes.resize(419);
        cases.push_back({"a map-settings block shorter than 420 bytes", m.Build()});
    }
    {
        Gen2MapFile m = Gen2Chain(1);
        // A zero at offset 948 of the document record says that no map settings follow.
        m.document.U32(948, 0);
        cases.push_back({"a document without map settings", m.Build()});
    }
    {
        Gen2MapFile m = Gen2Chain(1);
        m.lineStyleMagic = 0x744E;
        cases.push_back({"a wrong line-style magic", m.Build()});
        // The map is built anew before each change, so that every case carries a single fault and
        // cannot fail because of the one before it.
        m = Gen2Chain(1);
        m.fillPatternMagic = 0x7451;
        cases.push_back({"a wrong fill-pattern magic", m.Build()});
        m = Gen2Chain(1);
        m.fontMagic = 0x7447;
        cases.push_back({"a wrong font magic", m.Build()});
    }
    {
        Gen2MapFile m = Gen2Chain(1);
        m.lineStyles = {Gen2LineStyleEntry("Many", 0, 11, {})};
        cases.push_back({"a line style of eleven dashes", m.Build()});
        m = Gen2Chain(1);
        m.fonts = {Gen2FontEntry("Arial", 0, 0), Gen2FontEntry("", 0, 0)};
        cases.push_back({"a font without a face", m.Build()});
        m = Gen2Chain(1);
        m.fonts = {Gen2FontEntry("Arial", 0, 0)};
        OldFileBytes b = m.Build();
        // header, document record, map settings, empty line-style and fill-pattern tables
        const size_t fontHeader = 92 + 2 + 1822 + 4 + 420 + 4 + 10;
        REQUIRE(*(const uint16_t*)&b[fontHeader] == 0x7446);
        *(int16_t*)&b[fontHeader + 2] = 30000;
        cases.push_back({"a font count beyond the file", b});
    }
    {
        Gen2MapFile m = Gen2Chain(1);
        m.layers[0].record.U16(165, 11);
        cases.push_back({"a layer of eleven variables", m.Build()});
    }
    {
        Gen2MapFile m = Gen2Chain(2);
        // A good chain leads back to its first layer. A reader that waits only for that would
        // follow this link forever.
        m.layers[1].record.U32(0, 2);   // the second layer links to itself, never back to the first
        cases.push_back({"a second-generation chain that never closes", m.Build()});
    }
    {
        Gen1MapFile m = Gen1Chain(0x1027, 2);
        m.blocks[2].bytes[471] = 11;   // the second record links to itself
        cases.push_back({"a first-generation chain that never closes", m.Build()});
    }
    {
        Gen1MapFile m = Gen1Chain(0x1027, 2);
        m.blocks[2].bytes[471] = 40;   // a record that does not exist
        cases.push_back({"a first-generation link to no record", m.Build()});
    }
    cases.push_back({"a handle table entry beyond the file", Gen1WithBadEntry()});
    {
        // The header's signed 16-bit handle count is at offset 86 and the 32-bit table offset at
        // 88. Each case starts from a new copy of the good file.
        OldFileBytes b = gen1;
        *(int16_t*)&b[86] = 0x7FFF;
        cases.push_back({"a handle count beyond the file", b});
        b = gen1;
        *(int16_t*)&b[86] = -3;
        cases.push_back({"a negative handle count", b});
        b = gen1;
        *(uint32_t*)&b[88] = 0xFFFFFF00;
        cases.push_back({"a handle table offset beyond the file", b});
    }
    {
        Gen1MapFile m = Gen1Chain(0x0317, 1);
        m.blocks[1].bytes.resize(1000);
        cases.push_back({"a first-generation layer record cut short", m.Build()});
        m = Gen1Chain(0x1027, 1);
        m.blocks[0].bytes.resize(400);
        cases.push_back({"a first-generation document record cut short", m.Build()});
        m = Gen1Chain(0x1027, 1);
        m.blocks[0].bytes[62] = 0;
        m.blocks[0].bytes[63] = 0;
        cases.push_back({"a page of width 0", m.Build()});
    }
    {
        Gen2MapFile m = Gen2Chain(1);
        m.settings.U16(0, 1).F32(26, -3000).F32(30, -3000);
        cases.push_back({"limits with an inverted page reference", m.Build()});
        m = Gen2Chain(1);
        // These bits are a quiet NaN. Comparisons with NaN are false, so a plain test for an
        // inverted rectangle may let it through.
        m.settings.U32(34, 0x7FC00000);
        cases.push_back({"a world rectangle of no number", m.Build()});
    }
    for (const Case& c : cases) {
        INFO(c.what);
        OpenedOldFile f(c.bytes);
        CHECK_FALSE(f.opened);
        CAPTURE(f.reports.Text());
        CHECK(f.reports.Contains("File is corrupted"));
        CHECK(f.LayerCount() == 0);
        // The current-layer pointer must be cleared together with the layers, or it would point to
        // a deleted one.
        CHECK(f.doc->m_layers.m_pCurrent == NULL);
    }
}

TEST_CASE("Every cut of the fixtures fails cleanly", "[legacy]")
{
    const OldFileBytes files[] = {Gen2Chain(2).Build(), Gen1Chain(0x0317, 2).Build(), Gen1Chain(0x1027, 2).Build()};
    for (const OldFileBytes& whole : files) {
        // Cuts every byte below 200, which covers the header and the start of what follows, and
        // then every 37th byte to keep the run short: 199, 200, 237, 274.
        for (size_t n = 82; n < whole.size(); n += n < 200 ? 1 : 37) {
            INFO(n);
            OpenedOldFile f(Cut(whole, n));
            CHECK_FALSE(f.opened);
            CHECK(f.reports.Contains("File is corrupted"));
            CHECK(f.LayerCount() == 0);
        }
    }
}

TEST_CASE("A converted map saves as a current map file that opens again", "[legacy]")
{
    // The second argument makes layer 2 the current one, which the reopened document must still
    // show.
    Gen2MapFile map = Gen2Chain(2, 2);
    OpenedOldFile f(map.Build());
    REQUIRE(f.opened);
    OldTempFile saved;
    REQUIRE(f.doc->OnSaveDocument(saved.Path()));
    // A second document reads the saved file, so nothing checked below can come from the first
    // document's memory.
    CPlotDoc again;
    REQUIRE(again.OnOpenDocument(saved.Path()));
    REQUIRE(again.m_layers.CountLayers() == 2);
    CHECK(again.m_layers.GetLastLayer()->GetName() == "Layer 2");
    CHECK(again.m_layers.m_pCurrent == again.m_layers.GetLastLayer());
    // The converted document was marked FILE_VERSION_IMPORTED. After saving and reopening, it has
    // the current version.
    CHECK(again.m_dwFileVersion == FILE_VERSION_CURRENT);
}
