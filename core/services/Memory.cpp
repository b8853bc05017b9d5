#include "Memory.h"
#include "MemoryTestSeam.h"
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace {

// Freed memory stays with the program for its next blocks instead of going back to the system:
// a page handed back costs a fault of about 0.1 ms when it is touched again on the machines the
// program runs on, and loading, converting or undoing a map frees and takes tens of megabytes.
struct KeepFreedMemory
{
    KeepFreedMemory()
    {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    }
} s_keepFreedMemory;

// Each block is preceded by a header holding its requested size; the header keeps the block
// aligned as malloc would.
union BlockHeader
{
    size_t nSize;
    max_align_t align;
};

int g_nFailureCountdown = 0;

bool InjectedFailure()
{
    if (g_nFailureCountdown <= 0)
        return false;
    return --g_nFailureCountdown == 0;
}

BlockHeader* HeaderOf(const void* pBlock)
{
    return (BlockHeader*)pBlock - 1;
}

} // namespace

void SetMemAllocFailureCountdown(int n)
{
    g_nFailureCountdown = n;
}

void* MemAlloc(size_t nSize)
{
    if (InjectedFailure() || nSize > (size_t)-1 - sizeof(BlockHeader))
        AfxThrowMemoryException();
    BlockHeader* p = (BlockHeader*)malloc(sizeof(BlockHeader) + nSize);
    if (p == NULL)
        AfxThrowMemoryException();
    p->nSize = nSize;
    return p + 1;
}

void MemFree(void* pBlock)
{
    if (pBlock != NULL)
        free(HeaderOf(pBlock));
}

void* MemRealloc(void* pBlock, size_t nNewSize)
{
    if (pBlock == NULL)
        return MemAlloc(nNewSize);
    if (InjectedFailure() || nNewSize > (size_t)-1 - sizeof(BlockHeader))
        AfxThrowMemoryException();
    BlockHeader* p = (BlockHeader*)realloc(HeaderOf(pBlock), sizeof(BlockHeader) + nNewSize);
    if (p == NULL)
        AfxThrowMemoryException();
    p->nSize = nNewSize;
    return p + 1;
}

size_t MemSize(const void* pBlock)
{
    return pBlock ? HeaderOf(pBlock)->nSize : 0;
}

void* MemDup(const void* pBlock)
{
    if (pBlock == NULL)
        return NULL;
    size_t nSize = MemSize(pBlock);
    void* pCopy = MemAlloc(nSize);
    memcpy(pCopy, pBlock, nSize);
    return pCopy;
}

CAutoFreeBuffer::~CAutoFreeBuffer()
{
    if (m_bOwns)
        MemFree(m_pBlock);
}
