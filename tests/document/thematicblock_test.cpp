/*
 * Checks how the data blocks of thematic maps are stored, loaded, refused when damaged, and copied
 * between documents. SerializeThematicBlock works both ways: given a block it writes, given NULL
 * it reads and returns a new one. The fixture's Store and Load wrap it with an archive that
 * belongs to the fixture's document, so a test can imitate an older file by setting that
 * document's version first. Most tests build a block with NewBlock, turn it into bytes, alter them
 * at known offsets and load them again. Some kinds also have a table outside the block, whose
 * length has to agree with a count inside it.
 */
#include <catch2/catch.hpp>
#include "DocFixture.h"
#include "IdentityLoadContext.h"
#include "LayerTestSupport.h"
#include "core/services/Memory.h"
#include "document/ThematicBlock.h"
#include <memory>

namespace {

// Size is that of the block in memory, not of its stream. The tag has to match the type, because
// the round-trip test compares the whole block, header included, with one that was loaded.
std::unique_ptr<ThematicBlock> NewBlock(UINT type, UINT size)
{
    std::unique_ptr<ThematicBlock> b(new ThematicBlock(type, size));
    ((ThemeHeader*)b->GetData())->tag = ThematicTag(type);
    return b;
}

// Neighbouring bytes differ by 7 modulo 256, so data that was shifted or only partly copied
// doesn't compare equal. Seed 3 gives 3, 10, 17 and so on.
void FillPattern(BYTE* p, size_t n, BYTE seed)
{
    for (size_t i = 0; i < n; ++i)
        p[i] = (BYTE)(seed + i * 7);
}

struct BlockFixture : DocFixture {
    // A member, so that it exists during each load of a test.
    IdentityLoadContext context;

    Bytes Store(ThematicBlock* block, UINT type)
    {
        return StoreForDoc(doc.get(), [&](CArchive& ar) { SerializeThematicBlock(ar, block, type); });
    }
    // Returns an empty pointer when the stream holds no block. Consumed receives the number of
    // bytes read, which lets a test check that the reader stops exactly at the end of the record.
    std::unique_ptr<ThematicBlock> Load(const Bytes& bytes, UINT type, UINT* consumed = NULL)
    {
        ThematicBlock* read = NULL;
        UINT n = LoadForDoc(doc.get(), bytes, [&](CArchive& ar) { read = SerializeThematicBlock(ar, NULL, type); });
        if (consumed)
            *consumed = n;
        return std::unique_ptr<ThematicBlock>(read);
    }
};

std::unique_ptr<ThematicBlock> MakePie(int variables)
{
    auto b = NewBlock(MAP_PIE, PieBlockSize(variables));
    PieBlock* p = b->Pie();
    p->h.flags = 5;
    // In a pie block this header field holds the number of variables, and it must agree with the
    // size given to NewBlock.
    p->h.column = variables;
    p->minDiameter = 10;
    p->maxDiameter = 90;
    p->dataMin = -2.5;
    p->dataMax = 77.25;
    p->offsetType = 2;
    p->offsetX = -4;
    p->offsetY = 9;
    p->line = {0x112233, 3, 20, 0};
    p->font = {1, 0, 10.0, 0x445566, 0, 0xFFFFFF};
    for (int i = 0; i < variables; ++i) {
        // The values depend on the index, so that swapped or skipped variables are noticed: the
        // third has column 102 and limits 2 and 30, which later tests read back.
        PieVariable& v = p->Variables()[i];
        v.column = 100 + i;
        v.fill = {(COLORREF)i, 0xFFFFFF, 2, -1, 1.0f};
        v.minimum = i;
        v.maximum = 10.0 * (i + 1);
    }
    return b;
}

} // namespace

