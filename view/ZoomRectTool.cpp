/*
 * Tracks a dotted rectangle from the point of the button press and zooms the current plot view to
 * it inside an undo scope. The tool then removes itself unless it is to stay active.
 */
#include "ZoomRectTool.h"
#include "CurrentDocGuard.h"
#include "PlotView.h"
#include "PlotViewHooks.h"
#include "core/services/error.h"
#include "document/undo.h"

namespace {
const UINT IDS_UNDO_ZOOM = 7305;
const UINT IDC_ZOOM_RECT = 202;
const int TRACK_RECTANGLE = 1;
} // namespace

CZoomRectTool::CZoomRectTool() : CTool(ID_ZOOM_RECT)
{
    m_hCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_ZOOM_RECT));
}

void CZoomRectTool::OnLButtonDown(CPlotView*, UINT, POINT* point)
{
    CPlotView* view = dynamic_cast<CPlotView*>(GetCurrentPlotView(FALSE));
    if (view == NULL)
        THROW_ERROR(-1);
    // Valid only after the hook returns true; ZoomToRect reads it as logical coordinates, so the
    // hook must supply those.
    RECT rect;
    auto track = GetPlotViewHooks().trackShape;
    if (!track || !track(view->m_hWnd, point->x, point->y, &rect, TRACK_RECTANGLE, PS_DOT, NULL)) {
        PopAndDeleteSelf();
        return;
    }
    CUndoScope scope(IDS_UNDO_ZOOM);
    view->ZoomToRect(&rect, false);
    scope.End(TRUE);
    if (!m_bStayActive)
        PopAndDeleteSelf();
}

BOOL CZoomRectTool::AllowCommand(CPlotView*, UINT commandId)
{
    return AllowCommandEndingTool(commandId);
}
