/*
 * Builds small old map files in memory, converts them, and compares the thematic and posted-data
 * blocks on the resulting layer with what went in. A test plants a layer code and a block in a
 * one-layer file, ConvertedOldFile runs the conversion, and BlockOf or the layer's m_pPostData
 * gives the result. Both file generations lead to the same block types, so many checks are shared
 * and differ only where a generation supplies another value. The theme table is global state that
 * has to be in force before a file is converted. Damaged input goes through OpenedOldFile instead,
 * which must report corruption and leave no layers.
 */
#include "LegacyFixture.h"
#include "core/services/Memory.h"
#include "document/PostDataBlock.h"
#include "document/ThematicBlock.h"
#include "document/ThemeTable.h"
#include <catch2/catch.hpp>
#include <vector>

namespace {

// A second-generation layer of that old code carrying the block.
ConvertedOldFile* Gen2Layer(uint16_t code, const OldRecordBytes& block, bool withBlock = true)
{
    // A chain of one layer, so the layer edited here is also the one GetLastLayer finds after the
    // conversion.
    Gen2MapFile map = Gen2Chain(1);
    map.layers[0].record.U16(6, code);
    if (withBlock) {
        // The nonzero value at offset 51 announces the block, so it is set together with the
        // bytes. Posted data works the same way through offset 187.
        map.layers[0].record.U32(51, 1);
        map.layers[0].thematic = block.bytes;
    }
    // The caller owns the result; the tests hold it in a unique_ptr.
    return new ConvertedOldFile(map.Build());
}

// The first-generation counterpart of Gen2Layer. This generation stores the layer code 10 lower,
// so 0x82B is written as 0x821, and the block is a numbered one (400 here) that the layer refers
// to, at an offset that depends on the file version.
ConvertedOldFile* Gen1Layer(uint16_t code, const OldRecordBytes& block)
{
    Gen1MapFile map = Gen1Chain(0x1027, 1);
    // The layer's bytes are copied into an OldRecordBytes to use its typed writers, then copied
    // back. This is finished before SetGen1LayerBlock receives the map, so the older copy cannot
    // overwrite anything that call stores in the same block.
    OldRecordBytes r;
    r.bytes = map.blocks[1].bytes;
    r.U16(2, (uint16_t)(code - 10));
    map.blocks[1].bytes = r.bytes;
    SetGen1LayerBlock(map, 1, Gen1LayerLayoutOf(0x1027).thematicId, 400, block);
    return new ConvertedOldFile(map.Build());
}

// Stops the test if the conversion failed, so a NULL result means that the layer has no block and
// not that the file was refused. The pointer belongs to the document inside f and is valid only
// while f lives.
ThematicBlock* BlockOf(ConvertedOldFile& f)
{
    REQUIRE(f.converted);
    return f.doc->m_layers.GetLastLayer()->m_pThematic;
}

} // namespace