// Fills one block of each kind with distinct values and checks three things: the stream is read to
// its last byte, the loaded memory is identical, and storing the loaded block gives the same
// stream again.
TEST_CASE_METHOD(BlockFixture, "Every kind reads back what it stored", "[thematic]")
{
    struct Case {
        UINT type;
        UINT size;
    };
    const Case cases[] = {{MAP_HATCH, HatchBlockSize(3)}, {MAP_DENSITY, 56},     {MAP_PIE, PieBlockSize(2)},
                          {MAP_BAR, BarBlockSize(2)},     {MAP_SYMBOL, 72},      {MAP_PRISM, 240},
                          {MAP_PIN, 152},                 {MAP_LINEGRAPH, 120},  {MAP_FLOW, 56}};
    for (const Case& c : cases) {
        INFO("map type " << c.type);
        auto b = NewBlock(c.type, c.size);
        switch (c.type) {
        case MAP_HATCH: {
            HatchBlock* h = b->Hatch();
            h->h.flags = 2;
            h->h.column = 7;
            // Two ordinary ranges and one special range fill the three slots that
            // HatchBlockSize(3) provides.
            h->numRanges = 2;
            h->specialRanges = 1;
            h->width = 33;
            h->minFill = {1, 2, 3, 4, 0.5f};
            for (int i = 0; i < 3; ++i) {
                h->Ranges()[i].kind = (uint8_t)i;
                h->Ranges()[i].minimum = i * 1.5;
                h->Ranges()[i].maximum = i * 2.5;
                h->Ranges()[i].share = 12.5f;
                h->Ranges()[i].count = (uint16_t)(i + 4);
                h->Ranges()[i].fill = {(COLORREF)(0x10 * i), 0, 1, (int16_t)-1, 1.0f};
            }
            break;
        }
        case MAP_DENSITY:
            b->Density()->dotRadius = 3;
            b->Density()->maxDots = 500;
            b->Density()->dotValue = 12.75;
            break;
        case MAP_PIE:
            // Replaces the empty block made above with a filled one of the same size.
            b = MakePie(2);
            break;
        case MAP_BAR: {
            BarBlock* r = b->Bar();
            // As with pies, the header's column field is the number of variables and has to fit
            // BarBlockSize(2).
            r->h.column = 2;
            r->value1 = 1.25;
            r->offsetX = 5;
            for (int i = 0; i < 2; ++i) {
                r->Variables()[i].column = i + 1;
                r->Variables()[i].dataMax = 99.0;
                r->Variables()[i].fill = {7, 8, 1, -1, 1.0f};
            }
            break;
        }
        case MAP_SYMBOL:
            b->Symbol()->originX = 50;
            b->Symbol()->symbol = {-1, 4, 150.0, 0xFF, 0, 0};
            break;
        case MAP_PRISM: {
            PrismBlock* p = b->Prism();
            p->prismFlags = 4;
            p->column = 6;
            p->zMax = 1000;
            p->lightH = 45.0;
            p->colors3[2] = 0xABCDEF;
            p->colorMethod = 1;
            p->numClasses = 2;
            p->rect[3] = 77;
            p->grect = {1.0, 2.0, 3.0, 4.0};
            // The table is a separate allocation, and its length has to follow numClasses. The
            // data block doesn't contain it, so it is compared on its own below.
            b->m_pTable = MemAlloc(2 * PRISM_CLASS_SIZE);
            FillPattern((BYTE*)b->m_pTable, 2 * PRISM_CLASS_SIZE, 3);
            break;
        }
        case MAP_PIN: {
            PinBlock* p = b->Pin();
            p->flags = 0x1234;
            p->labelFrequency = 3;
            p->font = {0, 0, 8.0, 0, 0, 0xFFFFFF};
            strcpy(p->labelFormat.prefix, "$");
            p->numClasses = 2;
            b->m_pTable = MemAlloc(2 * sizeof(PinClass));
            // Cleared first because the tables are compared as raw memory: bytes that no
            // assignment sets must have a known value too.
            memset(b->m_pTable, 0, 2 * sizeof(PinClass));
            ((PinClass*)b->m_pTable)[1].values[2] = 6.5;
            ((PinClass*)b->m_pTable)[1].symbol = {-1, 3, 100.0, 1, 0, 2};
            break;
        }
        case MAP_LINEGRAPH: {
            LineGraphBlock* g = b->LineGraph();
            g->graphHeight = 400;
            // Has to agree with the two points allocated for the table below.
            g->numPoints = 2;
            b->m_pTable = MemAlloc(2 * sizeof(LineGraphPoint));
            memset(b->m_pTable, 0, 2 * sizeof(LineGraphPoint));
            ((LineGraphPoint*)b->m_pTable)[1] = {3.5, {1.0, -2.0}};
            break;
        }
        case MAP_FLOW:
            b->Flow()->maxWidth = 40;
            b->Flow()->endStyle = 2;
            b->Flow()->endSize = 1.5;
            break;
        }
        Bytes bytes = Store(b.get(), c.type);
        // The stream begins with the block's size in memory, which isn't the length of the stream.
        CHECK(ReadAt<DWORD>(bytes, 0) == b->GetSize());
        UINT consumed = 0;
        auto read = Load(bytes, c.type, &consumed);
        // Bytes left over, or read beyond the record, would put the reader at the wrong place for
        // whatever follows in a file.
        CHECK(consumed == bytes.size());
        REQUIRE(read);
        REQUIRE(read->GetSize() == b->GetSize());
        CHECK(memcmp(read->GetData(), b->GetData(), b->GetSize()) == 0);
        // The negations reduce both pointers to present or absent, so either both blocks have a
        // table or neither does.
        REQUIRE(!read->m_pTable == !b->m_pTable);
        if (b->m_pTable) {
            REQUIRE(MemSize(read->m_pTable) == MemSize(b->m_pTable));
            CHECK(memcmp(read->m_pTable, b->m_pTable, MemSize(b->m_pTable)) == 0);
        }
        // A second store shows that the loaded block is also accepted for writing and loses
        // nothing on the way.
        CHECK(Store(read.get(), c.type) == bytes);
    }
}

