// The editable report list.
#include "EditListCtrl.h"
#include "ListCellEdit.h"
#include "dlgutil.h"
#include <cstdlib>
#include <vector>

BEGIN_MESSAGE_MAP(CEditListCtrl, CListCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_NOTIFY_REFLECT(LVN_GETDISPINFOA, OnGetDispInfo)
    ON_NOTIFY_REFLECT(LVN_ENDLABELEDITA, OnEndLabelEdit)
END_MESSAGE_MAP()

namespace {

// Gives the column indices from left to right as displayed, which differ from the insertion order
// once headers are dragged. If the control cannot tell, the insertion order is used.
std::vector<int> ColumnOrder(const CListCtrl& list)
{
    std::vector<int> order(list.GetColumnCount());
    if (!order.empty() && !list.GetColumnOrderArray(order.data(), (int)order.size()))
        for (size_t i = 0; i < order.size(); i++)
            order[i] = (int)i;
    return order;
}

BOOL IsReportView(const CWnd& list)
{
    return (list.GetStyle() & LVS_TYPEMASK) == LVS_REPORT;
}

} // namespace

BOOL CEditListCtrl::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (!CListCtrl::SubclassDlgItem(nID, pParent))
        return FALSE;
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES);
    return TRUE;
}

int CEditListCtrl::HitTestCell(CPoint point, int* column)
{
    *column = -1;
    // Outside report view there are no columns to tell apart, so a hit counts as column 0.
    if (!IsReportView(*this)) {
        int row = HitTest(point);
        if (row >= 0)
            *column = 0;
        return row;
    }
    int top = GetTopIndex();
    // GetCountPerPage counts fully visible rows only; adding it without subtracting one includes a
    // partly visible row at the bottom. With top 10, 5 per page and 12 items, last is 11.
    int last = std::min(top + GetCountPerPage(), GetItemCount() - 1);
    std::vector<int> order = ColumnOrder(*this);
    for (int row = top; row <= last; row++) {
        CRect bounds;
        if (!GetItemRect(row, &bounds, LVIR_BOUNDS) || point.y < bounds.top || point.y >= bounds.bottom)
            continue;
        // bounds.left goes negative when the list is scrolled sideways, which keeps the running x
        // in client coordinates like the point.
        int x = bounds.left;
        for (int index : order) {
            int width = GetColumnWidth(index);
            // Both edges count and the first match wins. With widths 50 and 30 starting at 0, x =
            // 50 belongs to the first column.
            if (point.x >= x && point.x <= x + width) {
                *column = index;
                break;
            }
            x += width;
        }
        // A point right of the last column still gives its row, with the column left at -1.
        return row;
    }
    return -1;
}

