// Test hooks of the memory blocks: an allocation made to fail on purpose, and the pieces of the
// memory groups still held.
#pragma once
#include <cstddef>

// The n-th MemAlloc, MemAllocGrouped, MemRealloc or MemDup from now fails (1: the next one); 0 switches this off.
void SetMemAllocFailureCountdown(int n);

// Pieces of memory groups not yet given back to the heap, on every thread.
size_t MemGroupPiecesLive();
