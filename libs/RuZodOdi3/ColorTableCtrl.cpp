// The colour grid control.
#include "ColorTableCtrl.h"
#include "ColorTable.h"

namespace zvc {

// One row and one column from the start, because the other methods divide by these counts.
CColorTableCtrl::CColorTableCtrl() : m_rows(1), m_columns(1), m_labelId(0), m_color(0), m_index(-1), m_firstRow(0)
{
}

BOOL CColorTableCtrl::Attach(CWnd* parent, UINT id)
{
    if (!SubclassDlgItem(id, parent))
        return FALSE;
    // Without SS_NOTIFY a static control gets no mouse clicks; WS_TABSTOP lets the keyboard reach
    // the grid.
    ModifyStyle(0, WS_TABSTOP | SS_NOTIFY);
    return TRUE;
}

void CColorTableCtrl::Initialize(int rows, int columns, UINT labelId, COLORREF color, int)
{
    m_rows = rows > 0 ? rows : 1;
    m_columns = columns > 0 ? columns : 1;
    m_labelId = labelId;
    // Comes last, as it uses the grid size to scroll and the label id to show the name.
    SetColor(color);
}

int CColorTableCtrl::RowCount() const
{
    // Rounds up: 24 colours in 10 columns give 33 / 10 = 3 rows. An empty table gives 0.
    return (GetGlobalColorTable().GetCount() + m_columns - 1) / m_columns;
}

// Chooses the first entry with this value. A colour the table lacks is still kept in m_color and
// named in the label, with no cell marked.
void CColorTableCtrl::SetColor(COLORREF color)
{
    m_color = color;
    m_index = -1;
    const CColorTable& table = GetGlobalColorTable();
    for (int i = 0; i < table.GetCount(); ++i)
        if (table.GetAt(i).rgb == color) {
            m_index = i;
            break;
        }
    // The view moves just when the chosen cell is out of sight, and its row then goes to the top
    // as far as ScrollTo allows.
    if (m_index >= 0 && (m_index / m_columns < m_firstRow || m_index / m_columns >= m_firstRow + m_rows))
        m_firstRow = m_index / m_columns;
    // Called even when the row is unchanged, because it also repaints the mark and renews the
    // scroll range for the current table.
    ScrollTo(m_firstRow);
    UpdateLabel();
}

void CColorTableCtrl::PickIndex(int index)
{
    if (index < 0 || index >= GetGlobalColorTable().GetCount())
        return;
    SetColor(GetGlobalColorTable().GetAt(index).rgb);
    // SetColor finds the first entry with the colour; setting the index again keeps the cell
    // picked when two names share one value.
    m_index = index;
    Notify(CTN_COLOR_PICKED);
}

void CColorTableCtrl::ScrollTo(int firstRow)
{
    // The last first row that still fills the grid: with 3 rows and 2 shown it is 1, and with
    // everything in view it is 0.
    const int last = RowCount() > m_rows ? RowCount() - m_rows : 0;
    m_firstRow = firstRow < 0 ? 0 : firstRow > last ? last : firstRow;
    if (m_hWnd == NULL)
        return;
    // The range counts all rows and the page is the rows shown, so the thumb stops at the same
    // last row. SIF_DISABLENOSCROLL greys the bar instead of hiding it when all rows fit.
    SCROLLINFO info = {sizeof info, SIF_ALL | SIF_DISABLENOSCROLL, 0, RowCount() - 1, (UINT)m_rows, m_firstRow, 0};
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    ::InvalidateRect(m_hWnd, NULL, TRUE);
}

void CColorTableCtrl::UpdateLabel()
{
    if (m_hWnd == NULL || m_labelId == 0)
        return;
    char name[ZVC_MAX_COLOR_NAME + 16];
    GetGlobalColorTable().LookupRGB(m_color, name, sizeof name);
    ::SetDlgItemTextA(::GetParent(m_hWnd), m_labelId, name);
}

RECT CColorTableCtrl::CellRect(int index) const
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const int row = index / m_columns - m_firstRow, column = index % m_columns;
    // Whole pixels per cell; what the division leaves over at the right and bottom belongs to no
    // cell. HitTest computes the same sizes, so the two must change together.
    const int w = client.right / m_columns, h = client.bottom / m_rows;
    RECT r = {column * w, row * h, column * w + w, row * h + h};
    return r;
}

