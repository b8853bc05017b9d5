// The folder-browse dialog.
#include "FolderBrowser.h"

// Runs the shell's folder dialog and keeps the folder picked in it. The constructor fills the
// BROWSEINFO once; it points at this object's own buffers and carries the object itself as
// callback data, so the object must stay at its address until Browse has run. While the dialog is
// up, its messages come through the static callback to OnBrowseMessage, which stores the window
// that the status, selection and OK-button calls need.
CFolderBrowser::CFolderBrowser(const char* initialPath, UINT flags, CWnd* owner)
    : m_initialPath(initialPath != NULL ? initialPath : ""), m_dialog(NULL), m_info()
{
    m_displayName[0] = '\0';
    m_path[0] = '\0';
    m_info.hwndOwner = owner != NULL ? owner->m_hWnd : NULL;
    m_info.pidlRoot = NULL;
    m_info.pszDisplayName = m_displayName;
    m_info.lpszTitle = "Current Selection";
    m_info.ulFlags = flags | BIF_STATUSTEXT;
    m_info.lpfn = BrowseCallback;
    m_info.lParam = (LPARAM)this;
}

// The result is judged by the item list, not by the modal call's answer. A folder without a
// file-system path gives IDCANCEL. The selection handler also writes m_chosenPath, so GetPath is a
// confirmed choice only after IDOK.
int CFolderBrowser::Browse()
{
    m_chosenPath = m_initialPath;
    LPITEMIDLIST item = NULL;
    AfxRunModalDialog(IDD_FOLDER_BROWSER, [&]() -> INT_PTR {
        item = SHBrowseForFolderA(&m_info);
        return item != NULL ? IDOK : IDCANCEL;
    });
    m_dialog = NULL;
    if (item == NULL)
        return IDCANCEL;
    BOOL found = SHGetPathFromIDListA(item, m_path);
    // The shell allocates the list and leaves freeing it to the caller, also when it has no path.
    CoTaskMemFree(item);
    if (!found)
        return IDCANCEL;
    m_chosenPath = m_path;
    return IDOK;
}

int CALLBACK CFolderBrowser::BrowseCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM data)
{
    ((CFolderBrowser*)data)->OnBrowseMessage(dialog, message, lParam);
    return 0;
}

void CFolderBrowser::OnBrowseMessage(HWND dialog, UINT message, LPARAM lParam)
{
    m_dialog = dialog;
    if (message == BFFM_INITIALIZED)
        OnInitialized();
    else if (message == BFFM_SELCHANGED)
        OnSelChanged((LPCITEMIDLIST)lParam);
}

void CFolderBrowser::OnInitialized()
{
    if (!m_initialPath.IsEmpty())
        ::SendMessageA(m_dialog, BFFM_SETSELECTIONA, TRUE, (LPARAM)(LPCSTR)m_initialPath);
    SetStatusText(m_initialPath);
}

// A virtual folder clears the status line but leaves the last real path in m_chosenPath.
void CFolderBrowser::OnSelChanged(LPCITEMIDLIST item)
{
    char path[MAX_PATH] = "";
    if (item != NULL && SHGetPathFromIDListA(item, path))
        m_chosenPath = path;
    SetStatusText(path);
}

void CFolderBrowser::EnableOK(BOOL enable)
{
    if (m_dialog != NULL)
        ::SendMessageA(m_dialog, BFFM_ENABLEOK, 0, enable);
}

void CFolderBrowser::SetSelection(LPCITEMIDLIST item)
{
    if (m_dialog != NULL)
        ::SendMessageA(m_dialog, BFFM_SETSELECTIONA, FALSE, (LPARAM)item);
}

// A path of 35 characters stays whole; one of 36 becomes its first 35 plus three dots, 38 in all.
CString CFolderBrowser::CutStatusPath(const char* path)
{
    CString text(path != NULL ? path : "");
    if (text.GetLength() > FOLDER_STATUS_LENGTH)
        text = text.Left(FOLDER_STATUS_LENGTH) + "...";
    return text;
}

void CFolderBrowser::SetStatusText(const char* path)
{
    if (m_dialog != NULL)
        ::SendMessageA(m_dialog, BFFM_SETSTATUSTEXTA, 0, (LPARAM)(LPCSTR)CutStatusPath(path));
}
