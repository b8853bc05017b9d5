/*
 * Turns an ordinary edit control into a one-shot cell editor driven by the focus. Key handling
 * never commits anything itself: Enter and Escape only move the focus to the list, and the
 * resulting WM_KILLFOCUS reads the text, notifies the list's parent and destroys the window. The
 * escape flag carries the cancel from the key handler to that step, and the ended flag lets it run
 * once. Begin needs an existing window, so it comes after Create.
 */
#include "CellEdit.h"

#include <algorithm>
#include <commctrl.h>

BEGIN_MESSAGE_MAP(CCellEdit, CEdit)
    ON_WM_CHAR()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CCellEdit::CCellEdit(int row, int column, const char* text)
    : m_row(row), m_column(column), m_initialText(text), m_escape(FALSE), m_ended(FALSE)
{
}

void CCellEdit::Begin(BOOL selectAll)
{
    SetFont(GetParent()->GetFont());
    SetWindowText(m_initialText);
    SetFocus();
    SetSel(0, selectAll ? -1 : 0);
}

BOOL CCellEdit::PreTranslateMessage(MSG* pMsg)
{
    // Dispatching here keeps these keys from the dialog's own translation, where Enter would press
    // the default button. TranslateMessage is still needed, because it produces the WM_CHAR that
    // OnChar waits for.
    if (pMsg->message == WM_KEYDOWN &&
        (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_DELETE || pMsg->wParam == VK_ESCAPE ||
         ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_SHIFT) < 0)) {
        ::TranslateMessage(pMsg);
        ::DispatchMessageA(pMsg);
        return TRUE;
    }
    return CEdit::PreTranslateMessage(pMsg);
}

void CCellEdit::OnChar(UINT nChar, UINT, UINT)
{
    if (nChar == VK_ESCAPE || nChar == VK_RETURN) {
        if (nChar == VK_ESCAPE)
            m_escape = TRUE;
        // SetFocus sends WM_KILLFOCUS before it returns, so m_escape must be set by now. The
        // object may already be deleted afterwards, so no member is touched.
        GetParent()->SetFocus();
        return;
    }
    // The control inserts the character first, so the measured text includes it.
    Default();
    WidenToText();
}

void CCellEdit::WidenToText()
{
    CString text;
    GetWindowText(text);
    CClientDC dc(this);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, GetFont());
    SIZE size = {};
    ::GetTextExtentPoint32A(dc.m_hDC, text, text.GetLength(), &size);
    ::SelectObject(dc.m_hDC, old);

    CRect rect, client, list;
    GetWindowRect(&rect);
    GetParent()->ScreenToClient(&rect);
    GetClientRect(&client);
    GetParent()->GetClientRect(&list);
    const int wanted = size.cx + 5;
    if (client.Width() >= wanted)
        return;
    // The difference of window and client width keeps the border outside the text area. With text
    // 95 wide, a client of 80 and a window of 84, wanted is 100 and the box becomes 104 wide,
    // unless the list ends sooner.
    rect.right = std::min(list.right, (LONG)(rect.left + wanted + (rect.Width() - client.Width())));
    MoveWindow(&rect);
}

void CCellEdit::OnKillFocus(CWnd*)
{
    Default();
    // Once: the parent's answer may move the focus back here and away again.
    if (m_ended)
        return;
    m_ended = TRUE;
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
    // The pointer refers to the local string, which lives until the synchronous SendMessage has
    // returned.
    info.item.pszText = m_escape ? NULL : (LPSTR)(LPCSTR)text;
    info.item.cchTextMax = m_escape ? 0 : text.GetLength();
    if (CWnd* owner = list->GetParent())
        owner->SendMessage(WM_NOTIFY, info.hdr.idFrom, (LPARAM)&info);
    // Leads to PostNcDestroy and the delete, so this stays the last statement.
    DestroyWindow();
}

void CCellEdit::PostNcDestroy()
{
    // The object must therefore come from new.
    delete this;
}
