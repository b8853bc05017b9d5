/*
 * Runs dialog boxes built from a resource or in-memory template and ties each one to its C++
 * object. DoModal and CreateModeless both obtain the template first, then create the window
 * between AfxHookWindowCreate and AfxUnhookWindowCreate. AfxDlgProc then looks the object up by
 * window handle and lets OnInitDialog fill the controls. OnOK reads the controls back before
 * ending the dialog, while OnCancel ends it without reading them. m_bModal records which kind is
 * running, and PreTranslateMessage depends on it.
 */
#include "afxdlg.h"
#include "afxapp.h"
#include "afxexcept.h"
#include "afxprompt.h"
#include "afxthread.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    CDialog* pDlg = (CDialog*)CWnd::FromHandlePermanent(hWnd);
    // With no CDialog attached there is nothing to initialise, and TRUE leaves the initial focus
    // to the system.
    if (pDlg == NULL || !pDlg->IsKindOf(RUNTIME_CLASS(CDialog)))
        return TRUE;
    CRect rcBefore;
    ::GetWindowRect(hWnd, &rcBefore);
    BOOL bResult = pDlg->OnInitDialog();
    // A dialog that did not place itself opens centred over its owner.
    CRect rcAfter;
    // OnInitDialog may have destroyed the window, so the handle is tested again before use. Child
    // dialogs are left where they were placed.
    if (::IsWindow(hWnd) && !(pDlg->GetStyle() & WS_CHILD) && ::GetWindowRect(hWnd, &rcAfter) && rcAfter == rcBefore)
        pDlg->CenterWindow();
    return bResult;
}

CDialog::CDialog()
    : m_nIDHelp(0), m_lpszTemplateName(NULL), m_lpDialogTemplate(NULL), m_pParentWnd(NULL), m_bModal(FALSE)
{
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_lpDialogTemplate(NULL),
      m_pParentWnd(pParentWnd), m_bModal(FALSE)
{
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd)
{
    m_lpDialogTemplate = lpDialogTemplate;
    // A NULL parent keeps the one given to the constructor.
    if (pParentWnd != NULL)
        m_pParentWnd = pParentWnd;
    return lpDialogTemplate != NULL;
}

LPCDLGTEMPLATEA CDialog::GetTemplate() const
{
    // An in-memory template wins over a resource name, which is why Create clears
    // m_lpDialogTemplate before it relies on the name.
    if (m_lpDialogTemplate != NULL)
        return m_lpDialogTemplate;
    if (m_lpszTemplateName == NULL)
        return NULL;
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hResource = ::FindResourceA(hInst, m_lpszTemplateName, (LPCSTR)RT_DIALOG);
    HGLOBAL hTemplate = hResource != NULL ? ::LoadResource(hInst, hResource) : NULL;
    return hTemplate != NULL ? (LPCDLGTEMPLATEA)::LockResource(hTemplate) : NULL;
}

HWND CDialog::GetOwnerHwnd() const
{
    HWND hWnd = m_pParentWnd->GetSafeHwnd();
    if (hWnd == NULL) {
        CWnd* pMainWnd = AfxGetMainWnd();
        hWnd = pMainWnd->GetSafeHwnd();
    }
    return hWnd;
}

HWND CDialog::GetModalOwnerHwnd() const
{
    return CWnd::GetSafeOwner_(m_pParentWnd->GetSafeHwnd());
}

INT_PTR CDialog::DoModal()
{
    LPCDLGTEMPLATEA lpTemplate = GetTemplate();
    if (lpTemplate == NULL)
        return -1;
    HWND hWndOwner = GetModalOwnerHwnd();
    m_bModal = TRUE;
    INT_PTR nResult = AfxRunModalDialog(m_nIDHelp, [&]() -> INT_PTR {
        // The object has to be attached by the time WM_INITDIALOG arrives, because AfxDlgProc
        // ignores its LPARAM and searches by handle.
        AfxHookWindowCreate(this);
        INT_PTR n = ::DialogBoxIndirectParamA(AfxGetResourceHandle(), lpTemplate, hWndOwner, AfxDlgProc, (LPARAM)this);
        AfxUnhookWindowCreate();
        return n;
    });
    m_bModal = FALSE;
    // The dialog window is gone by now; the object was let go on WM_NCDESTROY.
    if (m_hWnd != NULL)
        Detach();
    return nResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDHelp = nIDTemplate;
    m_lpszTemplateName = MAKEINTRESOURCEA(nIDTemplate);
    m_lpDialogTemplate = NULL;
    return CreateModeless(pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd)
{
    m_lpDialogTemplate = lpDialogTemplate;
    return CreateModeless(pParentWnd);
}

BOOL CDialog::CreateModeless(CWnd* pParentWnd)
{
    if (pParentWnd != NULL)
        m_pParentWnd = pParentWnd;
    LPCDLGTEMPLATEA lpTemplate = GetTemplate();
    if (lpTemplate == NULL)
        return FALSE;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), lpTemplate, GetOwnerHwnd(), AfxDlgProc,
                                             (LPARAM)this);
    AfxUnhookWindowCreate();
    return hWnd != NULL;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int nResult)
{
    ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // The system's modal loop already does the dialog keyboard handling, so only modeless dialogs
    // pass key messages to IsDialogMessageA.
    if (m_bModal || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    return ::IsDialogMessageA(m_hWnd, pMsg);
}
