/*
 * Wraps the system property sheet: a CPropertySheet gathers CPropertyPage objects, copies their
 * records into one array and hands it to PropertySheetA. While the system makes the windows,
 * PageCallback ties each page's window to its object and SheetCallback attaches the sheet's window
 * to the object in g_pSheetInit. From then on the sheet's notifications reach
 * CPropertyPage::OnNotify, which calls the page's virtual methods and turns their answers into the
 * system's result codes. Before the window exists, changes go only into the page list and m_psh.
 */
#include "afxpropsheet.h"
#include "afxapp.h"
#include "afxprompt.h"
#include "afxres.h"
#include "afxthread.h"
#include <commctrl.h>

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

// The sheet whose window is being made (its callback has no parameter of its own).
CPropertySheet* g_pSheetInit = NULL;

} // namespace

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate), m_bFirstSetActive(TRUE)
{
    m_psp = PROPSHEETPAGEA();
    m_psp.dwSize = sizeof m_psp;
    m_psp.dwFlags = PSP_DLGINDIRECT | PSP_HASHELP | PSP_USECALLBACK;
    m_psp.hInstance = AfxGetResourceHandle();
    m_psp.pfnDlgProc = AfxDlgProc;
    m_psp.lParam = (LPARAM)this;
    // pszTitle points into m_strCaption, so that string must stay unchanged while the page is in
    // use. Without a caption id, or when the string is missing, PSP_USETITLE stays off and the
    // template's caption serves.
    if (nIDCaption != 0 && m_strCaption.LoadString(nIDCaption)) {
        m_psp.dwFlags |= PSP_USETITLE;
        m_psp.pszTitle = m_strCaption;
    }
}

BOOL CPropertyPage::OnSetActive()
{
    // A return to the page reloads the controls, so values that changed in the members meanwhile
    // are shown.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE; // OnInitDialog loaded the controls
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply()
{
    // Nothing is saved here: the sheet sends PSN_KILLACTIVE to the active page before PSN_APPLY,
    // so OnKillActive has already stored and validated the controls.
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset()
{
    OnCancel();
}

BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

LRESULT CPropertyPage::OnWizardBack()
{
    return 0;
}

LRESULT CPropertyPage::OnWizardNext()
{
    return 0;
}

BOOL CPropertyPage::OnWizardFinish()
{
    return TRUE;
}

void CPropertyPage::OnOK()
{
}

void CPropertyPage::OnCancel()
{
}

void CPropertyPage::SetModified(BOOL bChanged)
{
    HWND hSheet = ::GetParent(m_hWnd);
    if (hSheet != NULL)
        ::SendMessageA(hSheet, bChanged ? PSM_CHANGED : PSM_UNCHANGED, (WPARAM)m_hWnd, 0);
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = (NMHDR*)lParam;
    // The sheet is the page's parent; a notification from another window, such as a control, goes
    // to the normal dialog handling.
    if (pNMHDR->hwndFrom != ::GetParent(m_hWnd))
        return CDialog::OnNotify(wParam, lParam, pResult);
    // The BOOL methods answer TRUE for "go on", while the system wants the reverse for several
    // codes: OnKillActive returning FALSE becomes TRUE, which keeps the page. OnWizardBack and
    // OnWizardNext return the system's value directly.
    switch (pNMHDR->code) {
    case PSN_SETACTIVE:
        *pResult = OnSetActive() ? 0 : -1;
        break;
    case PSN_KILLACTIVE:
        *pResult = OnKillActive() ? FALSE : TRUE;
        break;
    case PSN_APPLY:
        *pResult = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        break;
    case PSN_RESET:
        OnReset();
        *pResult = 0;
        break;
    case PSN_QUERYCANCEL:
        *pResult = OnQueryCancel() ? FALSE : TRUE;
        break;
    case PSN_WIZBACK:
        *pResult = OnWizardBack();
        break;
    case PSN_WIZNEXT:
        *pResult = OnWizardNext();
        break;
    case PSN_WIZFINISH:
        *pResult = OnWizardFinish() ? FALSE : TRUE;
        break;
    default:
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
    // The sheet reads dialog results from the window's message result.
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, *pResult);
    return TRUE;
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) : m_nIDHelp(nIDCaption)
{
    m_strCaption.LoadString(nIDCaption);
    CommonConstruct(pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_nIDHelp(0), m_strCaption(pszCaption)
{
    CommonConstruct(pParentWnd, iSelectPage);
}

void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage)
{
    m_psh = PROPSHEETHEADERA();
    m_psh.dwSize = sizeof m_psh;
    m_psh.dwFlags = PSH_PROPSHEETPAGE | PSH_HASHELP | PSH_USECALLBACK;
    m_psh.nStartPage = iSelectPage;
    m_psh.pfnCallback = SheetCallback;
    m_pParentWnd = pParentWnd;
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    // Only the pointer is kept and the sheet does not delete it, so the page must outlive its use
    // here.
    m_pages.push_back(pPage);
    if (m_hWnd != NULL) {
        BuildPages();
        HPROPSHEETPAGE hPage = ::CreatePropertySheetPageA(&m_pageRecords.back());
        if (hPage != NULL)
            SendMessage(PSM_ADDPAGE, 0, (LPARAM)hPage);
    }
}

void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    // The window is told first, while nPage still means the same page in both lists.
    if (m_hWnd != NULL)
        SendMessage(PSM_REMOVEPAGE, (WPARAM)nPage);
    m_pages.erase(m_pages.begin() + nPage);
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    // Before the window exists the start page counts as the active one; with 3 pages, a start page
    // of 3 gives NULL.
    if (m_hWnd == NULL)
        return m_psh.nStartPage < m_pages.size() ? m_pages[m_psh.nStartPage] : NULL;
    CWnd* pWnd = FromHandlePermanent((HWND)SendMessage(PSM_GETCURRENTPAGEHWND));
    return pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CPropertyPage)) ? (CPropertyPage*)pWnd : NULL;
}

