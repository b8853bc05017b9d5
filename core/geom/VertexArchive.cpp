/*
 * Writes and reads arrays of vertices, counts and bytes as raw memory images in an archive. The
 * element count is not part of the block, so the caller has to keep it and pass the same number
 * when loading. Loads return a newly allocated block that the caller owns, and report failure by
 * exception.
 */
#include "VertexArchive.h"
#include "core/services/Memory.h"
#include <algorithm>

namespace {

// Counted in elements, not bytes.
const UINT READ_STEP = 4096;

// The block grows with the data read, so a damaged count cannot make a huge allocation first.
template <typename T> T* LoadBlock(CArchive& ar, UINT n)
{
    // NULL here means an empty block, not a failure.
    if (n == 0)
        return NULL;
    if (n <= READ_STEP) {
        // Read at once; a group open for a load cuts the block from its pieces.
        T* block = (T*)MemAllocGrouped(n * sizeof(T));
        try {
            if (ar.Read(block, n * sizeof(T)) != n * sizeof(T))
                AfxThrowArchiveException(CArchiveException::endOfFile);
        } catch (...) {
            // Covers both a short read and an exception from Read itself.
            MemFree(block);
            throw;
        }
        return block;
    }
    T* block = NULL;
    UINT capacity = 0;
    try {
        for (UINT done = 0; done < n;) {
            UINT step = std::min(READ_STEP, n - done);
            if (done + step > capacity) {
                // Doubles until past half of n, then takes n exactly, so the capacity never
                // exceeds n. For n = 20000 it goes 4096, 8192, 16384, 20000.
                capacity = done > n / 2 ? n : std::max(done + step, 2 * done);
                block = (T*)MemRealloc(block, capacity * sizeof(T));
            }
            if (ar.Read(block + done, step * sizeof(T)) != step * sizeof(T))
                AfxThrowArchiveException(CArchiveException::endOfFile);
            done += step;
        }
    } catch (...) {
        MemFree(block);
        throw;
    }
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

BYTE* LoadByteBlock(CArchive& ar, UINT n)
{
    return LoadBlock<BYTE>(ar, n);
}
