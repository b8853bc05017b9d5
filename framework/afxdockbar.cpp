/*
 * Keeps docked bars in rows and turns those rows into window positions, and provides the small
 * window that carries a floating bar. Docking takes a bar from its old place, makes it a child of
 * the dock bar and inserts it into a row; windows move only when the next WM_SIZEPARENT runs the
 * layout. The layout also records where each row starts, and a later drop uses those starts to
 * find its row. A bar in a row should have its m_pDockBar pointing back to the dock bar, which
 * DockControlBar and RemoveControlBar maintain.
 */
#include "afxdockbar.h"
#include "afxframe.h"
#include <algorithm>

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

CDockBar::CDockBar()
{
    m_bAutoDelete = TRUE;
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

BOOL CDockBar::Create(CFrameWnd* pParentWnd, DWORD dwAlign, UINT nID)
{
    // IsHorz and the bars docked here take their direction from these bits, so they are set before
    // the window exists.
    m_dwStyle = dwAlign & CBRS_ALIGN_ANY;
    m_pDockSite = pParentWnd;
    // Where no bar lies the dock bar shows the button face.
    LPCSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
    return CWnd::CreateEx(0, lpszClass, NULL, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0,
                          pParentWnd->m_hWnd, (HMENU)(UINT_PTR)nID);
}

void CDockBar::InsertBar(CControlBar* pBar, int nRow, int nOffset)
{
    pBar->m_nDockOffset = nOffset;
    if (nRow < 0 || nRow >= (int)m_rows.size()) {
        m_rows.push_back({ pBar });
        return;
    }
    std::vector<CControlBar*>& row = m_rows[(size_t)nRow];
    // The bar goes before the first one with a greater offset, so equal offsets keep their order
    // of insertion. Inserting 100 into offsets 0, 100, 200 puts it third.
    auto it = std::find_if(row.begin(), row.end(), [&](CControlBar* p) { return p->m_nDockOffset > nOffset; });
    row.insert(it, pBar);
}

void CDockBar::RemoveControlBar(CControlBar* pBar)
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        auto& row = m_rows[i];
        auto it = std::find(row.begin(), row.end(), pBar);
        if (it == row.end())
            continue;
        row.erase(it);
        // Empty rows are not kept, so the indexes of later rows drop by one. The loop ends right
        // after, since the erase invalidates the row reference.
        if (row.empty())
            m_rows.erase(m_rows.begin() + (long)i);
        break;
    }
    if (pBar->m_pDockBar == this)
        pBar->m_pDockBar = NULL;
}

int CDockBar::FindBar(const CControlBar* pBar) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (std::find(m_rows[i].begin(), m_rows[i].end(), pBar) != m_rows[i].end())
            return (int)i;
    return -1;
}

int CDockBar::RowAt(int nAcross) const
{
    for (size_t i = 0; i < m_rowStart.size() && i < m_rows.size(); ++i) {
        // The last row has no lower end. With starts 0 and 26, position 30 gives row 1, 500 also
        // gives row 1, and -5 gives -1. The starts date from the last layout and may differ in
        // number from the rows, hence both bounds in the loop.
        int nEnd = i + 1 < m_rowStart.size() ? m_rowStart[i + 1] : INT32_MAX;
        if (nAcross >= m_rowStart[i] && nAcross < nEnd)
            return (int)i;
    }
    return -1;
}

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    if (pBar->m_pDockBar != NULL)
        pBar->m_pDockBar->RemoveControlBar(pBar);
    // The old parent and the floating state must be read before the next steps overwrite them.
    HWND hOldParent = ::GetParent(pBar->m_hWnd);
    BOOL bWasFloating = pBar->IsFloating();
    pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (m_dwStyle & CBRS_ALIGN_ANY);
    pBar->SetParent(this);
    if (bWasFloating && hOldParent != NULL) {
        CWnd* pMini = FromHandlePermanent(hOldParent);
        // The small window is destroyed only after the bar has a new parent, because destroying a
        // window destroys its children too.
        if (pMini != NULL)
            pMini->DestroyWindow();
    }
    // Without a rectangle the bar gets a new last row at offset 0. With one, the coordinate across
    // the dock bar selects the row and the one along it gives the offset.
    int nRow = -1, nOffset = 0;
    if (lpRect != NULL) {
        CRect rc(*lpRect);
        ScreenToClient(&rc);
        nRow = RowAt(IsHorz() ? rc.top : rc.left);
        nOffset = IsHorz() ? rc.left : rc.top;
    }
    InsertBar(pBar, nRow, nOffset);
    pBar->m_pDockBar = this;
    // The bar's frame (edges, gripper) may depend on its side.
    pBar->SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    pBar->m_nLastDockBarID = (UINT)GetDlgCtrlID();
}

CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    int nThickness = 0, nLength = 0;
    for (const auto& row : m_rows) {
        int nRowThickness = 0, nRowLength = 0;
        for (CControlBar* pBar : row) {
            if (!pBar->IsVisible())
                continue;
            CSize size = pBar->CalcFixedLayout(FALSE, bHorz);
            nRowThickness = std::max(nRowThickness, (int)(bHorz ? size.cy : size.cx));
            // A bar starts at its offset or where the previous one ends, whichever is further.
            // Widths 100 at offset 0 and 80 at offset 150 give 100, then 150 + 80 = 230.
            // LayoutBars follows the same rule, so the two must change together.
            nRowLength = std::max(nRowLength, pBar->m_nDockOffset) + (int)(bHorz ? size.cx : size.cy);
        }
        nThickness += nRowThickness;
        nLength = std::max(nLength, nRowLength);
    }
    if (bStretch)
        nLength = 32767;
    return bHorz ? CSize(nLength, nThickness) : CSize(nThickness, nLength);
}

LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = CControlBar::OnSizeParent(wParam, lParam);
    LayoutBars();
    return lResult;
}

void CDockBar::LayoutBars()
{
    BOOL bHorz = IsHorz();
    m_rowStart.clear();
    int nAcross = 0;
    for (const auto& row : m_rows) {
        // A start is recorded even for a row whose bars are all hidden, which keeps m_rowStart in
        // step with m_rows.
        m_rowStart.push_back(nAcross);
        int nRowThickness = 0, nAlong = 0;
        for (CControlBar* pBar : row) {
            if (!pBar->IsVisible())
                continue;
            CSize size = pBar->CalcFixedLayout(FALSE, bHorz);
            // The stored offset is not changed when a bar is pushed along, so it can return to its
            // wanted place once its neighbour goes.
            nAlong = std::max(nAlong, pBar->m_nDockOffset);
            CRect rc = bHorz ? CRect(CPoint(nAlong, nAcross), size) : CRect(CPoint(nAcross, nAlong), size);
            AfxRepositionWindow(NULL, pBar->m_hWnd, &rc, SWP_NOCOPYBITS);
            nAlong += bHorz ? size.cx : size.cy;
            nRowThickness = std::max(nRowThickness, (int)(bHorz ? size.cy : size.cx));
        }
        nAcross += nRowThickness;
    }
}

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CWnd)
    ON_WM_CLOSE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CMiniDockFrameWnd::Create(CControlBar* pBar, CPoint point)
{
    m_pBar = pBar;
    CSize size = pBar->CalcFixedLayout(FALSE, TRUE);
    CRect rc(point, size);
    DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
    ::AdjustWindowRectEx(&rc, dwStyle, FALSE, WS_EX_TOOLWINDOW);
    // AdjustWindowRectEx grows the rectangle outwards, which moves its corner up and left. This
    // shifts it back so that the outer corner, not the client area, lies at point.
    rc.OffsetRect(point.x - rc.left, point.y - rc.top);
    CString title;
    pBar->GetWindowText(title);
    HWND hOwner = pBar->m_pDockSite != NULL ? pBar->m_pDockSite->m_hWnd : NULL;
    return CreateEx(WS_EX_TOOLWINDOW, NULL, title, dwStyle, rc.left, rc.top, rc.Width(), rc.Height(), hOwner, NULL);
}

void CMiniDockFrameWnd::OnClose()
{
    // The base handler is not called, so the window is hidden and not destroyed, and
    // ShowControlBar can bring it back with its bar.
    if (m_pBar != NULL && m_pBar->m_pDockSite != NULL)
        m_pBar->m_pDockSite->ShowControlBar(m_pBar, FALSE, FALSE);
}

void CMiniDockFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // WM_SIZE already arrives during creation, when the bar still belongs to its old parent; the
    // parent test keeps it from being moved there.
    if (m_pBar != NULL && m_pBar->m_hWnd != NULL && ::GetParent(m_pBar->m_hWnd) == m_hWnd)
        m_pBar->MoveWindow(0, 0, cx, cy);
}
