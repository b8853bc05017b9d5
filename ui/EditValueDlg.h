// The "Edit Value" dialog: one number in an edit box, asked for by PromptForValue.
#pragma once
#include <afxwin.h>

const UINT IDD_EDIT_VALUE = 516;
const int IDC_EDIT_VALUE = 2800;

class CEditValueDlg : public CDialog
{
public:
    explicit CEditValueDlg(CWnd* parent = NULL);

    double m_value;
    const char* m_title;   // owned by the caller; NULL keeps the template's caption

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// Runs the dialog with the title as caption; the value read back on OK, the given value on
// Cancel or when the text is not a number.
double PromptForValue(const char* title, double value);
