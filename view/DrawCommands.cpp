// The map view's commands of the drawing tools, distance measuring and the region by area.
#include "PlotView.h"
#include "DrawTools.h"
#include "core/objects/area.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"

namespace {

const WORD MAP_TYPE_PRISM = 0x43E;

BOOL IsPrismLayer(CPlotDoc* doc)
{
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    return layer && layer->m_wMapType == MAP_TYPE_PRISM;
}

} // namespace

void CPlotView::OnDrawTool(UINT id)
{
    CPlotDoc* doc = GetDocument();
    if (id != ID_DRAW_TEXT && IsPrismLayer(doc))
        return;
    switch (id) {
    case ID_DRAW_AREA:
    case ID_DEFINE_REGION_BY_AREA:
        BeginDrawArea((WORD)id);
        break;
    case ID_DRAW_CURVE:
    case ID_MEASURE_DISTANCE:
        BeginDrawCurve((WORD)id);
        break;
    case ID_DRAW_POINT:
        BeginDrawPoint();
        break;
    case ID_DRAW_TEXT:
        BeginDrawText();
        break;
    }
}

// The shapes are always offered: the toolbar buttons as the Draw menu items.
void CPlotView::OnUpdateDrawSolid(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    OnUpdateZoomTool(pCmdUI);
}

void CPlotView::OnUpdateDrawTool(CCmdUI* pCmdUI)
{
    CPlotDoc* doc = GetDocument();
    BOOL enable = pCmdUI->m_nID == ID_DRAW_TEXT || !IsPrismLayer(doc);
    if (pCmdUI->m_nID == ID_MEASURE_DISTANCE)
        enable = enable && !doc->AreAllLayersEmpty();
    pCmdUI->Enable(enable);
    OnUpdateZoomTool(pCmdUI);
}
