/*
 * Drives the common status control from a list of panes, m_panes, which holds the id, style, width
 * and text of each one. Changes are made in the list first and then sent to the control:
 * UpdateAllPanes recomputes the part edges and resends all the texts, while ShowPaneText resends
 * one pane. Window text messages are redirected to pane 0. During command updating, CStatusCmdUI
 * turns a handler's Enable, SetCheck and SetText into style and text changes of the pane being
 * visited.
 */
#include "afxstatusbar.h"
#include "afxcmdui.h"
#include "afxdc.h"
#include "afxframe.h"
#include <commctrl.h>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()

namespace {

// A pane's padding around its text, and the space between panes.
const int kPanePadding = 8;

// Stands for one pane at a time: m_pOther must be the CStatusBar and m_nIndex a valid pane index,
// since GetPaneStyle and SetPaneStyle do not check it.
class CStatusCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        CStatusBar* pBar = (CStatusBar*)m_pOther;
        UINT nStyle = pBar->GetPaneStyle((int)m_nIndex);
        // Only the style bit changes. The text stays in the pane, so enabling it again brings the
        // text back.
        pBar->SetPaneStyle((int)m_nIndex, bOn ? (nStyle & ~SBPS_DISABLED) : (nStyle | SBPS_DISABLED));
    }
    void SetCheck(int nCheck) override
    {
        CStatusBar* pBar = (CStatusBar*)m_pOther;
        UINT nStyle = pBar->GetPaneStyle((int)m_nIndex);
        // A checked pane is drawn raised, unless it has SBPS_NOBORDERS, which ShowPaneText tests
        // first.
        pBar->SetPaneStyle((int)m_nIndex, nCheck ? (nStyle | SBPS_POPOUT) : (nStyle & ~SBPS_POPOUT));
    }
    void SetText(LPCSTR lpszText) override { ((CStatusBar*)m_pOther)->SetPaneText((int)m_nIndex, lpszText); }
};

} // namespace

// The top and bottom borders are added to the height in CalcFixedLayout.
CStatusBar::CStatusBar()
{
    m_cxLeftBorder = m_cxRightBorder = 0;
    m_cyTopBorder = 2;
    m_cyBottomBorder = 0;
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // Registers the status control's window class, without which CreateEx could fail.
    INITCOMMONCONTROLSEX icc = { sizeof icc, ICC_BAR_CLASSES };
    ::InitCommonControlsEx(&icc);
    m_dwStyle = dwStyle & CBRS_ALL;
    // The CCS styles stop the control from placing and sizing itself, which would work against the
    // frame's layout.
    DWORD dwWindowStyle = WindowStyleOf(dwStyle) | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    if (!CWnd::CreateEx(0, STATUSCLASSNAMEA, NULL, dwWindowStyle, 0, 0, 0, 0, pParentWnd->GetSafeHwnd(),
                        (HMENU)(UINT_PTR)nID))
        return FALSE;
    if (pParentWnd != NULL)
        SetFont((HFONT)pParentWnd->SendMessage(WM_GETFONT), FALSE);
    AttachToFrame(pParentWnd);
    return TRUE;
}

// A new client DC starts with the system font, so the bar's font is selected to get the width the
// control will draw. The old font is put back before the DC is released.
int CStatusBar::TextWidth(LPCSTR lpszText)
{
    CClientDC dc(this);
    HFONT hFont = GetFont();
    HGDIOBJ hOld = hFont != NULL ? ::SelectObject(dc.m_hDC, hFont) : NULL;
    int cx = dc.GetTextExtent(lpszText, lstrlenA(lpszText)).cx;
    if (hOld != NULL)
        ::SelectObject(dc.m_hDC, hOld);
    return cx;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    m_panes.clear();
    for (int i = 0; i < nIDCount; ++i) {
        // A null array gives nIDCount separator panes.
        Pane pane = { lpIDArray != NULL ? lpIDArray[i] : ID_SEPARATOR, SBPS_NORMAL, 0, CString() };
        if (pane.nID != ID_SEPARATOR) {
            if (!pane.strText.LoadString(pane.nID))
                return FALSE;
            // The width is measured once from the resource string; SetPaneText does not change it
            // later.
            pane.cxText = TextWidth(pane.strText);
        } else if (i == 0) {
            // Only a separator at index 0 stretches. One further on has a text width of 0 and so
            // takes just the padding.
            pane.nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
        }
        m_panes.push_back(pane);
    }
    UpdateAllPanes();
    return TRUE;
}

// With duplicate ids the first pane is found; -1 means none.
int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].nID == nIDFind)
            return (int)i;
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[(size_t)nIndex].nID : 0;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    ::SetRectEmpty(lpRect);
    // The rectangle is emptied beforehand, so it stays empty if the control rejects the index.
    SendMessage(SB_GETRECT, (WPARAM)nIndex, (LPARAM)lpRect);
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    const Pane& pane = m_panes[(size_t)nIndex];
    nID = pane.nID;
    nStyle = pane.nStyle;
    cxWidth = pane.cxText;
}