TEST_CASE_METHOD(BlockFixture, "Blocks of base maps and framing", "[thematic]")
{
    auto pie = MakePie(1);
    SECTION("a base map stores a DWORD 0 even when given a block")
    {
        // The map type decides here, not the block that is passed: for a base map the pie block is
        // left out.
        Bytes bytes = Store(pie.get(), MAP_BASE);
        CHECK(bytes == Bytes({0, 0, 0, 0}));
        CHECK(!Load(bytes, MAP_BASE));
    }
    SECTION("no block is a DWORD 0")
    {
        CHECK(Store(NULL, MAP_HATCH) == Bytes({0, 0, 0, 0}));
    }
    SECTION("a base map with a stored block is damage")
    {
        // These bytes are a valid pie record; what makes them damage is the base map type, which
        // allows no size other than 0.
        Bytes bytes = Store(pie.get(), MAP_PIE);
        // The delete releases the block if the load should succeed against expectation, and does
        // nothing for NULL.
        CHECK(LoadCauseForDoc(doc.get(), bytes, [](CArchive& ar) { delete SerializeThematicBlock(ar, NULL, MAP_BASE); }) ==
              CArchiveException::badIndex);
    }
    SECTION("a block that does not hold what its counts say is not written")
    {
        auto hatch = NewBlock(MAP_HATCH, HatchBlockSize(2));
        // The block has room for 2 ranges, so a writer that trusted the count of 50 would read far
        // beyond its end.
        hatch->Hatch()->numRanges = 50;
        ReportCapture capture;
        CHECK(ThrowsUserException([&] { Store(hatch.get(), MAP_HATCH); }));
        // A pie block offered for a bar map is refused with the same kind of exception.
        CHECK(ThrowsUserException([&] { Store(pie.get(), MAP_BAR); }));
    }
    SECTION("a short stream ends with end of file")
    {
        Bytes bytes = Store(pie.get(), MAP_PIE);
        // The stream ends with the last variable's limits, so the cut falls inside its final
        // double.
        bytes.resize(bytes.size() - 3);
        CHECK(LoadCauseForDoc(doc.get(), bytes, [](CArchive& ar) { delete SerializeThematicBlock(ar, NULL, MAP_PIE); }) ==
              CArchiveException::endOfFile);
    }
}

