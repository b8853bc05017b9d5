/*
 * Exercises the block allocator: heap blocks that report their requested size, a buffer that frees
 * its block at scope end, and CMemGroup, during whose lifetime small blocks are cut from shared
 * pieces. Grouped blocks may outlive the group and go through the same MemSize, MemRealloc and
 * MemFree as heap blocks. The group tests compare MemGroupPiecesLive with a count taken at their
 * start. SetMemAllocFailureCountdown makes a chosen allocation throw and has to be set back to 0
 * afterwards.
 */
#include "core/services/Memory.h"
#include "core/services/MemoryTestSeam.h"
#include <catch2/catch.hpp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

TEST_CASE("memory blocks know their requested size")
{
    void* p = MemAlloc(37);
    CHECK(MemSize(p) == 37);
    memset(p, 0x5A, 37);

    p = MemRealloc(p, 1000);
    CHECK(MemSize(p) == 1000);
    // Index 36 is the last of the 37 original bytes, so growing must have copied the whole old
    // block.
    CHECK(((BYTE*)p)[36] == 0x5A);
    p = MemRealloc(p, 10);
    CHECK(MemSize(p) == 10);
    CHECK(((BYTE*)p)[9] == 0x5A);

    void* copy = MemDup(p);
    CHECK(copy != p);
    CHECK(MemSize(copy) == 10);
    CHECK(memcmp(copy, p, 10) == 0);
    MemFree(copy);
    MemFree(p);
    MemFree(NULL);
}

TEST_CASE("empty and null memory blocks")
{
    void* empty = MemAlloc(0);
    // A block of size 0 is still a real block with its own address, which keeps it distinct from
    // NULL: MemDup copies the one and returns NULL for the other.
    REQUIRE(empty != NULL);
    CHECK(MemSize(empty) == 0);
    void* emptyCopy = MemDup(empty);
    REQUIRE(emptyCopy != NULL);
    CHECK(emptyCopy != empty);
    CHECK(MemSize(emptyCopy) == 0);
    MemFree(emptyCopy);
    MemFree(empty);

    CHECK(MemDup(NULL) == NULL);
    void* p = MemRealloc(NULL, 100);
    REQUIRE(p != NULL);
    CHECK(MemSize(p) == 100);
    MemFree(p);
}

TEST_CASE("a failing allocation raises the memory exception and keeps the old block")
{
    void* p = MemAlloc(8);
    memcpy(p, "abcdefg", 8);

    struct Case { const char* what; int countdown; };
    // GENERATE reruns the whole test case for each entry. A countdown of 1 fails the next
    // allocation; with 2 the loop below allocates and frees once, then fails on its second pass.
    Case c = GENERATE(values<Case>({ { "alloc", 1 }, { "realloc", 1 }, { "dup", 1 }, { "second alloc", 2 } }));
    INFO(c.what);
    SetMemAllocFailureCountdown(c.countdown);
    CMemoryException* caught = nullptr;
    try {
        if (strcmp(c.what, "realloc") == 0)
            MemRealloc(p, 1 << 20);
        else if (strcmp(c.what, "dup") == 0)
            MemDup(p);
        else
            for (int i = 0; i < c.countdown; ++i)
                MemFree(MemAlloc(16));
    } catch (CMemoryException* e) {
        caught = e;
        // MFC exceptions caught by pointer are released with Delete. After that the saved pointer
        // serves just for the comparison with null and must not be dereferenced.
        e->Delete();
    }
    // Disarmed before the checks, so that a countdown that was not used up cannot hit a later
    // allocation.
    SetMemAllocFailureCountdown(0);
    CHECK(caught != nullptr);
    CHECK(MemSize(p) == 8);
    CHECK(strcmp((char*)p, "abcdefg") == 0);
    MemFree(p);
}

TEST_CASE("an owning buffer frees its block; a default one frees nothing")
{
    {
        CAutoFreeBuffer none;
        CHECK(none.m_pBlock == NULL);
        CHECK_FALSE(none.m_bOwns);
    }
    void* first = MemAlloc(16);
    void* kept = MemAlloc(4);
    {
        CAutoFreeBuffer guard(first);
        CHECK(guard.m_bOwns);
        guard.Attach(MemAlloc(32)); // the first block is not freed by Attach
        CHECK(MemSize(guard.m_pBlock) == 32);
        CAutoFreeBuffer released(kept);
        released.m_bOwns = FALSE;
    }
    // Both blocks are still allocated: Attach replaced the first without freeing it, and clearing
    // m_bOwns left the other to the caller. The 32-byte block went with its guard.
    CHECK(MemSize(first) == 16);
    CHECK(MemSize(kept) == 4);
    MemFree(first);
    MemFree(kept);
}

namespace {

bool Aligned(const void* p)
{
    return ((uintptr_t)p % alignof(max_align_t)) == 0;
}

} // namespace

