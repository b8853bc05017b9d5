// The cell grid control.
#include "TableCtl.h"
#include <algorithm>

namespace zvc {

namespace {

// The class must exist before a window of it can be created, so the constructor calls this. Its
// windows start with DefWindowProcA; messages reach the message map once an MFC object is
// attached.
void RegisterTableClass()
{
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSA wc = {};
    // Without this style Windows sends no WM_LBUTTONDBLCLK.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = TABLECTL_CLASS;
    registered = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

BEGIN_MESSAGE_MAP(CTableCtl, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
    ON_WM_VSCROLL()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
END_MESSAGE_MAP()

CTableCtl::CTableCtl()
    : m_rows(1), m_columns(1), m_count(0), m_selection(0), m_topRow(0), m_rowHeight(0), m_flags(0), m_headerColumn(-1)
{
    RegisterTableClass();
}

// Positive rows share the client height; a negative value is a fixed row height in pixels, so -20
// makes rows 20 pixels high. Zero becomes 1 because the row calculations divide by it, and columns
// is at least 1 for the same reason.
void CTableCtl::Initialize(int rows, int columns, int count, UINT flags)
{
    m_rows = rows == 0 ? 1 : rows;
    m_columns = std::max(columns, 1);
    m_count = std::max(count, 0);
    m_flags = flags;
    m_topRow = 0;
    m_selection = std::min(m_selection, std::max(m_count - 1, 0));
    if (m_hWnd) {
        ModifyStyle(0, WS_VSCROLL);
        UpdateScroll();
        Invalidate();
    }
}

void CTableCtl::SetCount(int count)
{
    m_count = std::max(count, 0);
    if (m_selection >= m_count)
        m_selection = std::max(m_count - 1, 0);
    if (m_hWnd) {
        UpdateScroll();
        Invalidate();
    }
}

// Call this after Initialize: it reads m_columns entries from each given array, and ColumnEdges
// and DrawHeader later index the stored lists by column.
void CTableCtl::SetColumns(const int* widths, const char* const* titles)
{
    m_widths.clear();
    m_titles.clear();
    for (int i = 0; i < m_columns; i++) {
        if (widths)
            m_widths.push_back(std::max(widths[i], 1));
        if (titles)
            m_titles.push_back(titles[i] ? titles[i] : "");
    }
    if (m_hWnd) {
        UpdateScroll();
        Invalidate();
    }
}

int CTableCtl::RowHeight() const
{
    if (m_rows < 0)
        return -m_rows;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // The header takes one more share of the height: 4 rows with titles in a client area 105
    // pixels high are 21 pixels each.
    const int rows = m_rows + (m_titles.empty() ? 0 : 1);
    return std::max(1, (int)client.bottom / rows);
}

int CTableCtl::HeaderHeight() const
{
    return m_titles.empty() ? 0 : RowHeight();
}

int CTableCtl::VisibleRows() const
{
    if (m_rows > 0)
        return m_rows;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // Only whole rows count: 110 pixels less a 20 pixel header leave room for 4 rows of 20, and
    // the partial fifth is not drawn.
    return std::max(1, (int)((client.bottom - HeaderHeight()) / -m_rows));
}

void CTableCtl::ColumnEdges(int column, int* left, int* right) const
{
    if (m_widths.empty()) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        // The division drops the remainder: 3 columns in 100 pixels are 33 wide, with one pixel
        // left over at the right.
        const int width = client.right / m_columns;
        *left = column * width;
        *right = *left + width;
        return;
    }
    *left = 0;
    for (int i = 0; i < column; i++)
        *left += m_widths[i];
    *right = *left + m_widths[column];
}

// Cells are numbered row by row: with 3 columns and top row 1, cell 7 is in the second visible
// row, middle column. Painting, hit testing and invalidation all depend on FALSE for a cell
// scrolled out of view.
BOOL CTableCtl::GetCellRect(int cell, RECT* out) const
{
    if (cell < 0 || cell >= m_count || !m_hWnd)
        return FALSE;
    const int visible = VisibleRows();
    const int height = RowHeight();
    const int row = cell / m_columns - m_topRow;
    const int column = cell % m_columns;
    if (row < 0 || row >= visible)
        return FALSE;
    int left, right;
    ColumnEdges(column, &left, &right);
    const int top = HeaderHeight() + row * height;
    *out = {left, top, right, top + height};
    return TRUE;
}

void CTableCtl::DrawHeader(HDC dc)
{
    const int height = HeaderHeight();
    HGDIOBJ font = (HGDIOBJ)::SendMessageA(m_hWnd, WM_GETFONT, 0, 0);
    HGDIOBJ oldFont = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (int column = 0; column < m_columns; column++) {
        int left, right;
        ColumnEdges(column, &left, &right);
        RECT r = {left, 0, right, height};
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
        DrawTextA(dc, m_titles[column], -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, oldFont);
}

// Tests the rectangles that OnPaint draws, so clicks and picture agree. PtInRect leaves out the
// right and bottom edges, so neighbouring cells do not both match. The header and the space after
// the last cell give -1.
int CTableCtl::CellAt(CPoint point) const
{
    for (int row = m_topRow; row < m_topRow + VisibleRows(); row++)
        for (int column = 0; column < m_columns; column++) {
            RECT r;
            int cell = row * m_columns + column;
            if (GetCellRect(cell, &r) && PtInRect(&r, point))
                return cell;
        }
    return -1;
}

// Moves the selection without telling anyone; Choose adds the notifications. It scrolls no further
// than needed: with 5 visible rows, selecting row 9 from above makes row 5 the top one.
BOOL CTableCtl::SetCurSel(int cell)
{
    if (cell < 0 || cell >= m_count)
        return FALSE;
    InvalidateItem(m_selection);
    m_selection = cell;
    const int row = cell / m_columns;
    if (row < m_topRow)
        ScrollTo(row);
    else if (row >= m_topRow + VisibleRows())
        ScrollTo(row - VisibleRows() + 1);
    InvalidateItem(m_selection);
    return TRUE;
}

void CTableCtl::InvalidateItem(int cell)
{
    RECT r;
    if (GetCellRect(cell, &r))
        ::InvalidateRect(m_hWnd, &r, FALSE);
}

void CTableCtl::DrawCell(HDC dc, int, const RECT* rect, UINT state)
{
    FillRect(dc, rect, GetSysColorBrush((state & TCS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW));
}

void CTableCtl::OnSelChange(int) {}

void CTableCtl::OnDoubleClick(int) {}

void CTableCtl::OnHeaderClick(int) {}

void CTableCtl::OnPaint()
{
    CPaintDC paint(this);
    RECT client;
    GetClientRect(&client);
    FillRect(paint.m_hDC, &client, GetSysColorBrush(COLOR_WINDOW));
    if (!m_titles.empty())
        DrawHeader(paint.m_hDC);
    const BOOL focused = ::GetFocus() == m_hWnd;
    for (int cell = m_topRow * m_columns; cell < m_count; cell++) {
        RECT r;
        // Cells run downwards from the top row, so the first one without a rectangle lies below
        // the visible rows and ends the loop.
        if (!GetCellRect(cell, &r))
            break;
        UINT state = 0;
        if (cell == m_selection)
            state |= TCS_SELECTED | (focused ? TCS_FOCUSED : 0);
        // Each cell needs its own saved state: the clip regions of successive cells would
        // otherwise intersect to nothing, and whatever a DrawCell override selects would carry
        // over.
        const int saved = SaveDC(paint.m_hDC);
        IntersectClipRect(paint.m_hDC, r.left, r.top, r.right, r.bottom);
        DrawCell(paint.m_hDC, cell, &r, state);
        RestoreDC(paint.m_hDC, saved);
    }
}

// The path for mouse and keyboard input. SetCurSel runs even for the cell already selected, to
// scroll it back into view, but OnSelChange and the parent hear only of a real change.
void CTableCtl::Choose(int cell)
{
    if (cell < 0 || cell >= m_count)
        return;
    const BOOL changed = cell != m_selection;
    SetCurSel(cell);
    if (changed) {
        OnSelChange(cell);
        Notify(TBLN_SELCHANGE);
    }
}

// Uses the WM_COMMAND form of the standard controls: id in the low word, code in the high word,
// window in lParam. SendMessage returns only after the parent has handled it.
void CTableCtl::Notify(int code)
{
    CWnd* parent = GetParent();
    if (parent)
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), (LPARAM)m_hWnd);
}

void CTableCtl::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    if (point.y < HeaderHeight()) {
        for (int column = 0; column < m_columns; column++) {
            int left, right;
            ColumnEdges(column, &left, &right);
            if (point.x >= left && point.x < right) {
                // Set first, so that it already holds the clicked column when OnHeaderClick and
                // the parent's handler run.
                m_headerColumn = column;
                OnHeaderClick(column);
                Notify(TBLN_HEADERCLICK);
            }
        }
        return;
    }
    Choose(CellAt(point));
}

void CTableCtl::OnLButtonDblClk(UINT, CPoint point)
{
    const int cell = CellAt(point);
    if (cell < 0)
        return;
    // The cell is selected before the double click is reported, so handlers find it as the current
    // selection.
    Choose(cell);
    OnDoubleClick(cell);
    Notify(TBLN_DBLCLK);
}

void CTableCtl::OnKeyDown(UINT key, UINT, UINT)
{
    const int page = VisibleRows() * m_columns;
    int cell = m_selection;
    switch (key) {
    case VK_LEFT: cell -= 1; break;
    case VK_RIGHT: cell += 1; break;
    case VK_UP: cell -= m_columns; break;
    case VK_DOWN: cell += m_columns; break;
    case VK_PRIOR: cell -= page; break;
    case VK_NEXT: cell += page; break;
    case VK_HOME: cell = 0; break;
    case VK_END: cell = m_count - 1; break;
    default: return;
    }
    // Moves past an end stop at the first or last cell: with 10 cells in 3 columns, Down from 8
    // asks for 11 and gets 9. In an empty table this yields 0, which Choose rejects.
    Choose(std::max(0, std::min(cell, m_count - 1)));
}

void CTableCtl::UpdateScroll()
{
    SCROLLINFO info = {sizeof info, SIF_ALL | SIF_DISABLENOSCROLL};
    info.nMin = 0;
    // nMax is the last row, inclusive, and Windows stops the thumb at nMax - nPage + 1. For a
    // RowCount() of 10 with 4 visible that is 6, the same limit as in ScrollTo.
    info.nMax = std::max(RowCount() - 1, 0);
    info.nPage = (UINT)VisibleRows();
    info.nPos = m_topRow;
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

void CTableCtl::ScrollTo(int topRow)
{
    // The upper limit is negative when all rows fit, so the outer max must come last to give 0.
    topRow = std::max(0, std::min(topRow, RowCount() - VisibleRows()));
    if (topRow == m_topRow)
        return;
    m_topRow = topRow;
    if (m_hWnd) {
        UpdateScroll();
        Invalidate();
    }
}

void CTableCtl::OnVScroll(UINT code, UINT, CScrollBar*)
{
    // The tracking position is read here because the message itself carries only 16 bits of it.
    SCROLLINFO info = {sizeof info, SIF_TRACKPOS};
    ::GetScrollInfo(m_hWnd, SB_VERT, &info);
    switch (code) {
    case SB_LINEUP: ScrollTo(m_topRow - 1); break;
    case SB_LINEDOWN: ScrollTo(m_topRow + 1); break;
    case SB_PAGEUP: ScrollTo(m_topRow - VisibleRows()); break;
    case SB_PAGEDOWN: ScrollTo(m_topRow + VisibleRows()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(info.nTrackPos); break;
    default: break;
    }
}

void CTableCtl::OnSetFocus(CWnd*)
{
    // The selected cell is drawn with TCS_FOCUSED only while the control has the focus, so it is
    // repainted on gain and loss.
    InvalidateItem(m_selection);
}

void CTableCtl::OnKillFocus(CWnd*)
{
    InvalidateItem(m_selection);
}

LRESULT CTableCtl::OnGetDlgCode(WPARAM, LPARAM)
{
    // Without this a dialog would take the arrow keys to move between controls, and OnKeyDown
    // would not see them.
    return DLGC_WANTARROWS;
}

}  // namespace zvc
