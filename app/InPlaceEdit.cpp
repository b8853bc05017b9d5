/*
 * Runs one cell edit from Begin to the loss of focus, which is the single way out. Enter and
 * Escape only move the focus to the grid; OnKillFocus then reports to the grid's parent and
 * destroys the window, and PostNcDestroy deletes the object. It must therefore be created with new
 * and not touched after its end.
 */
#include "InPlaceEdit.h"

#include <algorithm>
#include <commctrl.h>

BEGIN_MESSAGE_MAP(CInPlaceEdit, CEdit)
    ON_WM_KILLFOCUS()
    ON_WM_CHAR()
END_MESSAGE_MAP()

CInPlaceEdit::CInPlaceEdit(int row, int column, const CString& text)
    : m_nRow(row), m_nColumn(column), m_strInitial(text), m_bCancelled(FALSE), m_bEnded(FALSE)
{
}

void CInPlaceEdit::Begin()
{
    CWnd* grid = GetParent();
    SetFont(grid->GetFont());
    SetWindowText(m_strInitial);
    SetFocus();
    SendMessage(EM_SETSEL, 0, 0);
    SendMessage(EM_SCROLLCARET);
}

BOOL CInPlaceEdit::PreTranslateMessage(MSG* pMsg)
{
    // These keys go straight to the box, so that no accelerator or dialog key handling further up
    // takes them first.
    if (pMsg->message == WM_KEYDOWN) {
        BOOL own = pMsg->wParam == VK_RETURN || pMsg->wParam == VK_DELETE || pMsg->wParam == VK_ESCAPE ||
                   ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_SHIFT) < 0;
        if (own) {
            ::TranslateMessage(pMsg);
            ::DispatchMessageA(pMsg);
            return TRUE;
        }
    }
    return CEdit::PreTranslateMessage(pMsg);
}

void CInPlaceEdit::OnChar(UINT nChar, UINT, UINT)
{
    if (nChar == VK_ESCAPE || nChar == VK_RETURN) {
        if (nChar == VK_ESCAPE)
            m_bCancelled = TRUE;
        // Runs OnKillFocus at once, which deletes this object, so the method must return without
        // using a member.
        GetParent()->SetFocus();
        return;
    }
    Default();
    // Wider when the text no longer fits, up to the grid's right edge.
    CString text;
    GetWindowText(text);
    CClientDC dc(this);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, GetFont());
    SIZE size = {};
    ::GetTextExtentPoint32A(dc.m_hDC, text, text.GetLength(), &size);
    ::SelectObject(dc.m_hDC, old);
    CRect rc, client, parent;
    GetClientRect(&client);
    GetWindowRect(&rc);
    GetParent()->ScreenToClient(&rc);
    GetParent()->GetClientRect(&parent);
    // The 5 pixels leave room after the text. With a text of 120, a client width of 100 and a
    // window width of 104, the new width is 120 + 5 + 4 = 129.
    if (size.cx + 5 > client.Width()) {
        rc.right = std::min(parent.right, (LONG)(rc.left + size.cx + 5 + (rc.Width() - client.Width())));
        MoveWindow(&rc);
    }
}

void CInPlaceEdit::OnKillFocus(CWnd*)
{
    Default();
    if (m_bEnded)
        return;
    // Set before the notification, since the owner's handler or DestroyWindow can move the focus
    // and bring a second call.
    m_bEnded = TRUE;
    CString text;
    GetWindowText(text);
    CWnd* grid = GetParent();
    NMLVDISPINFOA info = {};
    info.hdr.hwndFrom = grid->m_hWnd;
    info.hdr.idFrom = (UINT_PTR)grid->GetDlgCtrlID();
    info.hdr.code = LVN_ENDLABELEDITA;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = m_nRow;
    info.item.iSubItem = m_nColumn;
    info.item.pszText = m_bCancelled ? NULL : (LPSTR)(LPCSTR)text;
    info.item.cchTextMax = m_bCancelled ? 0 : text.GetLength();
    if (CWnd* owner = grid->GetParent())
        owner->SendMessage(WM_NOTIFY, (WPARAM)grid->GetDlgCtrlID(), (LPARAM)&info);
    DestroyWindow();
}

void CInPlaceEdit::PostNcDestroy()
{
    delete this;
}
