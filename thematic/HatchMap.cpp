// The hatch map type's operations behind the layers' dispatchers: refresh after the linked data
// changed and the table the map types' switch hands out (its create is the dialog's).
#include "HatchMap.h"

#include <afxwin.h>

#include "document/Layer.h"
#include "document/ThemeTable.h"
#include "document/UndoEntries.h"

BOOL RefreshHatchMap(PlotLayer* layer, ThematicBlock* block, BOOL)
{
    HatchBlock* b = GetHatchRecord(block);
    if (!layer || !b || b->h.tag != ThematicTag(MAP_HATCH))
        return FALSE;
    CWaitCursor wait;
    UndoSaveBytes(block->GetData(), block->GetSize());
    if (!RecomputeHatchRanges(layer, layer->m_pWorksheet, (int)layer->m_nPIDColumn, block, FALSE)) {
        layer->ResetToBaseMap();
        return FALSE;
    }
    return TRUE;
}

const MapTypeOps kHatchMapOps = {
    CreateHatchMap,
    DrawHatchMap,
    GetHatchLegend,
    GetHatchExtent,
    RefreshHatchMap,
    NULL,
};