TEST_CASE("Hatch blocks of both generations", "[legacy][thematic]")
{
    // Declared before the converted files, so it is destroyed after them and is in place
    // throughout their conversion.
    KeepingThemes themes;
    SECTION("second generation: three ranges and two special ones")
    {
        std::unique_ptr<ConvertedOldFile> f(Gen2Layer(0x82B, Gen2HatchBlock(6, 2, 3, 2)));
        ThematicBlock* block = BlockOf(*f);
        REQUIRE(block);
        REQUIRE(block->GetMapType() == MAP_HATCH);
        HatchBlock* b = block->Hatch();
        // Three ordinary and two special ranges share one array, so the block is sized for 5
        // entries. Indexes 0 to 2 are the ordinary ones, 3 and 4 the special ones.
        CHECK(block->GetSize() == HatchBlockSize(5));
        CHECK(b->h.flags == 0x05);
        CHECK(b->h.column == 6);
        CHECK(b->rangeType == 2);
        CHECK(b->drawType == 0);
        CHECK(b->width == 250);
        CHECK(b->numRanges == 3);
        CHECK(b->specialRanges == 2);
        CHECK(b->maxFill.fgColor == 0x0000FF);
        CHECK(b->Ranges()[4].kind == 1);
        CHECK(b->Ranges()[2].minimum == 20.0);
        CHECK(b->Ranges()[2].maximum == 30.0);
        CHECK(b->Ranges()[2].share == 12.5f);
        CHECK(b->Ranges()[3].count == 3);
        CHECK(b->Ranges()[3].fill.pattern == -4);
    }
    SECTION("first generation: the range code and the fills of the first and last entry")
    {
        // Codes 0x68, 0x69 and 0x6A become range types 0, 1 and 2. 0x70 lies outside that run and
        // ends up as type 0.
        const struct {
            uint16_t code;
            uint16_t rangeType;
        } codes[] = {{0x68, 0}, {0x69, 1}, {0x6A, 2}, {0x70, 0}};
        for (const auto& c : codes) {
            INFO(std::hex << c.code);
            std::unique_ptr<ConvertedOldFile> f(Gen1Layer(0x82B, Gen1HatchBlock(-2, c.code, 2, 1)));
            ThematicBlock* block = BlockOf(*f);
            REQUIRE(block);
            HatchBlock* b = block->Hatch();
            CHECK(b->rangeType == c.rangeType);
            CHECK(b->h.column == -2);
            CHECK(b->width == 250);
            // RangeCount includes the special entry: 2 ordinary + 1 special = 3.
            CHECK(b->RangeCount() == 3);
            CHECK(b->Ranges()[1].minimum == 5.0);
            CHECK(b->Ranges()[1].share == 20.0f);
            CHECK(b->Ranges()[1].fill.pattern == -4);
            // The old block's first and last entries supply the colours of the two end fills, but
            // their pattern is -1, while the range checked above has a pattern of its own, -4.
            CHECK(b->minFill.fgColor == 0x000010);
            CHECK(b->minFill.pattern == -1);
            CHECK(b->maxFill.fgColor == 0x000030);
            CHECK(b->maxFill.pattern == -1);
        }
    }
}

