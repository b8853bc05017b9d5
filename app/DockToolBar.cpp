#include "DockToolBar.h"

IMPLEMENT_DYNAMIC(CDockToolBar, CToolBar)

BEGIN_MESSAGE_MAP(CDockToolBar, CToolBar)
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CDockToolBar::CDockToolBar() = default;

BOOL CDockToolBar::Create(CFrameWnd* pParentFrame, UINT nID)
{
    const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
    if (!CreateEx(pParentFrame, TBSTYLE_FLAT, style, CRect(1, 1, 1, 1), nID) || !LoadToolBar(nID))
        return FALSE;
    CString caption;
    caption.LoadString(nID);
    SetWindowText(caption);
    EnableDocking(CBRS_ALIGN_ANY);
    return TRUE;
}

void CDockToolBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    int index = (int)SendMessage(TB_HITTEST, 0, (LPARAM)&point);
    if (index >= 0 && index < GetCount() && !(GetButtonStyle(index) & TBBS_SEPARATOR)) {
        if (CFrameWnd* frame = GetDockingFrame())
            frame->SendMessage(WM_COMMAND, ID_STAY_ACTIVE);
        return;
    }
    CToolBar::OnLButtonDblClk(nFlags, point);
}
