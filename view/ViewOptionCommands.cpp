// The map view's display options: Redraw, Auto Redraw, the rulers and the drawing grid (both
// remembered in "ShowFlags" for the views opened later), and the select tool's button.
#include "PlotView.h"
#include "PlotViewHooks.h"
#include "Ruler.h"
#include "document/PlotDoc.h"
#include "document/Tool.h"

namespace {

void StoreShowFlags(WORD flags)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt("4\\Settings", "ShowFlags", flags);
}

} // namespace

void CPlotView::OnRedraw()
{
    m_bRedrawOnce = 1;
    InvalidateParts(INVALIDATE_VIEW | INVALIDATE_RULERS);
}

void CPlotView::OnAutoRedraw()
{
    m_bAutoRedraw = !m_bAutoRedraw;
    if (m_bAutoRedraw)
        Invalidate(TRUE);
}

void CPlotView::OnUpdateAutoRedraw(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bAutoRedraw != 0);
}

void CPlotView::OnToggleRulers()
{
    m_wShowFlags ^= SHOW_RULERS;
    StoreShowFlags(m_wShowFlags);
    if (GetPlotViewHooks().showRulers)
        GetPlotViewHooks().showRulers(!m_bRulersVisible);
    Invalidate(TRUE);
}

void CPlotView::OnUpdateToggleRulers(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bRulersVisible != 0);
}

void CPlotView::OnToggleGrid()
{
    m_wShowFlags ^= SHOW_GRID;
    StoreShowFlags(m_wShowFlags);
    RedrawDrawingGrid((m_wShowFlags & SHOW_GRID) != 0);
}

void CPlotView::OnUpdateToggleGrid(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck((m_wShowFlags & SHOW_GRID) != 0);
}

// The tool that was current has ended itself before the command came here.
void CPlotView::OnSelectTool()
{
}

// Notices that need no action here, so that they go no further.
void CPlotView::OnConsumedNotice()
{
}
