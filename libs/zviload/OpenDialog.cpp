// The import file-open dialog over the installed filters' file-type list.
#include "zviload.h"

#include "libs/zvlibw/zvlibw.h"

#include <afxfiledlg.h>
#include <afxprompt.h>
#include <afxres.h>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Runs the common file-open dialog for one or several names, with file types taken from the
// installed filters. The three public functions share RunOpenDialog, which reads the initial name
// from the buffer, clears it and lets the dialog write the selection there. On success the buffer
// ends in a double NUL; otherwise the result code tells a cancel from lack of memory or a
// selection that does not fit. Other dialog errors are reported through the loader and then count
// as cancelled.
struct InitialName
{
    std::string folder;     // empty: the current folder
    std::string title;      // without folder and extension
    std::string extension;  // the default extension
};

InitialName SplitInitialName(const char* path)
{
    InitialName name;
    std::string text = path != NULL ? path : "";
    size_t cut = text.find_last_of("\\/:");
    std::string file = text;
    if (cut != std::string::npos) {
        name.folder = text.substr(0, cut + 1);
        file = text.substr(cut + 1);
    }
    // The dot is searched in the file part only, so one in a folder name does not count:
    // "C:\maps.v2\city.dxf" gives "C:\maps.v2\", "city" and "dxf". Without a dot, substr takes the
    // whole file name as the title.
    size_t dot = file.rfind('.');
    name.title = file.substr(0, dot);
    if (dot != std::string::npos)
        name.extension = file.substr(dot + 1);
    return name;
}

void OpenLoaderHelp(HZVILOAD loader, HWND owner)
{
    char name[64], path[MAX_PATH];
    if (LoadStringA(loader->instance, IDS_ZVI_HELP_FILE, name, sizeof name) > 0 &&
        LocateSharedFile(name, path, sizeof path))
        WinHelpA(owner, path, HELP_CONTEXT, ZVI_HELP_CONTEXT);
}

// The loader's own hook when the caller gives none: centres the dialog and opens its help.
UINT_PTR CALLBACK LoaderOpenHook(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const OPENFILENAMEA* ofn = (const OPENFILENAMEA*)lParam;
        // RunOpenDialog puts the loader into lCustData; keeping it with the window lets the later
        // help notification find it.
        SetWindowLongPtrA(hook, DWLP_USER, ofn->lCustData);
        return 0;
    }
    // An Explorer-style hook receives a child window of the dialog, so the dialog itself is its
    // parent.
    if (message == WM_NOTIFY && ((const NMHDR*)lParam)->code == CDN_INITDONE)
        AfxPresentFileDialog(GetParent(hook));
    if (message == WM_NOTIFY && ((const NMHDR*)lParam)->code == CDN_HELP) {
        HZVILOAD loader = (HZVILOAD)GetWindowLongPtrA(hook, DWLP_USER);
        if (loader != NULL)
            OpenLoaderHelp(loader, GetParent(hook));
    }
    return 0;
}

// Length of the double-NUL-terminated list, counting both NULs; 0 when the buffer has none.
size_t DoubleNulLength(const char* buffer, size_t size)
{
    // For "ab" followed by two NULs the pair starts at index 2 and the result is 4. The bound i +
    // 1 < size keeps the second look inside the buffer.
    for (size_t i = 0; i + 1 < size; i++)
        if (buffer[i] == 0 && buffer[i + 1] == 0)
            return i + 2;
    return 0;
}

int ReportDialogError(HZVILOAD loader, DWORD code)
{
    // These two codes become results of their own without a message here, leaving it to the caller
    // to react.
    if (code == CDERR_MEMALLOCFAILURE)
        return ZVI_DLG_NO_MEMORY;
    if (code == FNERR_BUFFERTOOSMALL)
        return ZVI_DLG_TOO_MANY;
    char format[128], text[160];
    if (LoadStringA(loader->instance, IDS_ZVI_COMMDLG_ERROR, format, sizeof format) > 0)
        snprintf(text, sizeof text, format, (unsigned)code);
    else
        snprintf(text, sizeof text, "ZVILOAD_ERR_COMMDLG LoadString Failure cderr= %lX", (unsigned long)code);
    ReportLoaderError(loader, IDS_ZVI_COMMDLG_ERROR, __LINE__, text);
    return ZVI_DLG_CANCELLED;
}

