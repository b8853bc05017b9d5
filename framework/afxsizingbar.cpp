/*
 * Keeps a docking bar's sizes and turns mouse input on its non-client area into either a resize or
 * a bar drag. Hit testing and non-client layout both rest on GetEdgeHitCode, so the strip cut from
 * the client area is the strip that answers the mouse. A press on the edge takes the capture and
 * records a start point and size; moves then go through ResizeBy to the dock site's layout, and
 * losing the capture ends the resize. A press on the gripper goes to the shared CBarDragTracker,
 * which is asked first on each later move or release.
 */
#include "afxsizingbar.h"
#include "afxapp.h"
#include "afxbardrag.h"
#include "afxdc.h"
#include "afxframe.h"

IMPLEMENT_DYNAMIC(CSizingControlBar, CControlBar)

BEGIN_MESSAGE_MAP(CSizingControlBar, CControlBar)
    ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
    ON_MESSAGE(WM_NCPAINT, OnNcPaint)
    ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
    ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CSizingControlBar::CSizingControlBar()
    : m_szMin(33, 32), m_bHasGripper(FALSE), m_bTracking(FALSE)
{
}

BOOL CSizingControlBar::Create(LPCSTR lpszWindowName, CWnd* pParentWnd, CSize sizeDefault, BOOL bHasGripper,
                               UINT nID, DWORD dwStyle)
{
    // Sizes, gripper flag and style must be set before CreateEx, because WM_NCCALCSIZE arrives
    // during creation and OnNcCalcSize reads the last two.
    m_szHorz = m_szVert = m_szFloat = sizeDefault;
    m_bHasGripper = bHasGripper;
    m_dwStyle = dwStyle & CBRS_ALL;
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW),
                                           ::GetSysColorBrush(COLOR_BTNFACE));
    if (!CWnd::CreateEx(0, lpszClass, lpszWindowName, WindowStyleOf(dwStyle) | WS_CLIPCHILDREN, 0, 0,
                        sizeDefault.cx, sizeDefault.cy, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID))
        return FALSE;
    AttachToFrame(pParentWnd);
    return TRUE;
}

void CSizingControlBar::LoadState(LPCSTR lpszSection)
{
    CWinApp* pApp = AfxGetApp();
    // The current value is passed as the default, so a missing entry keeps the size set so far.
    // The minimum applies in either case: with a minimum of 33, a stored 10 becomes 33.
    auto read = [&](LPCSTR lpszEntry, LONG& value, LONG minimum) {
        int n = (int)pApp->GetProfileInt(lpszSection, lpszEntry, value);
        value = n < minimum ? minimum : n;
    };
    read("HorzDockWidth", m_szHorz.cx, m_szMin.cx);
    read("HorzDockHeight", m_szHorz.cy, m_szMin.cy);
    read("VertDockWidth", m_szVert.cx, m_szMin.cx);
    read("VertDockHeight", m_szVert.cy, m_szMin.cy);
    read("FloatWidth", m_szFloat.cx, m_szMin.cx);
    read("FloatHeight", m_szFloat.cy, m_szMin.cy);
}

void CSizingControlBar::SaveState(LPCSTR lpszSection) const
{
    CWinApp* pApp = AfxGetApp();
    // The entry names must stay the same as those in LoadState, or the sizes are not found again.
    pApp->WriteProfileInt(lpszSection, "HorzDockWidth", m_szHorz.cx);
    pApp->WriteProfileInt(lpszSection, "HorzDockHeight", m_szHorz.cy);
    pApp->WriteProfileInt(lpszSection, "VertDockWidth", m_szVert.cx);
    pApp->WriteProfileInt(lpszSection, "VertDockHeight", m_szVert.cy);
    pApp->WriteProfileInt(lpszSection, "FloatWidth", m_szFloat.cx);
    pApp->WriteProfileInt(lpszSection, "FloatHeight", m_szFloat.cy);
}

// A floating bar ignores both arguments. Docked, bHorz picks the stored size and bStretch replaces
// only the dimension along the bar: an m_szHorz of 200 x 80 gives 32767 x 80.
CSize CSizingControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    if (IsFloating())
        return m_szFloat;
    CSize size = bHorz ? m_szHorz : m_szVert;
    if (bStretch)
        (bHorz ? size.cx : size.cy) = 32767;
    return size;
}