// cxWidth excludes the padding, as in GetPaneInfo, so a value read there can be passed back
// unchanged. The index must be valid.
void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    Pane& pane = m_panes[(size_t)nIndex];
    pane.nID = nID;
    pane.nStyle = nStyle;
    pane.cxText = cxWidth;
    UpdateAllPanes();
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    Pane& pane = m_panes[(size_t)nIndex];
    // Command updating sets styles again and again; leaving early avoids needless redrawing.
    if (pane.nStyle == nStyle)
        return;
    // The XOR leaves the bits that differ. Only a change of SBPS_STRETCH moves the edges; for
    // other bits, resending this pane is enough.
    BOOL bWidthChanges = (pane.nStyle ^ nStyle) & SBPS_STRETCH;
    pane.nStyle = nStyle;
    if (bWidthChanges)
        UpdateAllPanes();
    else
        ShowPaneText(nIndex);
}

// NULL counts as empty text. Equal text returns TRUE without redrawing, and a bad index returns
// FALSE.
BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    Pane& pane = m_panes[(size_t)nIndex];
    CString text = lpszNewText != NULL ? lpszNewText : "";
    if (pane.strText == text)
        return TRUE;
    pane.strText = text;
    ShowPaneText(nIndex);
    if (bUpdate)
        UpdateWindow();
    return TRUE;
}

void CStatusBar::ShowPaneText(int nIndex)
{
    const Pane& pane = m_panes[(size_t)nIndex];
    UINT nType = (pane.nStyle & SBPS_NOBORDERS) ? SBT_NOBORDERS : (pane.nStyle & SBPS_POPOUT) ? SBT_POPOUT : 0;
    // A disabled pane shows no text.
    LPCSTR lpszText = (pane.nStyle & SBPS_DISABLED) ? "" : (LPCSTR)pane.strText;
    // The control takes the pane index in the low byte and the drawing type above it: pane 2
    // raised is 0x0202.
    SendMessage(SB_SETTEXTA, (WPARAM)((UINT)nIndex | nType), (LPARAM)lpszText);
}

void CStatusBar::UpdateAllPanes()
{
    if (m_hWnd == NULL)
        return;
    CRect rc;
    GetClientRect(&rc);
    int nStretch = 0, cxFixed = 0;
    for (const Pane& pane : m_panes) {
        if (pane.nStyle & SBPS_STRETCH)
            ++nStretch;
        else
            cxFixed += pane.cxText + kPanePadding;
    }
    // In a client width of 400, a stretching pane beside texts 30 and 20 wide gets 400 - (38 + 28)
    // = 334. The edges are then 334, 372 and -1.
    int cxStretch = nStretch > 0 ? (rc.Width() - cxFixed) / nStretch : 0;
    // In a window too narrow for the fixed panes, stretching ones shrink to nothing instead of
    // making the edges run backwards.
    if (cxStretch < 0)
        cxStretch = 0;
    std::vector<int> edges;
    int x = 0;
    for (const Pane& pane : m_panes) {
        x += (pane.nStyle & SBPS_STRETCH) ? cxStretch : pane.cxText + kPanePadding;
        edges.push_back(x);
    }
    if (!edges.empty())
        edges.back() = -1; // the last pane reaches the end
    SendMessage(SB_SETPARTS, (WPARAM)edges.size(), (LPARAM)edges.data());
    // The texts are sent after the parts, because the control needs a part to exist before it can
    // hold text.
    for (int i = 0; i < GetCount(); ++i)
        ShowPaneText(i);
}

// The height follows the font. With a text height of 13 and a vertical border of 2 it is 13 + 4 +
// 4 + 2 = 23, using the constructor's borders.
CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CClientDC dc(this);
    HFONT hFont = GetFont();
    HGDIOBJ hOld = hFont != NULL ? ::SelectObject(dc.m_hDC, hFont) : NULL;
    TEXTMETRICA tm = {};
    dc.GetTextMetrics(&tm);
    if (hOld != NULL)
        ::SelectObject(dc.m_hDC, hOld);
    int borders[3] = {};
    SendMessage(SB_GETBORDERS, 0, (LPARAM)borders);
    CSize size(bStretch && bHorz ? 32767 : 0, tm.tmHeight + 2 * borders[1] + 4 + m_cyTopBorder + m_cyBottomBorder);
    return size;
}

void CStatusBar::OnSize(UINT, int, int)
{
    // The control handles the new size first; then the stretching panes are shared out again.
    Default();
    UpdateAllPanes();
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    return GetCount() > 0 && SetPaneText(0, (LPCSTR)lParam) ? TRUE : FALSE;
}

// wParam is the buffer size including the terminator: with 5, "Ready" is cut to "Read" and 4 is
// returned. The stored text is used, so a disabled pane 0 still reports its text.
LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0 || lParam == 0)
        return 0;
    CString text = GetCount() > 0 ? GetPaneText(0) : CString();
    lstrcpynA((LPSTR)lParam, text, (int)wParam);
    return lstrlenA((LPSTR)lParam);
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM)
{
    return GetCount() > 0 ? GetPaneText(0).GetLength() : 0;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)GetCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        // The pane's id serves both as its string resource and as the command whose update handler
        // is looked up.
        state.m_nID = m_panes[state.m_nIndex].nID;
        // Panes without handlers keep their state.
        state.DoUpdate(pTarget, FALSE);
    }
}
