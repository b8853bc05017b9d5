// Building selection regions from the engine's selected blocks.
#include "WksSelectionRegion.h"

#include "WksErrors.h"
#include "WksLibraryState.h"
#include "WksRegions.h"

namespace {

// Unites the rectangle into *region; on failure frees *region and leaves it NULL.
bool Unite(RGNDATA** region, int left, int top, int right, int bottom)
{
    // CombineRegions builds its result from both inputs and leaves them to be freed here, on
    // success and failure alike. The caller must therefore drop any copy it holds of the old
    // *region pointer.
    RGNDATA* block = MakeRectRegion(left, top, right, bottom);
    RGNDATA* united = block ? CombineRegions(*region, block, RGN_OR) : NULL;
    FreeRegion(block);
    FreeRegion(*region);
    *region = united;
    return united != NULL;
}

} // namespace

CSelectionRegion::CSelectionRegion(HWND sheet, UINT flags)
{
    const WksFunctionTable* e = WksLibrary().engine;
    if (!e)
        return;
    // The zero-size rectangle gives Unite a first operand, and it is also the result when no block
    // is selected and the active cell is not asked for.
    RGNDATA* region = MakeRectRegion(0, 0, 0, 0);
    if (!region)
        return;
    int count = e->selectedRanges(sheet);
    if (count < 0) {
        FreeRegion(region);
        ReportEngineError(sheet);
        return;
    }
    for (int i = 0; i < count; i++) {
        int r1, c1, r2, c2;
        if (!e->range(sheet, i, &r1, &c1, &r2, &c2)) {
            FreeRegion(region);
            ReportEngineError(sheet);
            return;
        }
        // Rows 2 to 4 of columns 1 to 3 become left -1, top 2, right 0, bottom 5: a strip one
        // column wide, so blocks in different columns merge by row.
        if (flags & WKS_REGION_ROWS)
            c1 = c2 = -1;
        if (flags & WKS_REGION_COLUMNS)
            r1 = r2 = -1;
        // Unite has already freed the region when it fails, so a FreeRegion here would free it
        // twice.
        if (!Unite(&region, c1, r1, c2 + 1, r2 + 1))
            return;
    }
    if (flags & WKS_REGION_ACTIVE_CELL) {
        int row, column;
        if (!e->getActiveCell(sheet, &row, &column)) {
            FreeRegion(region);
            ReportEngineError(sheet);
            return;
        }
        if (flags & WKS_REGION_ROWS)
            column = -1;
        if (flags & WKS_REGION_COLUMNS)
            row = -1;
        if (!Unite(&region, column, row, column + 1, row + 1))
            return;
    }
    // Ownership passes to the object only at this point, which is why each earlier return leaves
    // m_data NULL.
    m_data = region;
}

CSelectionRegion::CSelectionRegion(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    m_data = MakeRectRegion(firstColumn, firstRow, lastColumn + 1, lastRow + 1);
}

CSelectionRegion::~CSelectionRegion() { FreeRegion(m_data); }
