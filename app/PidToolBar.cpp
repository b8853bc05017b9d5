#include "PidToolBar.h"

IMPLEMENT_DYNAMIC(CPidToolBar, CDockToolBar)

CPidToolBar::CPidToolBar() = default;

BOOL CPidToolBar::Create(CFrameWnd* pParentFrame, UINT nID)
{
    if (!CDockToolBar::Create(pParentFrame, nID))
        return FALSE;
    HFONT font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    int find = CommandToIndex(ID_PID_FIND);
    if (find >= 0) {
        SetButtonInfo(find, ID_PID_FIND, TBBS_SEPARATOR, 120);
        CRect r;
        GetItemRect(find, &r);
        r.bottom += 150;
        if (m_findBox.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_AUTOHSCROLL | CBS_DROPDOWN, r, this,
                             ID_PID_FIND))
            m_findBox.SetFont(font);
    }
    int edit = CommandToIndex(ID_PID_EDIT);
    if (edit >= 0) {
        SetButtonInfo(edit, ID_PID_EDIT, TBBS_SEPARATOR, 120);
        CRect r;
        GetItemRect(edit, &r);
        r.bottom += 5;
        if (m_editBox.CreateEx(WS_EX_CLIENTEDGE, "EDIT", NULL, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r,
                               this, ID_PID_EDIT))
            m_editBox.SetFont(font);
    }
    return TRUE;
}

void AddPidToHistory(CComboBox& box, LPCSTR pid)
{
    if (box.m_hWnd == NULL || pid == NULL || *pid == 0)
        return;
    if (box.SendMessage(CB_FINDSTRING, (WPARAM)-1, (LPARAM)pid) != CB_ERR)
        return;
    box.SendMessage(CB_INSERTSTRING, 0, (LPARAM)pid);
    if (box.SendMessage(CB_GETCOUNT) > PID_HISTORY_SIZE)
        box.SendMessage(CB_DELETESTRING, PID_HISTORY_SIZE);
}
