// The in-place cell editor of the editable lists.
#include "ListCellEdit.h"

BEGIN_MESSAGE_MAP(CListCellEdit, CEdit)
    ON_WM_CREATE()
    ON_WM_CHAR()
    ON_WM_KILLFOCUS()
    ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
END_MESSAGE_MAP()

CListCellEdit::CListCellEdit(int row, int column, const char* text)
    : m_row(row), m_column(column), m_initialText(text), m_escape(FALSE)
{
}

int CListCellEdit::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (Default() == -1)
        return -1;
    (void)lpCreateStruct;
    CWnd* list = GetParent();
    SetFont(list->GetFont());
    SetWindowText(m_initialText);
    SetFocus();
    SetSel(0, -1);
    return 0;
}

LRESULT CListCellEdit::OnGetDlgCode(WPARAM, LPARAM)
{
    return Default() | DLGC_WANTALLKEYS;
}

BOOL CListCellEdit::PreTranslateMessage(MSG* pMsg)
{
    // The keys the dialog would take go to the edit itself.
    if (pMsg->message == WM_KEYDOWN &&
        (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_DELETE || pMsg->wParam == VK_ESCAPE ||
         GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0)) {
        ::TranslateMessage(pMsg);
        ::DispatchMessageA(pMsg);
        return TRUE;
    }
    return CEdit::PreTranslateMessage(pMsg);
}

void CListCellEdit::OnChar(UINT nChar, UINT, UINT)
{
    if (nChar == VK_ESCAPE || nChar == VK_RETURN) {
        if (nChar == VK_ESCAPE)
            m_escape = TRUE;
        GetParent()->SetFocus();
        return;
    }
    Default();
    WidenToText();
}

void CListCellEdit::WidenToText()
{
    CString text;
    GetWindowText(text);
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, GetFont());
    SIZE size = {};
    ::GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);

    CRect rect, client;
    GetWindowRect(&rect);
    GetParent()->ScreenToClient(&rect);
    GetParent()->GetClientRect(&client);
    int wanted = size.cx + 5;
    if (rect.Width() >= wanted)
        return;
    rect.right = std::min(rect.left + wanted, client.right);
    MoveWindow(&rect);
}

void CListCellEdit::OnKillFocus(CWnd* pNewWnd)
{
    (void)pNewWnd;
    Default();
    CString text;
    GetWindowText(text);
    CWnd* list = GetParent();
    NMLVDISPINFOA info = {};
    info.hdr.hwndFrom = list->m_hWnd;
    info.hdr.idFrom = (UINT_PTR)list->GetDlgCtrlID();
    info.hdr.code = LVN_ENDLABELEDITA;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = m_row;
    info.item.iSubItem = m_column;
    info.item.pszText = m_escape ? NULL : (LPSTR)(LPCSTR)text;
    info.item.cchTextMax = m_escape ? 0 : text.GetLength();
    CWnd* owner = list->GetParent();
    if (owner != NULL)
        owner->SendMessage(WM_NOTIFY, info.hdr.idFrom, (LPARAM)&info);
    DestroyWindow();
}

void CListCellEdit::PostNcDestroy()
{
    delete this;
}
