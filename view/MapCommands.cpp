// The map view's Map menu commands.
#include "PlotView.h"
#include "document/ConvertProjection.h"
#include "document/CurrentDoc.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/Projection.h"
#include "document/ThematicBlock.h"

namespace {

BOOL IsPrismLayer(CPlotDoc* doc)
{
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    return layer && layer->m_wMapType == MAP_PRISM;
}

} // namespace

void CPlotView::OnConvertProjection()
{
    CPlotDocPin pin(GetDocument());
    ::OnConvertProjection();
}

void CPlotView::OnUpdateConvertProjection(CCmdUI* pCmdUI)
{
    CPlotDoc* doc = GetDocument();
    pCmdUI->Enable(IsProjectionDefined(&doc->m_mapSettings.projection.m_params) && !IsPrismLayer(doc));
}
