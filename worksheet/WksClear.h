// Clearing cells: contents and own formats, nothing moves; one changed-block notice each time.
#pragma once

#include <windows.h>

// The Clear command: every selected block and the active cell, as one undoable command "Clear".
BOOL ClearSelection(HWND sheet);
// One block (-1 starts allowed), with its changed-block notice.
BOOL ClearBlock(HWND sheet, int firstRow, int firstColumn, int lastRow, int lastColumn);
// Every rectangle of the region and one notice for their bounding block.
BOOL ClearRegion(HWND sheet, const RGNDATA* region);
