// The library's file dialogs.
#include "WksFileDialog.h"
#include "WksDialogs.h"
#include "WksHelp.h"

#include "afxfiledlg.h"
#include "afxprompt.h"

#include <cstring>

// Runs the Windows open and save dialogs from settings kept in members. Run calls Prepare to fill
// the OPENFILENAME record, shows the dialog, and lets Finish turn the outcome into a result code
// and the path's extension into a format. The multiple-file dialog extends both steps, adding its
// flag and splitting the returned buffer into paths. The record points into member strings and the
// name buffer, so these must not change while the dialog is up.
CWksFileDialog::CWksFileDialog(BOOL open, int kind, const char* title, HWND owner, UINT helpContext,
                               size_t bufferSize)
    : m_open(open), m_kind(kind), m_title(title ? title : ""), m_owner(owner), m_formats(kind),
      m_fileName(bufferSize, 0),
      m_flags(OFN_HIDEREADONLY | OFN_EXPLORER | OFN_LONGNAMES | (open ? OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST : 0)),
      m_helpContext(helpContext)
{
    if (m_title.size() > 255)
        m_title.resize(255);
}

std::string CWksFileDialog::BuildFilter()
{
    return BuildFilterString(m_formats, m_defaultExtension.c_str(), m_grouping);
}

size_t CWksFileDialog::FilterSize() const { return 512 * (size_t)m_formats.GetCount() + 257; }

int CWksFileDialog::InitialFilterIndex()
{
    int chosen = m_format;
    // With no format set, the initial path's extension decides, looked up among readable formats
    // for opening and writable ones for saving.
    if (chosen == WKS_NO_FORMAT)
        chosen = m_open ? FormatFromExtension(m_initialPath.c_str()) : WritableFormatFromExtension(m_initialPath.c_str());
    WksFormatInfo info;
    const WksLibraryState& s = WksLibrary();
    if (chosen == WKS_NO_FORMAT || !s.engine || !s.engine->formatInfo(chosen, &info) || !info.extension[0])
        return 1;
    // Entries are description, pattern pairs; the pattern of entry n is the (2n)th text.
    const char* p = m_filter.c_str();
    int index = 1;
    for (; *p; index++) {
        p += strlen(p) + 1;   // description
        if (!*p)
            break;
        // The first entry is passed over even when its pattern matches. With the patterns
        // "*.a;*.b", "*.a" and "*.b", the extension "b" gives 3; without a match the first entry
        // is selected.
        if (index >= 2 && strstr(p, info.extension))
            return index;
        p += strlen(p) + 1;   // pattern
    }
    return 1;
}

void CWksFileDialog::Prepare()
{
    m_filter = BuildFilter();
    std::string name = m_initialPath;
    size_t cut = name.find_last_of("\\/");
    m_folder = m_initialFolder;
    // A folder set by the caller wins over the one in the path, but the name loses its folder
    // either way: "C:\data\a.txt" leaves "a.txt".
    if (cut != std::string::npos) {
        if (m_folder.empty())
            m_folder = name.substr(0, cut);
        name = name.substr(cut + 1);
    }
    std::fill(m_fileName.begin(), m_fileName.end(), 0);
    // The last byte keeps the zero from the fill, so a name too long for the buffer is cut but
    // still ended.
    strncpy(m_fileName.data(), name.c_str(), m_fileName.size() - 1);
    m_ofn = OPENFILENAMEA();
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.hwndOwner = m_owner;
    m_ofn.hInstance = WksLibrary().instance;
    m_ofn.lpstrFilter = m_filter.c_str();
    m_ofn.nFilterIndex = InitialFilterIndex();
    m_ofn.lpstrFile = m_fileName.data();
    m_ofn.nMaxFile = (DWORD)m_fileName.size();
    m_ofn.lpstrInitialDir = m_folder.empty() ? NULL : m_folder.c_str();
    m_ofn.lpstrTitle = m_title.empty() ? NULL : m_title.c_str();
    m_ofn.lpstrDefExt = m_defaultExtension.empty() ? NULL : m_defaultExtension.c_str();
    // An Explorer-style dialog with a hook can be resized only when OFN_ENABLESIZING is given as
    // well.
    m_ofn.Flags = m_flags | OFN_ENABLEHOOK | OFN_ENABLESIZING;
    m_ofn.lpfnHook = HookProc;
    m_ofn.lCustData = (LPARAM)this;
}

