// CEditListCtrl: a report list in which a click marks one row (its item data and image 1) and
// opens an edit box over the clicked cell; numeric cells are checked by validation mode.
#pragma once
#include <afxwin.h>

class CListCellEdit;

// The control id of the cell editor.
const UINT IDC_LIST_CELL_EDIT = 100;
// Columns narrower than this get no editor.
const int EDIT_LIST_MIN_COLUMN_WIDTH = 5;

class CEditListCtrl : public CListCtrl
{
public:
    // Clicks in the columns before firstEditColumn mark the row only (the calibration point
    // lists edit from the fourth column).
    explicit CEditListCtrl(int firstEditColumn = 1) : m_firstEditColumn(firstEditColumn) {}

    // The row under the point, -1 for none; *column the column (in report view, by display order).
    int HitTestCell(CPoint point, int* column);
    // Opens the editor on the cell; NULL for a column beyond the header or narrower than 5 pixels.
    CListCellEdit* EditCell(int row, int column);
    void SetCheckedRow(int row);
    int GetCheckedRow() const;
    // Left-aligned columns, widths in characters of the control's font (plus two).
    void InsertColumns(const char** titles, const int* widths, int count);
    // The cell's number checked by mode 2..10 (0 and 1 accept any value); a rejected value is
    // reported and the editor reopened on the cell.
    BOOL GetCellNumber(int row, int column, double* out, int mode, double min, double max);

    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);

    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);

protected:
    DECLARE_MESSAGE_MAP()

    int m_firstEditColumn;
};