// The result is the side opposite the docking side, so a bar docked at the top resizes at its
// bottom. OnNcHitTest, OnNcLButtonDown, OnMouseMove and OnNcCalcSize all depend on it.
UINT CSizingControlBar::GetEdgeHitCode() const
{
    if (IsFloating())
        return HTNOWHERE;
    DWORD dwAlign = m_dwStyle & CBRS_ALIGN_ANY;
    if (dwAlign & CBRS_ALIGN_TOP)
        return HTBOTTOM;
    if (dwAlign & CBRS_ALIGN_BOTTOM)
        return HTTOP;
    if (dwAlign & CBRS_ALIGN_LEFT)
        return HTRIGHT;
    if (dwAlign & CBRS_ALIGN_RIGHT)
        return HTLEFT;
    return HTNOWHERE;
}

LRESULT CSizingControlBar::OnNcCalcSize(WPARAM, LPARAM lParam)
{
    // Either an NCCALCSIZE_PARAMS or a RECT: both begin with the window's rectangle.
    RECT& rc = *(RECT*)lParam;
    // The rectangle comes in as the window and goes out as the client area. Docked at the top with
    // a gripper, (0, 0, 400, 80) becomes (12, 0, 400, 75).
    switch (GetEdgeHitCode()) {
    case HTBOTTOM: rc.bottom -= kEdge; break;
    case HTTOP: rc.top += kEdge; break;
    case HTRIGHT: rc.right -= kEdge; break;
    case HTLEFT: rc.left += kEdge; break;
    }
    if (m_bHasGripper) {
        if (m_dwStyle & CBRS_ORIENT_HORZ)
            rc.left += kGripper;
        else
            rc.top += kGripper;
    }
    // A window smaller than the gripper and edge gets an empty client area instead of an inverted
    // one.
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    return 0;
}

// This is the one place where an edge resize ends, whether the button was released or another
// window took the capture. lParam is the window gaining the capture; a bar drag is cancelled only
// if that is not this bar.
LRESULT CSizingControlBar::OnCaptureChanged(WPARAM, LPARAM lParam)
{
    m_bTracking = FALSE;
    CBarDragTracker& drag = AfxGetBarDragTracker();
    if (drag.IsTracking(this) && (HWND)lParam != m_hWnd)
        drag.Cancel();
    return 0;
}

LRESULT CSizingControlBar::OnNcHitTest(WPARAM, LPARAM lParam)
{
    // Screen coordinates are signed: on a monitor left of the primary one, x = -10 arrives as
    // 65526, and the cast to short restores it.
    CPoint pt((int)(short)LOWORD(lParam), (int)(short)HIWORD(lParam));
    CRect rc;
    GetWindowRect(&rc);
    UINT nEdge = GetEdgeHitCode();
    // The edge is tested before the gripper, so it wins in the corner where they overlap. With a
    // window bottom of 80, rows 75 to 79 count as the edge.
    BOOL bOnEdge = (nEdge == HTBOTTOM && pt.y >= rc.bottom - kEdge) || (nEdge == HTTOP && pt.y < rc.top + kEdge) ||
                   (nEdge == HTRIGHT && pt.x >= rc.right - kEdge) || (nEdge == HTLEFT && pt.x < rc.left + kEdge);
    if (bOnEdge && rc.PtInRect(pt))
        return nEdge;
    // The gripper drags the bar.
    if (m_bHasGripper && rc.PtInRect(pt)) {
        BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
        if ((bHorz && pt.x < rc.left + kGripper) || (!bHorz && pt.y < rc.top + kGripper))
            return HTCAPTION;
    }
    return Default();
}

