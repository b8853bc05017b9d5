// The zoom commands of the map view and the operations behind them.
#include "core/services/AppSettings.h"
#include "document/DisplayList.h"
#include "core/objects/DisplayObject.h"
#include "FullScreen.h"
#include "core/geom/GeomRect.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "PlotView.h"
#include "document/UNITS.h"
#include "ZoomRectTool.h"
#include "ZoomTool.h"
#include "document/undo.h"
#include <algorithm>

namespace {

const UINT IDS_UNDO_ZOOM = 7305;

void IncludeBounds(RECT* extent, const RECT& r)
{
    if (r.left > r.right || r.top > r.bottom)
        return;
    if (extent->left > extent->right) {
        *extent = r;
        return;
    }
    extent->left = std::min(extent->left, r.left);
    extent->top = std::min(extent->top, r.top);
    extent->right = std::max(extent->right, r.right);
    extent->bottom = std::max(extent->bottom, r.bottom);
}

// The union of the visible layers' bounds, recomputed; it becomes the map extent.
RECT ComputeMapExtent(CPlotDoc* doc)
{
    RECT extent = {1, 1, 0, 0};
    for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;) {
        PlotLayer* layer = doc->m_layers.GetNextLayer(pos);
        if (layer->IsHidden())
            continue;
        if (DisplayList* list = layer->GetObjectList())
            list->MarkStale(0xFFFFFFFF);
        if (layer->ComputeExtent(TRUE, TRUE, TRUE, TRUE))
            IncludeBounds(&extent, layer->m_rcBounds);
    }
    if (extent.left <= extent.right)
        doc->m_mapSettings.extent = extent;
    return extent;
}

// With custom limits: the legends, the scale bars and the objects that overlap the limits.
RECT ComputeLimitsExtent(CPlotDoc* doc)
{
    const tagGRECT& limits = doc->m_mapSettings.customLimits;
    const tagGPOINT corners[2] = {{limits.left, limits.top}, {limits.right, limits.bottom}};
    POINT p[2];
    MapToPagePoints(corners, p, 2);
    RECT area = {std::min(p[0].x, p[1].x) - 1, std::min(p[0].y, p[1].y) - 1, std::max(p[0].x, p[1].x) + 1,
                 std::max(p[0].y, p[1].y) + 1};
    RECT extent = {1, 1, 0, 0};
    for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;) {
        PlotLayer* layer = doc->m_layers.GetNextLayer(pos);
        DisplayList* list = layer->GetObjectList();
        if (layer->IsHidden() || list == NULL)
            continue;
        for (POSITION o = list->GetHeadPosition(); o;) {
            DisplayObject* object = (DisplayObject*)list->GetNext(o);
            if (object->IsHidden())
                continue;
            if (object->IsLegend() || object->IsScaleBar() || RectsOverlap(&object->m_rect, &area))
                IncludeBounds(&extent, object->m_rect);
        }
    }
    return extent;
}

} // namespace

void CPlotView::ZoomToPage()
{
    ZoomToRect(&GetDocument()->m_rcPage, true);
}

void CPlotView::ZoomToSelection()
{
    PlotLayer* layer = GetDocument()->m_layers.m_pCurrent;
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    RECT extent;
    if (list && list->GetSelectedCount() > 0 && list->GetExtent(&extent, TRUE, FALSE, TRUE, TRUE))
        ZoomToRect(&extent, true);
}

void CPlotView::ZoomToExtent()
{
    CPlotDoc* doc = GetDocument();
    const RECT extent = doc->HasCustomLimits() ? ComputeLimitsExtent(doc) : ComputeMapExtent(doc);
    if (extent.left < extent.right)
        ZoomToRect(&extent, true);
}

void CPlotView::ZoomAtPoint(int x, int y, double factor)
{
    double zoom;
    GetZoomState(NULL, NULL, &zoom);
    ZoomAboutPoint(x, y, zoom * factor);
}

void CPlotView::OnZoomToExtent()
{
    CUndoScope scope(IDS_UNDO_ZOOM);
    ZoomToExtent();
    scope.End(TRUE);
}

void CPlotView::OnUpdateZoomToExtent(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!GetDocument()->AreAllLayersEmpty());
}

void CPlotView::OnZoomToPage()
{
    CUndoScope scope(IDS_UNDO_ZOOM);
    ZoomToPage();
    scope.End(TRUE);
}

void CPlotView::OnZoomActualSize()
{
    CUndoScope scope(IDS_UNDO_ZOOM);
    const RECT& page = GetDocument()->m_rcPage;
    ShowAtActualSize(page.left, page.top);
    scope.End(TRUE);
}

void CPlotView::OnZoomFullScreen()
{
    CUndoScope scope(IDS_UNDO_ZOOM);
    ShowFullScreen();
    scope.End(TRUE);
}

void CPlotView::OnZoomIn()
{
    GetDocument()->PushTool(new CZoomTool(ID_ZOOM_IN));
}

void CPlotView::OnZoomOut()
{
    GetDocument()->PushTool(new CZoomTool(ID_ZOOM_OUT));
}

void CPlotView::OnZoomRect()
{
    GetDocument()->PushTool(new CZoomRectTool());
}

void CPlotView::OnUpdateZoomTool(CCmdUI* pCmdUI)
{
    CTool* tool = GetCurrentTool();
    pCmdUI->SetCheck(tool && tool->GetCommandId() == pCmdUI->m_nID);
}

void CPlotView::OnZoomSelected()
{
    CUndoScope scope(IDS_UNDO_ZOOM);
    ZoomToSelection();
    scope.End(TRUE);
}

void CPlotView::OnUpdateZoomSelected(CCmdUI* pCmdUI)
{
    PlotLayer* layer = GetDocument()->m_layers.m_pCurrent;
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    pCmdUI->Enable(list && list->GetSelectedCount() >= 1);
}

void CPlotView::OnZoomToPageInitial()
{
    ZoomToPage();
}
