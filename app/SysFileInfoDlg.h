// Dialog 568 "System File Information": the program's modules with version, date and size, in
// memory, in the program's folder or both, and a copy of the list as text.
#pragma once

#include <afxwin.h>
#include <afxcmnctrl.h>

#define IDD_SYSFILEINFO 568

class CSysFileInfoDlg : public CDialog
{
public:
    enum { MODULES_IN_MEMORY = 1, MODULES_IN_DIRECTORY = 2, MODULES_ALL = 3 };

    explicit CSysFileInfoDlg(CWnd* pParent = NULL);

    void Fill(int mode);
    // "name\tversion\tdate\tsize\r\n" per row, in list order.
    CString GetListText() const;

protected:
    BOOL OnInitDialog() override;
    void OnShowAll();
    void OnShowDirectory();
    void OnShowMemory();
    void OnCopyToClipboard();
    DECLARE_MESSAGE_MAP()

    CButton m_allButton;
    CListCtrl m_list;
};
