/*
 * Copies the text of a list or combo box item into a CString by asking for its length, then
 * fetching it into the string's buffer. If either message returns a negative error, the string
 * ends up empty.
 */
#include "afxctrl.h"

void CListBox::GetText(int nIndex, CString& rString) const
{
    int n = (int)SendMessage(LB_GETTEXTLEN, (WPARAM)nIndex);
    if (n < 0) {
        rString.Empty();
        return;
    }
    char* p = rString.GetBuffer(n);
    int nGot = (int)SendMessage(LB_GETTEXT, (WPARAM)nIndex, (LPARAM)p);
    rString.ReleaseBuffer(nGot < 0 ? 0 : nGot);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    int n = (int)SendMessage(CB_GETLBTEXTLEN, (WPARAM)nIndex);
    if (n < 0) {
        rString.Empty();
        return;
    }
    char* p = rString.GetBuffer(n);
    int nGot = (int)SendMessage(CB_GETLBTEXT, (WPARAM)nIndex, (LPARAM)p);
    rString.ReleaseBuffer(nGot < 0 ? 0 : nGot);
}
