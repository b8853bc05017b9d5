/*
 * Wraps the list view, toolbar, up-down and tree view messages in methods that fill the control's
 * structures and send them. Each Create registers its window class before making the window, and
 * the other methods need that window to exist. Structures start zeroed and their mask names the
 * fields that count. Text is read in a loop with a growing buffer, as one call cannot tell a full
 * buffer from a cut text.
 */
#include "afxcmnctrl.h"
#include "afxapp.h"

namespace {

// Runs before each CWnd::Create here, which would fail for a class not yet registered. Repeated
// calls do no harm.
void InitControls(DWORD dwClasses)
{
    INITCOMMONCONTROLSEX icc = { sizeof icc, dwClasses };
    ::InitCommonControlsEx(&icc);
}

} // namespace

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    InitControls(ICC_LISTVIEW_CLASSES);
    return CWnd::Create(WC_LISTVIEWA, NULL, dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.fmt = nFormat;
    column.pszText = (LPSTR)lpszColumnHeading;
    // The value -1 means not given: without its mask bit the control ignores the field and uses
    // its own default.
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return (int)SendMessage(LVM_INSERTCOLUMNA, (WPARAM)nCol, (LPARAM)&column);
}

int CListCtrl::GetColumnCount() const
{
    HWND hHeader = GetHeaderCtrl();
    // The list view keeps no count message for columns, so the header control is asked; with no
    // header the answer is 0.
    return hHeader != NULL ? (int)::SendMessageA(hHeader, HDM_GETITEMCOUNT, 0, 0) : 0;
}

// Returns the index the item really got, which in a sorted list can differ from nItem, or -1 on
// failure. Use the result for later SetItemText calls.
int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.pszText = (LPSTR)lpszItem;
    return (int)SendMessage(LVM_INSERTITEMA, 0, (LPARAM)&item);
}

// Subitem 0 is the item's own label; higher numbers are the further columns.
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText)
{
    LVITEMA item = {};
    item.iSubItem = nSubItem;
    item.pszText = (LPSTR)lpszText;
    return (BOOL)SendMessage(LVM_SETITEMTEXTA, (WPARAM)nItem, (LPARAM)&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // The control says how much it copied, not how long the text is: grow until it fits.
    CString text;
    for (int nSize = 256;; nSize *= 2) {
        LVITEMA item = {};
        item.iSubItem = nSubItem;
        item.cchTextMax = nSize;
        item.pszText = text.GetBuffer(nSize);
        int n = (int)SendMessage(LVM_GETITEMTEXTA, (WPARAM)nItem, (LPARAM)&item);
        text.ReleaseBuffer(n);
        // With 256 bytes at most 255 characters fit. A result of 254 is complete, but 255 may be
        // cut, so the next round uses 512. At 1 << 20 the loop gives up and returns what it has.
        if (n < nSize - 1 || nSize >= 1 << 20)
            return text;
    }
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    item.lParam = (LPARAM)dwData;
    return (BOOL)SendMessage(LVM_SETITEMA, 0, (LPARAM)&item);
}

// The zeroed structure makes the result 0 when the message fails, which looks the same as a stored
// 0.
DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    SendMessage(LVM_GETITEMA, 0, (LPARAM)&item);
    return (DWORD_PTR)item.lParam;
}

BOOL CListCtrl::SetItemImage(int nItem, int nImage)
{
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    item.iImage = nImage;
    return (BOOL)SendMessage(LVM_SETITEMA, 0, (LPARAM)&item);
}

int CListCtrl::GetItemImage(int nItem) const
{
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    // An image index of 0 is valid, so failure is reported as -1.
    return SendMessage(LVM_GETITEMA, 0, (LPARAM)&item) ? item.iImage : -1;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEMA item = {};
    item.state = nState;
    // Only the bits set in nMask change; a state bit outside it is ignored.
    item.stateMask = nMask;
    return (BOOL)SendMessage(LVM_SETITEMSTATE, (WPARAM)nItem, (LPARAM)&item);
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    // The rectangle is input as well as output: the control reads the wanted part from left, then
    // overwrites it with the result.
    lpRect->left = (LONG)nCode;
    return (BOOL)SendMessage(LVM_GETITEMRECT, (WPARAM)nItem, (LPARAM)lpRect);
}

BOOL CListCtrl::GetSubItemRect(int nItem, int nSubItem, int nArea, RECT& rect) const
{
    // As in GetItemRect, the request travels in the rectangle: top holds the subitem and left the
    // area, until the answer replaces them.
    rect.top = nSubItem;
    rect.left = nArea;
    return (BOOL)SendMessage(LVM_GETSUBITEMRECT, (WPARAM)nItem, (LPARAM)&rect);
}

