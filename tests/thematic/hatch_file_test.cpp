/*
 * Stores hatch blocks through SerializeThematicBlock into a byte buffer and loads them again. One
 * test compares the loaded block byte for byte with an expected copy; the other overwrites the two
 * record counts in the stored bytes and requires the load to be refused. Each store or load needs
 * a load context scope for its document and attribute tables.
 */
#include <catch2/catch.hpp>
#include "document/AttribTables.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "tests/document/DocFixture.h"
#include "tests/document/LayerTestSupport.h"
#include "thematic/HatchMap.h"
#include <memory>

TEST_CASE("A hatch block comes back from the map file as it was saved", "[hatch]")
{
    DocFixture f;
    // This block has no records; ResizeHatchBlock uses it as the template from which it makes the
    // full block.
    ThematicBlock header(MAP_HATCH, sizeof(HatchBlock));
    HatchBlock* h = header.Hatch();
    h->h.tag = 100;
    zvc::InitFillBundle(h->minFill, 0xFF0000, 0xFFFFFF, 2, -2, 1.0f);
    zvc::InitFillBundle(h->maxFill, 0x0000FF, 0xFFFFFF, 2, -3, 1.0f);
    std::unique_ptr<ThematicBlock> block, expected;
    SECTION("one zero-filled range: its fill's table index names no entry and becomes no fill")
    {
        block.reset(ResizeHatchBlock(&header, 1, 0, 0));
        memset(block->Hatch()->Ranges(), 0, sizeof(HatchRange));
        expected.reset(block->Duplicate());
        expected->Hatch()->Ranges()[0].fill.pattern = -1;
    }
    SECTION("ranges with both special records")
    {
        block.reset(ResizeHatchBlock(&header, 3, 1, 1));
        block->Hatch()->Ranges()[1].minimum = 2.5;
        block->Hatch()->Ranges()[4].count = 7;
        expected.reset(block->Duplicate());
    }
    Bytes bytes;
    {
        CAttribTables tables("memory.zvm");
        // The inner scope ends this context before the one for the second document begins. Loading
        // into a fresh document means nothing can be carried over from the first.
        CLoadContextScope scope(f.doc.get(), &tables);
        bytes = StoreForDoc(f.doc.get(), [&](CArchive& ar) { SerializeThematicBlock(ar, block.get(), MAP_HATCH); });
    }
    DocFixture g;
    CAttribTables tables("memory.zvm");
    CLoadContextScope scope(g.doc.get(), &tables);
    ThematicBlock* read = NULL;
    // A cause of -1 stands for a load that threw no archive exception.
    CHECK(LoadCauseForDoc(g.doc.get(), bytes, [&](CArchive& ar) { read = SerializeThematicBlock(ar, NULL, MAP_HATCH); }) == -1);
    std::unique_ptr<ThematicBlock> owned(read);
    REQUIRE(read);
    REQUIRE(read->GetSize() == expected->GetSize());
    CHECK(memcmp(read->GetData(), expected->GetData(), expected->GetSize()) == 0);
    REQUIRE(GetHatchRecord(read));
}

TEST_CASE("A stored hatch block whose counts do not fit is refused", "[hatch]")
{
    DocFixture f;
    ThematicBlock header(MAP_HATCH, sizeof(HatchBlock));
    std::unique_ptr<ThematicBlock> block(ResizeHatchBlock(&header, 1, 0, 0));
    CAttribTables tables("memory.zvm");
    CLoadContextScope scope(f.doc.get(), &tables);
    Bytes bytes = StoreForDoc(f.doc.get(), [&](CArchive& ar) { SerializeThematicBlock(ar, block.get(), MAP_HATCH); });
    // size, flags, column, range type, draw type, width, then the two counts
    const size_t counts = 4 + 1 + 4 + 2 + 2 + 4;
    // The stored block has one record. The first three pairs also add up to 1, so only a check of
    // each count for being negative can catch them; the last pair asks for two records.
    const struct { LONG n, s; } cases[] = {{-1, 2}, {3, -2}, {-2, 3}, {2, 0}};
    for (auto& c : cases) {
        CAPTURE(c.n, c.s);
        Bytes damaged = bytes;
        WriteAt<LONG>(damaged, counts, c.n);
        WriteAt<LONG>(damaged, counts + 4, c.s);
        CHECK(LoadCauseForDoc(f.doc.get(), damaged, [](CArchive& ar) { delete SerializeThematicBlock(ar, NULL, MAP_HATCH); }) ==
              CArchiveException::badIndex);
    }
}
