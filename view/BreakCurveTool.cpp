// The Break Curve tool: the click in page units, the break in an undo record of its own.
#include "BreakCurveTool.h"
#include "CurrentDocGuard.h"
#include "PlotView.h"
#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/CurveCommands.h"
#include "document/PlotDoc.h"
#include "document/undo.h"

namespace {
// A left click is converted from device to page coordinates and passed to BreakCurve inside an
// undo scope; the tool then ends itself unless it is set to stay active.
const WORD IDC_BREAK_CURVE = 224;
} // namespace

CBreakCurveTool::CBreakCurveTool() : CTool(ID_BREAK_CURVE)
{
    m_hCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_BREAK_CURVE));
}

void CBreakCurveTool::OnLButtonDown(CPlotView*, UINT, POINT* point)
{
    CPlotView* view = dynamic_cast<CPlotView*>(GetCurrentPlotView(FALSE));
    if (!view)
        THROW_ERROR(5000);
    // The conversion works on a copy, so the caller's point keeps its device units.
    POINT p = *point;
    view->ClientDPtoLP(&p, 1);
    const tagGPOINT at = {(double)p.x, (double)p.y};
    CUndoScope scope(IDS_UNDO_BREAK_CURVE);
    scope.End(BreakCurve(&at));
    // This stays the last statement, so no member is used once the tool has been popped.
    if (!m_bStayActive)
        PopAndDeleteSelf();
}

BOOL CBreakCurveTool::AllowCommand(CPlotView*, UINT commandId)
{
    return AllowCommandEndingTool(commandId);
}

BOOL BeginBreakCurve()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (!doc)
        return FALSE;
    doc->PushTool(new CBreakCurveTool);
    return TRUE;
}