// Takes client coordinates and returns -1 when no item is hit; the flags then still tell where the
// point lies.
int CListCtrl::HitTest(POINT pt, UINT* pFlags) const
{
    LVHITTESTINFO info = {};
    info.pt = pt;
    int nItem = (int)SendMessage(LVM_HITTEST, 0, (LPARAM)&info);
    if (pFlags != NULL)
        *pFlags = info.flags;
    return nItem;
}

BOOL CToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    InitControls(ICC_BAR_CLASSES);
    if (!CWnd::Create(TOOLBARCLASSNAMEA, NULL, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // The toolbar must know the size of TBBUTTON before buttons are added, so it is sent as soon
    // as the window exists.
    SetButtonStructSize(sizeof(TBBUTTON));
    return TRUE;
}

// Returns the index of the first new image, which buttons use in iBitmap, or -1 on failure.
int CToolBarCtrl::AddBitmap(int nNumButtons, UINT nBitmapID)
{
    TBADDBITMAP add = { AfxGetResourceHandle(), nBitmapID };
    return (int)SendMessage(TB_ADDBITMAP, (WPARAM)nNumButtons, (LPARAM)&add);
}

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    InitControls(ICC_UPDOWN_CLASS);
    return CWnd::Create(UPDOWN_CLASSA, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    InitControls(ICC_TREEVIEW_CLASSES);
    return CWnd::Create(WC_TREEVIEWA, NULL, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    // Goes through the fuller overload, so the item's data value is 0 until SetItemData changes
    // it.
    return InsertItem(lpszItem, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCTA insert = {};
    insert.hParent = hParent;
    insert.hInsertAfter = hInsertAfter;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = (LPSTR)lpszItem;
    insert.item.lParam = lParam;
    return (HTREEITEM)SendMessage(TVM_INSERTITEMA, 0, (LPARAM)&insert);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    // The control copies what fits: grow until the text ends inside the buffer.
    CString text;
    for (int nSize = 256;; nSize *= 2) {
        TVITEMA item = {};
        item.mask = TVIF_TEXT;
        item.hItem = hItem;
        item.cchTextMax = nSize;
        item.pszText = text.GetBuffer(nSize);
        // Ends the buffer in advance, because ReleaseBuffer without a length searches for the
        // terminator even when the control wrote nothing.
        item.pszText[0] = 0;
        BOOL ok = (BOOL)SendMessage(TVM_GETITEMA, 0, (LPARAM)&item);
        text.ReleaseBuffer();
        if (!ok)
            return CString();
        // The length is measured from the text here: 254 characters in 256 bytes are complete, 255
        // may be cut and lead to another round.
        if (text.GetLength() < nSize - 1 || nSize >= 1 << 20)
            return text;
    }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCSTR lpszItem)
{
    TVITEMA item = {};
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    item.pszText = (LPSTR)lpszItem;
    return (BOOL)SendMessage(TVM_SETITEMA, 0, (LPARAM)&item);
}

// Returns 0 on failure too, so a stored 0 and a bad item look alike.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEMA item = {};
    item.mask = TVIF_PARAM;
    item.hItem = hItem;
    return SendMessage(TVM_GETITEMA, 0, (LPARAM)&item) ? (DWORD_PTR)item.lParam : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    TVITEMA item = {};
    item.mask = TVIF_PARAM;
    item.hItem = hItem;
    item.lParam = (LPARAM)dwData;
    return (BOOL)SendMessage(TVM_SETITEMA, 0, (LPARAM)&item);
}

HTREEITEM CTreeCtrl::GetNextInOrder(HTREEITEM hItem) const
{
    if (HTREEITEM child = GetChildItem(hItem))
        return child;
    // Climbs until some ancestor has a next sibling. For A with children A1 and A2, followed by B,
    // the order is A, A1, A2, B: from A2 the loop goes up to A and finds B. After B there is no
    // parent left, and the result is NULL.
    for (HTREEITEM up = hItem; up != NULL; up = GetParentItem(up))
        if (HTREEITEM next = GetNextSiblingItem(up))
            return next;
    return NULL;
}

// The item's handle is passed in the first bytes of the rectangle, which the answer then
// overwrites. On FALSE, as for an item under a collapsed parent, the rectangle holds nothing
// usable.
BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    *(HTREEITEM*)lpRect = hItem;
    return (BOOL)SendMessage(TVM_GETITEMRECT, (WPARAM)bTextOnly, (LPARAM)lpRect);
}

// Takes client coordinates and returns NULL when no item is hit.
HTREEITEM CTreeCtrl::HitTest(POINT pt, UINT* pFlags) const
{
    TVHITTESTINFO info = {};
    info.pt = pt;
    HTREEITEM hItem = (HTREEITEM)SendMessage(TVM_HITTEST, 0, (LPARAM)&info);
    if (pFlags != NULL)
        *pFlags = info.flags;
    return hItem;
}
