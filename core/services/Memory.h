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
