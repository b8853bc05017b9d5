/*
 * Sets m_bAborted before closing with IDOK, so the choice outlives the dialog window.
 */
#include "AbortDlg.h"

BEGIN_MESSAGE_MAP(CAbortDlg, CDialog)
    ON_BN_CLICKED(IDC_ABORT_ABORT, OnAbort)
END_MESSAGE_MAP()

CAbortDlg::CAbortDlg(CWnd* pParent) : CDialog(IDD_ABORT, pParent), m_bAborted(FALSE)
{
}

void CAbortDlg::OnAbort()
{
    m_bAborted = TRUE;
    EndDialog(IDOK);
}
