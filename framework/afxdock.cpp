// CFrameWnd, docking: dock bars, docking and floating bars, and the bar state in the profile.
#include "afxapp.h"
#include "afxdockbar.h"
#include "afxframe.h"
#include <algorithm>
#include <vector>

namespace {

// Ties a dock bar's child window id to its alignment bit. The order of kSides matters: it is the
// order of preference when DockControlBar has to pick a side itself.
struct DockSide
{
    UINT nID;
    DWORD dwAlign;
};
const DockSide kSides[] = { { AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP }, { AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM },
                            { AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT }, { AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT } };

CDockBar* DockBarOf(const CFrameWnd* pFrame, UINT nID)
{
    // FromHandlePermanent finds only windows that already have a CWnd object and creates no
    // temporary one. The class check guards the cast in case another child window carries the id.
    CWnd* pWnd = CWnd::FromHandlePermanent(::GetDlgItem(pFrame->m_hWnd, (int)nID));
    return pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CDockBar)) ? (CDockBar*)pWnd : NULL;
}

} // namespace

void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    for (const DockSide& side : kSides) {
        // A side that already has its dock bar is skipped, so a further call can add sides without
        // doubling the present ones.
        if (!(dwDockStyle & side.dwAlign) || DockBarOf(this, side.nID) != NULL)
            continue;
        CDockBar* pDockBar = new CDockBar;
        if (!pDockBar->Create(this, side.dwAlign, side.nID))
            delete pDockBar;
    }
}

// A dock bar named by nDockBarID wins and is not checked against the bar's own dock style. With id
// 0, or an id the frame has no dock bar for, the first side in kSides that the bar allows and the
// frame has is taken. A bar allowing top and left, in a frame with only a left dock bar, finds
// nothing at the top and goes on to the left.
void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    CDockBar* pDockBar = nDockBarID != 0 ? DockBarOf(this, nDockBarID) : NULL;
    for (const DockSide& side : kSides) {
        if (pDockBar != NULL)
            break;
        if (pBar->m_dwDockStyle & side.dwAlign)
            pDockBar = DockBarOf(this, side.nID);
    }
    if (pDockBar == NULL)
        return;
    pDockBar->DockControlBar(pBar, lpRect);
    RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    // A bar that already floats keeps its window, which only moves; the zero size is ignored
    // through SWP_NOSIZE, and dwStyle has no effect here.
    if (pBar->IsFloating()) {
        CWnd* pMini = pBar->GetParent();
        pMini->SetWindowPos(NULL, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    CMiniDockFrameWnd* pMini = new CMiniDockFrameWnd;
    // The small window is created before the bar leaves its dock bar, so a failure here leaves the
    // bar docked as it was.
    if (!pMini->Create(pBar, point))
        return;
    if (pBar->m_pDockBar != NULL)
        pBar->m_pDockBar->RemoveControlBar(pBar);
    pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | CBRS_FLOATING | (dwStyle & CBRS_ALIGN_ANY);
    pBar->SetParent(pMini);
    // SWP_FRAMECHANGED makes the bar compute its non-client area again for the changed style bits.
    pBar->SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    CRect rc;
    pMini->GetClientRect(&rc);
    pBar->MoveWindow(&rc);
    // The bar's own style bit is tested because IsWindowVisible would also require the parent to
    // be visible, and the new small window is still hidden.
    if (pBar->GetStyle() & WS_VISIBLE)
        pMini->ShowWindow(SW_SHOWNA);
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL)
{
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    // The small window follows its bar; otherwise an empty caption would stay on the screen.
    if (pBar->IsFloating())
        pBar->GetParent()->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != NULL) {
        CControlBar* pBar = (CControlBar*)m_listControlBars.GetNext(pos);
        if (pBar->m_hWnd != NULL && (UINT)pBar->GetDlgCtrlID() == nID)
            return pBar;
    }
    return NULL;
}

void CFrameWnd::SaveBarState(LPCSTR lpszProfileName) const
{
    CWinApp* pApp = AfxGetApp();
    int nBars = 0;
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != NULL) {
        CControlBar* pBar = (CControlBar*)m_listControlBars.GetNext(pos);
        UINT nID = pBar->m_hWnd != NULL ? (UINT)pBar->GetDlgCtrlID() : 0;
        // Skipped bars take no number, so the sections run from 0 without gaps, as LoadBarState
        // expects.
        if (nID == 0 || pBar->m_dwDockStyle == 0)
            continue; // only docking bars have a place to remember
        CString section;
        section.Format("%s-Bar%d", lpszProfileName, nBars++);
        // A NULL entry deletes the whole section first. Without this, a bar that was docked and
        // now floats would keep its old Row and Offset.
        pApp->WriteProfileString(section, NULL, NULL);
        pApp->WriteProfileInt(section, "BarID", (int)nID);
        pApp->WriteProfileInt(section, "Visible", (pBar->GetStyle() & WS_VISIBLE) ? 1 : 0);
        pApp->WriteProfileInt(section, "Floating", pBar->IsFloating() ? 1 : 0);
        if (pBar->IsFloating()) {
            CRect rc;
            pBar->GetParent()->GetWindowRect(&rc);
            pApp->WriteProfileInt(section, "XPos", rc.left);
            pApp->WriteProfileInt(section, "YPos", rc.top);
            pApp->WriteProfileInt(section, "DockBarID", (int)pBar->m_nLastDockBarID);
        } else if (pBar->m_pDockBar != NULL) {
            pApp->WriteProfileInt(section, "DockBarID", pBar->m_pDockBar->GetDlgCtrlID());
            pApp->WriteProfileInt(section, "Row", pBar->m_pDockBar->FindBar(pBar));
            pApp->WriteProfileInt(section, "Offset", pBar->m_nDockOffset);
        }
    }
    CString summary;
    summary.Format("%s-Summary", lpszProfileName);
    // LoadBarState reads only this many sections, so sections left over from a longer earlier list
    // are ignored.
    pApp->WriteProfileInt(summary, "Bars", nBars);
}

