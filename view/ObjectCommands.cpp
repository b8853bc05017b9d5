// The map view's shape, break-curve, connect and shape-to-area commands.
#include "PlotView.h"
#include "BreakCurveTool.h"
#include "SolidTool.h"
#include "document/CurveCommands.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/ShapeCommands.h"
#include "core/objects/DisplayObject.h"
#include "core/objects/solid.h"

namespace {

const WORD MAP_TYPE_PRISM = 1086;

// Selected objects of the current layer that pass the test.
int CountSelected(CPlotDoc* doc, BOOL (DisplayObject::*test)() const)
{
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    int n = 0;
    if (list)
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            n += object->IsSelected() && (object->*test)();
        }
    return n;
}

} // namespace

void CPlotView::OnDrawSolid(UINT id)
{
    PlotLayer* layer = GetDocument()->m_layers.m_pCurrent;
    const BOOL region = id >= ID_REGION_BY_CIRCLE && id <= ID_REGION_BY_RECTANGLE;
    if (region && layer && layer->m_wMapType == MAP_TYPE_PRISM)
        return;
    BeginDrawSolid((WORD)id);
}

void CPlotView::OnUpdateRegionTool(CCmdUI* pCmdUI)
{
    PlotLayer* layer = GetDocument()->m_layers.m_pCurrent;
    pCmdUI->Enable(!layer || layer->m_wMapType != MAP_TYPE_PRISM);
    OnUpdateZoomTool(pCmdUI);
}

void CPlotView::OnBreakCurve()
{
    BeginBreakCurve();
}

void CPlotView::OnUpdateBreakCurve(CCmdUI* pCmdUI)
{
    PlotLayer* layer = GetDocument()->m_layers.m_pCurrent;
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    pCmdUI->Enable(list && list->GetSelectedCount() == 1 && CountSelected(GetDocument(), &DisplayObject::IsCurve) == 1);
    OnUpdateZoomTool(pCmdUI);
}

void CPlotView::OnConnectCurves()
{
    ConnectSelectedCurves();
}

void CPlotView::OnUpdateConnectCurves(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CountSelected(GetDocument(), &DisplayObject::IsCurve) >= 2);
}

void CPlotView::OnShapesToAreas()
{
    ConvertShapesToAreas();
}

void CPlotView::OnUpdateShapesToAreas(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CountSelected(GetDocument(), &DisplayObject::IsSolid) >= 1);
}
