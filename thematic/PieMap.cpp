// The pie map type's operations behind the layers' dispatchers: refresh after the linked data
// changed and the table the map types' switch hands out (its create is the dialog's).
#include "PieMap.h"

#include <afxwin.h>
#include <algorithm>
#include <cstring>

#include "core/services/error.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/ThemeTable.h"
#include "document/UndoEntries.h"
#include "data/QNWksDoc.h"

BOOL LayerHasBoundaryObjects(PlotLayer* layer)
{
    return layer->GetObjectList()->HasBoundaryObjects();
}

BOOL RefreshPieMap(PlotLayer* layer, ThematicBlock* block, BOOL)
{
    if (!layer || !block || block->GetSize() < sizeof(PieBlock) || block->Pie()->h.tag != ThematicTag(MAP_PIE))
        return FALSE;
    PieBlock* b = GetPieRecord(block);
    if (!b)
        THROW_ERROR(5000);
    CWaitCursor wait;
    UndoSaveBytes(block->GetData(), block->GetSize());
    if (ComputePieRange(layer, layer->m_pWorksheet, (int)layer->m_nPIDColumn, block, &b->dataMin, &b->dataMax) == 0) {
        layer->ResetToBaseMap();
        return FALSE;
    }
    return TRUE;
}

const MapTypeOps kPieMapOps = {
    CreatePieMap, DrawPieMap, GetPieLegend, GetPieExtent, RefreshPieMap, NULL,
};