TEST_CASE_METHOD(BlockFixture, "A pie block is sized by its variables", "[thematic]")
{
    auto pie = MakePie(3);
    // In memory three variables give 200 bytes, while the stream summed up below has 187; the two
    // lengths must not be mixed up.
    REQUIRE(pie->GetSize() == 200);
    Bytes bytes = Store(pie.get(), MAP_PIE);
    // size, flags, count, diameters, limits, offset type and offsets, line, font, 3 x (column, fill, limits)
    CHECK(bytes.size() == 4 + 1 + 4 + 8 + 16 + 2 + 8 + 12 + 24 + 3 * (4 + 16 + 16));
    CHECK(ReadAt<BYTE>(bytes, 4) == 5);
    // The count follows the 4-byte size and the 1-byte flags, hence offset 5.
    CHECK(ReadAt<DWORD>(bytes, 5) == 3);

    SECTION("whatever size the stream records")
    {
        // For a pie the reader derives the size from the count, so a wrong recorded size is
        // harmless. Hatch and bar blocks differ: there a size that disagrees is refused.
        WriteAt<DWORD>(bytes, 0, 999);
        auto read = Load(bytes, MAP_PIE);
        REQUIRE(read);
        CHECK(read->GetSize() == 200);
        CHECK(read->Pie()->Variables()[2].maximum == 30.0);
    }
    SECTION("a version 0x100 file has no per-variable limits")
    {
        Bytes old;
        // The part before the variables, 79 bytes.
        size_t fixed = 4 + 1 + 4 + 8 + 16 + 2 + 8 + 12 + 24;
        old.assign(bytes.begin(), bytes.begin() + fixed);
        for (int i = 0; i < 3; ++i) {
            // Each variable takes 36 bytes in the current form. The first 20, column and fill, are
            // kept, and the 16 bytes of limits are dropped.
            size_t at = fixed + i * 36;
            old.insert(old.end(), bytes.begin() + at, bytes.begin() + at + 20);
        }
        // One byte too many on purpose: a reader that still looked for limits would run into it.
        // The record proper is 79 + 3 * 20 = 139 bytes, and exactly that many must be consumed.
        old.push_back(0xEE);
        doc->m_dwFileVersion = 0x100;
        UINT consumed = 0;
        auto read = Load(old, MAP_PIE, &consumed);
        CHECK(consumed == old.size() - 1);
        REQUIRE(read);
        for (int i = 0; i < 3; ++i) {
            CHECK(read->Pie()->Variables()[i].column == 100 + i);
            // Limits missing from the file are filled with the defaults 0 and 1000000.
            CHECK(read->Pie()->Variables()[i].minimum == 0.0);
            CHECK(read->Pie()->Variables()[i].maximum == 1000000.0);
        }
    }
    SECTION("a negative variable count, or more than a pie map has, is damage before any memory is taken")
    {
        // One value below the range, the first one above it, and one so large that a size
        // calculated from it wouldn't fit 32 bits. All three must give badIndex, not a failed
        // allocation.
        for (LONG count : {-1, CHART_MAX_VARIABLES + 1, 0x7FFFFFF0}) {
            INFO(count);
            WriteAt<LONG>(bytes, 5, count);
            CHECK(LoadCauseForDoc(doc.get(), bytes, [](CArchive& ar) { delete SerializeThematicBlock(ar, NULL, MAP_PIE); }) ==
                  CArchiveException::badIndex);
        }
    }
}

