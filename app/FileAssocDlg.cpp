// The file-association dialog.
#include "FileAssocDlg.h"

#include <vector>

namespace {

const UINT IDC_ASSOC_LIST = 100;
const UINT IDC_ASSOC_DO_NOT_SHOW = 101;

} // namespace

CFileAssocDlg::CFileAssocDlg(CWnd* pParent)
    : CDialog(IDD_FILE_ASSOC, pParent), m_bDoNotShow(FALSE),
      m_entries{ { ".zvm", FALSE }, { ".zvb", FALSE }, { ".zvi", FALSE } }
{
}

BOOL CFileAssocDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Only flagged entries are listed, so a list index does not match an index in m_entries; OnOK
    // finds the entry by its text instead.
    for (const Entry& e : m_entries)
        if (e.flag)
            SendDlgItemMessage(IDC_ASSOC_LIST, LB_ADDSTRING, 0, (LPARAM)e.extension);
    CheckDlgButton(IDC_ASSOC_DO_NOT_SHOW, m_bDoNotShow ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CFileAssocDlg::OnOK()
{
    m_bDoNotShow = IsDlgButtonChecked(IDC_ASSOC_DO_NOT_SHOW) == BST_CHECKED;
    // Cleared first so that an entry that was listed but not picked comes out FALSE.
    for (Entry& e : m_entries)
        e.flag = FALSE;
    int count = (int)SendDlgItemMessage(IDC_ASSOC_LIST, LB_GETSELCOUNT);
    // LB_ERR is negative, so it is passed over like an empty selection and never becomes a vector
    // size.
    if (count > 0) {
        std::vector<int> selected((size_t)count);
        count = (int)SendDlgItemMessage(IDC_ASSOC_LIST, LB_GETSELITEMS, (WPARAM)count, (LPARAM)selected.data());
        for (int i = 0; i < count; ++i) {
            char text[16] = "";
            int length = (int)SendDlgItemMessage(IDC_ASSOC_LIST, LB_GETTEXTLEN, (WPARAM)selected[(size_t)i]);
            // LB_GETTEXT takes no buffer size, so the length is checked beforehand: 15 characters
            // and the zero just fit.
            if (length <= 0 || length >= (int)sizeof text)
                continue;
            SendDlgItemMessage(IDC_ASSOC_LIST, LB_GETTEXT, (WPARAM)selected[(size_t)i], (LPARAM)text);
            for (Entry& e : m_entries)
                if (lstrcmpiA(text, e.extension) == 0)
                    e.flag = TRUE;
        }
    }
    EndDialog(IDOK);
}
