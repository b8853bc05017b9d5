// The common controls as window objects: list views, tree views, toolbar controls and up-down
// controls.
#pragma once
#include "afxwnd.h"
#include <commctrl.h>

// A list view whose items and columns are addressed by index. Indexes are positions, not
// identities: inserting, deleting or sorting moves them, so a lasting link to an item belongs in
// its data value. The inline methods send one message each and need the window to exist.
class CListCtrl : public CWnd
{
public:
    // Registers the common control classes first.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    DWORD GetExtendedStyle() const { return (DWORD)SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE); }
    // The zero wParam is the mask and means that all extended styles are replaced. To add one,
    // combine it with GetExtendedStyle. Returns the former styles.
    DWORD SetExtendedStyle(DWORD dwNewStyle) { return (DWORD)SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, (LPARAM)dwNewStyle); }
    // With nWidth or nSubItem at -1 that field is not sent. Returns the new column's index, or -1
    // on failure.
    int InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
    // Columns with higher indexes move down by one.
    BOOL DeleteColumn(int nCol) { return (BOOL)SendMessage(LVM_DELETECOLUMN, (WPARAM)nCol); }
    int GetColumnWidth(int nCol) const { return (int)SendMessage(LVM_GETCOLUMNWIDTH, (WPARAM)nCol); }
    // The width travels in the low word of lParam, so it has to fit in 16 bits.
    BOOL SetColumnWidth(int nCol, int cx) { return (BOOL)SendMessage(LVM_SETCOLUMNWIDTH, (WPARAM)nCol, MAKELPARAM(cx, 0)); }
    int GetColumnCount() const;
    // The caller sets the mask first and, to get the heading, also pszText and cchTextMax.
    BOOL GetColumn(int nCol, LVCOLUMNA* pColumn) const { return (BOOL)SendMessage(LVM_GETCOLUMNA, (WPARAM)nCol, (LPARAM)pColumn); }
    // The columns' indexes in the order they are shown.
    BOOL GetColumnOrderArray(LPINT piArray, int iCount) const
    {
        // The array needs room for iCount numbers, normally GetColumnCount. The result 2, 0, 1
        // means that column 2 is shown leftmost.
        return (BOOL)SendMessage(LVM_GETCOLUMNORDERARRAY, (WPARAM)iCount, (LPARAM)piArray);
    }
    BOOL SetColumnOrderArray(int iCount, LPINT piArray)
    {
        // Changes only the display order; column indexes and subitem numbers stay as they were.
        return (BOOL)SendMessage(LVM_SETCOLUMNORDERARRAY, (WPARAM)iCount, (LPARAM)piArray);
    }
    // The width of the text alone in pixels; a column needs some more for its margins.
    int GetStringWidth(LPCSTR lpsz) const { return (int)SendMessage(LVM_GETSTRINGWIDTHA, 0, (LPARAM)lpsz); }

    int GetItemCount() const { return (int)SendMessage(LVM_GETITEMCOUNT); }
    int InsertItem(int nItem, LPCSTR lpszItem);
    // Later items move down by one, so a loop that deletes several should run from the highest
    // index to the lowest.
    BOOL DeleteItem(int nItem) { return (BOOL)SendMessage(LVM_DELETEITEM, (WPARAM)nItem); }
    BOOL DeleteAllItems() { return (BOOL)SendMessage(LVM_DELETEALLITEMS); }
    BOOL SetItemText(int nItem, int nSubItem, LPCSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    BOOL SetItemImage(int nItem, int nImage);
    int GetItemImage(int nItem) const;
    DWORD_PTR GetItemData(int nItem) const;
    // Only bits named in nMask come back: with LVIS_SELECTED the result is nonzero exactly when
    // the item is selected.
    UINT GetItemState(int nItem, UINT nMask) const { return (UINT)SendMessage(LVM_GETITEMSTATE, (WPARAM)nItem, (LPARAM)nMask); }
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    // The search starts after nItem, and -1 starts it at the beginning. Passing each result back
    // in with LVNI_SELECTED visits the selected items until -1 ends the walk.
    int GetNextItem(int nItem, int nFlags) const { return (int)SendMessage(LVM_GETNEXTITEM, (WPARAM)nItem, MAKELPARAM(nFlags, 0)); }
    // nCode: LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL.
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    BOOL GetSubItemRect(int nItem, int nSubItem, int nArea, RECT& rect) const;
    int HitTest(POINT pt, UINT* pFlags = NULL) const;
    // The caller fills in pt; the control adds the flags, the item and the subitem, and the return
    // value is the item or -1.
    int SubItemHitTest(LPLVHITTESTINFO pInfo) { return (int)SendMessage(LVM_SUBITEMHITTEST, 0, (LPARAM)pInfo); }
    // With bPartialOK an item that is partly in view causes no scrolling.
    BOOL EnsureVisible(int nItem, BOOL bPartialOK) { return (BOOL)SendMessage(LVM_ENSUREVISIBLE, (WPARAM)nItem, bPartialOK); }
    // The amounts are relative to the present position, not a target position.
    BOOL Scroll(CSize size) { return (BOOL)SendMessage(LVM_SCROLL, (WPARAM)size.cx, (LPARAM)size.cy); }
    // In-place label editing (LVS_EDITLABELS): the edit control while a label is edited, else NULL.
    HWND EditLabel(int nItem) { return (HWND)SendMessage(LVM_EDITLABELA, (WPARAM)nItem); }
    HWND GetEditControl() const { return (HWND)SendMessage(LVM_GETEDITCONTROL); }
    int GetTopIndex() const { return (int)SendMessage(LVM_GETTOPINDEX); }
    // Counts only items that fit fully, so a partly visible last row comes on top of GetTopIndex
    // plus this number.
    int GetCountPerPage() const { return (int)SendMessage(LVM_GETCOUNTPERPAGE); }
    // GetColumnCount relies on this window; it is NULL when the list has no header.
    HWND GetHeaderCtrl() const { return (HWND)SendMessage(LVM_GETHEADER); }
    // Returns the list set before for that type, or NULL. Unless the control has
    // LVS_SHAREIMAGELISTS, it destroys its image lists along with itself.
    HIMAGELIST SetImageList(HIMAGELIST hImageList, int nImageListType)
    {
        return (HIMAGELIST)SendMessage(LVM_SETIMAGELIST, (WPARAM)nImageListType, (LPARAM)hImageList);
    }
};

