// Dialog 507: "The current operation was interrupted.  Do you wish to:" Continue or Abort.
#pragma once

#include <afxwin.h>

#define IDD_ABORT 507
#define IDC_ABORT_ABORT 3760

class CAbortDlg : public CDialog
{
public:
    explicit CAbortDlg(CWnd* pParent = NULL);

    BOOL m_bAborted;

protected:
    void OnAbort();
    DECLARE_MESSAGE_MAP()
};
