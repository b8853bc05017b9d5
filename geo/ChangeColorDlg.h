// The "Change Color" dialog: a colour chosen from the component library's colour table.
#pragma once
#include <afxwin.h>
#include "libs/RuZodOdi3/ColorTableCtrl.h"

const UINT IDD_CHANGE_COLOR = 524;
enum { IDC_CHANGE_COLOR_NAME = 300, IDC_CHANGE_COLOR_TABLE = 301 };

class CChangeColorDlg : public CDialog
{
public:
    explicit CChangeColorDlg(COLORREF color, CWnd* parent = NULL);

    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    zvc::CColorTableCtrl m_table;
    COLORREF m_color;
};