CListCellEdit* CEditListCtrl::EditCell(int row, int column)
{
    // The row is scrolled into view first, because the rectangles read below depend on the scroll
    // position.
    if (!EnsureVisible(row, TRUE) || column < 0 || column >= GetColumnCount())
        return NULL;
    int width = GetColumnWidth(column);
    if (width < EDIT_LIST_MIN_COLUMN_WIDTH)
        return NULL;

    CRect bounds;
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    int offset = 0;
    // Sums the widths of the columns displayed before this one. With display order 2, 0, 1 and
    // widths 40, 50, 60 for columns 0, 1, 2, column 1 starts at 60 + 40 = 100.
    for (int index : ColumnOrder(*this)) {
        if (index == column)
            break;
        offset += GetColumnWidth(index);
    }
    CRect client;
    GetClientRect(&client);
    int left = bounds.left + offset;
    // When the cell's left edge is out of view, the list scrolls by that coordinate to bring the
    // edge towards 0. The bounds are read again because the scroll moved them.
    if (left < 0 || left > client.right) {
        Scroll(CSize(left, 0));
        GetItemRect(row, &bounds, LVIR_BOUNDS);
        left = bounds.left + offset;
    }

    LVCOLUMNA info = {};
    // The editor takes over the column's alignment, so the text does not jump when editing starts.
    info.mask = LVCF_FMT;
    GetColumn(column, &info);
    DWORD align = ES_LEFT;
    if ((info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT)
        align = ES_RIGHT;
    else if ((info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER)
        align = ES_CENTER;

    // The box ends 3 pixels before the column's right edge and never beyond the client area.
    CRect rect(left, bounds.top, std::min(left + width - 3, (int)client.right), bounds.bottom);
    CListCellEdit* edit = new CListCellEdit(row, column, GetItemText(row, column));
    if (!edit->Create(WS_BORDER | WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | align, rect, this,
                      IDC_LIST_CELL_EDIT)) {
        delete edit;
        return NULL;
    }
    return edit;
}

// Each row is rewritten, so at most one mark remains; a row of -1 clears them all. The item data
// is taken up by the mark and cannot hold anything else.
void CEditListCtrl::SetCheckedRow(int row)
{
    for (int i = 0, n = GetItemCount(); i < n; i++) {
        SetItemImage(i, i == row ? 1 : 0);
        SetItemData(i, i == row ? 1 : 0);
    }
}

int CEditListCtrl::GetCheckedRow() const
{
    for (int i = 0, n = GetItemCount(); i < n; i++)
        if (GetItemData(i) == 1)
            return i;
    return -1;
}

void CEditListCtrl::InsertColumns(const char** titles, const int* widths, int count)
{
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, GetFont());
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // With an average character width of 6, a width of 10 gives 6 * (10 + 2) = 72 pixels.
    for (int i = 0; i < count; i++)
        InsertColumn(i, titles[i], LVCFMT_LEFT, metrics.tmAveCharWidth * (widths[i] + 2));
}

BOOL CEditListCtrl::GetCellNumber(int row, int column, double* out, int mode, double min, double max)
{
    // atof gives 0 for an empty or non-numeric cell, so the range check then judges 0. A rejected
    // value leaves *out untouched.
    double value = atof(GetItemText(row, column));
    if (!ValueInRange(value, mode, min, max)) {
        ReportRangeError(NULL, 0, mode, min, max);
        EditCell(row, column);
        return FALSE;
    }
    *out = value;
    return TRUE;
}

void CEditListCtrl::OnLButtonDown(UINT, CPoint point)
{
    // An edit box holding the focus loses it here, before the clicked cell is worked out.
    SetFocus();
    int column;
    int row = HitTestCell(point, &column);
    if (row < 0) {
        Default();
        return;
    }
    SetCheckedRow(row);
    // Covers the mark-only columns and also -1, a click right of the last column. The list's own
    // click handling is skipped for these.
    if (column < m_firstEditColumn)
        return;
    // The list finishes its own handling of the click before an editor is laid over the cell.
    Default();
    // The label-edit style acts as the switch: a list without it only marks and selects.
    if (GetStyle() & LVS_EDITLABELS)
        EditCell(row, column);
}

void CEditListCtrl::OnHScroll(UINT, UINT, CScrollBar*)
{
    // Takes the focus from an open editor before the cells move under it.
    SetFocus();
    Default();
}

void CEditListCtrl::OnVScroll(UINT, UINT, CScrollBar*)
{
    SetFocus();
    Default();
}

void CEditListCtrl::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVDISPINFOA* info = (NMLVDISPINFOA*)pNMHDR;
    // Answers image requests from the selection: 1 for a selected row, 0 for the others.
    if (info->item.mask & LVIF_IMAGE)
        info->item.iImage = (GetItemState(info->item.iItem, LVIS_SELECTED) & LVIS_SELECTED) ? 1 : 0;
    *pResult = 0;
}

void CEditListCtrl::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVDISPINFOA* info = (NMLVDISPINFOA*)pNMHDR;
    // NULL text means the edit was cancelled, and the cell keeps its old text.
    if (info->item.pszText != NULL)
        SetItemText(info->item.iItem, info->item.iSubItem, info->item.pszText);
    *pResult = 0;
}
