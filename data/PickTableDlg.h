// Dialog 536 "Pick a Table": the tables of an open database source in a combo box.
#pragma once

#include <afxwin.h>
#include <afxctrl.h>

#include "DatabaseTableServices.h"

enum {
    IDD_PICK_TABLE = 536,
    IDC_PICK_TABLE_LIST = 102
};

class CPickTableDlg : public CDialog
{
public:
    explicit CPickTableDlg(CWnd* parent = NULL);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Set by the caller before DoModal.
    DWORD m_connection[2];
    // The chosen table on OK.
    char m_szTable[DATABASE_TABLE_NAME_SIZE];

private:
    CComboBox m_tables;
};
