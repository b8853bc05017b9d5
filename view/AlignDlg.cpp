// The Align dialog.
#include "AlignDlg.h"
#include <afxdlgdata.h>

CAlignDlg::CAlignDlg(CWnd* parent) : CDialog(IDD_ALIGN, parent), m_horizontal(-1), m_vertical(-1)
{
}

BOOL CAlignDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The focus is set here by hand, so FALSE is returned; TRUE would let the dialog manager move
    // it to its default control.
    GotoDlgCtrl(GetDlgItem(IDOK));
    return FALSE;
}

void CAlignDlg::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    DDX_Radio(pDX, IDC_ALIGN_LEFT, m_horizontal);
    DDX_Radio(pDX, IDC_ALIGN_TOP, m_vertical);
}