TEST_CASE("Density, pie, bar and symbol blocks of both generations", "[legacy][thematic]")
{
    KeepingThemes themes;
    {
        std::unique_ptr<ConvertedOldFile> f2(Gen2Layer(0x82C, Gen2DensityBlock(5, 3, 150, 2.5)));
        DensityBlock* d = BlockOf(*f2)->Density();
        CHECK(d->h.flags == 4);
        CHECK(d->h.column == 5);
        CHECK(d->dotRadius == 3);
        CHECK(d->maxDots == 150);
        CHECK(d->dotValue == 2.5);
        CHECK(d->fill.fgColor == 0x00FFFF);
        // d points into the document that f2 owns, so it dangles from here until it is assigned
        // again from f1.
        f2.reset();
        std::unique_ptr<ConvertedOldFile> f1(Gen1Layer(0x82C, Gen1DensityBlock(7, 4, 3.5)));
        d = BlockOf(*f1)->Density();
        CHECK(d->h.flags == 1);
        CHECK(d->h.column == 7);
        CHECK(d->dotRadius == 4);
        // Gen1DensityBlock is given no dot limit, unlike the 150 passed for the second generation;
        // the converted block is expected to hold 200.
        CHECK(d->maxDots == 200);
        CHECK(d->dotValue == 3.5);
        CHECK(d->line.color == 0x0000FF);
    }
    // Pie, bar and symbol blocks run through the same checks for both generations. A conditional
    // on gen1 marks a value that differs between them.
    for (bool gen1 : {false, true}) {
        INFO(gen1);
        std::unique_ptr<ConvertedOldFile> f(gen1 ? Gen1Layer(0x82D, Gen1PieBlock(3)) : Gen2Layer(0x82D, Gen2PieBlock(3)));
        ThematicBlock* block = BlockOf(*f);
        REQUIRE(block);
        // The size has to match the number of variables exactly, because the variables are stored
        // in the same block behind the fixed part.
        CHECK(block->GetSize() == PieBlockSize(3));
        PieBlock* p = block->Pie();
        CHECK(p->h.column == 3);
        CHECK(p->h.flags == (gen1 ? 1 : 6));
        CHECK(p->minDiameter == 100);
        CHECK(p->maxDiameter == 900);
        CHECK(p->dataMin == 1.5);
        CHECK(p->dataMax == 99.5);
        CHECK(p->offsetType == 5);
        CHECK(p->offsetX == 40);
        CHECK(p->offsetY == -60);
        CHECK(p->font.height == 3.0);
        CHECK(p->font.bgColor == 0xFFFFFF);
        CHECK(p->Variables()[2].column == 5);
        CHECK(p->Variables()[1].maximum == 1000000.0);

        // The first reset is not redundant: reset(new) evaluates its argument first, so without it
        // the next file would be converted while the previous document is still alive. block and p
        // dangle after it.
        f.reset();
        f.reset(gen1 ? Gen1Layer(0x82F, Gen1BarBlock(2)) : Gen2Layer(0x82F, Gen2BarBlock(2)));
        block = BlockOf(*f);
        REQUIRE(block);
        REQUIRE(block->GetMapType() == MAP_BAR);
        BarBlock* b = block->Bar();
        CHECK(b->h.column == 2);
        CHECK(b->h.flags == (gen1 ? 2 : 7));
        CHECK(b->value1 == (gen1 ? 0.0 : 2.0));
        CHECK(b->offsetType == 3);
        CHECK(b->offsetY == -20);
        CHECK(b->Variables()[1].column == 4);
        CHECK(b->Variables()[1].maxHeight == 500);
        CHECK(b->Variables()[1].dataMax == 100.0);
        CHECK(b->Variables()[0].fill.fgColor == 0xFF0000);

        f.reset();
        f.reset(gen1 ? Gen1Layer(0x82E, Gen1SymbolBlock(9, 2)) : Gen2Layer(0x82E, Gen2SymbolBlock(9)));
        block = BlockOf(*f);
        REQUIRE(block);
        REQUIRE(block->GetMapType() == MAP_SYMBOL);
        SymbolBlock* y = block->Symbol();
        CHECK(y->h.column == 9);
        CHECK(y->h.flags == (gen1 ? 0x03 : 0x01));
        CHECK(y->minSize == 50);
        CHECK(y->maxSize == 400);
        CHECK(y->dataMin == 1.0);
        CHECK(y->dataMax == 2.0);
        CHECK(y->originX == 25);
        CHECK(y->offsetY == -40);
        // The first generation stores a symbol code that is translated: code 2 becomes number 12,
        // as it does for point objects. The second generation's number 9 is expected as it stands.
        CHECK(y->symbol.number == (gen1 ? 12 : 9));
        CHECK(y->symbol.fill == (gen1 ? 0x008000u : 0x00FF00u));
        // Font, size and line colour are compared for the first generation only.
        if (gen1) {
            CHECK(y->symbol.font == -1);
            CHECK(y->symbol.size == 10.0);
            CHECK(y->symbol.line == 0x000080);
        }
    }
}

TEST_CASE("Prism blocks take their five words and the defaults", "[legacy][thematic]")
{
    KeepingThemes themes;
    for (bool gen1 : {false, true})
        for (int16_t fifth : {3, 7}) {
            INFO(gen1 << " " << fifth);
            // The words land in order, with the first two as the z range and the fourth as the
            // tilt. The fifth is the distance and has a lower limit of 5, so 3 becomes 5 while 7
            // stays 7.
            const int16_t words[5] = {10, 200, 30, 40, fifth};
            std::unique_ptr<ConvertedOldFile> f(gen1 ? Gen1Layer(0x830, Gen1PrismBlock(words, 6))
                                                     : Gen2Layer(0x830, Gen2PrismBlock(words, 4, 6)));
            ThematicBlock* block = BlockOf(*f);
            REQUIRE(block);
            PrismBlock* p = block->Prism();
            // The second-generation flags are the 4 passed to the builder; Gen1PrismBlock takes no
            // flags, and 1 is expected.
            CHECK(p->prismFlags == (gen1 ? 1 : 4));
            CHECK(p->column == 6);
            CHECK(p->zMin == 10);
            CHECK(p->zMax == 200);
            CHECK(p->tilt == 40);
            CHECK(p->distance == (fifth < 5 ? 5 : fifth));
            // From here on the values do not come from the five words. They are the same for both
            // generations and for both distances, which shows that the conversion fills them in.
            CHECK(p->lightH == -45.0);
            CHECK(p->lightV == 65.0);
            CHECK(p->materialFlags == 12);
            CHECK(p->colors2[0] == 0xFF0000);
            CHECK(p->colors3[3] == 0xFF);
            CHECK(p->value1 == 80.0);
            CHECK(p->value2 == 80.0);
            CHECK(p->classMethod == 2);
            CHECK(p->numClasses == 0);
        }
}

