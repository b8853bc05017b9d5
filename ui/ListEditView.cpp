// The list view with full-row highlighting and editing of any column.
#include "ListEditView.h"

namespace {

// Paints the rows of a report list itself and turns the list's label editor, made for the first
// column, into an editor for the column under the mouse. OnBeginLabelEdit finds that column and
// subclasses the edit control; while m_editColumn is set, DrawItem leaves the cell empty and drops
// the highlight. OnEndLabelEdit stores the text and sets m_editColumn back to -1. OnSize keeps
// m_clientWidth, which carries the highlight and the repainted areas past the last column to the
// window's edge.
const int kColumnPadding = 6;

UINT AlignmentFlags(int format)
{
    switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    default: return DT_LEFT;
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CFixedPosEdit, CEdit)
    ON_MESSAGE(WM_WINDOWPOSCHANGING, OnWindowPosChanging)
END_MESSAGE_MAP()

LRESULT CFixedPosEdit::OnWindowPosChanging(WPARAM, LPARAM lParam)
{
    // This message arrives before the move, so changing the structure changes where the window
    // goes. Clearing SWP_NOMOVE makes x and y count even when the caller only wanted to resize;
    // the size stays as requested.
    WINDOWPOS* pos = (WINDOWPOS*)lParam;
    pos->x = m_x;
    pos->y = m_y;
    pos->flags &= ~SWP_NOMOVE;
    return Default();
}

IMPLEMENT_DYNCREATE(CListEditView, CListView)

BEGIN_MESSAGE_MAP(CListEditView, CListView)
    ON_MESSAGE(WM_REFLECT_BASE + WM_DRAWITEM, OnDrawItemReflect)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_NOTIFY_REFLECT(LVN_BEGINLABELEDITA, OnBeginLabelEdit)
    ON_NOTIFY_REFLECT(LVN_ENDLABELEDITA, OnEndLabelEdit)
END_MESSAGE_MAP()

CListEditView::CListEditView() : m_clientWidth(0), m_editColumn(-1)
{
}

BOOL CListEditView::PreCreateWindow(CREATESTRUCTA& cs)
{
    // The view type is a value in a bit field, not a set of flags, so the old one must be cleared
    // before LVS_REPORT goes in.
    cs.style &= ~LVS_TYPEMASK;
    cs.style |= LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_EDITLABELS | LVS_OWNERDRAWFIXED;
    return CListView::PreCreateWindow(cs);
}

LRESULT CListEditView::OnDrawItemReflect(WPARAM, LPARAM lParam)
{
    DrawItem((DRAWITEMSTRUCT*)lParam);
    return TRUE;
}

CString CListEditView::FitTextWithEllipsis(HDC dc, const char* text, int width)
{
    int length = lstrlenA(text);
    SIZE size;
    GetTextExtentPoint32A(dc, text, length, &size);
    if (size.cx <= width)
        return text;
    GetTextExtentPoint32A(dc, "...", 3, &size);
    // Negative when the dots alone are too wide; n then falls to 0 and only "..." is returned.
    // With width 50, a text of 80 and dots of 9, characters are dropped from the end until the
    // rest measures 41 or less.
    int room = width - size.cx;
    int n = length;
    while (n > 0) {
        GetTextExtentPoint32A(dc, text, n, &size);
        if (size.cx <= room)
            break;
        n--;
    }
    return CString(text).Left(n) + "...";
}

void CListEditView::DrawItem(DRAWITEMSTRUCT* item)
{
    CListCtrl& list = GetListCtrl();
    HDC dc = item->hDC;
    int row = (int)item->itemID;
    CRect bounds;
    list.GetItemRect(row, &bounds, LVIR_BOUNDS);
    bounds.right = m_clientWidth - 2;

    UINT state = list.GetItemState(row, LVIS_DROPHILITED | LVIS_SELECTED | LVIS_FOCUSED);
    // With LVS_SHOWSELALWAYS a selected row stays highlighted without focus. An open editor turns
    // the highlight off for every row drawn.
    BOOL highlight = ((state & LVIS_DROPHILITED) || ((state & LVIS_SELECTED) && (GetStyle() & LVS_SHOWSELALWAYS))) &&
                     m_editColumn < 0;
    COLORREF text = GetSysColor(highlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    COLORREF back = GetSysColor(highlight ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &bounds, brush);
    DeleteObject(brush);
    COLORREF oldText = SetTextColor(dc, text);
    int oldMode = SetBkMode(dc, TRANSPARENT);

    int x = bounds.left;
    for (int column = 0, n = list.GetColumnCount(); column < n; column++) {
        LVCOLUMNA info = {};
        info.mask = LVCF_FMT | LVCF_WIDTH;
        list.GetColumn(column, &info);
        CRect cell(x, bounds.top, x + info.cx, bounds.bottom);
        // The label rectangle leaves out the space of an item image, while x still advances by the
        // full column width.
        if (column == 0)
            list.GetItemRect(row, &cell, LVIR_LABEL);
        // Advance before the skip below, or the columns after the edited one would shift left.
        x += info.cx;
        if (column == m_editColumn)
            continue;
        cell.DeflateRect(kColumnPadding / 2, 0);
        CString shown = FitTextWithEllipsis(dc, list.GetItemText(row, column), cell.Width());
        // DT_NOPREFIX shows an ampersand as typed instead of underlining the next character.
        DrawTextA(dc, shown, -1, &cell, AlignmentFlags(info.fmt) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
    if ((state & LVIS_FOCUSED) && ::GetFocus() == m_hWnd)
        DrawFocusRect(dc, &bounds);
}

void CListEditView::InvalidateSelectedRows()
{
    CListCtrl& list = GetListCtrl();
    CRect r;
    int focused = list.GetNextItem(-1, LVNI_FOCUSED);
    if (focused >= 0 && list.GetItemRect(focused, &r, LVIR_BOUNDS)) {
        r.right = m_clientWidth;
        InvalidateRect(&r, FALSE);
    }
    // With this style the highlight does not depend on focus, so only the focused row, which
    // carries the focus rectangle, needs repainting.
    if (GetStyle() & LVS_SHOWSELALWAYS)
        return;
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED)) {
        list.GetItemRect(row, &r, LVIR_BOUNDS);
        r.right = m_clientWidth;
        InvalidateRect(&r, FALSE);
    }
}

void CListEditView::OnSize(UINT nType, int cx, int cy)
{
    (void)nType;
    (void)cy;
    m_clientWidth = cx;
    Default();
}

void CListEditView::OnPaint()
{
    // The strip right of the columns belongs to the rows too.
    CListCtrl& list = GetListCtrl();
    // Must run before Default, which validates the window: the strip then joins the update region
    // of this same paint. If the columns end at 300 in a client area 400 wide, 300 to 400 is
    // added.
    if (list.GetItemCount() > 0) {
        CRect row;
        list.GetItemRect(0, &row, LVIR_BOUNDS);
        if (row.right < m_clientWidth) {
            CRect client;
            GetClientRect(&client);
            client.left = row.right;
            InvalidateRect(&client, FALSE);
        }
    }
    Default();
}

void CListEditView::OnSetFocus(CWnd* pOldWnd)
{
    Default();
    // Focus coming back from a child, such as the label editor, does not repaint the rows;
    // OnKillFocus makes the same exception.
    if (pOldWnd == NULL || !IsChild(pOldWnd))
        InvalidateSelectedRows();
}

void CListEditView::OnKillFocus(CWnd* pNewWnd)
{
    Default();
    if (pNewWnd == NULL || !IsChild(pNewWnd))
        InvalidateSelectedRows();
}

int CListEditView::ColumnAt(int row, CPoint point, int* left)
{
    CListCtrl& list = GetListCtrl();
    CRect label;
    if (!list.GetItemRect(row, &label, LVIR_LABEL))
        return -1;
    // Only the label counts for column 0, so a point on the item's image finds no column and
    // OnBeginLabelEdit refuses the edit.
    if (point.x >= label.left && point.x < label.right) {
        *left = label.left;
        return 0;
    }
    CRect bounds;
    list.GetItemRect(row, &bounds, LVIR_BOUNDS);
    // bounds.left moves with horizontal scrolling. At -20 with widths 100 and 80, column 1 covers
    // x from 80 up to, but not including, 160.
    int x = bounds.left + list.GetColumnWidth(0);
    for (int column = 1, n = list.GetColumnCount(); column < n; column++) {
        int width = list.GetColumnWidth(column);
        if (point.x >= x && point.x < x + width) {
            *left = x;
            return column;
        }
        x += width;
    }
    return -1;
}

void CListEditView::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVDISPINFOA* info = (NMLVDISPINFOA*)pNMHDR;
    CListCtrl& list = GetListCtrl();
    int row = info->item.iItem;
    CPoint point;
    // The notification names only the row, so the column comes from where the mouse is now, also
    // when the edit was not started by a click.
    GetCursorPos(&point);
    ScreenToClient(&point);
    int left = 0;
    int column = ColumnAt(row, point, &left);
    HWND edit = list.GetEditControl();
    if (column < 0 || edit == NULL) {
        *pResult = TRUE;   // refused
        return;
    }
    m_editColumn = column;
    CRect bounds;
    list.GetItemRect(row, &bounds, LVIR_BOUNDS);
    m_editor.SubclassWindow(edit);
    // Set the position before any move of the subclassed control, because its handler replaces the
    // coordinates of every move with these.
    m_editor.SetPosition(left, bounds.top - 1);
    // The list has filled the editor with the first column's text; put in the text of the chosen
    // cell.
    m_editor.SetWindowText(list.GetItemText(row, column));
    m_editor.SetWindowPos(NULL, left, bounds.top - 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    *pResult = FALSE;
}

void CListEditView::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVDISPINFOA* info = (NMLVDISPINFOA*)pNMHDR;
    CListCtrl& list = GetListCtrl();
    int row = info->item.iItem;
    // pszText is NULL when the edit was cancelled. Empty text is dropped too, so a cell can't be
    // cleared this way.
    if (m_editColumn >= 0 && info->item.pszText != NULL && info->item.pszText[0] != '\0')
        list.SetItemText(row, m_editColumn, info->item.pszText);
    m_editColumn = -1;
    // Detach, so that m_editor is free to subclass the edit control of the next edit.
    if (m_editor.m_hWnd != NULL)
        m_editor.UnsubclassWindow();
    list.SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
    // The list itself must not put the text into the first column.
    *pResult = FALSE;
}