int CPropertySheet::GetActiveIndex() const
{
    CPropertyPage* pActive = GetActivePage();
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] == pActive)
            return (int)i;
    return -1;
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (m_hWnd == NULL) {
        m_psh.nStartPage = (UINT)nPage;
        return TRUE;
    }
    return (BOOL)SendMessage(PSM_SETCURSEL, (WPARAM)nPage);
}

void CPropertySheet::SetTitle(LPCSTR lpszText)
{
    m_strCaption = lpszText;
    if (m_hWnd != NULL)
        SendMessage(PSM_SETTITLEA, 0, (LPARAM)lpszText);
}

void CPropertySheet::BuildPages()
{
    // m_psh.ppsp will point into m_pageRecords, so the vector must not change between this call
    // and PropertySheetA. Template and callback are filled in only now, which lets SetTemplate be
    // called after construction.
    m_pageRecords.clear();
    for (CPropertyPage* pPage : m_pages) {
        pPage->m_psp.pResource = pPage->GetTemplate();
        pPage->m_psp.pfnCallback = PageCallback;
        m_pageRecords.push_back(pPage->m_psp);
    }
    m_psh.nPages = (UINT)m_pageRecords.size();
    m_psh.ppsp = m_pageRecords.empty() ? NULL : m_pageRecords.data();
    m_psh.pszCaption = m_strCaption;
}

UINT CALLBACK CPropertySheet::PageCallback(HWND, UINT nMessage, LPPROPSHEETPAGEA ppsp)
{
    // The page's dialog window is made next: it becomes the page object's.
    if (nMessage == PSPCB_CREATE)
        AfxHookWindowCreate((CPropertyPage*)ppsp->lParam);
    return TRUE;
}

int CALLBACK CPropertySheet::SheetCallback(HWND hWnd, UINT nMessage, LPARAM)
{
    if (nMessage == PSCB_INITIALIZED && g_pSheetInit != NULL) {
        CPropertySheet* pSheet = g_pSheetInit;
        // Cleared before OnInitDialog, which may open another sheet that needs the variable.
        g_pSheetInit = NULL;
        if (pSheet->SubclassWindow(hWnd)) {
            CRect rcBefore, rcAfter;
            ::GetWindowRect(hWnd, &rcBefore);
            pSheet->OnInitDialog();
            // A sheet that did not place itself opens centred over its owner.
            if (!(pSheet->GetStyle() & WS_CHILD) && ::GetWindowRect(hWnd, &rcAfter) && rcAfter == rcBefore)
                pSheet->CenterWindow();
        }
    }
    return 0;
}

BOOL CPropertySheet::OnInitDialog()
{
    return TRUE;
}

INT_PTR CPropertySheet::DoModal()
{
    if (m_pages.empty())
        return -1;
    INITCOMMONCONTROLSEX icc = { sizeof icc, ICC_TAB_CLASSES };
    ::InitCommonControlsEx(&icc);
    BuildPages();
    m_psh.dwFlags &= ~PSH_MODELESS;
    m_psh.hwndParent = CWnd::GetSafeOwner_(m_pParentWnd->GetSafeHwnd());
    // A new run makes new page windows, so each page's next showing counts as its first again.
    for (CPropertyPage* pPage : m_pages)
        pPage->m_bFirstSetActive = TRUE;
    // This is the id a script must name: a sheet with caption string 200 is answered as dialog
    // 200, one titled by text under its first page's m_nIDHelp.
    UINT nID = m_nIDHelp != 0 ? m_nIDHelp : m_pages.front()->m_nIDHelp;
    INT_PTR nResult = AfxRunModalDialog(nID, [&]() -> INT_PTR {
        g_pSheetInit = this;
        INT_PTR n = ::PropertySheetA(&m_psh);
        // Also needed when PropertySheetA fails before the callbacks have run: a pointer or window
        // hook left over would catch a later, unrelated window.
        g_pSheetInit = NULL;
        AfxUnhookWindowCreate();
        return n;
    });
    if (m_hWnd != NULL)
        Detach();
    if (nResult < 0)
        return -1;
    if (m_psh.dwFlags & PSH_WIZARD)
        return nResult > 0 ? ID_WIZFINISH : IDCANCEL;
    return nResult > 0 ? IDOK : IDCANCEL;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle)
{
    INITCOMMONCONTROLSEX icc = { sizeof icc, ICC_TAB_CLASSES };
    ::InitCommonControlsEx(&icc);
    if (pParentWnd != NULL)
        m_pParentWnd = pParentWnd;
    BuildPages();
    m_psh.dwFlags |= PSH_MODELESS;
    m_psh.hwndParent = m_pParentWnd->GetSafeHwnd();
    g_pSheetInit = this;
    HWND hWnd = (HWND)::PropertySheetA(&m_psh);
    g_pSheetInit = NULL;
    AfxUnhookWindowCreate();
    // SheetCallback attaches m_hWnd during the call. The comparison also turns down the -1 that
    // PropertySheetA returns on failure, and a sheet window that could not be attached.
    if (hWnd == NULL || m_hWnd != hWnd)
        return FALSE;
    if (dwStyle != (DWORD)-1)
        ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, (LONG_PTR)dwStyle);
    if (dwExStyle != 0)
        ModifyStyleEx(0, dwExStyle, SWP_FRAMECHANGED);
    return TRUE;
}
