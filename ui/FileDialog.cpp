// The open and save dialogs.
#include "FileDialog.h"
#include "core/services/AppSettings.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include <dlgs.h>

namespace {

const DWORD kOpenFlags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
// Unlike opening, saving accepts a file that does not exist yet, and asks before replacing one
// that does.
const DWORD kSaveFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;

// The file-name field is an edit of its own or the edit of a combo box, by dialog version.
HWND FileNameField(HWND dialog)
{
    HWND field = ::GetDlgItem(dialog, edt1);
    return field != NULL ? field : ::GetDlgItem(dialog, cmb13);
}

BOOL LoadFilter(UINT id, CString& filter)
{
    // A missing or empty filter string counts as failure, and the prompts then return FALSE
    // without showing a dialog.
    return filter.LoadString(id) && !filter.IsEmpty();
}

} // namespace

CMyFileDialog::CMyFileDialog(BOOL openFileDialog, const char* defaultExtension, const char* fileName, DWORD flags,
                             const char* filter, CWnd* parent)
    : CFileDialog(openFileDialog, defaultExtension, fileName, flags, filter, parent)
{
    char directory[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof directory, directory);
    m_initialDir = directory;
    // m_ofn keeps only the pointer, so m_initialDir must stay alive and unchanged while the dialog
    // is in use.
    m_ofn.lpstrInitialDir = m_initialDir;
}

// The filter is a run of NUL-terminated strings, a description and a pattern in turn, closed by an
// empty string. n counts from 1 like nFilterIndex; NULL means there is no such filter, which
// callers use to end a loop.
const char* CMyFileDialog::GetFilterPattern(int n) const
{
    const char* p = m_ofn.lpstrFilter;
    if (p == NULL || n < 1)
        return NULL;
    // The pattern of filter n has 2n - 1 strings before it: for n = 2 these are the first
    // description, the first pattern and the second description.
    for (int skip = 2 * n - 1; skip > 0; skip--) {
        if (*p == '\0')
            return NULL;
        p += strlen(p) + 1;
    }
    if (*p == '\0')
        return NULL;
    return p;
}

// Gives the first extension of the filter with its dot: "*.abc;*.xyz" yields ".abc". Patterns
// without a definite extension, such as "*.*", yield an empty string, which callers take as
// nothing to enforce.
CString CMyFileDialog::GetFilterExtension(int n) const
{
    const char* pattern = GetFilterPattern(n);
    // A filter number out of range, or a pattern that does not begin with an asterisk, is reported
    // as an error.
    if (pattern == NULL || pattern[0] != '*') {
        REPORT_ERROR(-1);
        return CString();
    }
    if (pattern[1] != '.' || pattern[2] == '*')
        return CString();
    CString extension(pattern + 1);
    int end = extension.FindOneOf(";, ");
    return end < 0 ? extension : extension.Left(end);
}

CString CMyFileDialog::GetFileNameField() const
{
    char text[MAX_PATH * 4] = "";
    HWND dialog = GetFileDialogWnd();
    if (dialog != NULL)
        ::GetWindowTextA(FileNameField(dialog), text, sizeof text);
    return text;
}

void CMyFileDialog::SetFileNameField(const char* text)
{
    HWND dialog = GetFileDialogWnd();
    if (dialog != NULL)
        ::SetWindowTextA(FileNameField(dialog), text);
}

CMySaveFileDialog::CMySaveFileDialog(const char* defaultExtension, const char* fileName, DWORD flags,
                                     const char* filter, CWnd* parent)
    : CMyFileDialog(FALSE, defaultExtension, fileName, flags, filter, parent)
{
}

INT_PTR CMySaveFileDialog::DoModal()
{
    INT_PTR result = CMyFileDialog::DoModal();
    // The backup is made after the user has confirmed the name and before the caller writes the
    // file. If it fails, the result is 0, so callers testing for IDOK treat it like Cancel.
    if (result == IDOK && CAppSettings::GetBackup() && !MakeBackupFile(GetPathName()))
        result = 0;
    return result;
}

// Runs when another file type is picked and brings the name in the field and the default extension
// into line with it.
void CMySaveFileDialog::OnTypeChange()
{
    CString name = GetFileNameField();
    // Quotes mark a name to be taken literally, so its extension is left alone.
    if (name.Find('"') >= 0)
        return;
    CString extension = GetFilterExtension((int)m_ofn.nFilterIndex);
    if (extension.IsEmpty())
        return;
    // SetDefExt expects the extension without its dot, hence the + 1.
    SetDefExt((LPCSTR)extension + 1);
    ForceExtension(name, extension, TRUE);
    SetFileNameField(name);
}

// The reverse of OnTypeChange: a typed extension selects the matching file type. FALSE tells MFC
// to accept the name, and each path returns it, so this never keeps the dialog open.
BOOL CMySaveFileDialog::OnFileNameOK()
{
    CString name = GetFileNameField();
    if (name.IsEmpty())
        name = GetPathName();
    LPCSTR typed = GetExtensionPart(name);
    if (name.Find('"') >= 0 || typed == NULL)
        return FALSE;
    if (GetFilterExtension((int)m_ofn.nFilterIndex).CompareNoCase(typed) == 0)
        return FALSE;
    // The first filter with the typed extension wins. With "*.abc" as filter 1 and "*.xyz" as
    // filter 2, typing "a.xyz" under filter 1 switches to 2. Without a match the chosen type
    // stays.
    for (int n = 1; GetFilterPattern(n) != NULL; n++) {
        if (GetFilterExtension(n).CompareNoCase(typed) == 0) {
            SetFilterIndex(n);
            break;
        }
    }
    return FALSE;
}

BOOL PromptForOpenFile(CWnd* owner, UINT filterStringId, const char* defaultExtension, CString& path,
                       const char* title)
{
    CString filter;
    if (!LoadFilter(filterStringId, filter))
        return FALSE;
    // The incoming path is offered as the initial file name; it is overwritten only after OK.
    CMyFileDialog dlg(TRUE, defaultExtension, path, kOpenFlags, filter, owner);
    if (title != NULL)
        dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    path = dlg.GetPathName();
    return TRUE;
}

BOOL PromptForOpenFile(HWND owner, UINT filterStringId, const char* defaultExtension, char* path, int pathSize,
                       const char* title)
{
    CString chosen(path);
    if (!PromptForOpenFile(CWnd::FromHandle(owner), filterStringId, defaultExtension, chosen, title))
        return FALSE;
    // The buffer serves as input and output: it changes only on success, and the copy is bounded
    // by pathSize.
    StrCopyBounded(path, chosen, (size_t)pathSize);
    return TRUE;
}

BOOL PromptForSaveFile(CWnd* owner, UINT filterStringId, const char* defaultExtension, CString& path)
{
    CString filter;
    if (!LoadFilter(filterStringId, filter))
        return FALSE;
    // This class also brings the backup step, so FALSE can mean a failed backup as well as Cancel.
    CMySaveFileDialog dlg(defaultExtension, path, kSaveFlags, filter, owner);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    path = dlg.GetPathName();
    return TRUE;
}

BOOL PromptForSaveFile(HWND owner, UINT filterStringId, const char* defaultExtension, char* path, int pathSize)
{
    CString chosen(path);
    if (!PromptForSaveFile(CWnd::FromHandle(owner), filterStringId, defaultExtension, chosen))
        return FALSE;
    // Reached only after OK and any backup; otherwise the caller's buffer keeps its old path.
    StrCopyBounded(path, chosen, (size_t)pathSize);
    return TRUE;
}
