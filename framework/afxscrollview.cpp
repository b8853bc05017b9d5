/*
 * Scrolls a view over a larger drawing. Sizes are kept in device units, and the current position
 * lives in the window's scroll bars, not in a field. SetScrollSizes and OnSize lead to UpdateBars,
 * which shows or hides the bars; scroll messages go through OnScroll to OnScrollBy, which limits
 * the move and shifts the window. OnPrepareDC then offsets drawing by the position. In
 * scale-to-fit mode the drawing is stretched to the client area instead and the bars are hidden.
 */
#include "afxscrollview.h"
#include "afxdc.h"
#include <climits>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CScrollView, CView)

const SIZE CScrollView::sizeDefault = { 0, 0 };

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

CScrollView::CScrollView() : m_nMapMode(MM_TEXT), m_bScaleToFit(FALSE), m_bInsideUpdate(FALSE)
{
}

CSize CScrollView::LogicalToDevice(SIZE size) const
{
    if (m_nMapMode == MM_TEXT)
        return size;
    // A screen DC is enough to convert units. The absolute values are needed because in the metric
    // and English modes y points up, which makes device heights negative.
    CWindowDC dc(NULL);
    dc.SetMapMode(m_nMapMode);
    CSize device = size;
    dc.LPtoDP(&device);
    return CSize(abs(device.cx), abs(device.cy));
}

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    m_nMapMode = nMapMode;
    m_bScaleToFit = FALSE;
    m_totalLog = sizeTotal;
    m_totalDev = LogicalToDevice(sizeTotal);
    m_pageDev = LogicalToDevice(sizePage);
    m_lineDev = LogicalToDevice(sizeLine);
    // Missing sizes are derived in order, page from total and then line from page: a total of 2000
    // gives a page of 200 and a line of 20.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    // May be called before the window exists; the first OnSize then sets up the bars.
    if (m_hWnd != NULL) {
        UpdateBars();
        Invalidate(TRUE);
    }
}

