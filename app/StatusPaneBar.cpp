/*
 * Runs a common-controls status bar divided into panes like the framework's own. m_panes holds the
 * ID, style, width and text of each pane and is the source from which the control is refreshed:
 * UpdateParts turns the widths into right edges, then sends the texts again. Create comes first,
 * since SetIndicators measures its strings with the window's font; after that, size changes and
 * SetPaneInfo lead back to UpdateParts, and the parent's layout message places the bar.
 */
#include "StatusPaneBar.h"

#include <commctrl.h>

BEGIN_MESSAGE_MAP(CStatusPaneBar, CWnd)
    ON_WM_SIZE()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

CStatusPaneBar::CStatusPaneBar() = default;

BOOL CStatusPaneBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    INITCOMMONCONTROLSEX icc = { sizeof icc, ICC_BAR_CLASSES };
    InitCommonControlsEx(&icc);
    // The control must neither move nor size itself, because OnSizeParent gives it its place.
    DWORD style = (dwStyle & (WS_CHILD | WS_VISIBLE)) | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    CRect rect(0, 0, 0, GetSystemMetrics(SM_CYMENU) + 6);
    if (!CWnd::Create(STATUSCLASSNAMEA, NULL, style, rect, pParentWnd, nID))
        return FALSE;
    SendMessage(WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
    return TRUE;
}

BOOL CStatusPaneBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    // Keeps the highest index at 254, within the low byte that SB_SETTEXT uses for the part
    // number.
    if (nIDCount < 1 || nIDCount > 255)
        return FALSE;
    m_panes.clear();
    CClientDC dc(this);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, (HGDIOBJ)SendMessage(WM_GETFONT));
    for (int i = 0; i < nIDCount; i++) {
        Pane pane = { lpIDArray[i], SBPS_NORMAL, 0, CString() };
        // A separator starts with no text and width 0; SetPaneInfo can give it a width or the
        // stretch style.
        if (pane.id != ID_SEPARATOR) {
            if (!pane.text.LoadString(pane.id))
                return FALSE;
            SIZE size;
            ::GetTextExtentPoint32A(dc.m_hDC, pane.text, pane.text.GetLength(), &size);
            pane.width = size.cx;
        }
        m_panes.push_back(pane);
    }
    ::SelectObject(dc.m_hDC, old);
    UpdateParts();
    return TRUE;
}

void CStatusPaneBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    // A bad index throws here, whereas SetPaneText and GetPaneText check it and return FALSE or an
    // empty string.
    const Pane& pane = m_panes.at(nIndex);
    nID = pane.id;
    nStyle = pane.style;
    cxWidth = pane.width;
}

void CStatusPaneBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    Pane& pane = m_panes.at(nIndex);
    pane.id = nID;
    pane.style = nStyle;
    pane.width = cxWidth;
    UpdateParts();
    SetPaneText(nIndex, pane.text, TRUE);
}

BOOL CStatusPaneBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    Pane& pane = m_panes[nIndex];
    pane.text = lpszNewText != NULL ? lpszNewText : "";
    UINT flags = (pane.style & SBPS_NOBORDERS) ? SBT_NOBORDERS : (pane.style & SBPS_POPOUT) ? SBT_POPOUT : 0;
    // Goes straight to the control's own procedure, past this class's message map. The drawing
    // flag shares the word with the index: pane 2 with SBT_POPOUT (0x200) is sent as 0x202.
    DefWindowProc(SB_SETTEXTA, (WPARAM)(nIndex | flags), (LPARAM)(LPCSTR)pane.text);
    if (bUpdate)
        UpdateWindow();
    return TRUE;
}

CString CStatusPaneBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[nIndex].text : CString();
}

void CStatusPaneBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (!::SendMessageA(m_hWnd, SB_GETRECT, (WPARAM)nIndex, (LPARAM)lpRect))
        ::SetRectEmpty(lpRect);
}

void CStatusPaneBar::UpdateParts()
{
    if (m_hWnd == NULL || m_panes.empty())
        return;
    CRect client;
    GetClientRect(&client);
    // Borders between panes and around their texts, as the framework's bar adds them.
    const int gap = 6;
    int fixed = 0, stretch = 0;
    for (const Pane& p : m_panes) {
        fixed += p.width + gap;
        if (p.style & SBPS_STRETCH)
            stretch++;
    }
    // With a client width of 400, a scroll bar width of 17 and panes of 0 (stretching), 50 and 30,
    // fixed is 98 and extra 285, so the edges are 291, 347 and 383.
    int extra = client.Width() - fixed - GetSystemMetrics(SM_CXVSCROLL);
    if (extra < 0 || stretch == 0)
        extra = 0;
    std::vector<int> edges;
    int x = 0;
    for (const Pane& p : m_panes) {
        x += p.width + gap;
        if ((p.style & SBPS_STRETCH) && stretch > 0) {
            x += extra;
            // The first stretching pane takes all the spare width; later ones get none.
            extra = 0;
        }
        edges.push_back(x);
    }
    DefWindowProc(SB_SETPARTS, (WPARAM)edges.size(), (LPARAM)edges.data());
    for (int i = 0; i < GetCount(); i++)
        SetPaneText(i, m_panes[i].text, FALSE);
}

void CStatusPaneBar::OnSize(UINT nType, int cx, int cy)
{
    Default();
    UpdateParts();
}

LRESULT CStatusPaneBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    AFX_SIZEPARENTPARAMS* layout = (AFX_SIZEPARENTPARAMS*)lParam;
    // A hidden bar claims no space from the layout.
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    CRect rect(layout->rect);
    int height = GetSystemMetrics(SM_CYMENU) + 6;
    rect.top = rect.bottom - height;
    if (rect.top < layout->rect.top)
        rect.top = layout->rect.top;
    // Removes the strip from the remaining area, so windows laid out later end above the bar.
    layout->rect.bottom = rect.top;
    layout->sizeTotal.cy += rect.Height();
    if (layout->sizeTotal.cx < rect.Width())
        layout->sizeTotal.cx = rect.Width();
    // Without an hDWP the parent is only measuring, so the window stays where it is.
    if (layout->hDWP != NULL)
        AfxRepositionWindow(layout, m_hWnd, &rect);
    return 0;
}

LRESULT CStatusPaneBar::OnSetText(WPARAM, LPARAM lParam)
{
    // Text set on the window, such as a frame's message line, lands in pane 0.
    return SetPaneText(0, (LPCSTR)lParam) ? TRUE : FALSE;
}
