// The pie map type's operations behind the layers' dispatchers: the interactive and the silent
// create, refresh after the linked data changed and the table the map types' switch hands out.
#include "PieMap.h"

#include <afxwin.h>
#include <algorithm>
#include <cstring>

#include "core/services/error.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/ThemeTable.h"
#include "document/UndoEntries.h"
#include "PieMapDlg.h"
#include "data/QNWksDoc.h"
#include "ThemeLifecycle.h"

BOOL LayerHasBoundaryObjects(PlotLayer* layer)
{
    return layer->GetObjectList()->HasBoundaryObjects();
}

void SeedChartDialog(CChartMapDlg& dialog, PlotLayer* layer)
{
    if (CPlotDoc* doc = layer->GetDocument()) {
        dialog.m_pFillTable = &doc->m_fillPatternTable;
        dialog.m_pLineTable = &doc->m_lineStyleTable;
    }
    dialog.m_nVariables = std::min<WORD>(layer->m_nVariables, LAYER_MAX_VARIABLES);
    memcpy(dialog.m_variables, layer->m_variableColumns, sizeof dialog.m_variables);
}

BOOL CreatePieMap(BOOL silent, PlotLayer* layer, LPCSTR mapFolder)
{
    if (silent) {
        PieBlock* b = GetPieRecord(layer->m_pThematic);
        if (!b || !SilentThemeCreate(layer, MAP_PIE, mapFolder, FALSE))
            return FALSE;
        layer->m_nVariables = (WORD)b->h.column;
        for (int i = 0; i < b->h.column; ++i)
            layer->m_variableColumns[i] = (WORD)(b->Variables()[i].column & 0xFFFF);
        return TRUE;
    }
    CPieMapDlg dialog(layer);
    SeedChartDialog(dialog, layer);
    return RunThemeCreate(layer, dialog, LayerHasBoundaryObjects);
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
