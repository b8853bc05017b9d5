// Copying a block of cells, values and own formats, from one sheet into another.
#pragma once

#include "WksLibraryState.h"

class CWksProgress;

// Cell by cell with the destination's redraw off; a cell's format goes with it when it is the
// cell's own, or when both its row and its column have formats of their own. The progress
// (may be NULL) is restarted over rows x columns, stepping every 512 cells. FALSE when the user
// cancelled or an engine call failed.
BOOL CopyCellBlock(HWND destination, int destinationRow, int destinationColumn, HWND source, int sourceRow,
                   int sourceColumn, int rows, int columns, CWksProgress* progress);
