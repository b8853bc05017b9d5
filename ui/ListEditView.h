// CListEditView: a report list view that highlights whole rows and edits any column in place
// through the list's own label editor, held over the clicked column.
#pragma once
#include <afxwin.h>

// The list's label editor kept at a fixed position while the list would move it.
class CFixedPosEdit : public CEdit
{
public:
    CFixedPosEdit() : m_x(0), m_y(0) {}
    void SetPosition(int x, int y) { m_x = x; m_y = y; }
    LRESULT OnWindowPosChanging(WPARAM, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    int m_x, m_y;
};

class CListEditView : public CListView
{
    DECLARE_DYNCREATE(CListEditView)
public:
    CListEditView();

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    virtual void DrawItem(DRAWITEMSTRUCT* item);
    // The longest beginning of text that fits width pixels together with "..." (the whole text
    // when it fits).
    static CString FitTextWithEllipsis(HDC dc, const char* text, int width);
    void InvalidateSelectedRows();
    // The column being edited, -1 when none.
    int GetEditColumn() const { return m_editColumn; }

    LRESULT OnDrawItemReflect(WPARAM, LPARAM lParam);
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The column under the point (client coordinates) in the row, -1 for none.
    int ColumnAt(int row, CPoint point, int* left);

    int m_clientWidth;
    int m_editColumn;
    CFixedPosEdit m_editor;
};
