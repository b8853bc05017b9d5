// The Align dialog: a horizontal and a vertical choice for the selected objects (-1 none).
#pragma once
#include <afxwin.h>

const UINT IDD_ALIGN = 501;
enum {
    IDC_ALIGN_LEFT = 2280,
    IDC_ALIGN_HCENTER = 2281,
    IDC_ALIGN_RIGHT = 2282,
    IDC_ALIGN_TOP = 2283,
    IDC_ALIGN_VCENTER = 2284,
    IDC_ALIGN_BOTTOM = 2285
};

class CAlignDlg : public CDialog
{
public:
    explicit CAlignDlg(CWnd* parent = NULL);
    BOOL OnInitDialog() override;
    // Both groups are read only when the dialog closes with OK.
    void DoDataExchange(CDataExchange* pDX) override;

    int m_horizontal;   // 0 left, 1 centre, 2 right
    int m_vertical;     // 0 top, 1 centre, 2 bottom
};