// A toolbar control. Some methods take a button's position and others its command id;
// CommandToIndex turns an id into a position. Create also announces the button structure's size,
// which AddButtons depends on.
class CToolBarCtrl : public CWnd
{
public:
    // Registers the common control classes first.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The bitmap comes from the module that AfxGetResourceHandle names; nNumButtons is the number
    // of images in it.
    int AddBitmap(int nNumButtons, UINT nBitmapID);
    // lpButtons points to an array of nNumButtons entries, laid out in the size given to
    // SetButtonStructSize.
    BOOL AddButtons(int nNumButtons, LPTBBUTTON lpButtons) { return (BOOL)SendMessage(TB_ADDBUTTONSA, (WPARAM)nNumButtons, (LPARAM)lpButtons); }
    BOOL DeleteButton(int nIndex) { return (BOOL)SendMessage(TB_DELETEBUTTON, (WPARAM)nIndex); }
    int GetButtonCount() const { return (int)SendMessage(TB_BUTTONCOUNT); }
    // Takes a position, as do DeleteButton and GetItemRect. For a command id, call CommandToIndex
    // first.
    BOOL GetButton(int nIndex, LPTBBUTTON lpButton) const { return (BOOL)SendMessage(TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)lpButton); }
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const { return (BOOL)SendMessage(TB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)lpRect); }
    // Returns -1 when no button has the id, so test the result before using it as a position.
    int CommandToIndex(UINT nID) const { return (int)SendMessage(TB_COMMANDTOINDEX, nID); }
    // nID is a command id, not a position; the same holds for the check and query methods that
    // follow.
    BOOL EnableButton(int nID, BOOL bEnable = TRUE) { return (BOOL)SendMessage(TB_ENABLEBUTTON, (WPARAM)nID, MAKELPARAM(bEnable, 0)); }
    BOOL CheckButton(int nID, BOOL bCheck = TRUE) { return (BOOL)SendMessage(TB_CHECKBUTTON, (WPARAM)nID, MAKELPARAM(bCheck, 0)); }
    BOOL IsButtonEnabled(int nID) const { return (BOOL)SendMessage(TB_ISBUTTONENABLED, (WPARAM)nID); }
    BOOL IsButtonChecked(int nID) const { return (BOOL)SendMessage(TB_ISBUTTONCHECKED, (WPARAM)nID); }
    BOOL SetButtonSize(CSize size) { return (BOOL)SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy)); }
    // Has to come before the first AddBitmap, as the control accepts an image size only while it
    // has no images.
    BOOL SetBitmapSize(CSize size) { return (BOOL)SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy)); }
    // Call it after the button or bitmap size changes, so the toolbar fits its own height to the
    // buttons.
    void AutoSize() { SendMessage(TB_AUTOSIZE); }
    void SetButtonStructSize(int nSize) { SendMessage(TB_BUTTONSTRUCTSIZE, (WPARAM)nSize); }
    CSize GetButtonSize() const
    {
        // Width and height come packed in one number: 0x00160017 is 23 wide and 22 high.
        DWORD dw = (DWORD)SendMessage(TB_GETBUTTONSIZE);
        return CSize(LOWORD(dw), HIWORD(dw));
    }
    // The window that receives the toolbar's commands and notifications.
    void SetOwner(CWnd* pWnd) { SendMessage(TB_SETPARENT, (WPARAM)pWnd->GetSafeHwnd()); }
};

