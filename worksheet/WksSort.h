// Sorting the rows of a sheet block by up to three key columns: the block sort the map side
// uses too, and the Sort command with its remembered settings.
#pragma once

#include "WksRowComparator.h"

struct WksSortSettings {
    HWND sheet = NULL;
    int keys[3] = { -1, -1, -1 };   // column indices, -1 for none
    UINT flags = 0;                 // WKS_SORT_...
    BOOL labels = FALSE;            // the block's first row names the columns
    int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
};

// The settings last confirmed with OK, for the library's lifetime.
WksSortSettings& RememberedSortSettings();

// Reorders the block's rows (only the block's columns move) by the keys; one undoable step.
// FALSE when out of memory, cancelled or an engine call failed (reported); a cancel while the
// order is worked out leaves the sheet untouched.
BOOL SortSheetBlock(HWND sheet, int firstRow, int firstColumn, int lastRow, int lastColumn, int key1, int key2,
                    int key3, UINT flags);

// The Sort command on the selected block, through the "Sort" dialog.
BOOL SortSelection(HWND sheet, HWND owner);
