// The sheet choice dialog.
#include "WksSheetChoiceDialog.h"

#include "WksDialogs.h"
#include "WksHelp.h"
#include "WksErrors.h"

namespace {

enum { IDC_SHEET_LIST = 101, IDC_SHEET_FILE = 102 };
const UINT kTemplate = 19176;

// Both pointers are borrowed from the caller of RunSheetChoiceDialog and must stay valid until the
// dialog ends.
struct SheetChoiceRequest {
    LPCSTR path;
    const std::vector<std::string>* names;
    std::string chosen;
};

// The list position serves directly as an index into names, so the list box must keep the order in
// which the names were added. Without a selection the user hears a beep and chosen keeps its
// value.
BOOL TakeSelection(HWND dialog, SheetChoiceRequest& r)
{
    LRESULT at = SendDlgItemMessageA(dialog, IDC_SHEET_LIST, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR || (size_t)at >= r.names->size()) {
        MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    r.chosen = (*r.names)[(size_t)at];
    return TRUE;
}

INT_PTR CALLBACK SheetChoiceProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    // This is NULL until WM_INITDIALOG stores the request, so only the cases below that run after
    // it may use r.
    SheetChoiceRequest* r = (SheetChoiceRequest*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG: {
        r = (SheetChoiceRequest*)lp;
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)r);
        SetDlgItemTextA(dialog, IDC_SHEET_FILE, r->path);
        HWND box = GetDlgItem(dialog, IDC_SHEET_LIST);
        for (const std::string& name : *r->names)
            SendMessageA(box, LB_ADDSTRING, 0, (LPARAM)name.c_str());
        SendMessageA(box, LB_SETCURSEL, 0, 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || (LOWORD(wp) == IDC_SHEET_LIST && HIWORD(wp) == LBN_DBLCLK)) {
            if (TakeSelection(dialog, *r))
                EndDialog(dialog, IDOK);
            return TRUE;
        }
        break;
    }
    return HandleDialogCancelAndHelp(dialog, message, wp, lp, 0);
}

} // namespace

BOOL RunSheetChoiceDialog(HWND owner, LPCSTR path, const std::vector<std::string>& names, LPSTR sheetName, int size)
{
    // An empty list is refused before any dialog appears, since there would be nothing to confirm.
    if (!sheetName || size <= 0 || names.empty())
        return FALSE;
    SheetChoiceRequest r = { path ? path : "", &names, std::string() };
    if (LibraryDialogBox(owner ? owner : GetOwnerWindow(), kTemplate, SheetChoiceProc, (LPARAM)&r) != IDOK)
        return FALSE;
    // Reached only after OK, so a cancelled dialog leaves the caller's buffer as it was.
    CopyBounded(sheetName, r.chosen.c_str(), size);
    return TRUE;
}
