// CTableCtl: a grid of cells (window class "ZV_TableCtl") with one selected cell, scrolled by
// rows; a subclass draws the cells. Columns are equal unless given widths, and may have a title
// row above the cells. The parent hears selection changes, double clicks and clicks on a title
// as WM_COMMAND with TBLN_SELCHANGE, TBLN_DBLCLK and TBLN_HEADERCLICK.
#pragma once
#include <afxwin.h>
#include <vector>

namespace zvc {

const char TABLECTL_CLASS[] = "ZV_TableCtl";
enum { TBLN_SELCHANGE = 1, TBLN_DBLCLK = 2, TBLN_HEADERCLICK = 3 };
// State bits given to DrawCell.
enum { TCS_SELECTED = 1, TCS_FOCUSED = 2 };

class CTableCtl : public CWnd
{
public:
    CTableCtl();

    // rows > 0: rows shown in the window; rows < 0: the row height in pixels, negated.
    void Initialize(int rows, int columns, int count, UINT flags);
    // Column widths in pixels and titles (a title row of one row's height); NULL widths keep the
    // columns equal, NULL titles remove the title row.
    void SetColumns(const int* widths, const char* const* titles);
    // The column of the last title clicked, -1 before any.
    int GetHeaderColumn() const { return m_headerColumn; }
    void SetCount(int count);
    int GetCount() const { return m_count; }
    // Selects the cell (scrolled into view) without telling the parent; FALSE outside 0..count-1.
    BOOL SetCurSel(int cell);
    int GetCurSel() const { return m_selection; }
    int GetTopRow() const { return m_topRow; }
    void InvalidateItem(int cell);
    // The cell's rectangle in client coordinates; FALSE when it is scrolled out of view.
    BOOL GetCellRect(int cell, RECT* out) const;

    virtual void DrawCell(HDC dc, int cell, const RECT* rect, UINT state);
    // The user chose a cell (click or key); the parent is told after this.
    virtual void OnSelChange(int cell);
    virtual void OnDoubleClick(int cell);
    // A title was clicked; the parent is told after this.
    virtual void OnHeaderClick(int column);

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    LRESULT OnGetDlgCode(WPARAM, LPARAM);

protected:
    DECLARE_MESSAGE_MAP()

    int m_rows, m_columns, m_count, m_selection, m_topRow, m_rowHeight;
    UINT m_flags;

private:
    int RowCount() const { return m_columns > 0 ? (m_count + m_columns - 1) / m_columns : 0; }
    int RowHeight() const;
    int HeaderHeight() const;
    // The left and right edges of a column.
    void ColumnEdges(int column, int* left, int* right) const;
    void DrawHeader(HDC dc);
    int VisibleRows() const;
    int CellAt(CPoint point) const;
    void UpdateScroll();
    void ScrollTo(int topRow);
    void Choose(int cell);
    void Notify(int code);

    std::vector<int> m_widths;
    std::vector<CString> m_titles;
    int m_headerColumn;
};

}  // namespace zvc
