// CListCellEdit: the edit box a CEditListCtrl opens over one cell. Losing the focus ends the
// edit: the list's parent gets LVN_ENDLABELEDIT for the cell (no text after Escape) and the
// edit destroys and deletes itself.
#pragma once
#include <afxwin.h>

class CListCellEdit : public CEdit
{
public:
    CListCellEdit(int row, int column, const char* text);

    int GetRow() const { return m_row; }
    int GetColumn() const { return m_column; }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // Enter, Escape and the other keys stay with the edit also under a dialog's own key handling.
    LRESULT OnGetDlgCode(WPARAM, LPARAM);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKillFocus(CWnd* pNewWnd);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void WidenToText();

    int m_row;
    int m_column;
    CString m_initialText;
    BOOL m_escape;
};