// Works in passes: read every entry, empty the places of the listed bars, sort, then put the bars
// back. Restoring one bar at a time would insert into rows still holding bars at their former
// places.
void CFrameWnd::LoadBarState(LPCSTR lpszProfileName)
{
    CWinApp* pApp = AfxGetApp();
    CString summary;
    summary.Format("%s-Summary", lpszProfileName);
    int nBars = (int)pApp->GetProfileInt(summary, "Bars", 0);
    struct Entry {
        CControlBar* pBar;
        BOOL bVisible, bFloating;
        UINT nDockBarID;
        int nRow, nOffset, x, y;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < nBars; ++i) {
        CString section;
        section.Format("%s-Bar%d", lpszProfileName, i);
        CControlBar* pBar = GetControlBar(pApp->GetProfileInt(section, "BarID", 0));
        // A saved id that matches no bar in this frame is dropped.
        if (pBar == NULL)
            continue;
        entries.push_back({ pBar, pApp->GetProfileInt(section, "Visible", 1) != 0,
                            pApp->GetProfileInt(section, "Floating", 0) != 0, pApp->GetProfileInt(section, "DockBarID", 0),
                            (int)pApp->GetProfileInt(section, "Row", 0), (int)pApp->GetProfileInt(section, "Offset", 0),
                            (int)pApp->GetProfileInt(section, "XPos", 0), (int)pApp->GetProfileInt(section, "YPos", 0) });
    }
    // Docked bars leave their places first, then go back row by row.
    for (Entry& e : entries)
        if (e.pBar->m_pDockBar != NULL)
            e.pBar->m_pDockBar->RemoveControlBar(e.pBar);
    // Docked bars come first, by dock bar, row and offset. Rows must be filled in ascending order,
    // because InsertBar appends when a row does not exist yet: a bar of row 1 inserted before row
    // 0 exists would itself become row 0.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.bFloating != b.bFloating)
            return !a.bFloating;
        if (a.nDockBarID != b.nDockBarID)
            return a.nDockBarID < b.nDockBarID;
        return a.nRow != b.nRow ? a.nRow < b.nRow : a.nOffset < b.nOffset;
    });
    for (Entry& e : entries) {
        // This comes before FloatControlBar, which reads the bar's visible style to decide whether
        // to show a new small window.
        e.pBar->ShowWindow(e.bVisible ? SW_SHOWNA : SW_HIDE);
        if (e.bFloating) {
            e.pBar->m_nLastDockBarID = e.nDockBarID != 0 ? e.nDockBarID : e.pBar->m_nLastDockBarID;
            FloatControlBar(e.pBar, CPoint(e.x, e.y));
            // For a bar that was already floating, FloatControlBar only moves the window, so a
            // hidden bar needs its window hidden here.
            if (!e.bVisible)
                e.pBar->GetParent()->ShowWindow(SW_HIDE);
            continue;
        }
        CDockBar* pDockBar = DockBarOf(this, e.nDockBarID);
        if (pDockBar == NULL)
            continue;
        if (e.pBar->IsFloating()) {
            // Docking is used here for its side effects: it moves the bar to the new parent and
            // destroys the small window. It also appends the bar as a new last row, so the bar is
            // taken out again before InsertBar places it at the saved row and offset.
            pDockBar->DockControlBar(e.pBar, NULL);
            pDockBar->RemoveControlBar(e.pBar);
        } else if (::GetParent(e.pBar->m_hWnd) != pDockBar->m_hWnd) {
            e.pBar->SetParent(pDockBar);
        }
        e.pBar->m_dwStyle = (e.pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | (pDockBar->m_dwStyle & CBRS_ALIGN_ANY);
        pDockBar->InsertBar(e.pBar, e.nRow < pDockBar->GetRowCount() ? e.nRow : -1, e.nOffset);
        // InsertBar changes only the rows and the offset; the back pointer has to be set by its
        // caller, and RemoveControlBar may just have cleared it.
        e.pBar->m_pDockBar = pDockBar;
        e.pBar->m_nLastDockBarID = e.nDockBarID;
    }
    RecalcLayout();
}
