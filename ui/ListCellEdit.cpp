// The in-place cell editor of the editable lists.
#include "ListCellEdit.h"

// Starts the edit when the window is created and answers the dialog-code query so that all keys
// reach it.
BEGIN_MESSAGE_MAP(CListCellEdit, CCellEdit)
    ON_WM_CREATE()
    ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
END_MESSAGE_MAP()

CListCellEdit::CListCellEdit(int row, int column, const char* text) : CCellEdit(row, column, text) {}

int CListCellEdit::OnCreate(LPCREATESTRUCT)
{
    if (Default() == -1)
        return -1;
    // Needs the successfully created control; returning -1 above abandons the window.
    Begin(TRUE);
    return 0;
}

LRESULT CListCellEdit::OnGetDlgCode(WPARAM, LPARAM)
{
    return Default() | DLGC_WANTALLKEYS;
}
