// The file types dialog.
#include "WksFileTypesDialog.h"

#include "WksDialogs.h"
#include "WksHelp.h"
#include "WksFormatList.h"

#include <string>

namespace {

// Lets the user pick one format from a list box. RunFileTypes puts the title, list kind and path
// into a FileTypesRequest on its stack and passes it as the dialog's init parameter; FileTypesProc
// keeps the pointer in DWLP_USER, fills the list from it and writes the chosen id back before
// ending with IDOK. The two public functions differ only in title and list kind.
enum { IDC_TYPE_LIST = 101, IDC_TYPE_FILE = 102 };

struct FileTypesRequest {
    const char* title;
    int kind;
    LPCSTR path;
    int format;
};

void FillList(HWND dialog, const FileTypesRequest& request)
{
    CWksFormatList list(request.kind);
    HWND box = GetDlgItem(dialog, IDC_TYPE_LIST);
    for (int i = 0; i < list.GetCount(); i++) {
        WksFormatInfo info;
        if (!WksLibrary().engine->formatInfo(list.GetAt(i), &info))
            continue;
        std::string text = std::string(info.name) + " (*." + info.extension + ")";
        // LB_ADDSTRING returns the row the text landed on, which in a sorted box need not be i, so
        // the format id travels as that row's item data. A negative result is an error and gets no
        // id.
        LRESULT at = SendMessageA(box, LB_ADDSTRING, 0, (LPARAM)text.c_str());
        if (at >= 0)
            SendMessageA(box, LB_SETITEMDATA, (WPARAM)at, (LPARAM)list.GetAt(i));
    }
}

// FALSE (a beep) when nothing is selected.
BOOL TakeSelection(HWND dialog, FileTypesRequest& request)
{
    HWND box = GetDlgItem(dialog, IDC_TYPE_LIST);
    LRESULT at = SendMessageA(box, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR) {
        MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    request.format = (int)SendMessageA(box, LB_GETITEMDATA, (WPARAM)at, 0);
    return TRUE;
}

INT_PTR CALLBACK FileTypesProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    FileTypesRequest* request = (FileTypesRequest*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        request = (FileTypesRequest*)lp;
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)request);
        SetWindowTextA(dialog, request->title);
        SetDlgItemTextA(dialog, IDC_TYPE_FILE, request->path ? request->path : "");
        FillList(dialog, *request);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || (LOWORD(wp) == IDC_TYPE_LIST && HIWORD(wp) == LBN_DBLCLK)) {
            // With no selection the dialog stays open, and the message still counts as handled.
            if (TakeSelection(dialog, *request))
                EndDialog(dialog, IDOK);
            return TRUE;
        }
        break;
    }
    // Context 0 turns off the help branches there; only Cancel is handled.
    return HandleDialogCancelAndHelp(dialog, message, wp, lp, 0);
}

BOOL RunFileTypes(HWND owner, const char* title, int kind, LPCSTR path, int* format)
{
    if (!WksLibrary().engine)
        return FALSE;
    FileTypesRequest request = { title, kind, path, WKS_NO_FORMAT };
    // *format is written only after IDOK, so the caller's value survives Cancel or a failed
    // dialog.
    if (LibraryDialogBox(owner ? owner : GetOwnerWindow(), 19150, FileTypesProc, (LPARAM)&request) != IDOK)
        return FALSE;
    *format = request.format;
    return TRUE;
}

} // namespace

BOOL RunImportFileTypesDialog(HWND owner, LPCSTR path, int* format)
{
    return RunFileTypes(owner, "Import File Types", WKS_LIST_READABLE, path, format);
}

BOOL RunExportFileTypesDialog(HWND owner, LPCSTR path, int* format)
{
    return RunFileTypes(owner, "Export File Types", WKS_LIST_WRITABLE, path, format);
}
