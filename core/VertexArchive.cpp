/*
 * Writes and reads arrays as raw memory without their length, so the caller must archive n
 * separately; an empty array takes no bytes and loads as NULL.
 */
#include "VertexArchive.h"
#include "Memory.h"
#include <algorithm>
#include <vector>

namespace {

const UINT READ_STEP = 4096;

template <typename T> T* LoadBlock(CArchive& ar, UINT n)
{
    if (n == 0)
        return NULL;
    std::vector<T> items;
    for (UINT done = 0; done < n;) {
        // Memory grows only as data arrives, so a corrupt count ends in endOfFile rather than one
        // huge allocation up front: 10000 items come as 4096, 4096 and 1808.
        UINT step = std::min(READ_STEP, n - done);
        items.resize(done + step);
        if (ar.Read(&items[done], step * sizeof(T)) != step * sizeof(T))
            AfxThrowArchiveException(CArchiveException::endOfFile);
        done += step;
    }
    // Allocated after the last read, so a throwing read leaks nothing; the caller owns the block.
    T* block = (T*)MemAlloc(n * sizeof(T));
    std::copy(items.begin(), items.end(), block);
    return block;
}

} // namespace

void StoreVertexBlock(CArchive& ar, const tagGPOINT* vertices, UINT n)
{
    if (n)
        ar.Write(vertices, n * sizeof(tagGPOINT));
}

tagGPOINT* LoadVertexBlock(CArchive& ar, UINT n)
{
    return LoadBlock<tagGPOINT>(ar, n);
}

void StoreCountBlock(CArchive& ar, const UINT* counts, UINT n)
{
    if (n)
        ar.Write(counts, n * sizeof(UINT));
}

UINT* LoadCountBlock(CArchive& ar, UINT n)
{
    return LoadBlock<UINT>(ar, n);
}