TEST_CASE("a memory group cuts small blocks from shared pieces that go back when their last block is freed")
{
    const size_t piecesBefore = MemGroupPiecesLive();
    std::vector<void*> blocks;
    {
        CMemGroup group;
        // Enough blocks of assorted sizes for several pieces, each filled with its own byte.
        size_t total = 0;
        // The sizes run 0, 37, 74 and so on up to 2997 at i = 81, then wrap to 34, so they include
        // an empty block and many uneven sizes that test the alignment.
        for (int i = 0; total < 3 * kMemGroupLargestPiece; ++i) {
            size_t size = (size_t)(i * 37) % 3000;
            void* p = i % 2 ? MemAllocGrouped(size) : MemAllocObject(size);
            REQUIRE(p != NULL);
            CHECK(Aligned(p));
            CHECK(MemSize(p) == size);
            memset(p, i & 0xFF, size);
            blocks.push_back(p);
            total += size;
        }
        // The blocks together hold at least three of the largest pieces' worth of bytes, so fewer
        // than three pieces could not contain them.
        CHECK(MemGroupPiecesLive() >= piecesBefore + 3);
    }
    // The blocks outlive the group and keep their bytes.
    for (size_t i = 0; i < blocks.size(); ++i) {
        size_t size = MemSize(blocks[i]);
        const BYTE* b = (const BYTE*)blocks[i];
        bool same = true;
        for (size_t k = 0; k < size; ++k)
            same = same && b[k] == (BYTE)(i & 0xFF);
        CHECK(same);
    }
    // Freed out of order, each piece goes back with its last block.
    for (size_t i = blocks.size() / 2; i < blocks.size(); ++i)
        MemFree(blocks[i]);
    // The test before the decrement lets the unsigned index reach 0 and stop there. The upper half
    // was freed upwards, this half goes downwards.
    for (size_t i = blocks.size() / 2; i-- > 0;)
        MemFree(blocks[i]);
    CHECK(MemGroupPiecesLive() == piecesBefore);
}

TEST_CASE("a grouped block grows into a heap block of its own and shrinks in place")
{
    const size_t piecesBefore = MemGroupPiecesLive();
    void* p;
    void* other;
    {
        CMemGroup group;
        p = MemAllocGrouped(100);
        other = MemAllocGrouped(100);
        for (int i = 0; i < 100; ++i)
            ((BYTE*)p)[i] = (BYTE)i;
    }
    void* same = MemRealloc(p, 40);
    // Shrinking keeps the address, so the block still counts as a user of its piece.
    CHECK(same == p);
    CHECK(MemSize(same) == 40);
    // From here the block is on the heap. Just the 40 bytes left after the shrink are sure to be
    // carried over, hence the loop to 40 below.
    void* grown = MemRealloc(same, 5000);
    CHECK(MemSize(grown) == 5000);
    bool kept = true;
    for (int i = 0; i < 40; ++i)
        kept = kept && ((BYTE*)grown)[i] == (BYTE)i;
    CHECK(kept);
    // The moved block no longer holds the piece: the other one does.
    CHECK(MemGroupPiecesLive() == piecesBefore + 1);
    MemFree(other);
    CHECK(MemGroupPiecesLive() == piecesBefore);
    void* copy = MemDup(grown);
    CHECK(MemSize(copy) == 5000);
    MemFree(copy);
    MemFree(grown);
}

TEST_CASE("without a group, or for a large block, grouped blocks are heap blocks; a group inside another adds nothing")
{
    const size_t piecesBefore = MemGroupPiecesLive();
    void* alone = MemAllocGrouped(64);
    void* object = MemAllocObject(64);
    // Both calls came before any group existed in this test, so no piece was opened.
    CHECK(MemGroupPiecesLive() == piecesBefore);
    void* inner;
    void* outer;
    void* large;
    void* first;
    {
        CMemGroup group;
        large = MemAllocGrouped(kMemGroupLargestBlock + 1);
        CHECK(MemSize(large) == kMemGroupLargestBlock + 1);
        CHECK(MemGroupPiecesLive() == piecesBefore);
        // The largest grouped block does not fit the first piece: it is a heap block too.
        first = MemAllocGrouped(kMemGroupLargestBlock);
        CHECK(MemSize(first) == kMemGroupLargestBlock);
        CHECK(MemGroupPiecesLive() == piecesBefore);
        {
            CMemGroup nested;
            inner = MemAllocGrouped(64);
            CHECK(MemGroupPiecesLive() == piecesBefore + 1);
        }
        outer = MemAllocGrouped(64);
        CHECK(MemGroupPiecesLive() == piecesBefore + 1);
        // The end of the nested group left the outer group's piece open: the next block is cut
        // from the same piece, further up.
        CHECK((BYTE*)outer > (BYTE*)inner);
    }
    MemFree(inner);
    CHECK(MemGroupPiecesLive() == piecesBefore + 1);
    MemFree(outer);
    CHECK(MemGroupPiecesLive() == piecesBefore);
    // An empty group holds nothing.
    {
        CMemGroup unused;
    }
    // The four heap blocks are still allocated here, which shows that they hold no piece.
    CHECK(MemGroupPiecesLive() == piecesBefore);
    for (void* p : {alone, object, large, first})
        MemFree(p);
}

TEST_CASE("a grouped block can be made to fail on purpose; object memory cannot")
{
    CMemGroup group;
    SetMemAllocFailureCountdown(1);
    // This call runs with the countdown armed and must neither fail nor use it up, so that the
    // grouped allocation after it is the one that throws.
    void* object = MemAllocObject(32);
    CHECK(object != NULL);
    bool caught = false;
    try {
        MemAllocGrouped(32);
    } catch (CMemoryException* e) {
        caught = true;
        e->Delete();
    }
    SetMemAllocFailureCountdown(0);
    CHECK(caught);
    MemFree(object);
}
