// The hatch map type's operations behind the layers' dispatchers: the interactive and the silent
// create, refresh after the linked data changed and the table the map types' switch hands out.
#include "HatchMap.h"

#include <afxwin.h>

#include "document/Layer.h"
#include "document/ThemeTable.h"
#include "document/PlotDoc.h"
#include "document/UndoEntries.h"
#include "HatchMapDlg.h"
#include "ThemeLifecycle.h"

BOOL CreateHatchMap(BOOL silent, PlotLayer* layer, LPCSTR mapFolder)
{
    if (silent)
        return SilentThemeCreate(layer, MAP_HATCH, mapFolder, TRUE);
    CPlotDoc* doc = layer->GetDocument();
    CHatchMapDlg dialog(layer);
    dialog.m_pFillTable = doc ? &doc->m_fillPatternTable : NULL;
    return RunThemeCreate(layer, dialog);
}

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
