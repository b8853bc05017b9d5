// CDialog: a dialog box from a template resource or an in-memory template, modal through the
// prompt seam or modeless, with data exchange on initialisation and OK.
#pragma once
#include "afxwnd.h"

class CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    // The template (and its DLGITEMTEMPLATEs) must stay valid while the dialog runs.
    BOOL InitModalIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd = NULL);

    // Runs the dialog through AfxRunModalDialog with m_nIDHelp as the template id; returns the
    // EndDialog result, or -1 when the dialog could not be created.
    virtual INT_PTR DoModal();
    // Modeless dialogs.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    BOOL CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd = NULL);

    // Loads the controls from the members (UpdateData(FALSE)); TRUE lets the system set the focus.
    virtual BOOL OnInitDialog();
    // Saves and validates the controls, then ends the dialog with IDOK; a failed validation keeps it open.
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int nResult);

    void NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void GotoDlgCtrl(CWnd* pWndCtrl) { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, (WPARAM)pWndCtrl->GetSafeHwnd(), 1); }
    void SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }
    DWORD GetDefID() const { return (DWORD)::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0); }

    // Modeless dialogs handle their keys (Tab, Enter, Escape) here.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    UINT m_nIDHelp;   // the template id, also the dialog's id for the prompt seam
    LPCSTR m_lpszTemplateName;
    LPCDLGTEMPLATEA m_lpDialogTemplate;
    CWnd* m_pParentWnd;

protected:
    DECLARE_MESSAGE_MAP()

    // The template to create from; NULL when the resource is missing.
    LPCDLGTEMPLATEA GetTemplate() const;
    // A modeless dialog's owner: the parent, else the main window.
    HWND GetOwnerHwnd() const;
    // A modal dialog's owner (CWnd::GetSafeOwner_): a dialog opened from a modal dialog without a
    // parent is owned by that dialog, so that closing it leaves the main window disabled.
    HWND GetModalOwnerHwnd() const;
    BOOL CreateModeless(CWnd* pParentWnd);

    BOOL m_bModal;

    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};

// The dialog procedure of framework dialogs: WM_INITDIALOG calls OnInitDialog.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
