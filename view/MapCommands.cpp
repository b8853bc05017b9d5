// The map view's Map menu commands.
#include "PlotView.h"
#include "document/ConvertProjection.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/Projection.h"
#include "document/ThematicBlock.h"
#include "document/ThemeTable.h"
#include "document/undo.h"

namespace {

// Without a current layer the answer is FALSE, so callers that need a layer test for it
// themselves.
BOOL IsPrismLayer(CPlotDoc* doc)
{
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    return layer && layer->m_wMapType == MAP_PRISM;
}

} // namespace

void CPlotView::OnConvertProjection()
{
    // The leading :: on the next call selects the free function; without it the method would call
    // itself without end.
    CPlotDocPin pin(GetDocument());
    ::OnConvertProjection();
}

void CPlotView::OnUpdateConvertProjection(CCmdUI* pCmdUI)
{
    CPlotDoc* doc = GetDocument();
    // Conversion needs a defined source projection. A missing current layer does not disable it,
    // since IsPrismLayer is then FALSE.
    pCmdUI->Enable(IsProjectionDefined(&doc->m_mapSettings.projection.m_params) && !IsPrismLayer(doc));
}

void CPlotView::OnMapType(UINT id)
{
    CPlotDocPin pin(GetDocument());
    // The command id itself is the map kind handed to the dispatcher, and OnUpdateMapType looks up
    // the same number. The menu ids and the kinds must therefore stay equal.
    if (PlotLayer* layer = GetDocument()->m_layers.m_pCurrent)
        layer->m_dispatcher.CreateThematicMap((WORD)id, FALSE, layer, "");
}

// A map kind is offered only when the thematic engine builds it.
void CPlotView::OnUpdateMapType(CCmdUI* pCmdUI)
{
    const MapTypeOps* ops = GetMapTypeOps((WORD)pCmdUI->m_nID);
    pCmdUI->Enable(GetDocument()->m_layers.m_pCurrent && ops && ops->create);
}

// Returns before opening the undo scope when there is no layer or no editor in the theme table.
// The editor's result decides how the scope ends.
void CPlotView::OnLegend()
{
    CPlotDocPin pin(GetDocument());
    PlotLayer* layer = GetDocument()->m_layers.m_pCurrent;
    if (!layer || !GetThemeTable().editLayerLegend)
        return;
    CUndoScope scope(IDS_UNDO_LEGEND);
    scope.End(GetThemeTable().editLayerLegend(layer));
}

void CPlotView::OnUpdateLegend(CCmdUI* pCmdUI)
{
    PlotLayer* layer = GetDocument()->m_layers.m_pCurrent;
    // The command stays off for a plain base map and without a layer.
    pCmdUI->Enable(layer && layer->m_wMapType != MAP_BASE);
}

void CPlotView::OnPostData()
{
    CPlotDocPin pin(GetDocument());
    // The table entry is tested here as well as in the update handler, because it may be NULL and
    // would otherwise be called.
    if (PlotLayer* layer = GetDocument()->m_layers.m_pCurrent)
        if (GetThemeTable().editPostData)
            GetThemeTable().editPostData(layer);
}

void CPlotView::OnUpdatePostData(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetDocument()->m_layers.m_pCurrent && GetThemeTable().editPostData);
}

void CPlotView::OnGraticule()
{
    CPlotDocPin pin(GetDocument());
    if (GetThemeTable().editGraticule)
        GetThemeTable().editGraticule();
}

void CPlotView::OnUpdateGraticule(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetThemeTable().editGraticule != NULL);
}

// Follows the pattern of OnLegend: the entry is tested before the scope opens, and the result of
// the insertion ends it.
void CPlotView::OnScaleBar()
{
    CPlotDocPin pin(GetDocument());
    if (!GetThemeTable().insertScaleBar)
        return;
    CUndoScope scope(IDS_UNDO_CREATE_SCALE_BAR);
    scope.End(GetThemeTable().insertScaleBar());
}

// A bar is measured on the map of a visible layer that holds something to measure.
void CPlotView::OnUpdateScaleBar(CCmdUI* pCmdUI)
{
    CPlotDoc* doc = GetDocument();
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    // The order matters: the layer is tested before its visibility and object list are read. A
    // prism map is refused even when it is visible and has objects.
    pCmdUI->Enable(GetThemeTable().insertScaleBar && doc->IsLimitsValid() && layer && !layer->IsHidden() &&
                   !layer->GetObjectList()->IsEmpty() && !IsPrismLayer(doc));
}
