// CColorTableCtrl: a grid of the global colour table's colours on a dialog control (a static or
// button of the template, subclassed). A pick tells the parent with WM_NOTIFY code 1, a
// double-click with code 2; a label control shows the name of the chosen colour.
#pragma once
#include <afxwin.h>

namespace zvc {

const UINT CTN_COLOR_PICKED = 1;
const UINT CTN_COLOR_CHOSEN = 2;

class CColorTableCtrl : public CWnd
{
public:
    CColorTableCtrl();

    // Subclasses the parent's control.
    BOOL Attach(CWnd* parent, UINT id);
    // rows x columns cells are shown at a time (scrolled by rows); color starts chosen (no cell
    // when the table lacks it).
    void Initialize(int rows, int columns, UINT labelId, COLORREF color, int reserved);
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color);
    // The cell of the table entry index is chosen, as a click on it does (code 1 to the parent).
    void PickIndex(int index);
    int GetIndex() const { return m_index; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    int HitTest(POINT p) const;
    RECT CellRect(int index) const;
    void Notify(UINT code);
    void UpdateLabel();
    void ScrollTo(int firstRow);
    int RowCount() const;

    int m_rows, m_columns;
    UINT m_labelId;
    COLORREF m_color;
    int m_index;      // table entry of the colour, -1 none
    int m_firstRow;   // first row shown
};

}  // namespace zvc
