/*
 * Zooms the current plot view in or out about a clicked point, the command id given at
 * construction choosing both cursor and factor. The tool leaves after one click unless it is to
 * stay active.
 */
#include "ZoomTool.h"
#include "CurrentDocGuard.h"
#include "PlotView.h"
#include "core/services/error.h"
#include "document/undo.h"

namespace {
const UINT IDS_UNDO_ZOOM = 7305;
const UINT IDC_ZOOM_IN = 200;
const UINT IDC_ZOOM_OUT = 201;
} // namespace

CZoomTool::CZoomTool(WORD commandId) : CTool(commandId)
{
    m_hCursor = ::LoadCursorA(AfxGetResourceHandle(),
                              MAKEINTRESOURCEA(commandId == ID_ZOOM_IN ? IDC_ZOOM_IN : IDC_ZOOM_OUT));
}

void CZoomTool::OnLButtonDown(CPlotView*, UINT, POINT* point)
{
    CPlotView* view = dynamic_cast<CPlotView*>(GetCurrentPlotView(FALSE));
    if (view == NULL)
        THROW_ERROR(-1);
    // A copy keeps the caller's point in pixels; it is converted before zooming, while the old
    // mapping still holds.
    POINT p = *point;
    view->ClientDPtoLP(&p, 1);
    const double factor = m_wCommandId == ID_ZOOM_IN ? 2.0 : 0.5;
    CUndoScope scope(IDS_UNDO_ZOOM);
    view->ZoomAtPoint(p.x, p.y, factor);
    scope.End(TRUE);
    if (!m_bStayActive)
        PopAndDeleteSelf();
}

BOOL CZoomTool::AllowCommand(CPlotView*, UINT commandId)
{
    return AllowCommandEndingTool(commandId);
}
