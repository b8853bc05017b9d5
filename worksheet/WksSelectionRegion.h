// The grid's selection as a region of cells: the union of the selected blocks, optionally with
// the active cell, reduced to the selected rows or columns when asked.
#pragma once

#include <windows.h>

// Flags of the region built from a selection.
enum {
    WKS_REGION_ACTIVE_CELL = 1,   // the active cell joins the blocks
    WKS_REGION_ROWS = 2,          // columns become -1: only which rows are selected
    WKS_REGION_COLUMNS = 4        // rows become -1: only which columns are selected
};

class CSelectionRegion {
public:
    // Every selected block in engine order; null data when an engine call or the arithmetic failed.
    CSelectionRegion(HWND sheet, UINT flags);
    // One block, bounds inclusive.
    CSelectionRegion(int firstRow, int firstColumn, int lastRow, int lastColumn);
    ~CSelectionRegion();
    CSelectionRegion(const CSelectionRegion&) = delete;
    CSelectionRegion& operator=(const CSelectionRegion&) = delete;

    // x column, y row, right and bottom exclusive; NULL when building failed.
    const RGNDATA* GetData() const { return m_data; }

private:
    RGNDATA* m_data = nullptr;
};
