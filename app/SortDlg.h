// CSortDlg: the "Sort" dialog of a header click in the Object Property Manager: ascending or
// descending, and ignoring case for the text columns.
#pragma once
#include <afxwin.h>

const UINT IDD_SORT = 577;

class CSortDlg : public CDialog
{
public:
    explicit CSortDlg(CWnd* pParent = NULL);

    CString m_strTitle;           // empty: the template's "Sort"
    BYTE m_bEnableIgnoreCase;
    BYTE m_bAscending;
    BYTE m_bIgnoreCase;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

const UINT IDD_PROP_REPORT_OPTIONS = 576;

// The "Object Property Report Options": bit 0 selected objects only, bit 1 visible objects
// only, bit 2 quote IDs.
class CPropReportOptionsDlg : public CDialog
{
public:
    explicit CPropReportOptionsDlg(CWnd* pParent = NULL);

    WORD m_wOptions;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
