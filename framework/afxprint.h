// Printing: CPrintDialog over the system print dialog, CPrintInfo (the state of one print job)
// and the job loop that CView runs (start and end of the document and of each page, the abort
// procedure, AbortDoc when the job is cancelled).
#pragma once
#include "afxdlg.h"
#include <commdlg.h>

class CDC;

#define AFX_IDD_PRINT 1538       // the system print dialog (PRINTDLGORD)
#define AFX_IDD_PRINTSETUP 1539  // the system print setup dialog (PRNSETUPDLGORD)

class CPrintDialog : public CDialog
{
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                          PD_NOSELECTION,
                          CWnd* pParentWnd = NULL);
    // Frees the DEVMODE and DEVNAMES; the printer DC stays the caller's (see GetPrinterDC).
    ~CPrintDialog() override;

    // Runs the dialog through the prompt seam with m_nIDHelp as its id: the system template, or
    // m_pd.lpPrintTemplateName with PD_ENABLEPRINTTEMPLATE. IDOK or IDCANCEL.
    INT_PTR DoModal() override;
    // The default printer without a dialog; FALSE when there is none.
    BOOL GetDefaults();
    // A DC for the chosen printer from the DEVNAMES and DEVMODE; NULL without them.
    HDC CreatePrinterDC();
    // The DC the dialog returned (PD_RETURNDC), else NULL.
    HDC GetPrinterDC() const { return m_pd.hDC; }
    int GetCopies() const;
    CString GetDeviceName() const;
    CString GetDriverName() const;
    CString GetPortName() const;
    DEVMODEA* GetDevMode() const;

    // OK: the controls are saved and validated first; a failed validation keeps the dialog open.
    void OnOK() override;
    void OnCancel() override;

    PRINTDLGA m_pd;

protected:
    static UINT_PTR CALLBACK HookProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    CString DevNamesString(int which) const;
};

// The abort procedure installed with SetAbortProc: dispatches waiting messages; FALSE cancels.
typedef BOOL(CALLBACK* AFX_ABORTPROC)(HDC, int);
// The framework's own: dispatches waiting messages and continues until AfxSetPrintAborted.
BOOL CALLBACK AfxPrintAbortProc(HDC hDC, int nCode);
void AfxSetPrintAborted(BOOL bAborted);
BOOL AfxIsPrintAborted();

class CPrintInfo
{
public:
    CPrintInfo();
    ~CPrintInfo();

    void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = (WORD)nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = (WORD)nMaxPage; }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    // The pages to print: the dialog's range when it asked for one, else min to max.
    UINT GetFromPage() const;
    UINT GetToPage() const;

    CPrintDialog* m_pPD;          // owned; a derived dialog may replace it (deleted here)
    BOOL m_bDirect;               // no dialog (ID_FILE_PRINT_DIRECT)
    BOOL m_bContinuePrinting;     // OnPrepareDC clears it to end the job after the last page
    BOOL m_bAborted;              // set by OnPrint (or the abort procedure) to cancel the job
    UINT m_nCurPage;
    CString m_strDocName;         // the job's title; empty: the document's title
    CRect m_rectDraw;             // the printable area of the page, device units
    AFX_ABORTPROC m_pfnAbortProc;
    LPVOID m_lpUserData;
};

// Results of CView::RunPrintJob.
enum {
    AFX_PRINT_DONE = 0,
    AFX_PRINT_CANCELLED = 1,      // aborted by the user or the abort procedure (AbortDoc)
    AFX_PRINT_START_FAILED = 2,   // StartDoc refused the job
    AFX_PRINT_PAGE_FAILED = 3     // StartPage or EndPage failed (AbortDoc)
};