TEST_CASE("Pin layers and layers without a theme", "[legacy][thematic]")
{
    KeepingThemes themes;
    SECTION("a second-generation pin layer without a block gets one from its record")
    {
        // The layer has the pin code and pin parameters in its record, but offset 51 is not set
        // and no thematic bytes are attached, so the block found below can only have been made
        // from the record.
        Gen2MapFile map = Gen2Chain(1);
        map.layers[0].record.U16(6, 0x831);
        PutGen2PinParameters(map.layers[0].record, 0x0D, 6);
        ConvertedOldFile f(map.Build());
        ThematicBlock* block = BlockOf(f);
        REQUIRE(block);
        PinBlock* p = block->Pin();
        CHECK(p->flags == 0x07);   // bits 0, 2 and 3 become 0, 1 and 2
        CHECK(p->column == 0);
        CHECK(p->labelColumn == 6);
        CHECK(p->xColumn == 7);
        CHECK(p->yColumn == 8);
        CHECK(p->labelFrequency == 1);
        CHECK(p->offsetType == 2);
        CHECK(p->offsetX == 15);
        CHECK(p->offsetY == -25);
        CHECK(p->font.color == 0x0000FF);
        CHECK(p->append == 1);
        CHECK(p->classMethod == 2);
        // Both conditions are required before the cast below: the class array hangs off the block
        // by an untyped pointer, and reading its first entry needs a table with at least one
        // class.
        REQUIRE(p->numClasses == 1);
        REQUIRE(block->m_pTable);
        const PinClass* c = (const PinClass*)block->m_pTable;
        CHECK(c->symbol.number == 4);
        CHECK(c->symbol.fill == 0xFF00FF);
    }
    SECTION("a base map loses its block, so does a first-generation pin layer")
    {
        // The hatch block is well formed, so it is the layer code 0x900 that makes the conversion
        // drop it.
        std::unique_ptr<ConvertedOldFile> base(Gen2Layer(0x900, Gen2HatchBlock(1, 0, 1, 0)));
        CHECK(BlockOf(*base) == NULL);
        base.reset();
        // Unlike the second-generation pin layer above, this one gets no replacement block either.
        std::unique_ptr<ConvertedOldFile> pin(Gen1Layer(0x831, Gen1HatchBlock(1, 0, 1, 0)));
        CHECK(BlockOf(*pin) == NULL);
    }
}

