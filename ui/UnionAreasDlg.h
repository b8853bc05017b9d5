// The "Union of Areas" dialog of the union and intersection commands: keep the original areas,
// keep inner lakes.
#pragma once
#include <afxwin.h>

const UINT IDD_UNION_AREAS = 502;
const int IDC_KEEP_ORIGINAL_AREAS = 100;
const int IDC_KEEP_INNER_LAKES = 101;

class CUnionAreasDlg : public CDialog
{
public:
    explicit CUnionAreasDlg(CWnd* parent = NULL);

    CString m_title;
    WORD m_options;  // read after OK

    BOOL OnInitDialog() override;
    void OnOK() override;
};
