// Vertex and count blocks of the stored object records. Reading grows the block as the data
// arrives, so a damaged count ends in the archive's end-of-file exception rather than in a huge
// allocation.
#pragma once
#include <afx.h>
#include "geometry.h"

void StoreVertexBlock(CArchive& ar, const tagGPOINT* vertices, UINT n);
// A MemAlloc block of n points, NULL for n = 0.
tagGPOINT* LoadVertexBlock(CArchive& ar, UINT n);
void StoreCountBlock(CArchive& ar, const UINT* counts, UINT n);
UINT* LoadCountBlock(CArchive& ar, UINT n);
// n opaque bytes in a MemAlloc block, NULL for n = 0.
BYTE* LoadByteBlock(CArchive& ar, UINT n);
