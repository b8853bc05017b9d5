// The bar map type's operations behind the layers' dispatchers: refresh after the linked data
// changed and the table the map types' switch hands out (its create is the dialog's).
#include "BarMap.h"

#include <afxwin.h>
#include <algorithm>

#include "PieMap.h"
#include "core/services/error.h"
#include "data/QNWksDoc.h"
#include "document/Layer.h"
#include "document/ThemeTable.h"
#include "document/UndoEntries.h"

BOOL RefreshBarMap(PlotLayer* layer, ThematicBlock* block, BOOL)
{
    if (!layer || !block || block->GetSize() < sizeof(BarBlock) || block->Bar()->h.tag != ThematicTag(MAP_BAR))
        return FALSE;
    BarBlock* b = GetBarRecord(block);
    if (!b)
        THROW_ERROR(5000);
    CWaitCursor wait;
    UndoSaveBytes(block->GetData(), block->GetSize());
    if (!ComputeBarRanges(layer, layer->m_pWorksheet, (int)layer->m_nPIDColumn, block)) {
        layer->ResetToBaseMap();
        return FALSE;
    }
    b->value1 = b->value2 = 0.0;
    if (BarsShareScale(b)) {
        const BarVariable* vars = b->Variables();
        b->value1 = vars[0].dataMin;
        b->value2 = vars[0].dataMax;
        for (int i = 1; i < b->h.column; ++i) {
            b->value1 = std::min(b->value1, vars[i].dataMin);
            b->value2 = std::max(b->value2, vars[i].dataMax);
        }
    }
    return TRUE;
}

const MapTypeOps kBarMapOps = {
    CreateBarMap, DrawBarMap, GetBarLegend, GetBarExtent, RefreshBarMap, NULL,
};