LRESULT CSizingControlBar::OnNcLButtonDown(WPARAM wParam, LPARAM lParam)
{
    // Handled here without Default, so the system's own caption move does not start.
    if (wParam == HTCAPTION) {
        AfxGetBarDragTracker().Begin(this, CPoint((int)(short)LOWORD(lParam), (int)(short)HIWORD(lParam)));
        return 0;
    }
    // The second test is needed for a floating bar: its edge code is HTNOWHERE too and would
    // otherwise match.
    if (wParam != GetEdgeHitCode() || wParam == HTNOWHERE)
        return Default();
    m_bTracking = TRUE;
    m_ptTrackStart = CPoint((int)(short)LOWORD(lParam), (int)(short)HIWORD(lParam));
    // The start size stays fixed during the drag. Each move adds the whole distance from the start
    // to it, so clamping at the minimum does not make the edge drift from the pointer.
    m_szTrackStart = (m_dwStyle & CBRS_ORIENT_HORZ) ? m_szHorz : m_szVert;
    // With the capture, moves and the release arrive as client mouse messages even when the
    // pointer is outside the bar.
    SetCapture();
    return 0;
}

void CSizingControlBar::OnMouseMove(UINT nFlags, CPoint point)
{
    CBarDragTracker& drag = AfxGetBarDragTracker();
    if (drag.IsTracking(this)) {
        ClientToScreen(&point);
        drag.Move(point);
        return;
    }
    if (!m_bTracking) {
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    // Compared in screen coordinates, since the client origin can shift while the bar is being
    // resized.
    ClientToScreen(&point);
    int nDelta = 0;
    // The sign is chosen so that a positive delta means growing: a bar docked at the bottom grows
    // as the pointer moves up.
    switch (GetEdgeHitCode()) {
    case HTBOTTOM: nDelta = point.y - m_ptTrackStart.y; break;
    case HTTOP: nDelta = m_ptTrackStart.y - point.y; break;
    case HTRIGHT: nDelta = point.x - m_ptTrackStart.x; break;
    case HTLEFT: nDelta = m_ptTrackStart.x - point.x; break;
    }
    ResizeBy(nDelta);
}

// Only the thickness changes, in the size for the current orientation. From a start height of 80,
// a delta of -60 gives 20, which is raised to the default minimum of 32. The window itself is not
// moved here; that is left to the dock site's layout.
void CSizingControlBar::ResizeBy(int nDelta)
{
    if (m_dwStyle & CBRS_ORIENT_HORZ) {
        int cy = m_szTrackStart.cy + nDelta;
        m_szHorz.cy = cy < m_szMin.cy ? m_szMin.cy : cy;
    } else {
        int cx = m_szTrackStart.cx + nDelta;
        m_szVert.cx = cx < m_szMin.cx ? m_szMin.cx : cx;
    }
    if (m_pDockSite != NULL)
        m_pDockSite->RecalcLayout();
}

void CSizingControlBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    CBarDragTracker& drag = AfxGetBarDragTracker();
    if (drag.IsTracking(this)) {
        ClientToScreen(&point);
        drag.End(point);
        return;
    }
    if (!m_bTracking) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    // Releasing sends WM_CAPTURECHANGED, and OnCaptureChanged clears m_bTracking.
    ReleaseCapture();
}

LRESULT CSizingControlBar::OnNcPaint(WPARAM, LPARAM)
{
    CWindowDC dc(this);
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    // A window DC has its origin at the window's corner, so both rectangles are shifted there. The
    // client one goes first, because the next line sets rcWindow's corner to zero.
    rcClient.OffsetRect(-rcWindow.left, -rcWindow.top);
    rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
    // Keeps the fill off the client area, which would otherwise be painted over.
    dc.ExcludeClipRect(&rcClient);
    dc.FillSolidRect(&rcWindow, ::GetSysColor(COLOR_BTNFACE));
    if (m_bHasGripper) {
        // Two raised lines along the bar's start.
        BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
        // The lines cover pixels 3 to 6 and 7 to 10, inside the 12 pixels that OnNcCalcSize
        // reserves.
        for (int i = 0; i < 2; ++i) {
            CRect rc = bHorz ? CRect(3 + 4 * i, 3, 6 + 4 * i, rcWindow.bottom - 3)
                             : CRect(3, 3 + 4 * i, rcWindow.right - 3, 6 + 4 * i);
            dc.Draw3dRect(&rc, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        }
    }
    return 0;
}
