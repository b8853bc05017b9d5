// The Pick a Table dialog.
#include "PickTableDlg.h"
#include "DatabaseTables.h"

#include "afxprompt.h"

// Lets the user choose a table of the connection the caller has set: OnInitDialog fills the combo
// box, or cancels when there is no data access table, and OnOK hands the name back in m_szTable.
CPickTableDlg::CPickTableDlg(CWnd* parent) : CDialog(IDD_PICK_TABLE, parent), m_connection{ 0, 0 }, m_szTable{} {}

BOOL CPickTableDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (GetDataAccessTable() == nullptr) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_tables.SubclassDlgItem(IDC_PICK_TABLE_LIST, this);
    FillTableCombo(&m_tables, m_connection, "");
    return TRUE;
}

void CPickTableDlg::OnOK()
{
    char name[DATABASE_TABLE_NAME_SIZE] = "";
    int selected = m_tables.GetCurSel();
    // The length excludes the terminating zero, so it must stay below the buffer size; a longer
    // name, like no selection, leaves name empty and the dialog open.
    if (selected >= 0 && m_tables.SendMessage(CB_GETLBTEXTLEN, selected, 0) < (LRESULT)sizeof name)
        m_tables.SendMessage(CB_GETLBTEXT, selected, (LPARAM)name);
    if (!name[0]) {
        AfxPromptMessageBox(m_hWnd, "Unable to get table", "Insufficient Data", MB_OK | MB_ICONINFORMATION, 0);
        return;
    }
    lstrcpynA(m_szTable, name, sizeof m_szTable);
    EndDialog(IDOK);
}
