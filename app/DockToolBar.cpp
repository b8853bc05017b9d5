/*
 * Builds a flat toolbar whose first kGripper pixels are a drag handle instead of buttons. A press
 * there starts the shared drag tracker; while it tracks this bar, mouse moves and the release go
 * to it in screen coordinates, and losing the capture cancels the drag. Mouse messages outside a
 * drag go on to CToolBar.
 */
#include "DockToolBar.h"

#include <afxbardrag.h>

IMPLEMENT_DYNAMIC(CDockToolBar, CToolBar)

BEGIN_MESSAGE_MAP(CDockToolBar, CToolBar)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CDockToolBar::CDockToolBar() = default;

BOOL CDockToolBar::Create(CFrameWnd* pParentFrame, UINT nID)
{
    const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
    if (!CreateEx(pParentFrame, TBSTYLE_FLAT, style, CRect(1, 1, 1, 1), nID))
        return FALSE;
    // Moves the buttons past the gripper, leaving x from 0 to 7 free for the press test in
    // OnLButtonDown.
    SendMessage(TB_SETINDENT, kGripper);
    if (!LoadToolBar(nID))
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
    // A negative index means no button was hit; separators count as background too and leave the
    // double click to the base class.
    if (index >= 0 && index < GetCount() && !(GetButtonStyle(index) & TBBS_SEPARATOR)) {
        if (CFrameWnd* frame = GetDockingFrame())
            frame->SendMessage(WM_COMMAND, ID_STAY_ACTIVE);
        return;
    }
    CToolBar::OnLButtonDblClk(nFlags, point);
}

void CDockToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (point.x < kGripper) {
        ClientToScreen(&point);
        if (AfxGetBarDragTracker().Begin(this, point))
            return;
    }
    CToolBar::OnLButtonDown(nFlags, point);
}

void CDockToolBar::OnMouseMove(UINT nFlags, CPoint point)
{
    CBarDragTracker& drag = AfxGetBarDragTracker();
    if (drag.IsTracking(this)) {
        ClientToScreen(&point);
        drag.Move(point);
        return;
    }
    CToolBar::OnMouseMove(nFlags, point);
}

void CDockToolBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    CBarDragTracker& drag = AfxGetBarDragTracker();
    if (drag.IsTracking(this)) {
        ClientToScreen(&point);
        drag.End(point);
        return;
    }
    CToolBar::OnLButtonUp(nFlags, point);
}

void CDockToolBar::OnCaptureChanged(CWnd* pWnd)
{
    CBarDragTracker& drag = AfxGetBarDragTracker();
    // Capture that goes to another window or to none ends the drag; this window taking it again
    // does not.
    if (drag.IsTracking(this) && (pWnd == NULL || pWnd->m_hWnd != m_hWnd))
        drag.Cancel();
    Default();
}

void CDockToolBar::OnPaint()
{
    // The control has to paint first, or it could cover the gripper. That also validates the
    // window, so the lines are drawn through a client DC.
    Default();
    // Two raised lines along the start.
    CClientDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    for (int i = 0; i < 2; ++i) {
        // Spans x from 2 to 4 and from 5 to 7, both within the 8-pixel gripper.
        CRect line(2 + 3 * i, 2, 4 + 3 * i, rc.bottom - 2);
        dc.Draw3dRect(&line, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    }
}
