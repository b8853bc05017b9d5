// Test hook of the memory blocks: makes an allocation fail on purpose.
#pragma once

// The n-th MemAlloc, MemRealloc or MemDup from now fails (1: the next one); 0 switches this off.
void SetMemAllocFailureCountdown(int n);
