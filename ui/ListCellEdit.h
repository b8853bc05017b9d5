// CListCellEdit: the cell editor a CEditListCtrl opens, which starts when it is created with all
// its text selected and keeps Enter, Escape and the other keys also under a dialog's own key
// handling.
#pragma once
#include "CellEdit.h"

class CListCellEdit : public CCellEdit
{
public:
    CListCellEdit(int row, int column, const char* text);

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    LRESULT OnGetDlgCode(WPARAM, LPARAM);

protected:
    DECLARE_MESSAGE_MAP()
};