// Runs the dialog on buffer (holding the initial name); on OK the buffer holds the chosen
// names with a double NUL at the end.
int RunOpenDialog(HZVILOAD loader, UINT sectionId, const char* title, LPOFNHOOKPROC hook, UINT templateId,
                  bool multiple, char* buffer, size_t size)
{
    if (loader == NULL || buffer == NULL || size < 2)
        return ZVI_DLG_CANCELLED;
    // Terminates the buffer before it is read as a string. The name is split into copies here
    // because the buffer is cleared further down.
    buffer[size - 1] = 0;
    InitialName initial = SplitInitialName(buffer);
    std::vector<ImportFilterEntry> entries;
    ReadImportFilterTable(loader, sectionId, entries);
    // Each string in the list ends with its own NUL; the extra one forms the empty string that
    // closes the list for the dialog.
    std::string types = BuildImportFilterString(loader, entries) + std::string(1, '\0');

    memset(buffer, 0, size);
    snprintf(buffer, size, "%s", initial.title.c_str());
    const _ZVCALLERINFO* caller = ZVLIBWGetCallerInfo();
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = caller != NULL ? caller->mainWindow : NULL;
    ofn.hInstance = loader->instance;
    ofn.lpstrFilter = types.c_str();
    // The index counts from 1, where 1 is "All Recognized Types", so the first listed filter has
    // index 2. The name is put together again because only its extension matters here.
    ofn.nFilterIndex = InitialImportFilterIndex(loader, entries, (initial.title + "." + initial.extension).c_str());
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = (DWORD)(size > 0x7FFFFFFF ? 0x7FFFFFFF : size);
    ofn.lpstrInitialDir = initial.folder.empty() ? NULL : initial.folder.c_str();
    ofn.lpstrTitle = title;
    ofn.lpstrDefExt = initial.extension.empty() ? NULL : initial.extension.c_str();
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_SHOWHELP | OFN_EXPLORER |
                OFN_ENABLEHOOK | OFN_ENABLESIZING | (multiple ? OFN_ALLOWMULTISELECT : 0);
    // A caller's hook replaces the loader's own entirely, including its handling of the help
    // button, but still finds the loader in lCustData.
    ofn.lpfnHook = hook != NULL ? hook : LoaderOpenHook;
    ofn.lCustData = (LPARAM)loader;
    if (templateId != 0) {
        ofn.Flags |= OFN_ENABLETEMPLATE;
        ofn.lpTemplateName = MAKEINTRESOURCEA(templateId);
    }
    DWORD code = 0;
    INT_PTR result = AfxRunModalDialog(templateId != 0 ? templateId : AFX_IDD_FILEOPEN, [&]() -> INT_PTR {
        BOOL ok = GetOpenFileNameA(&ofn);
        // The error code is fetched straight after the failed call; it is 0 when the user merely
        // cancelled.
        code = ok ? 0 : CommDlgExtendedError();
        return ok ? IDOK : IDCANCEL;
    });
    if (result != IDOK)
        return code != 0 ? ReportDialogError(loader, code) : ZVI_DLG_CANCELLED;
    AfxKeepChosenFolder(ofn);
    if (!multiple) {
        // One name: its NUL and a second one.
        size_t n = strnlen(buffer, size);
        // The second NUL needs a byte of its own: in a buffer of 260 a name may have at most 258
        // characters.
        if (n + 2 > size)
            return ZVI_DLG_TOO_MANY;
        buffer[n + 1] = 0;
    }
    // The common dialog may cut a selection that does not fit instead of failing with
    // FNERR_BUFFERTOOSMALL: a list without its double NUL did not fit.
    return DoubleNulLength(buffer, size) != 0 ? ZVI_DLG_CHOSEN : ZVI_DLG_TOO_MANY;
}

} // namespace

int ImportFilesOpenDialog(HZVILOAD loader, UINT sectionId, const char* title, LPOFNHOOKPROC hook,
                          UINT templateId, std::vector<char>& names)
{
    // The initial name is copied out first, because assign overwrites the vector that holds it.
    std::string initial = names.empty() ? std::string() : std::string(names.data(), strnlen(names.data(), names.size()));
    try {
        names.assign(ZVI_MULTI_FILE_BUFFER, 0);
    } catch (const std::bad_alloc&) {
        return ZVI_DLG_NO_MEMORY;
    }
    snprintf(names.data(), names.size(), "%s", initial.c_str());
    int result = RunOpenDialog(loader, sectionId, title, hook, templateId, true, names.data(), names.size());
    // Cuts the vector down to the list with both its NULs; on other results it keeps its full
    // size.
    if (result == ZVI_DLG_CHOSEN)
        names.resize(DoubleNulLength(names.data(), names.size()));
    return result;
}

int ImportFileOpenDialog(HZVILOAD loader, UINT sectionId, const char* title, LPOFNHOOKPROC hook,
                         UINT templateId, char* buffer, size_t size)
{
    return RunOpenDialog(loader, sectionId, title, hook, templateId, false, buffer, size);
}

int ImportMultiFileOpenDialog(HZVILOAD loader, UINT sectionId, const char* title, LPOFNHOOKPROC hook,
                              UINT templateId, char* buffer, size_t size)
{
    // With several files chosen, the Explorer-style dialog returns the folder first and then the
    // bare file names, each NUL-terminated; a single file comes back as one full path.
    return RunOpenDialog(loader, sectionId, title, hook, templateId, true, buffer, size);
}
