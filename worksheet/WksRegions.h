// Selection regions: Win32 region data blocks in cell units (x column, y row, right and bottom
// exclusive), combined through the geometry library's polygons and decomposed into rectangles.
#pragma once

#include <windows.h>

// A one-rectangle region; empty (count 0, zero bounds) when it has no width or height.
RGNDATA* MakeRectRegion(int left, int top, int right, int bottom);
// Operation 2 (RGN_OR) the union, 4 (RGN_DIFF) a minus b; others report "Internal Error".
// A new region, NULL on failure (reported).
RGNDATA* CombineRegions(const RGNDATA* a, const RGNDATA* b, int operation);
// Header and rectangles in bytes.
size_t RegionSize(const RGNDATA* region);
// Copies into a block of at least RegionSize bytes.
void CopyRegion(RGNDATA* target, const RGNDATA* source);
RGNDATA* DuplicateRegion(const RGNDATA* source);
void FreeRegion(RGNDATA* region);
// The rectangles of a Win32 region handle.
RGNDATA* RegionFromHandle(HRGN region);
