// The "Edit Value" dialog.
#include "EditValueDlg.h"
#include "dlgutil.h"

CEditValueDlg::CEditValueDlg(CWnd* parent) : CDialog(IDD_EDIT_VALUE, parent), m_value(0), m_title(NULL)
{
}

BOOL CEditValueDlg::OnInitDialog()
{
    if (m_title != NULL)
        SetWindowText(m_title);
    return CDialog::OnInitDialog();
}

void CEditValueDlg::DoDataExchange(CDataExchange* pDX)
{
    // The first call shows m_value and the one on OK reads it back, so m_value must be set before
    // DoModal.
    if (!pDX->m_bSaveAndValidate)
        SetDlgItemDouble(m_hWnd, IDC_EDIT_VALUE, NULL, m_value);
    else
        GetDlgItemNumber(m_hWnd, IDC_EDIT_VALUE, &m_value, VALIDATE_NUMBER_SILENT, 0, 0);
}

double PromptForValue(const char* title, double value)
{
    // No parent is passed, so MFC picks the owner window itself.
    CEditValueDlg dlg;
    dlg.m_title = title;
    dlg.m_value = value;
    // Cancel returns the argument, whatever was typed.
    return dlg.DoModal() == IDOK ? dlg.m_value : value;
}
