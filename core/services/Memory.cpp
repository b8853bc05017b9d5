#include "Memory.h"
#include "MemoryTestSeam.h"
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

// A piece of a CMemGroup: its count of references heads it, the blocks follow.
struct alignas(alignof(max_align_t)) MemPiece
{
    // While the group cuts from the piece it holds kGroupHold references, and the blocks it
    // has cut are not counted yet: the group only counts them and settles when it moves on,
    // so that cutting a block needs no atomic operation. Freeing a block takes one.
    std::atomic<size_t> nRefs;
};

namespace {

const size_t kGroupHold = (size_t)1 << 48;
// How far past the last block cut the lines of a piece are asked for ahead of their writing.
const size_t kPrefetchAhead = 2048;
thread_local CMemGroup* t_pGroup = NULL;
std::atomic<size_t> g_nPiecesLive(0);

void ReleasePiece(MemPiece* pPiece, size_t n)
{
    if (pPiece->nRefs.fetch_sub(n, std::memory_order_acq_rel) == n) {
        pPiece->~MemPiece();
        free(pPiece);
        g_nPiecesLive.fetch_sub(1, std::memory_order_relaxed);
    }
}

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

// Each block is preceded by a header holding its requested size and, for a block cut from a
// group's piece, that piece; the header keeps the block aligned as malloc would.
struct alignas(alignof(max_align_t)) BlockHeader
{
    size_t nSize;
    MemPiece* pPiece;    // NULL: a heap block of its own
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

size_t MemGroupPiecesLive()
{
    return g_nPiecesLive.load(std::memory_order_relaxed);
}

namespace {

// A heap block of its own; NULL when the heap has no room.
void* HeapBlock(size_t nSize)
{
    if (nSize > (size_t)-1 - sizeof(BlockHeader))
        return NULL;
    BlockHeader* p = (BlockHeader*)malloc(sizeof(BlockHeader) + nSize);
    if (p == NULL)
        return NULL;
    p->nSize = nSize;
    p->pPiece = NULL;
    return p + 1;
}

// A block of the thread's group, else of the heap; NULL when neither has room.
void* GroupOrHeapBlock(size_t nSize)
{
    void* p = t_pGroup ? t_pGroup->Take(nSize) : NULL;
    return p ? p : HeapBlock(nSize);
}

} // namespace

void* MemAlloc(size_t nSize)
{
    if (InjectedFailure())
        AfxThrowMemoryException();
    void* p = HeapBlock(nSize);
    if (p == NULL)
        AfxThrowMemoryException();
    return p;
}

void MemFree(void* pBlock)
{
    if (pBlock == NULL)
        return;
    BlockHeader* p = HeaderOf(pBlock);
    if (p->pPiece != NULL)
        ReleasePiece(p->pPiece, 1);
    else
        free(p);
}

void* MemRealloc(void* pBlock, size_t nNewSize)
{
    if (pBlock == NULL)
        return MemAlloc(nNewSize);
    if (InjectedFailure() || nNewSize > (size_t)-1 - sizeof(BlockHeader))
        AfxThrowMemoryException();
    BlockHeader* p = HeaderOf(pBlock);
    if (p->pPiece != NULL) {
        // A piece's block shrinks in place and grows into a heap block of its own.
        if (nNewSize <= p->nSize) {
            p->nSize = nNewSize;
            return pBlock;
        }
        void* pNew = HeapBlock(nNewSize);
        if (pNew == NULL)
            AfxThrowMemoryException();
        memcpy(pNew, pBlock, p->nSize);
        ReleasePiece(p->pPiece, 1);
        return pNew;
    }
    p = (BlockHeader*)realloc(p, sizeof(BlockHeader) + nNewSize);
    if (p == NULL)
        AfxThrowMemoryException();
    p->nSize = nNewSize;
    return p + 1;
}

void* MemAllocGrouped(size_t nSize)
{
    if (InjectedFailure())
        AfxThrowMemoryException();
    void* p = GroupOrHeapBlock(nSize);
    if (p == NULL)
        AfxThrowMemoryException();
    return p;
}

void* MemAllocObject(size_t nSize)
{
    void* p = GroupOrHeapBlock(nSize);
    if (p == NULL)
        throw std::bad_alloc();
    return p;
}

CMemGroup::CMemGroup()
    : m_bOpen(t_pGroup == NULL), m_pPiece(NULL), m_pNext(NULL), m_pEnd(NULL), m_pPrefetched(NULL), m_nHanded(0),
      m_nNextPiece(kMemGroupFirstPiece)
{
    if (m_bOpen)
        t_pGroup = this;
}

CMemGroup::~CMemGroup()
{
    if (!m_bOpen)
        return;
    ClosePiece();
    t_pGroup = NULL;
}

void CMemGroup::ClosePiece()
{
    if (m_pPiece == NULL)
        return;
    MemPiece* pPiece = m_pPiece;
    m_pPiece = NULL;
    m_pNext = m_pEnd = m_pPrefetched = NULL;
    ReleasePiece(pPiece, kGroupHold - m_nHanded);
    m_nHanded = 0;
}

void* CMemGroup::Take(size_t nSize)
{
    // A group inside another hands out the outer one's blocks.
    if (!m_bOpen)
        return t_pGroup ? t_pGroup->Take(nSize) : NULL;
    if (nSize > kMemGroupLargestBlock)
        return NULL;
    const size_t nAlign = alignof(max_align_t);
    size_t nNeed = sizeof(BlockHeader) + ((nSize + nAlign - 1) & ~(nAlign - 1));
    if ((size_t)(m_pEnd - m_pNext) < nNeed) {
        // A block too large for the next piece, while the pieces are still small, is left to
        // the heap.
        if (nNeed > m_nNextPiece - sizeof(MemPiece))
            return NULL;
        void* pMemory = malloc(m_nNextPiece);
        if (pMemory == NULL)
            return NULL;
        ClosePiece();
        g_nPiecesLive.fetch_add(1, std::memory_order_relaxed);
        m_pPiece = new (pMemory) MemPiece;
        m_pPiece->nRefs.store(kGroupHold, std::memory_order_relaxed);
        m_pNext = (BYTE*)pMemory + sizeof(MemPiece);
        m_pEnd = (BYTE*)pMemory + m_nNextPiece;
        m_pPrefetched = m_pNext;
        m_nNextPiece = std::min(2 * m_nNextPiece, kMemGroupLargestPiece);
    }
    BlockHeader* p = (BlockHeader*)m_pNext;
    // The load writes each block as soon as it has it, into memory that has long left the
    // processor's caches: asking for the lines ahead lets them arrive while the one before is
    // written.
    m_pNext += nNeed;
    BYTE* pTo = (size_t)(m_pEnd - m_pNext) > kPrefetchAhead ? m_pNext + kPrefetchAhead : m_pEnd;
    if (m_pPrefetched < m_pNext)
        m_pPrefetched = m_pNext;
    for (; m_pPrefetched < pTo; m_pPrefetched += std::min<size_t>(64, pTo - m_pPrefetched))
        __builtin_prefetch(m_pPrefetched, 1, 3);
    ++m_nHanded;
    p->nSize = nSize;
    p->pPiece = m_pPiece;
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
