/*
 * Base behaviour of bars that live along the edges of a frame window or float above it. A bar
 * first attaches to a frame, which becomes its dock site; forwarding of commands, idle updates and
 * docking all depend on that link. During layout the bars receive one shared rectangle in turn,
 * and each visible docked bar cuts its strip from it and leaves the rest to the next. Destruction
 * takes the bar out of both its dock bar and the frame's list.
 */
#include "afxbar.h"
#include "afxdockbar.h"
#include "afxframe.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_WM_DESTROY()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CControlBar::CControlBar()
    : m_dwStyle(0), m_dwDockStyle(0), m_pDockSite(NULL), m_pDockBar(NULL), m_cxLeftBorder(6), m_cxRightBorder(0),
      m_cyTopBorder(1), m_cyBottomBorder(1), m_bAutoDelete(FALSE), m_nDockRow(0), m_nDockOffset(0),
      m_nLastDockBarID(AFX_IDW_DOCKBAR_TOP)
{
}

CControlBar::~CControlBar()
{
    // The dock bar and the frame both hold plain pointers to this bar, which would dangle if it
    // were not taken out here.
    if (m_pDockBar != NULL)
        m_pDockBar->RemoveControlBar(this);
    if (m_pDockSite != NULL) {
        POSITION pos = m_pDockSite->m_listControlBars.Find(this);
        if (pos != NULL)
            m_pDockSite->m_listControlBars.RemoveAt(pos);
    }
}

void CControlBar::AttachToFrame(CWnd* pParentWnd)
{
    CFrameWnd* pFrame = NULL;
    // A parent that is not itself a frame leads to the frame that contains it.
    if (pParentWnd != NULL)
        pFrame = pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? (CFrameWnd*)pParentWnd : pParentWnd->GetParentFrame();
    m_pDockSite = pFrame;
    // The search keeps a bar that is attached again from being listed twice.
    if (pFrame != NULL && pFrame->m_listControlBars.Find(this) == NULL)
        pFrame->m_listControlBars.AddTail(this);
}

void CControlBar::SetBarStyle(DWORD dwStyle)
{
    m_dwStyle = dwStyle & CBRS_ALL;
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
}

BOOL CControlBar::IsVisible() const
{
    if (m_hWnd == NULL || !(GetStyle() & WS_VISIBLE))
        return FALSE;
    return TRUE;
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size;
    // 32767 stands for all the room there is; OnSizeParent cuts it down to the free rectangle.
    if (bStretch)
        (bHorz ? size.cx : size.cy) = 32767;
    return size;
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Controls on the bar notify the bar as their parent. Its own message map is tried first, and
    // what it does not handle goes to the frame.
    if ((message == WM_COMMAND || message == WM_NOTIFY) && m_pDockSite != NULL) {
        LRESULT lResult = 0;
        if (OnWndMsg(message, wParam, lParam, &lResult))
            return lResult;
        return m_pDockSite->SendMessage(message, wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CControlBar::PostNcDestroy()
{
    // The object is gone after this, so nothing may touch a member afterwards. Set m_bAutoDelete
    // only for bars created with new.
    if (m_bAutoDelete)
        delete this;
}

void CControlBar::OnDestroy()
{
    if (m_pDockBar != NULL)
        m_pDockBar->RemoveControlBar(this);
    CWnd::OnDestroy();
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    AFX_SIZEPARENTPARAMS* lpLayout = (AFX_SIZEPARENTPARAMS*)lParam;
    if (!IsVisible() || IsFloating())
        return 0;
    DWORD dwAlign = m_dwStyle & CBRS_ALIGN_ANY;
    // A bar without an alignment counts as horizontal and ends in the last branch below, at the
    // top.
    BOOL bHorz = (dwAlign & CBRS_ORIENT_HORZ) != 0 || dwAlign == 0;
    CSize size = CalcFixedLayout(lpLayout->bStretch, bHorz);
    CRect rcFree(lpLayout->rect);
    CRect rc(rcFree);
    // In a free area of 800 by 600, a stretched top bar of height 28 shrinks from 32767 to 800
    // wide. The shared top edge then moves down by 28, leaving 800 by 572.
    if (size.cx > rcFree.Width())
        size.cx = rcFree.Width();
    if (size.cy > rcFree.Height())
        size.cy = rcFree.Height();
    if (dwAlign & CBRS_ALIGN_BOTTOM) {
        rc.top = rc.bottom - size.cy;
        lpLayout->rect.bottom -= size.cy;
    } else if (dwAlign & CBRS_ALIGN_LEFT) {
        rc.right = rc.left + size.cx;
        lpLayout->rect.left += size.cx;
    } else if (dwAlign & CBRS_ALIGN_RIGHT) {
        rc.left = rc.right - size.cx;
        lpLayout->rect.right -= size.cx;
    } else {
        rc.bottom = rc.top + size.cy;
        lpLayout->rect.top += size.cy;
    }
    // Horizontal bars add up their heights and keep the greatest width, vertical ones the reverse.
    // Two top bars of 28 and 26 give a total height of 54.
    if (bHorz) {
        lpLayout->sizeTotal.cy += size.cy;
        if (size.cx > lpLayout->sizeTotal.cx)
            lpLayout->sizeTotal.cx = size.cx;
    } else {
        lpLayout->sizeTotal.cx += size.cx;
        if (size.cy > lpLayout->sizeTotal.cy)
            lpLayout->sizeTotal.cy = size.cy;
    }
    // A bar that moves paints itself anew: its old pixels are not carried along.
    if (lpLayout->hDWP != NULL)
        AfxRepositionWindow(lpLayout, m_hWnd, &rc, SWP_NOCOPYBITS);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (m_pDockSite != NULL && (GetStyle() & WS_VISIBLE))
        OnUpdateCmdUI(m_pDockSite, (BOOL)wParam);
    return 0;
}

void CControlBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A bar with no frame, or for which docking was not enabled, treats the double click as an
    // ordinary one.
    if (m_pDockSite == NULL || m_dwDockStyle == 0) {
        CWnd::OnLButtonDblClk(nFlags, point);
        return;
    }
    // The double click switches between the two states. A bar starts with the top dock bar as its
    // last one, so it has a place to go even if it has never been docked.
    if (IsFloating()) {
        m_pDockSite->DockControlBar(this, m_nLastDockBarID);
    } else {
        CRect rc;
        // Screen coordinates, so the floating bar appears where the docked one was.
        GetWindowRect(&rc);
        m_pDockSite->FloatControlBar(this, rc.TopLeft());
    }
}