// An up-down control; its buddy is the window whose value it steps.
class CSpinButtonCtrl : public CWnd
{
public:
    // Registers the common control classes first.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Returns the former buddy, or NULL.
    HWND SetBuddy(HWND hWndBuddy) { return (HWND)SendMessage(UDM_SETBUDDY, (WPARAM)hWndBuddy); }
    HWND GetBuddy() const { return (HWND)SendMessage(UDM_GETBUDDY); }
    // The limits are full 32-bit numbers. With nLower above nUpper the arrows work in reverse.
    void SetRange32(int nLower, int nUpper) { SendMessage(UDM_SETRANGE32, (WPARAM)nLower, (LPARAM)nUpper); }
    void GetRange32(int& nLower, int& nUpper) const { SendMessage(UDM_GETRANGE32, (WPARAM)&nLower, (LPARAM)&nUpper); }
    // A position outside the range is moved to the nearest limit. Returns the former position.
    int SetPos32(int nPos) { return (int)SendMessage(UDM_SETPOS32, 0, (LPARAM)nPos); }
    // When lpbError is given it becomes nonzero if no valid value could be read, for instance from
    // a buddy whose text is no number; otherwise such a case cannot be told from a real position.
    int GetPos32(BOOL* lpbError = NULL) const { return (int)SendMessage(UDM_GETPOS32, 0, (LPARAM)lpbError); }
};

// A tree view: items under items, each with a text and a data value.
class CTreeCtrl : public CWnd
{
public:
    // Registers the common control classes first.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Adds a top-level item at the end by default, with a data value of 0.
    HTREEITEM InsertItem(LPCSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    // The item's text and data value at once.
    HTREEITEM InsertItem(LPCSTR lpszItem, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter = TVI_LAST);
    // The items below hItem go with it, so handles kept to any of them become invalid too.
    BOOL DeleteItem(HTREEITEM hItem) { return (BOOL)SendMessage(TVM_DELETEITEM, 0, (LPARAM)hItem); }
    BOOL DeleteAllItems() { return (BOOL)SendMessage(TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT); }
    UINT GetCount() const { return (UINT)SendMessage(TVM_GETCOUNT); }

    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCSTR lpszItem);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    // Looks for a real child item, so an item merely marked as having children, but not filled
    // yet, gives FALSE.
    BOOL ItemHasChildren(HTREEITEM hItem) const { return GetChildItem(hItem) != NULL; }

    // nCode: TVGN_ROOT, TVGN_NEXT, TVGN_CHILD, TVGN_PARENT, TVGN_CARET, TVGN_NEXTVISIBLE ...
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const
    {
        // The relation is chosen by nCode; the methods below are fixed choices of it and return
        // NULL when there is no such item.
        return (HTREEITEM)SendMessage(TVM_GETNEXTITEM, (WPARAM)nCode, (LPARAM)hItem);
    }
    HTREEITEM GetRootItem() const { return GetNextItem(NULL, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
    // NULL for a top-level item, which is what ends the climb in GetNextInOrder.
    HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
    // The caret is a property of the whole tree, so no starting item is needed.
    HTREEITEM GetSelectedItem() const { return GetNextItem(NULL, TVGN_CARET); }
    // The item after hItem in the tree's order, children first; NULL after the last.
    HTREEITEM GetNextInOrder(HTREEITEM hItem) const;

    // NULL clears the selection.
    BOOL SelectItem(HTREEITEM hItem) { return (BOOL)SendMessage(TVM_SELECTITEM, TVGN_CARET, (LPARAM)hItem); }
    // nCode: TVE_EXPAND, TVE_COLLAPSE, TVE_TOGGLE.
    BOOL Expand(HTREEITEM hItem, UINT nCode) { return (BOOL)SendMessage(TVM_EXPAND, (WPARAM)nCode, (LPARAM)hItem); }
    // Expands collapsed parents as well as scrolling, so it can change what the user sees open.
    BOOL EnsureVisible(HTREEITEM hItem) { return (BOOL)SendMessage(TVM_ENSUREVISIBLE, 0, (LPARAM)hItem); }
    // bTextOnly limits the rectangle to the label; otherwise it spans the item's whole line.
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
    HTREEITEM HitTest(POINT pt, UINT* pFlags = NULL) const;
};