void CScrollView::SetScaleToFitSize(SIZE sizeTotal)
{
    m_nMapMode = MM_ANISOTROPIC;
    m_bScaleToFit = TRUE;
    m_totalLog = sizeTotal;
    m_totalDev = m_pageDev = m_lineDev = CSize();
    if (m_hWnd != NULL) {
        ShowScrollBar(SB_BOTH, FALSE);
        Invalidate(TRUE);
    }
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

CPoint CScrollView::GetDeviceScrollPosition() const
{
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

CPoint CScrollView::GetScrollPosition() const
{
    CPoint pt = GetDeviceScrollPosition();
    // In modes whose y axis points up, a view scrolled down gives a negative logical y.
    if (m_nMapMode != MM_TEXT && !m_bScaleToFit) {
        CWindowDC dc(NULL);
        dc.SetMapMode(m_nMapMode);
        dc.DPtoLP(&pt);
    }
    return pt;
}

void CScrollView::ScrollToPosition(POINT pt)
{
    CPoint ptDev = pt;
    if (m_nMapMode != MM_TEXT && !m_bScaleToFit) {
        CWindowDC dc(NULL);
        dc.SetMapMode(m_nMapMode);
        dc.LPtoDP(&ptDev);
        // Undoes the sign of an upward y axis, since bar positions count from 0 upwards.
        ptDev.x = abs(ptDev.x);
        ptDev.y = abs(ptDev.y);
    }
    ScrollToDevicePosition(ptDev);
}

void CScrollView::ScrollToDevicePosition(POINT ptDev)
{
    // Positions outside the range are brought to its nearest end, so callers need not check.
    int xMax = GetScrollLimit(SB_HORZ), yMax = GetScrollLimit(SB_VERT);
    int x = ptDev.x < 0 ? 0 : (ptDev.x > xMax ? xMax : ptDev.x);
    int y = ptDev.y < 0 ? 0 : (ptDev.y > yMax ? yMax : ptDev.y);
    int xOrig = GetScrollPos(SB_HORZ), yOrig = GetScrollPos(SB_VERT);
    SetScrollPos(SB_HORZ, x);
    SetScrollPos(SB_VERT, y);
    // The contents move against the position: going from 0 to 30 shifts them by -30.
    ScrollWindow(xOrig - x, yOrig - y);
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_bScaleToFit) {
        CRect rc;
        GetClientRect(&rc);
        // The mode comes first, as extents are ignored in the fixed modes. The logical total then
        // fills the client area, with x and y scaled independently.
        pDC->SetMapMode(MM_ANISOTROPIC);
        pDC->SetWindowExt(m_totalLog.cx, m_totalLog.cy);
        pDC->SetViewportExt(rc.Width(), rc.Height());
    } else {
        pDC->SetMapMode(m_nMapMode);
        CPoint pt = GetDeviceScrollPosition();
        // At position (0,40) the origin becomes (0,-40), so what lies 40 pixels down the drawing
        // appears at the top edge.
        pDC->SetViewportOrg(-pt.x, -pt.y);
    }
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::UpdateBars()
{
    // Showing or hiding a bar changes the client size, and the resulting WM_SIZE would enter here
    // again through OnSize.
    if (m_bInsideUpdate || m_bScaleToFit)
        return;
    m_bInsideUpdate = TRUE;
    // The client size without scroll bars, then with those the total needs.
    CRect rc;
    GetClientRect(&rc);
    CSize client = rc.Size();
    DWORD dwStyle = GetStyle();
    int cxBar = ::GetSystemMetrics(SM_CXVSCROLL), cyBar = ::GetSystemMetrics(SM_CYHSCROLL);
    // The client area excludes bars already shown, so their width is added back to decide afresh.
    if (dwStyle & WS_VSCROLL)
        client.cx += cxBar;
    if (dwStyle & WS_HSCROLL)
        client.cy += cyBar;
    BOOL bNeedH = m_totalDev.cx > client.cx;
    BOOL bNeedV = m_totalDev.cy > client.cy;
    // One bar takes room and can make the other necessary. With a 200 by 200 client, 16-pixel bars
    // and a total of 300 by 190, the horizontal bar leaves 184 rows, fewer than 190, so both are
    // shown.
    if (bNeedH && !bNeedV)
        bNeedV = m_totalDev.cy > client.cy - cyBar;
    if (bNeedV && !bNeedH)
        bNeedH = m_totalDev.cx > client.cx - cxBar;
    if (bNeedV)
        client.cx -= cxBar;
    if (bNeedH)
        client.cy -= cyBar;

    // Sets one bar and returns how far the contents must shift. The range is inclusive: total 1000
    // and page 200 give nMax 999 and a last position of 800. If enlarging the window leaves the
    // position at 900, it is pulled back to 800 and the result is 100.
    auto setBar = [&](int nBar, BOOL bNeed, int nTotal, int nPage) {
        SCROLLINFO info = {};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = bNeed ? nTotal - 1 : 0;
        info.nPage = bNeed ? (UINT)nPage : 0;
        int nPos = bNeed ? GetScrollPos(nBar) : 0;
        int nLimit = nTotal - nPage;
        info.nPos = nPos > nLimit ? (nLimit > 0 ? nLimit : 0) : nPos;
        int nOld = GetScrollPos(nBar);
        SetScrollInfo(nBar, &info, TRUE);
        ShowScrollBar((UINT)nBar, bNeed);
        return nOld - info.nPos;
    };
    int dx = setBar(SB_HORZ, bNeedH, m_totalDev.cx, client.cx);
    int dy = setBar(SB_VERT, bNeedV, m_totalDev.cy, client.cy);
    if (dx != 0 || dy != 0)
        ScrollWindow(dx, dy);
    m_bInsideUpdate = FALSE;
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar != NULL && pScrollBar != GetScrollBarCtrl(SB_HORZ))
        return; // a scroll bar control of its own
    // 0xFF matches no case in OnScroll, so the other axis keeps its position.
    OnScroll(MAKEWORD(nSBCode, 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar != NULL && pScrollBar != GetScrollBarCtrl(SB_VERT))
        return;
    OnScroll(MAKEWORD(0xFF, nSBCode), nPos);
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    auto move = [&](BYTE code, int nCurrent, int nLine, int nPage) {
        switch (code) {
        // Far beyond either end, to be limited by OnScrollBy; halved so that subtracting the
        // current position cannot overflow.
        case SB_TOP: return INT_MIN / 2;
        case SB_BOTTOM: return INT_MAX / 2;
        case SB_LINEUP: return nCurrent - nLine;
        case SB_LINEDOWN: return nCurrent + nLine;
        case SB_PAGEUP: return nCurrent - nPage;
        case SB_PAGEDOWN: return nCurrent + nPage;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: return (int)nPos;
        // Covers codes such as SB_ENDSCROLL, which must not move anything.
        default: return nCurrent;
        }
    };
    int xOrig = GetScrollPos(SB_HORZ), yOrig = GetScrollPos(SB_VERT);
    int x = move(LOBYTE(nScrollCode), xOrig, m_lineDev.cx, m_pageDev.cx);
    int y = move(HIBYTE(nScrollCode), yOrig, m_lineDev.cy, m_pageDev.cy);
    return OnScrollBy(CSize(x - xOrig, y - yOrig), bDoScroll);
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    DWORD dwStyle = GetStyle();
    // An axis without a visible bar does not scroll.
    if (!(dwStyle & WS_HSCROLL))
        sizeScroll.cx = 0;
    if (!(dwStyle & WS_VSCROLL))
        sizeScroll.cy = 0;
    // The sum is formed in 64 bits, so a large step cannot wrap round before it is limited.
    auto clamp = [](long long v, int nMax) { return (int)(v < 0 ? 0 : (v > nMax ? nMax : v)); };
    int xOrig = GetScrollPos(SB_HORZ), yOrig = GetScrollPos(SB_VERT);
    int x = clamp((long long)xOrig + sizeScroll.cx, GetScrollLimit(SB_HORZ));
    int y = clamp((long long)yOrig + sizeScroll.cy, GetScrollLimit(SB_VERT));
    // FALSE tells the caller that nothing can move, for instance at the end of the range.
    if (x == xOrig && y == yOrig)
        return FALSE;
    // With bDoScroll FALSE the call merely tests whether a scroll would have an effect.
    if (bDoScroll) {
        ScrollWindow(xOrig - x, yOrig - y);
        if (x != xOrig)
            SetScrollPos(SB_HORZ, x);
        if (y != yOrig)
            SetScrollPos(SB_VERT, y);
    }
    return TRUE;
}
