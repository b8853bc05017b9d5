// The "Change Color" dialog.
#include "ChangeColorDlg.h"

// The table control reports through OnNotify: a pick updates m_color, and a final choice closes
// the dialog as OK would.
CChangeColorDlg::CChangeColorDlg(COLORREF color, CWnd* parent) : CDialog(IDD_CHANGE_COLOR, parent), m_color(color)
{
}

BOOL CChangeColorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_table.Attach(this, IDC_CHANGE_COLOR_TABLE);
    m_table.Initialize(4, 5, IDC_CHANGE_COLOR_NAME, m_color, 0);
    return TRUE;
}

BOOL CChangeColorDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* header = (const NMHDR*)lParam;
    if (wParam == IDC_CHANGE_COLOR_TABLE && header->code == zvc::CTN_COLOR_PICKED) {
        m_color = m_table.GetColor();
        return TRUE;
    }
    if (wParam == IDC_CHANGE_COLOR_TABLE && header->code == zvc::CTN_COLOR_CHOSEN) {
        // Posted rather than sent, so the table's notification returns before the dialog handles
        // IDOK; m_color keeps the last picked colour.
        PostMessage(WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}