TEST_CASE("A pin layer's labels are made again only after its silent rebuild succeeded", "[legacy][thematic]")
{
    // The hooks below are lambdas without captures, so whatever they read or write has to be
    // static. The test sets s_rebuilds to choose the outcome and reads s_labelled to see which
    // layers had their labels made.
    static bool s_rebuilds;
    static std::vector<WORD> s_labelled;
    static const MapTypeOps ops = {[](BOOL, PlotLayer*, LPCSTR) -> BOOL { return s_rebuilds; }};
    ThemeTable table = {};
    // One set of operations serves all type codes, so a pin layer and a symbol layer get the same
    // rebuild result and differ only in their type.
    table.opsOf = [](WORD) { return &ops; };
    table.relinkPostData = [](PlotLayer*, LPCSTR) { return TRUE; };
    table.rebuildPinLabels = [](PlotLayer* layer) { s_labelled.push_back(layer->m_wMapType); };
    // The table is a local whose address becomes global, so it has to be removed before this test
    // returns. The loop uses CHECK, which does not leave the test on failure, so the removal at
    // the end is still reached.
    SetThemeTable(&table);
    struct Case {
        const char* what;
        WORD code;
        bool rebuilds;
        std::vector<WORD> labelled;
    } cases[] = {
        {"a pin layer rebuilt", 0x831, true, {MAP_PIN}},
        {"a pin layer whose rebuild fails", 0x831, false, {}},
        {"a symbol layer rebuilt", 0x82E, true, {}},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        s_rebuilds = c.rebuilds;
        // The log is static and would otherwise carry the labels of the previous case into this
        // one.
        s_labelled.clear();
        Gen2MapFile map = Gen2Chain(1);
        map.layers[0].record.U16(6, c.code);
        // Written for the symbol layer too, so that the records of the cases differ only in the
        // layer code.
        PutGen2PinParameters(map.layers[0].record, 0x0D, 6);
        ConvertedOldFile f(map.Build());
        // The hooks run during the construction of f, so the log is complete here. An empty vector
        // means that the label hook was not called.
        CHECK(s_labelled == c.labelled);
    }
    SetThemeTable(NULL);
}

TEST_CASE("Posted-data blocks of both generations", "[legacy][thematic]")
{
    KeepingThemes themes;
    SECTION("second generation")
    {
        Gen2MapFile map = Gen2Chain(1);
        // Posted data is announced at offset 187, independently of the thematic block at 51; this
        // layer has only the former.
        map.layers[0].record.U32(187, 1);
        map.layers[0].postData = Gen2PostDataBlock(2).bytes;
        ConvertedOldFile f(map.Build());
        REQUIRE(f.converted);
        PostDataBlock* p = f.doc->m_layers.GetLastLayer()->m_pPostData;
        REQUIRE(p);
        REQUIRE(p->count == 2);
        const PostVariable& v = p->Variables()[1];
        CHECK(v.column == 3);
        CHECK(v.position == 1);
        CHECK(v.xColumn == 3);
        CHECK(v.placement == 5);
        CHECK(v.offsetX == 11);
        CHECK(v.offsetY == -22);
        CHECK(v.font.color == 0x0000FF);
        CHECK(v.labelFormat.decimals == 3);
    }
    SECTION("first generation: kind code, height and font")
    {
        // The kind code decides the position: 0x67 gives 1 and 0x66 gives 0.
        for (int16_t kind : {0x67, 0x66}) {
            Gen1MapFile map = Gen1Chain(0x1027, 1);
            SetGen1LayerBlock(map, 1, Gen1LayerLayoutOf(0x1027).postDataId, 410, Gen1PostDataBlock(2, kind, 180, 0x0022));
            ConvertedOldFile f(map.Build());
            REQUIRE(f.converted);
            PostDataBlock* p = f.doc->m_layers.GetLastLayer()->m_pPostData;
            REQUIRE(p);
            REQUIRE(p->count == 2);
            const PostVariable& v = p->Variables()[1];
            CHECK(v.column == -2);
            CHECK(v.position == (kind == 0x67 ? 1 : 0));
            CHECK(v.yColumn == 4);
            CHECK(v.offsetY == -22);
            // Old heights count twentieths of a point: 180 / 20 = 9.0. The old attribute word
            // 0x0022 is kept and 0xF000 is added to it.
            CHECK(v.font.height == 9.0);
            CHECK(v.font.attrib == (0xF000 | 0x20 | 2));
            CHECK(v.font.color == 0x0000FF);
            // Compared with a fresh LabelFormat, since the old block supplies no number format and
            // the default has to remain.
            CHECK(v.labelFormat.decimals == LabelFormat().decimals);
        }
    }
}

