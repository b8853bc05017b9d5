/*
 * Moves the settings of two dialogs between their public members and the radio buttons and check
 * boxes. A caller fills the members before the dialog opens; the base OnInitDialog runs
 * DoDataExchange to set the controls, and the default OK handler runs it again to read them back,
 * so Cancel leaves the members as they were.
 */
#include "SortDlg.h"

#include <afxdlgdata.h>

CSortDlg::CSortDlg(CWnd* pParent)
    : CDialog(IDD_SORT, pParent), m_bEnableIgnoreCase(TRUE), m_bAscending(TRUE), m_bIgnoreCase(TRUE)
{
}

BOOL CSortDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // No other window keeps the mouse.
    SetCapture();
    ReleaseCapture();
    SetFocus();
    return TRUE;
}

void CSortDlg::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) {
        CheckRadioButton(100, 101, m_bAscending ? 100 : 101);
        CWnd* box = GetDlgItem(102);
        if (!m_bEnableIgnoreCase) {
            CheckDlgButton(102, BST_UNCHECKED);
            if (box != NULL) {
                box->EnableWindow(FALSE);
                box->ShowWindow(SW_HIDE);
            }
        } else {
            CheckDlgButton(102, m_bIgnoreCase ? BST_CHECKED : BST_UNCHECKED);
        }
        if (!m_strTitle.IsEmpty())
            SetWindowText(m_strTitle);
    } else {
        m_bAscending = IsDlgButtonChecked(100) == BST_CHECKED;
        // A disabled box was unchecked on the way in, so with m_bEnableIgnoreCase FALSE this
        // stores FALSE whatever the caller had set.
        m_bIgnoreCase = IsDlgButtonChecked(102) == BST_CHECKED;
    }
}

CPropReportOptionsDlg::CPropReportOptionsDlg(CWnd* pParent)
    : CDialog(IDD_PROP_REPORT_OPTIONS, pParent), m_wOptions(0)
{
}

BOOL CPropReportOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetFocus();
    return TRUE;
}

void CPropReportOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    for (int bit = 0; bit < 3; bit++) {
        // Options 5 (binary 101) check boxes 100 and 102 and clear 101; bits above 2 keep their
        // value on the way back.
        if (!pDX->m_bSaveAndValidate)
            CheckDlgButton(100 + bit, (m_wOptions & (1 << bit)) ? BST_CHECKED : BST_UNCHECKED);
        else if (IsDlgButtonChecked(100 + bit) == BST_CHECKED)
            m_wOptions |= (WORD)(1 << bit);
        else
            m_wOptions &= (WORD)~(1 << bit);
    }
}