TEST_CASE_METHOD(BlockFixture, "Prism blocks of older files and with cached renders", "[thematic]")
{
    auto b = NewBlock(MAP_PRISM, 240);
    PrismBlock* p = b->Prism();
    p->numClasses = 1;
    // The class count and colour method differ from the defaults an old file gets, so the second
    // section can tell defaults from values that were read.
    p->colorMethod = 1;
    p->value6 = 42;
    b->m_pTable = MemAlloc(PRISM_CLASS_SIZE);
    memset(b->m_pTable, 1, PRISM_CLASS_SIZE);
    b->m_pCache[0] = MemAlloc(5000);
    memset(b->m_pCache[0], 9, 5000);

    SECTION("cached renders are stored but not read back")
    {
        Bytes bytes = Store(b.get(), MAP_PRISM);
        auto read = Load(bytes, MAP_PRISM);
        REQUIRE(read);
        // Both cache slots are empty after loading, although slot 0 was filled before the store.
        CHECK(read->m_pCache[0] == NULL);
        CHECK(read->m_pCache[1] == NULL);
        CHECK(read->Prism()->value6 == 42);
    }
    SECTION("a version 0x101 file has no colour-class part")
    {
        // The cached render is dropped before storing, so that its bytes aren't part of the stream
        // that is cut to the old form. The pointer is cleared as well, so the block no longer
        // refers to the freed memory.
        MemFree(b->m_pCache[0]);
        b->m_pCache[0] = NULL;
        Bytes bytes = Store(b.get(), MAP_PRISM);
        // Fixed part before the colour classes: flags, column, five i16, four doubles, 3 colours,
        // material WORD, 4 colours, double, 4 colours, double.
        size_t at = 4 + 2 + 4 + 10 + 32 + 12 + 2 + 16 + 8 + 16 + 8;
        // Cuts out the colour-class part, which starts at offset 114: 20 bytes of single fields
        // and then one class of PRISM_CLASS_SIZE bytes.
        bytes.erase(bytes.begin() + at, bytes.begin() + at + 4 + 2 + 4 + 4 + 2 + 4 + PRISM_CLASS_SIZE);
        doc->m_dwFileVersion = 0x101;
        UINT consumed = 0;
        auto read = Load(bytes, MAP_PRISM, &consumed);
        CHECK(consumed == bytes.size());
        REQUIRE(read);
        PrismBlock* r = read->Prism();
        // The source block had method 1 and one class, so this 2 and the class count of 0 below
        // come from the defaults for older files.
        CHECK(r->colorMethod == 2);
        CHECK(r->colorColumnFlags == 0);
        CHECK(r->colorColumn == 3);
        CHECK(r->classMethod == 2);
        CHECK(r->numClasses == 0);
        CHECK(read->m_pTable == NULL);
        CHECK(r->value6 == 42);
    }
}

// Each case stores a valid block, damages one number in the stream and expects badIndex. Sizes and
// counts are stored separately, and a reader that believed one without checking the other would
// read or write past the block.
TEST_CASE_METHOD(BlockFixture, "Sizes that disagree with the counts are refused", "[thematic]")
{
    struct Case {
        const char* name;
        UINT type;
        // Runs on the block before it is stored and makes its counts fit the size chosen in the
        // loop.
        std::function<void(ThematicBlock*)> setUp;
        // Changes the stored bytes. In the first case it writes 5 at offset 17, the number of
        // ranges, while the recorded size still fits 2.
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"hatch size for another number of ranges", MAP_HATCH,
         [](ThematicBlock* b) { b->Hatch()->numRanges = 2; },
         [](Bytes& s) { WriteAt<LONG>(s, 4 + 1 + 4 + 2 + 2 + 4, 5); }},
        {"hatch size below the fixed part", MAP_HATCH, [](ThematicBlock* b) { b->Hatch()->numRanges = 2; },
         [](Bytes& s) { WriteAt<DWORD>(s, 0, 40); }},
        {"bar size for another number of variables", MAP_BAR, [](ThematicBlock* b) { b->Bar()->h.column = 1; },
         [](Bytes& s) { WriteAt<DWORD>(s, 0, 48); }},
        // A damaged size must fail before the block is allocated and zero-filled.
        {"hatch size beyond the most ranges", MAP_HATCH, [](ThematicBlock* b) { b->Hatch()->numRanges = 2; },
         [](Bytes& s) { WriteAt<DWORD>(s, 0, 0xFFFFFF00u); }},
        {"bar size beyond the most variables", MAP_BAR, [](ThematicBlock* b) { b->Bar()->h.column = 1; },
         [](Bytes& s) { WriteAt<DWORD>(s, 0, 0x7FFFFFF0u); }},
        {"density size", MAP_DENSITY, [](ThematicBlock*) {}, [](Bytes& s) { WriteAt<DWORD>(s, 0, 4096); }},
        {"pin class table for another number of classes", MAP_PIN,
         [](ThematicBlock* b) {
             // In the stream a class takes 2 + 24 + 4 + 24 = 54 bytes. The damage below steps back
             // over two classes and 4 more bytes to the WORD with the class count, and sets it to
             // 3.
             b->Pin()->numClasses = 2;
             b->m_pTable = MemAlloc(2 * sizeof(PinClass));
             memset(b->m_pTable, 0, 2 * sizeof(PinClass));
         },
         // each class: WORD, three doubles, DWORD, symbol
         [](Bytes& s) { WriteAt<WORD>(s, s.size() - 2 * 54 - 4 - 2, 3); }},
        {"line graph point table size", MAP_LINEGRAPH,
         [](ThematicBlock* b) {
             // One point is 24 bytes, three doubles, at the very end of the stream. The DWORD
             // before it is the table's size, which the damage sets to 48, the size of two points.
             b->LineGraph()->numPoints = 1;
             b->m_pTable = MemAlloc(sizeof(LineGraphPoint));
             memset(b->m_pTable, 0, sizeof(LineGraphPoint));
         },
         [](Bytes& s) { WriteAt<DWORD>(s, s.size() - 4 - 24, 48); }},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        // Has to match the counts from the setup functions: two ranges for hatch, one variable for
        // bar. The final 56 is for density.
        UINT size = c.type == MAP_HATCH ? HatchBlockSize(2) : c.type == MAP_BAR ? BarBlockSize(1)
                    : c.type == MAP_PIN ? 152 : c.type == MAP_LINEGRAPH ? 120 : 56;
        auto b = NewBlock(c.type, size);
        c.setUp(b.get());
        Bytes bytes = Store(b.get(), c.type);
        // The undamaged stream must load, otherwise the refusal below could come from the setup
        // and not from the damage.
        REQUIRE(Load(bytes, c.type));
        c.damage(bytes);
        // A local copy, since a lambda can't capture a member of c by its plain name.
        UINT type = c.type;
        CHECK(LoadCauseForDoc(doc.get(), bytes, [type](CArchive& ar) { delete SerializeThematicBlock(ar, NULL, type); }) ==
              CArchiveException::badIndex);
    }
}

