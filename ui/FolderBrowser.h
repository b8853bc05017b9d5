// CFolderBrowser: the shell's folder-browse dialog, with the current selection in its status line.
#pragma once
#include <afxwin.h>
#include <shlobj.h>

// The browse dialog's id for the prompt seam.
const UINT IDD_FOLDER_BROWSER = 28690;
// Longest path shown whole in the status line; a longer one is cut and ends with "...".
const int FOLDER_STATUS_LENGTH = 35;

class CFolderBrowser
{
public:
    // A NULL path means empty; BIF_STATUSTEXT is added to the flags; the owner may be NULL.
    CFolderBrowser(const char* initialPath, UINT flags, CWnd* owner);
    virtual ~CFolderBrowser() = default;

    // IDOK with the chosen folder, else IDCANCEL.
    virtual int Browse();
    virtual void OnInitialized();
    virtual void OnSelChanged(LPCITEMIDLIST item);
    virtual void OnBrowseMessage(HWND dialog, UINT message, LPARAM lParam);

    const CString& GetPath() const { return m_chosenPath; }
    void EnableOK(BOOL enable);
    void SetSelection(LPCITEMIDLIST item);

    // The status-line form of a path.
    static CString CutStatusPath(const char* path);

private:
    static int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM data);
    void SetStatusText(const char* path);

    CString m_initialPath;
    CString m_chosenPath;
    char m_displayName[MAX_PATH];
    char m_path[MAX_PATH];
    HWND m_dialog;
    BROWSEINFOA m_info;
};
