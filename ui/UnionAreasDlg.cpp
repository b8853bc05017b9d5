// The "Union of Areas" dialog; its options last as long as the program runs.
#include "UnionAreasDlg.h"
#include "document/AreaUnion.h"

namespace {

// Shared by all uses of the dialog: the constructor and OnInitDialog read it, OnOK alone writes
// it, so Cancel keeps the earlier choice.
WORD s_options = 0;

} // namespace

CUnionAreasDlg::CUnionAreasDlg(CWnd* parent) : CDialog(IDD_UNION_AREAS, parent), m_options(s_options)
{
}

BOOL CUnionAreasDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // An empty m_title keeps the caption from the dialog template.
    if (!m_title.IsEmpty())
        SetWindowText(m_title);
    CheckDlgButton(IDC_KEEP_ORIGINAL_AREAS, (s_options & AREA_OP_KEEP_SOURCES) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_KEEP_INNER_LAKES, (s_options & AREA_OP_KEEP_LAKES) ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CUnionAreasDlg::OnOK()
{
    // Built from zero, so an unchecked box clears its bit.
    WORD options = 0;
    if (IsDlgButtonChecked(IDC_KEEP_ORIGINAL_AREAS) == BST_CHECKED)
        options |= AREA_OP_KEEP_SOURCES;
    if (IsDlgButtonChecked(IDC_KEEP_INNER_LAKES) == BST_CHECKED)
        options |= AREA_OP_KEEP_LAKES;
    s_options = m_options = options;
    CDialog::OnOK();
}
