// Clearing blocks and regions of cells.
#include "WksClear.h"

#include "WksErrors.h"
#include "WksSelectionRegion.h"
#include "WksSheets.h"

#include <algorithm>
#include <climits>

// Clears cells through the engine's removeCells for one block, for the rectangles of a region or
// for the whole selection. ClearSelection opens an undoable command, passes the selection as a
// region to ClearRegion and closes the command with the result. The other two open no command, so
// a caller that wants one undo step wraps them.
BOOL ClearBlock(HWND sheet, int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    const WksFunctionTable* e = WksLibrary().engine;
    if (!e)
        return FALSE;
    BOOL ok = e->removeCells(sheet, firstRow, firstColumn, lastRow, lastColumn, WKS_REMOVE_CLEAR) != 0;
    if (!ok)
        ReportEngineError(sheet);
    SendChangedBlockNotice(sheet, std::max(firstRow, 0), std::max(firstColumn, 0), lastRow, lastColumn);
    return ok;
}

BOOL ClearRegion(HWND sheet, const RGNDATA* region)
{
    const WksFunctionTable* e = WksLibrary().engine;
    if (!e || !region)
        return FALSE;
    if (region->rdh.nCount == 0)
        return TRUE;
    const RECT* rects = (const RECT*)region->Buffer;
    int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
    BOOL ok = TRUE;
    for (DWORD i = 0; i < region->rdh.nCount && ok; i++) {
        int r1 = std::max<int>(rects[i].top, 0), c1 = std::max<int>(rects[i].left, 0);
        // A region's rectangles exclude their bottom and right edges: bottom 5 means last row 4.
        int r2 = rects[i].bottom - 1, c2 = rects[i].right - 1;
        ok = e->removeCells(sheet, r1, c1, r2, c2, WKS_REMOVE_CLEAR) != 0;
        if (!ok) {
            ReportEngineError(sheet);
            break;
        }
        top = std::min(top, r1);
        left = std::min(left, c1);
        bottom = std::max(bottom, r2);
        right = std::max(right, c2);
    }
    // Still -1 when the first rectangle failed; after a later failure the notice covers just the
    // rectangles cleared before it.
    if (bottom >= 0)
        SendChangedBlockNotice(sheet, top, left, bottom, right);
    return ok;
}

BOOL ClearSelection(HWND sheet)
{
    const WksFunctionTable* e = WksLibrary().engine;
    if (!e || !SetUndoLabel(sheet, 19213))
        return FALSE;
    CSelectionRegion region(sheet, WKS_REGION_ACTIVE_CELL);
    BOOL ok = region.GetData() && ClearRegion(sheet, region.GetData());
    e->endCommand(sheet, ok);
    return ok;
}
