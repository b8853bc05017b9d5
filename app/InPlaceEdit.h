// CInPlaceEdit: the edit box the object grid lays over a cell. Losing the focus ends the edit:
// the grid's parent gets an end-label-edit notification with the row, the column and the typed
// text (no text after Escape), then the box destroys and deletes itself.
#pragma once
#include <afxwin.h>

class CInPlaceEdit : public CEdit
{
public:
    CInPlaceEdit(int row, int column, const CString& text);

    // After creation: the grid's font, the text, the focus and the caret at the start.
    void Begin();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;

    int GetRow() const { return m_nRow; }
    int GetColumn() const { return m_nColumn; }

protected:
    void OnKillFocus(CWnd* pNewWnd);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

private:
    int m_nRow;
    int m_nColumn;
    CString m_strInitial;
    BOOL m_bCancelled;
    BOOL m_bEnded;
};
