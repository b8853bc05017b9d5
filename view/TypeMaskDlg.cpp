// The object-type check boxes of the Select and Show Objects dialogs.
#include "TypeMaskDlg.h"

// Neither button touches m_dwMask; the mask follows the boxes only when ReadBoxes runs.
BEGIN_MESSAGE_MAP(CTypeMaskDlg, CDialog)
    ON_BN_CLICKED(IDC_TYPE_CLEAR_ALL, OnClearAll)
    ON_BN_CLICKED(IDC_TYPE_SELECT_ALL, OnSelectAll)
END_MESSAGE_MAP()

CTypeMaskDlg::CTypeMaskDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent), m_dwMask(0)
{
}

BOOL CTypeMaskDlg::OnInitDialog()
{
    // The base call comes first; m_dwMask must hold the starting mask before the dialog opens.
    CDialog::OnInitDialog();
    for (int n = 0; n < TYPE_BOX_COUNT; ++n)
        CheckDlgButton(IDC_TYPE_FIRST + n, (m_dwMask & (1u << n)) ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CTypeMaskDlg::ReadBoxes()
{
    // Box bits start at zero so that an unchecked box clears its bit: 0x8003 with only box 102
    // checked becomes 0x8004.
    DWORD mask = m_dwMask & ~TYPE_BOX_BITS;
    for (int n = 0; n < TYPE_BOX_COUNT; ++n)
        if (IsDlgButtonChecked(IDC_TYPE_FIRST + n) == BST_CHECKED)
            mask |= 1u << n;
    m_dwMask = mask;
}

void CTypeMaskDlg::OnClearAll()
{
    for (int id = IDC_TYPE_FIRST; id <= IDC_TYPE_LAST; ++id)
        CheckDlgButton(id, BST_UNCHECKED);
}

void CTypeMaskDlg::OnSelectAll()
{
    for (int id = IDC_TYPE_FIRST; id <= IDC_TYPE_LAST; ++id)
        CheckDlgButton(id, BST_CHECKED);
}