// Once the dialog has its final size it is put over its owner, its name selected.
UINT_PTR CALLBACK CWksFileDialog::HookProc(HWND hook, UINT message, WPARAM, LPARAM lp)
{
    // The hook gets a child window of an Explorer-style dialog; the dialog itself is its parent.
    if (message == WM_NOTIFY && ((const OFNOTIFYA*)lp)->hdr.code == CDN_INITDONE)
        AfxPresentFileDialog(GetParent(hook));
    return 0;
}

int CWksFileDialog::Finish(BOOL ok)
{
    if (ok) {
        // The extension of the returned path decides the format, not the filter the user picked.
        m_format = m_open ? FormatFromExtension(GetPath()) : WritableFormatFromExtension(GetPath());
        return WKS_DIALOG_OK;
    }
    return m_error ? WKS_DIALOG_FAILED : WKS_DIALOG_CANCELLED;
}

int CWksFileDialog::Run()
{
    Prepare();
    m_error = 0;
    INT_PTR result;
    {
        CMessageBoxHelp help(m_helpContext);
        result = AfxRunModalDialog(m_helpContext, [&]() -> INT_PTR {
            BOOL ok = m_open ? GetOpenFileNameA(&m_ofn) : GetSaveFileNameA(&m_ofn);
            // Zero here means the user cancelled, any other code that the dialog failed; Finish
            // tells the two apart by it. It has to be read before another common dialog call
            // replaces it.
            if (!ok)
                m_error = CommDlgExtendedError();
            else
                AfxKeepChosenFolder(m_ofn);
            return ok ? IDOK : IDCANCEL;
        });
    }
    int finished = Finish(result == IDOK);
    Destroy();
    return finished;
}

CWksMultiOpenDialog::CWksMultiOpenDialog(HWND owner, size_t bufferSize, const char* title)
    : CWksFileDialog(TRUE, WKS_LIST_READABLE, title, owner, WKS_HELP_OPEN_DIALOG, bufferSize)
{
}

void CWksMultiOpenDialog::Prepare()
{
    CWksFileDialog::Prepare();
    // The base step builds the record afresh, so the flag has to be added after it.
    m_ofn.Flags |= OFN_ALLOWMULTISELECT;
}

int CWksMultiOpenDialog::Finish(BOOL ok)
{
    m_paths.clear();
    int result = CWksFileDialog::Finish(ok);
    if (result != WKS_DIALOG_OK)
        return result;
    const char* first = m_fileName.data();
    const char* next = first + strlen(first) + 1;
    // A single file comes back as one full path. Several come back as the folder, then the names,
    // with an empty text at the end: "C:\data", "a.txt", "b.txt" become "C:\data\a.txt" and
    // "C:\data\b.txt".
    if (next >= m_fileName.data() + m_fileName.size() || !*next) {
        m_paths.push_back(first);
        return result;
    }
    std::string folder = first;
    // A drive root such as "C:\" already ends in a separator and must not get a second one.
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    for (const char* p = next; p < m_fileName.data() + m_fileName.size() && *p; p += strlen(p) + 1)
        m_paths.push_back(folder + p);
    return result;
}

std::string CWksMultiOpenDialog::GetFilePath(int n) const
{
    // Files are numbered from 1; a number outside the list gives an empty path.
    return n >= 1 && n <= (int)m_paths.size() ? m_paths[n - 1] : std::string();
}

int CWksMultiOpenDialog::GetFileFormat(int n) const
{
    return n >= 1 && n <= (int)m_paths.size() ? FormatFromExtension(m_paths[n - 1].c_str()) : WKS_NO_FORMAT;
}
