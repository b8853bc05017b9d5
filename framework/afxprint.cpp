// The print dialog, the print job state and the framework's abort procedure.
#include "afxprint.h"
#include "afxprompt.h"
#include "afxwin.h"

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)

namespace {
// Stays TRUE until AfxSetPrintAborted(FALSE) is called, so it has to be cleared before the next
// job.
BOOL g_bPrintAborted = FALSE;
}

// Both hooks are installed with this object in lCustData, which is how the static HookProc finds
// it. PD_RETURNDC asks the system for a printer DC in m_pd.hDC.
CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CDialog(bPrintSetupOnly ? AFX_IDD_PRINTSETUP : AFX_IDD_PRINT, pParentWnd)
{
    m_lpszTemplateName = NULL;
    m_pd = PRINTDLGA();
    m_pd.lStructSize = sizeof m_pd;
    m_pd.Flags = dwFlags | PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK | PD_RETURNDC;
    if (bPrintSetupOnly)
        m_pd.Flags |= PD_PRINTSETUP;
    m_pd.lpfnPrintHook = (LPPRINTHOOKPROC)HookProc;
    m_pd.lpfnSetupHook = (LPSETUPHOOKPROC)HookProc;
    m_pd.lCustData = (LPARAM)this;
    m_pd.nCopies = 1;
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 0xFFFF;
    m_pd.nFromPage = 1;
    m_pd.nToPage = 0xFFFF;
}

CPrintDialog::~CPrintDialog()
{
    if (m_pd.hDevMode != NULL)
        ::GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames != NULL)
        ::GlobalFree(m_pd.hDevNames);
}

INT_PTR CPrintDialog::DoModal()
{
    m_pd.hwndOwner = GetModalOwnerHwnd();
    if (m_pd.Flags & PD_ENABLEPRINTTEMPLATE && m_pd.hInstance == NULL)
        m_pd.hInstance = AfxGetResourceHandle();
    m_bModal = TRUE;
    INT_PTR nResult = AfxRunModalDialog(m_nIDHelp, [&]() -> INT_PTR { return ::PrintDlgA(&m_pd) ? IDOK : IDCANCEL; });
    m_bModal = FALSE;
    // HookProc attached the dialog's window to this object; an attachment still left is dropped so
    // that the object can run again.
    if (m_hWnd != NULL)
        Detach();
    return nResult;
}

UINT_PTR CALLBACK CPrintDialog::HookProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    // The system dialog calls the hook after its own initialisation: from then on the object
    // sees the dialog's messages first, through its message map.
    if (message != WM_INITDIALOG)
        return 0;
    CPrintDialog* pDlg = (CPrintDialog*)((PRINTDLGA*)lParam)->lCustData;
    if (pDlg == NULL || !pDlg->SubclassWindow(hWnd))
        return 0;
    CRect rcBefore, rcAfter;
    ::GetWindowRect(hWnd, &rcBefore);
    BOOL bResult = pDlg->OnInitDialog();
    // Over its owner, as the other dialogs open, unless it placed itself.
    if (::IsWindow(hWnd) && ::GetWindowRect(hWnd, &rcAfter) && rcAfter == rcBefore)
        pDlg->CenterWindow();
    return bResult;
}

void CPrintDialog::OnOK()
{
    // Default passes the command on to the system dialog, which then closes; returning before it
    // keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    Default();
}

void CPrintDialog::OnCancel()
{
    Default();
}

// PD_RETURNDEFAULT shows nothing and fails unless hDevMode and hDevNames are both NULL on entry,
// so it has to run before a dialog has filled them. The hook and template flags are taken out for
// this one call and put back afterwards.
BOOL CPrintDialog::GetDefaults()
{
    DWORD dwFlags = m_pd.Flags;
    m_pd.Flags = (m_pd.Flags | PD_RETURNDEFAULT) & ~(PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK | PD_ENABLEPRINTTEMPLATE);
    m_pd.hwndOwner = NULL;
    BOOL bOK = ::PrintDlgA(&m_pd);
    m_pd.Flags = dwFlags;
    return bOK;
}