int CColorTableCtrl::HitTest(POINT p) const
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const int w = client.right / m_columns, h = client.bottom / m_rows;
    // The size test also prevents a division by zero when the control is smaller than one pixel a
    // cell.
    if (w <= 0 || h <= 0 || p.x < 0 || p.y < 0 || p.x >= w * m_columns || p.y >= h * m_rows)
        return -1;
    // With 20 pixel cells, 10 columns and first row 1, the point (45, 25) gives (1 + 1) * 10 + 2 =
    // 22.
    const int index = (m_firstRow + p.y / h) * m_columns + p.x / w;
    return index < GetGlobalColorTable().GetCount() ? index : -1;
}

void CColorTableCtrl::Notify(UINT code)
{
    // May live on the stack, as SendMessage returns after the parent has handled it.
    NMHDR notify = {m_hWnd, (UINT_PTR)::GetDlgCtrlID(m_hWnd), code};
    ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, notify.idFrom, (LPARAM)&notify);
}

void CColorTableCtrl::Paint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    const CColorTable& table = GetGlobalColorTable();
    const int first = m_firstRow * m_columns;
    // Stops at the end of the table or of the visible rows, whichever comes first.
    for (int i = first; i < table.GetCount() && i < first + m_rows * m_columns; ++i) {
        RECT r = CellRect(i);
        ::InflateRect(&r, -2, -2);
        // The focus rectangle marks the chosen entry, whether or not the control has the focus.
        if (i == m_index) {
            ::DrawFocusRect(dc, &r);
            ::InflateRect(&r, -1, -1);
        }
        ::DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        HBRUSH brush = ::CreateSolidBrush(table.GetAt(i).rgb & 0x00FFFFFF);
        ::FillRect(dc, &r, brush);
        ::DeleteObject(brush);
    }
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CColorTableCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_GETDLGCODE:
        // Without this the dialog would use the arrow keys to move between controls.
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        ::SetFocus(m_hWnd);
        // The casts to short keep negative coordinates negative, so that HitTest refuses them.
        const POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        const int index = HitTest(p);
        if (index >= 0)
            PickIndex(index);
        // The parent gets the pick from PickIndex first and then the choice.
        if (index >= 0 && message == WM_LBUTTONDBLCLK)
            Notify(CTN_COLOR_CHOSEN);
        return 0;
    }
    case WM_KEYDOWN: {
        const int step = wParam == VK_LEFT ? -1 : wParam == VK_RIGHT ? 1 : wParam == VK_UP ? -m_columns
                                                                      : wParam == VK_DOWN ? m_columns : 0;
        if (step == 0)
            break;
        // With nothing chosen, any arrow key picks entry 0. Left and right run on across row ends,
        // and a step outside the table is ignored.
        const int index = m_index < 0 ? 0 : m_index + step;
        if (index >= 0 && index < GetGlobalColorTable().GetCount())
            PickIndex(index);
        return 0;
    }
    case WM_VSCROLL: {
        int row = m_firstRow;
        switch (LOWORD(wParam)) {
        case SB_LINEUP: row--; break;
        case SB_LINEDOWN: row++; break;
        case SB_PAGEUP: row -= m_rows; break;
        case SB_PAGEDOWN: row += m_rows; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: row = HIWORD(wParam); break;
        }
        // row may be out of range here; ScrollTo limits it.
        ScrollTo(row);
        return 0;
    }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace zvc
