// Heap blocks that know their size and raise CMemoryException instead of returning NULL.
#pragma once
#include "afx.h"
#include <cstddef>

// A new block of nSize bytes (contents undefined); 0 gives a valid empty block.
void* MemAlloc(size_t nSize);
// NULL is ignored.
void MemFree(void* pBlock);
// With NULL the same as MemAlloc; otherwise the block resized, contents kept up to the smaller
// size. On failure the old block stays valid.
void* MemRealloc(void* pBlock, size_t nNewSize);
// The size requested for the block.
size_t MemSize(const void* pBlock);
// A new block of the same size and contents; NULL for NULL.
void* MemDup(const void* pBlock);

// A block like MemAlloc's, freed, resized and measured by the same functions; while a CMemGroup
// is open on the thread, a small one is cut from a piece of the group instead of taking a heap
// block of its own. For the blocks a load makes by the thousand (an object's vertices).
void* MemAllocGrouped(size_t nSize);
// Memory for an object (the operator new of the display objects): MemAllocGrouped's, but it
// never fails on purpose, and a failure raises std::bad_alloc as operator new does.
void* MemAllocObject(size_t nSize);

struct MemPiece;

// While one is open, the thread's MemAllocGrouped and MemAllocObject blocks of up to
// kMemGroupLargestBlock bytes are cut one after another from pieces of the heap, the first of
// kMemGroupFirstPiece bytes and each next one twice the last, up to kMemGroupLargestPiece: the
// heap is asked once a piece instead of once a block, and the blocks of one load lie together
// in the order they were read, while a load of a few objects keeps a small piece. A piece goes
// back to the heap when the group has moved on from it and the last of its blocks is freed (a
// block that grows moves to a heap block of its own), so a block kept long after the others
// keeps its whole piece. A group opened while another is open on the thread adds nothing: the
// blocks come from the outer one.
class CMemGroup
{
public:
    CMemGroup();
    ~CMemGroup();

    // A block of the group, or NULL when it is larger than a group hands out or the heap has
    // no room for a piece.
    void* Take(size_t nSize);

private:
    void ClosePiece();

    BOOL m_bOpen;    // the thread's group: not inside another
    MemPiece* m_pPiece;
    BYTE* m_pNext;
    BYTE* m_pEnd;
    BYTE* m_pPrefetched;    // lines up to here have been asked for
    size_t m_nHanded;    // blocks cut from the current piece
    size_t m_nNextPiece;    // the size of the next piece

    CMemGroup(const CMemGroup&) = delete;
    CMemGroup& operator=(const CMemGroup&) = delete;
};

const size_t kMemGroupFirstPiece = 16 * 1024;
const size_t kMemGroupLargestPiece = 256 * 1024;
const size_t kMemGroupLargestBlock = 16 * 1024;

// Frees its block with MemFree on destruction while it owns one.
class CAutoFreeBuffer
{
public:
    CAutoFreeBuffer() : m_pBlock(NULL), m_bOwns(FALSE) {}
    explicit CAutoFreeBuffer(void* pBlock) : m_pBlock(pBlock), m_bOwns(TRUE) {}
    virtual ~CAutoFreeBuffer();

    // Takes and owns pBlock; a block held before is not freed.
    void Attach(void* pBlock)
    {
        m_pBlock = pBlock;
        m_bOwns = TRUE;
    }

    void* m_pBlock;
    BOOL m_bOwns;

private:
    CAutoFreeBuffer(const CAutoFreeBuffer&) = delete;
    CAutoFreeBuffer& operator=(const CAutoFreeBuffer&) = delete;
};