HDC CPrintDialog::CreatePrinterDC()
{
    if (m_pd.hDevNames == NULL)
        return NULL;
    HDC hDC = ::CreateDCA(GetDriverName(), GetDeviceName(), NULL, GetDevMode());
    if (m_pd.hDevMode != NULL)
        ::GlobalUnlock(m_pd.hDevMode);
    return hDC;
}

int CPrintDialog::GetCopies() const
{
    DEVMODEA* pMode = GetDevMode();
    // With PD_USEDEVMODECOPIES the DEVMODE's count wins: dmCopies 3 and nCopies 1 give 3. Without
    // the flag or a DEVMODE, nCopies is used.
    int n = (m_pd.Flags & PD_USEDEVMODECOPIES) && pMode != NULL ? pMode->dmCopies : m_pd.nCopies;
    if (m_pd.hDevMode != NULL)
        ::GlobalUnlock(m_pd.hDevMode);
    return n;
}

// Each call locks hDevMode once more, so a caller that got a pointer must call GlobalUnlock on the
// handle when done.
DEVMODEA* CPrintDialog::GetDevMode() const
{
    return m_pd.hDevMode != NULL ? (DEVMODEA*)::GlobalLock(m_pd.hDevMode) : NULL;
}

CString CPrintDialog::DevNamesString(int which) const
{
    if (m_pd.hDevNames == NULL)
        return CString();
    const DEVNAMES* pNames = (const DEVNAMES*)::GlobalLock(m_pd.hDevNames);
    // The offsets count characters from the start of the DEVNAMES block, and the string is copied
    // into s before the block is unlocked.
    WORD offset = which == 0 ? pNames->wDriverOffset : which == 1 ? pNames->wDeviceOffset : pNames->wOutputOffset;
    CString s = (LPCSTR)pNames + offset;
    ::GlobalUnlock(m_pd.hDevNames);
    return s;
}

CString CPrintDialog::GetDriverName() const
{
    return DevNamesString(0);
}

CString CPrintDialog::GetDeviceName() const
{
    return DevNamesString(1);
}

CString CPrintDialog::GetPortName() const
{
    return DevNamesString(2);
}

void AfxSetPrintAborted(BOOL bAborted)
{
    g_bPrintAborted = bAborted;
}

BOOL AfxIsPrintAborted()
{
    return g_bPrintAborted;
}

BOOL CALLBACK AfxPrintAbortProc(HDC, int)
{
    MSG msg;
    while (!g_bPrintAborted && ::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        // PM_REMOVE took WM_QUIT off the queue; it is posted again so that the program's own
        // message loop still ends. It does not cancel the job.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        CWinThread* pThread = AfxGetThread();
        if (pThread == NULL || !pThread->PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    return !g_bPrintAborted;
}

CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE)), m_bDirect(FALSE), m_bContinuePrinting(TRUE), m_bAborted(FALSE),
      m_nCurPage(1), m_rectDraw(0, 0, 0, 0), m_pfnAbortProc(AfxPrintAbortProc), m_lpUserData(NULL)
{
}

CPrintInfo::~CPrintInfo()
{
    // ~CPrintDialog leaves the DC alone, so it is deleted here, while m_pPD still exists to name
    // it.
    if (m_pPD != NULL && m_pPD->m_pd.hDC != NULL) {
        ::DeleteDC(m_pPD->m_pd.hDC);
        m_pPD->m_pd.hDC = NULL;
    }
    delete m_pPD;
}

UINT CPrintInfo::GetFromPage() const
{
    // For limits 1 to 12 and a dialog range of 3 to 5, PD_PAGENUMS gives 3 here and 5 from
    // GetToPage; without the flag they give 1 and 12.
    return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nFromPage : GetMinPage();
}

UINT CPrintInfo::GetToPage() const
{
    return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nToPage : GetMaxPage();
}
