// The dialog shown while a map print job runs: the document, the printer, the page being
// printed and Cancel, which sets the document's print-abort byte.
#pragma once
#include <afxwin.h>

class CPlotDoc;

enum {
    IDD_PRINTING = 596,
    IDC_PRINTING_PAGE = 100,
    IDC_PRINTING_DOCUMENT = 101,
    IDC_PRINTING_DEVICE = 102
};

class CPrintingDlg : public CDialog
{
public:
    // Modeless over the parent; the printer is "device on port" when the port is known.
    CPrintingDlg(CPlotDoc* doc, LPCSTR docName, LPCSTR device, LPCSTR port, CWnd* parent);
    ~CPrintingDlg() override;

    // "Printing page %d of %d".
    void ShowPage(UINT page, UINT pages);
    void OnCancel() override;

    // The dialog of the job that runs, NULL when none.
    static CPrintingDlg* GetRunning() { return s_pRunning; }

private:
    CPlotDoc* m_pDoc;
    static inline CPrintingDlg* s_pRunning;
};
