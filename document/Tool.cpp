/*
 * Supplies a tool's default reactions: input is ignored and commands pass, while Escape takes the
 * tool off the current document's stack and deletes it.
 */
#include "Tool.h"
#include "CurrentDoc.h"
#include "PlotDoc.h"
#include "core/services/error.h"

void CTool::OnViewMessage(CPlotView*, UINT, WPARAM, LPARAM) {}

void CTool::OnKeyDown(CPlotView*, UINT key, UINT, UINT)
{
    if (key != VK_ESCAPE)
        return;
    if (GetCurrentPlotDoc()->GetCurrentTool() != this)
        THROW_ERROR(-1);
    PopAndDeleteSelf();
}

void CTool::OnKeyUp(CPlotView*, UINT, UINT, UINT) {}
void CTool::OnMouseMove(CPlotView*, UINT, POINT*) {}
void CTool::OnLButtonDown(CPlotView*, UINT, POINT*) {}
void CTool::OnLButtonDblClk(CPlotView*, UINT, POINT*) {}
void CTool::OnLButtonUp(CPlotView*, UINT, POINT*) {}
void CTool::OnRButtonDown(CPlotView*, UINT, POINT*) {}

BOOL CTool::AllowCommand(CPlotView*, UINT)
{
    return TRUE;
}

void CTool::DrawFeedback(HDC) {}

void CTool::PopAndDeleteSelf()
{
    delete GetCurrentPlotDoc()->PopTool();
}

BOOL CTool::AllowCommandEndingTool(UINT commandId)
{
    if (commandId == ID_TOOL_STAY_ACTIVE) {
        m_bStayActive = 1;
        return TRUE;
    }
    // Copied first because the pop deletes this object, and the comparison below would otherwise
    // read a freed member.
    const WORD own = m_wCommandId;
    PopAndDeleteSelf();
    return commandId != own;
}
