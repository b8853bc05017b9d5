/*
 * Keeps the state of one bar drag and turns the pointer's path into a dock or a float. Begin
 * records the start point and the window's rectangle and captures the mouse; Move shifts the
 * outline by the pointer's distance from the start; End erases it and asks DockSideAt for a side.
 * All drawing goes through DrawFrame, which inverts screen pixels, so the rectangle last drawn has
 * to stay in m_rcShown until it is drawn again.
 */
#include "afxbardrag.h"
#include "afxdc.h"
#include "afxframe.h"
#include "afxres.h"

namespace {

// How far in from a side of the frame's client area the pointer docks to it.
const int kDockZone = 24;

struct SideZone {
    UINT nID;
    DWORD dwAlign;
};
// The first match wins, so the order settles the corners: a point 10 pixels from both the top and
// the left docks to the top if the bar allows both sides.
const SideZone kZones[] = { { AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP }, { AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM },
                            { AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT }, { AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT } };

} // namespace

CBarDragTracker& AfxGetBarDragTracker()
{
    static CBarDragTracker tracker;
    return tracker;
}

UINT CBarDragTracker::DockSideAt(CControlBar* pBar, CPoint pt)
{
    CFrameWnd* pFrame = pBar->GetDockingFrame();
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return 0;
    CRect client;
    pFrame->GetClientRect(&client);
    pFrame->ClientToScreen(&client);
    if (!client.PtInRect(pt))
        return 0;
    // With a client area from (100,100) to (900,700) on the screen, the top strip covers y 100 to
    // 123, since PtInRect leaves out the bottom edge.
    for (const SideZone& zone : kZones) {
        if (!(pBar->m_dwDockStyle & zone.dwAlign))
            continue;
        CRect strip = client;
        switch (zone.dwAlign) {
        case CBRS_ALIGN_TOP: strip.bottom = strip.top + kDockZone; break;
        case CBRS_ALIGN_BOTTOM: strip.top = strip.bottom - kDockZone; break;
        case CBRS_ALIGN_LEFT: strip.right = strip.left + kDockZone; break;
        case CBRS_ALIGN_RIGHT: strip.left = strip.right - kDockZone; break;
        }
        // A dock bar that holds bars takes drops anywhere on it.
        HWND hDock = ::GetDlgItem(pFrame->m_hWnd, (int)zone.nID);
        CRect dock;
        if (hDock != NULL && ::IsWindowVisible(hDock) && ::GetWindowRect(hDock, &dock) && !dock.IsRectEmpty())
            strip.UnionRect(&strip, &dock);
        if (strip.PtInRect(pt))
            return zone.nID;
    }
    return 0;
}

BOOL CBarDragTracker::Begin(CControlBar* pBar, CPoint pt)
{
    if (pBar == NULL || pBar->m_hWnd == NULL || pBar->m_dwDockStyle == 0 || pBar->GetDockingFrame() == NULL)
        return FALSE;
    // An earlier drag ends here, while m_pBar and m_rcShown still describe it and its outline can
    // be erased.
    Cancel();
    m_pBar = pBar;
    m_ptStart = pt;
    // A floating bar sits in a parent window, so the outline takes that window's size.
    CWnd* pMoved = pBar->IsFloating() ? pBar->GetParent() : pBar;
    pMoved->GetWindowRect(&m_rcStart);
    m_rcShown = m_rcStart;
    pBar->SetCapture();
    DrawFrame();
    return TRUE;
}

void CBarDragTracker::DrawFrame()
{
    // An inverted frame: drawn twice it is gone.
    HDC hdc = ::GetDCEx(NULL, NULL, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    if (hdc == NULL)
        hdc = ::GetDC(NULL);
    HGDIOBJ old = ::SelectObject(hdc, (HBRUSH)*CDC::GetHalftoneBrush());
    const CRect& r = m_rcShown;
    const int t = 3;
    ::PatBlt(hdc, r.left, r.top, r.Width(), t, PATINVERT);
    ::PatBlt(hdc, r.left, r.bottom - t, r.Width(), t, PATINVERT);
    ::PatBlt(hdc, r.left, r.top + t, t, r.Height() - 2 * t, PATINVERT);
    ::PatBlt(hdc, r.right - t, r.top + t, t, r.Height() - 2 * t, PATINVERT);
    ::SelectObject(hdc, old);
    ::ReleaseDC(NULL, hdc);
    m_bShown = !m_bShown;
}

void CBarDragTracker::Move(CPoint pt)
{
    if (m_pBar == NULL)
        return;
    // The old outline is erased before m_rcShown changes; afterwards its place would be lost.
    if (m_bShown)
        DrawFrame();
    m_rcShown = m_rcStart;
    m_rcShown.OffsetRect(pt.x - m_ptStart.x, pt.y - m_ptStart.y);
    DrawFrame();
}

void CBarDragTracker::Cancel()
{
    if (m_pBar == NULL)
        return;
    if (m_bShown)
        DrawFrame();
    CControlBar* pBar = m_pBar;
    // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at
    // once and a nested Cancel then returns without drawing.
    m_pBar = NULL;
    if (::GetCapture() == pBar->m_hWnd)
        ::ReleaseCapture();
}

void CBarDragTracker::End(CPoint pt)
{
    if (m_pBar == NULL)
        return;
    CControlBar* pBar = m_pBar;
    Move(pt);
    CRect rc = m_rcShown;
    // The outline is gone and the capture released before the frame rearranges its windows.
    Cancel();
    // A press without a move leaves the bar where it is.
    if (pt == m_ptStart)
        return;
    CFrameWnd* pFrame = pBar->GetDockingFrame();
    UINT nSide = DockSideAt(pBar, pt);
    if (nSide != 0) {
        // The bar's place along the side follows the pointer.
        CRect at(pt, CSize(1, 1));
        pFrame->DockControlBar(pBar, nSide, &at);
    } else {
        pFrame->FloatControlBar(pBar, rc.TopLeft());
    }
}
