// CFileDialog: the common File Open and Save As dialogs, run through the prompt seam
// (AFX_IDD_FILEOPEN or AFX_IDD_FILESAVE).
#pragma once
#include "afxdlg.h"
#include <commdlg.h>
#include <vector>

// Called when a file dialog (the system dialog, not its hook child) reports its set-up done: as
// soon as that has settled, it stands centred over its owner (the main window when it has none),
// kept on the work area, and its name box has the focus with the proposed name selected, so that
// typing replaces it.
void AfxPresentFileDialog(HWND dialog);
// After OK: the folder of the first file chosen becomes the current directory, where the next
// file dialog starts (a typed path does not always move it).
void AfxKeepChosenFolder(const OPENFILENAMEA& ofn);

class CFileDialog : public CDialog
{
    DECLARE_DYNAMIC(CFileDialog)
public:
    // lpszFilter: pairs of a description and patterns, each followed by '|' ("Maps (*.zvm)|*.zvm||").
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = NULL, LPCSTR lpszFileName = NULL,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = NULL,
                         CWnd* pParentWnd = NULL);

    // IDOK with the chosen file, IDCANCEL.
    INT_PTR DoModal() override;

    CString GetPathName() const;
    // The name with its extension, without the folder.
    CString GetFileName() const;
    // Without the dot; "" when the name has none.
    CString GetFileExt() const;
    // The name without folder and extension.
    CString GetFileTitle() const;

    // The user pressed OK on a name: TRUE refuses it and keeps the dialog open.
    virtual BOOL OnFileNameOK();
    // The user chose another filter (m_ofn.nFilterIndex).
    virtual void OnTypeChange();

    // The system dialog while it is open, else NULL.
    HWND GetFileDialogWnd() const { return m_hWndHook != NULL ? ::GetParent(m_hWndHook) : NULL; }
    // The extension (without the dot) added to a name typed without one; also in an open dialog.
    void SetDefExt(LPCSTR lpszExt);
    // Makes filter nIndex (from 1) the selected type, also in an open dialog.
    void SetFilterIndex(int nIndex);

    OPENFILENAMEA m_ofn;
    BOOL m_bOpenFileDialog;

protected:
    static UINT_PTR CALLBACK HookProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    std::vector<char> m_filter;
    char m_szFileName[MAX_PATH * 4];
    char m_szFileTitle[MAX_PATH];
    CString m_strDefExt;
    HWND m_hWndHook;
};