TEST_CASE("Damaged thematic and posted-data blocks are corrupt files", "[legacy][thematic]")
{
    KeepingThemes themes;
    // Takes the block by value, so the caller's bytes stay whole and a shortened copy is returned.
    auto cut = [](OldRecordBytes b, size_t n) {
        b.bytes.resize(n);
        return b;
    };
    struct Case {
        const char* what;
        uint16_t code;
        OldRecordBytes block;
        bool gen1;
    };
    // Two kinds of damage are mixed here. Some blocks are complete but hold a refused count (101
    // ranges, 3 special ranges, 11 variables, -1 ranges); the others have an acceptable count but
    // end before the data it calls for. The temporary vector behind the prism words lives until
    // the end of this whole initializer, so its pointer is still valid when the builder reads it.
    const Case cases[] = {
        {"a hatch block shorter than its ranges", 0x82B, cut(Gen2HatchBlock(1, 0, 3, 0), 100), false},
        {"a hatch of 101 ranges", 0x82B, Gen2HatchBlock(1, 0, 101, 0), false},
        {"a hatch of three special ranges", 0x82B, Gen2HatchBlock(1, 0, 1, 3), false},
        {"a first-generation hatch of a negative count", 0x82B, Gen1HatchBlock(1, 0x68, 1, 0).I16(5, -1), true},
        {"a pie of eleven variables", 0x82D, Gen2PieBlock(11), false},
        {"a pie block cut in its variables", 0x82D, cut(Gen2PieBlock(3), 100), false},
        {"a first-generation bar block cut short", 0x82F, cut(Gen1BarBlock(2), 60), true},
        {"a density block cut short", 0x82C, cut(Gen2DensityBlock(1, 1, 1, 1), 30), false},
        {"a symbol block cut short", 0x82E, cut(Gen1SymbolBlock(1, 1), 40), true},
        {"a prism block cut short", 0x830, cut(Gen2PrismBlock(std::vector<int16_t>(5, 9).data(), 0, 0), 14), false},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        Gen2MapFile m2 = Gen2Chain(1);
        Gen1MapFile m1 = Gen1Chain(0x1027, 1);
        OldFileBytes bytes;
        if (c.gen1) {
            OldRecordBytes r;
            r.bytes = m1.blocks[1].bytes;
            r.U16(2, (uint16_t)(c.code - 10));
            m1.blocks[1].bytes = r.bytes;
            SetGen1LayerBlock(m1, 1, Gen1LayerLayoutOf(0x1027).thematicId, 400, c.block);
            bytes = m1.Build();
        } else {
            m2.layers[0].record.U16(6, c.code).U32(51, 1);
            m2.layers[0].thematic = c.block.bytes;
            bytes = m2.Build();
        }
        OpenedOldFile f(bytes);
        CHECK_FALSE(f.opened);
        CHECK(f.reports.Contains("File is corrupted"));
        // A refused file must not leave a partly read layer in the document.
        CHECK(f.LayerCount() == 0);
    }
    SECTION("posted data that announces more entries than it holds")
    {
        Gen2MapFile m2 = Gen2Chain(1);
        m2.layers[0].record.U32(187, 1);
        OldRecordBytes post = Gen2PostDataBlock(1);
        // The announced count is raised to 5 while one entry is present. The second generation
        // keeps this count in 32 bits at offset 0, the first in 16 bits at the same place, hence
        // the I16 further down.
        post.U32(0, 5);
        m2.layers[0].postData = post.bytes;
        OpenedOldFile f2(m2.Build());
        CHECK_FALSE(f2.opened);
        CHECK(f2.reports.Contains("File is corrupted"));
        Gen1MapFile m1 = Gen1Chain(0x1027, 1);
        OldRecordBytes old = Gen1PostDataBlock(1, 0x67, 180);
        old.I16(0, 3);
        SetGen1LayerBlock(m1, 1, Gen1LayerLayoutOf(0x1027).postDataId, 410, old);
        OpenedOldFile f1(m1.Build());
        CHECK_FALSE(f1.opened);
        CHECK(f1.reports.Contains("File is corrupted"));
    }
}
