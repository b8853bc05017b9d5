// Property sheets: CPropertySheet shows CPropertyPage dialogs as tabs (or wizard steps) over the
// common property sheet; modal sheets run through the prompt seam.
#pragma once
#include "afxdlg.h"
#include <prsht.h>
#include <vector>

class CPropertySheet;

class CPropertyPage : public CDialog
{
    DECLARE_DYNAMIC(CPropertyPage)
public:
    // nIDCaption: the tab's text (string id), 0 for the template's caption.
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    // An in-memory template, valid while the sheet runs.
    void SetTemplate(LPCDLGTEMPLATEA lpDialogTemplate) { m_lpDialogTemplate = lpDialogTemplate; }

    // The page shows (first time: the controls were just loaded); FALSE keeps it from showing.
    virtual BOOL OnSetActive();
    // Another page is chosen or OK pressed: saves and validates; FALSE keeps the page.
    virtual BOOL OnKillActive();
    // OK or Apply: OnOK; FALSE keeps the sheet open.
    virtual BOOL OnApply();
    // Cancel: OnCancel.
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    // Wizard buttons: 0 goes to the neighbouring page, -1 stays, a template id goes to that page.
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    // FALSE keeps the wizard open.
    virtual BOOL OnWizardFinish();
    void OnOK() override;
    void OnCancel() override;
    // Enables the sheet's Apply button (or disables it with FALSE).
    void SetModified(BOOL bChanged = TRUE);

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    PROPSHEETPAGEA m_psp;   // PSP_HASHELP is set by default

protected:
    BOOL m_bFirstSetActive;
    CString m_strCaption;
    friend class CPropertySheet;
};

class CPropertySheet : public CWnd
{
    DECLARE_DYNAMIC(CPropertySheet)
public:
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);

    void AddPage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return (int)m_pages.size(); }
    CPropertyPage* GetPage(int nPage) const { return m_pages[(size_t)nPage]; }
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    BOOL SetActivePage(int nPage);
    void SetTitle(LPCSTR lpszText);
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    void SetWizardButtons(DWORD dwFlags) { SendMessage(PSM_SETWIZBUTTONS, 0, (LPARAM)dwFlags); }
    void PressButton(int nButton) { SendMessage(PSM_PRESSBUTTON, (WPARAM)nButton); }

    // IDOK or IDCANCEL (ID_WIZFINISH for a finished wizard); -1 when the sheet could not be made.
    // The prompt seam knows the sheet by m_nIDHelp (the caption's string id, else the first page's).
    virtual INT_PTR DoModal();
    // A modeless sheet; dwStyle (unless -1) replaces the window's style, dwExStyle is added.
    BOOL Create(CWnd* pParentWnd = NULL, DWORD dwStyle = (DWORD)-1, DWORD dwExStyle = 0);
    // After the sheet's window and its first page exist.
    virtual BOOL OnInitDialog();

    PROPSHEETHEADERA m_psh;   // PSH_HASHELP is set by default
    UINT m_nIDHelp;

protected:
    void CommonConstruct(CWnd* pParentWnd, UINT iSelectPage);
    // The page records for the system, in the sheet's order.
    void BuildPages();
    static int CALLBACK SheetCallback(HWND hWnd, UINT nMessage, LPARAM lParam);
    static UINT CALLBACK PageCallback(HWND hWnd, UINT nMessage, LPPROPSHEETPAGEA ppsp);

    std::vector<CPropertyPage*> m_pages;
    std::vector<PROPSHEETPAGEA> m_pageRecords;
    CString m_strCaption;
    CWnd* m_pParentWnd;
};
