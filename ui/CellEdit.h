// CCellEdit: the edit box a list view lays over one of its cells (the editable lists, the object
// grid). Enter and Escape give the focus back to the list, Escape dropping the text; losing the
// focus ends the edit: the list's parent gets LVN_ENDLABELEDIT for the cell (no text after
// Escape), then the box destroys and deletes itself. While the text outgrows the box it widens,
// up to the list's right edge, keeping 5 pixels beside the text.
#pragma once
#include <afxwin.h>

class CCellEdit : public CEdit
{
public:
    CCellEdit(int row, int column, const char* text);

    int GetRow() const { return m_row; }
    int GetColumn() const { return m_column; }

    // After creation: the list's font, the text and the focus; all the text selected, or the
    // caret at the start.
    void Begin(BOOL selectAll);
    // Enter, Delete, Escape and the keys with Ctrl or Shift go to the box itself, before the
    // window around it takes them.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;

protected:
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

private:
    void WidenToText();

    int m_row;
    int m_column;
    CString m_initialText;
    BOOL m_escape;
    BOOL m_ended;
};