// Symbol fonts are stored as indices into the document's font table, so an index means nothing in
// another document. The copy has to look up each font in the source table, add it to the target's
// and store the new index.
TEST_CASE("Copying a pin block remaps every class symbol font", "[thematic]")
{
    DocFixture source;
    std::unique_ptr<CPlotDoc> target(new CPlotDoc);
    const char* faces[] = {"Courier New", "Times New Roman", "Symbol", "Wingdings", "Marlett"};
    int sourceIndex[5];
    for (int i = 0; i < 5; ++i) {
        zvc::FONTITEM item;
        REQUIRE(item.Set(faces[i], 0, 0));
        sourceIndex[i] = source.doc->m_fontTable.Add(item, TRUE);
    }
    zvc::FONTITEM other;
    REQUIRE(other.Set("Tahoma", 0, 0));
    // An extra entry shifts the indices of the target, so that an index copied without being
    // remapped is likely to name a different font.
    target->m_fontTable.Add(other, TRUE);
    int targetBefore = target->m_fontTable.GetCount();

    auto b = NewBlock(MAP_PIN, 152);
    b->Pin()->numClasses = 5;
    b->m_pTable = MemAlloc(5 * sizeof(PinClass));
    memset(b->m_pTable, 0, 5 * sizeof(PinClass));
    // The fonts are assigned in reverse, class 0 taking Marlett and class 4 Courier New, so a copy
    // that just numbered the fonts in class order would be noticed.
    for (int i = 0; i < 5; ++i)
        ((PinClass*)b->m_pTable)[i].symbol = {(int16_t)sourceIndex[4 - i], (int16_t)i, 100.0, 0, 0, 0};

    std::unique_ptr<ThematicBlock> copy(CopyThematicBlock(b.get(), MAP_PIN, source.doc.get(), target.get()));
    REQUIRE(copy);
    // The copy needs a table of its own; with a shared one, remapping would alter the source block
    // too.
    REQUIRE(copy->m_pTable != b->m_pTable);
    // The five faces are all different and none is the one added before, so each adds one entry.
    CHECK(target->m_fontTable.GetCount() == targetBefore + 5);
    for (int i = 0; i < 5; ++i) {
        INFO("class " << i);
        const SymbolSpec& s = ((PinClass*)copy->m_pTable)[i].symbol;
        zvc::FONTITEM item;
        REQUIRE(target->m_fontTable.Get(s.font, item));
        // Compared by face name, because the index is expected to differ between the two tables.
        CHECK(std::string(item.face) == faces[4 - i]);
        // Copying must leave the source block with its own indices.
        CHECK(((PinClass*)b->m_pTable)[i].symbol.font == sourceIndex[4 - i]);
    }
}
