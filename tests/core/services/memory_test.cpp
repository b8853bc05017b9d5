#include "core/services/Memory.h"
#include "core/services/MemoryTestSeam.h"
#include <catch2/catch.hpp>
#include <cstring>

TEST_CASE("memory blocks know their requested size")
{
    void* p = MemAlloc(37);
    CHECK(MemSize(p) == 37);
    memset(p, 0x5A, 37);

    p = MemRealloc(p, 1000);
    CHECK(MemSize(p) == 1000);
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
        e->Delete();
    }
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
    CHECK(MemSize(first) == 16);
    CHECK(MemSize(kept) == 4);
    MemFree(first);
    MemFree(kept);
}
