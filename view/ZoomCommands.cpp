// The zoom commands of the map view and the operations behind them.
#include "document/DisplayList.h"
#include "FullScreen.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "PlotView.h"
#include "ZoomRectTool.h"
#include "ZoomTool.h"
#include "document/undo.h"

namespace {

const UINT IDS_UNDO_ZOOM = 7305;

} // namespace

void CPlotView::ZoomToPage()
{
    // The true argument adds the margin around the page, so its edges do not touch the window's.
    ZoomToRect(&GetDocument()->m_rcPage, true);
}

void CPlotView::ZoomToSelection()
{
    PlotLayer* layer = GetDocument()->m_layers.m_pCurrent;
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    RECT extent;
    // The extent is filled in only by the last call of the chain, so with no layer, no selection
    // or a failed GetExtent the zoom stays as it is.
    if (list && list->GetSelectedCount() > 0 && list->GetExtent(&extent, TRUE, FALSE, TRUE, TRUE))
        ZoomToRect(&extent, true);
}

void CPlotView::ZoomToExtent()
{
    CPlotDoc* doc = GetDocument();
    RECT extent;
    // With custom limits the objects are measured straight into the local rectangle; otherwise
    // ComputeExtent runs first and the result is read from the map settings.
    if (doc->HasCustomLimits()) {
        doc->GetObjectsExtent(&extent, TRUE, TRUE, TRUE, TRUE, TRUE);
    } else {
        doc->ComputeExtent(TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE);
        extent = doc->m_mapSettings.extent;
    }
    // An extent without width leaves the view unchanged, which covers a document with nothing to
    // measure.
    if (extent.left < extent.right)
        ZoomToRect(&extent, true);
}

void CPlotView::ZoomAtPoint(int x, int y, double factor)
{
    double zoom;
    // The factor is relative to the present zoom: at 1.5 a factor of 2 asks for 3.0, which SetZoom
    // may still limit.
    GetZoomState(NULL, NULL, &zoom);
    ZoomAboutPoint(x, y, zoom * factor);
}

void CPlotView::OnZoomToExtent()
{
    // The scope opens before the mapping changes and ends after it, so that it encloses the whole
    // zoom.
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
    // Nothing is zoomed yet: the tool does that on a click and opens its own undo scope there, so
    // none is opened here.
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
    // One handler can serve several zoom tools, because the current tool's command id is compared
    // with the id of the item being updated.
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
    // Unlike OnZoomToPage, this opens no undo scope.
    ZoomToPage();
}
