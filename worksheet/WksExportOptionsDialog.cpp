// The export options dialogs.
#include "WksExportOptionsDialog.h"

#include "WksDialogs.h"
#include "WksHelp.h"
#include "WksErrors.h"
#include "WksOptions.h"

#include <cstring>
#include <string>

namespace {

// Turns an option string into checked buttons and a list selection and, on OK, back into a string.
// RunExportOptionsDialog copies the caller's options into a request on its stack and passes the
// address to the dialog procedure; InitDialog reads the request and BuildOptions overwrites it.
// The caller's buffer is written only after OK. The new string holds just the keys of the shown
// dialog, so other options in the old one are dropped.
enum { IDC_FIRST_CHOICE = 1001, IDC_QUALIFIER = 1010 };

// Positions in these arrays double as button offsets from 1001 and as list indexes, so their order
// must follow the dialog's controls. kQualifierItems must stay parallel to kQualifiers.
const char* const kDelimiters[] = { "tab", "comma", "semicolon", "space" };
const char* const kQualifiers[] = { "doublequote", "singlequote", "none" };
const char* const kQualifierItems[] = { "\" (Double quote)", "' (Single quote)", "(none)" };
const char* const kFileFormats[] = { "BIFF8", "BIFF5" };

struct ExportOptionsRequest {
    int format;
    char options[WKS_OPTIONS_SIZE];
};

std::string LibraryString(UINT id, const char* fallback)
{
    char text[64];
    // A failed load leaves its error text in the buffer, which must not become an option key; the
    // built-in name is used instead.
    return LoadLibraryString(id, text, sizeof text) && strncmp(text, "Loadstring", 10) != 0 ? text : fallback;
}

// The index of the stored value in the set, the default when none is stored, -1 (reported)
// for a value outside it.
int StoredChoice(const char* options, const std::string& key, const char* const* set, int count, int fallback)
{
    char value[128];
    // A key stored with an empty value counts the same as a missing key.
    if (!GetOptionValue(options, key.c_str(), value, sizeof value) || !*value)
        return fallback;
    // Case does not matter: "Semicolon" in the delimiter set gives 2, which InitDialog turns into
    // button 1003.
    for (int i = 0; i < count; i++)
        if (lstrcmpiA(value, set[i]) == 0)
            return i;
    std::string pair = key + "=" + value;
    WKS_HERE();
    ReportLibraryError(WKS_REPORT_ERROR, 19017, pair.c_str());
    return -1;
}

void InitDialog(HWND dialog, const ExportOptionsRequest& r)
{
    if (r.format == WKS_FORMAT_DELIMITED) {
        SetWindowTextA(dialog, "ZVI Data Export Options");
        int d = StoredChoice(r.options, LibraryString(19202, "Delimiter"), kDelimiters, 4, 1);
        // An unknown value gives -1 and no button is checked here, so BuildOptions refuses OK
        // until the user picks one.
        if (d >= 0)
            CheckRadioButton(dialog, IDC_FIRST_CHOICE, IDC_FIRST_CHOICE + 3, IDC_FIRST_CHOICE + d);
        HWND box = GetDlgItem(dialog, IDC_QUALIFIER);
        for (const char* item : kQualifierItems)
            SendMessageA(box, CB_ADDSTRING, 0, (LPARAM)item);
        int q = StoredChoice(r.options, LibraryString(19203, "TextQualifier"), kQualifiers, 3, 0);
        // The items must be in the list before this selection. An index of -1 clears it, which
        // BuildOptions later sees as a missing choice.
        SendMessageA(box, CB_SETCURSEL, (WPARAM)q, 0);
    } else {
        SetWindowTextA(dialog, "Excel Export Options");
        int f = StoredChoice(r.options, LibraryString(19204, "FileFormat"), kFileFormats, 2, 0);
        if (f >= 0)
            CheckRadioButton(dialog, IDC_FIRST_CHOICE, IDC_FIRST_CHOICE + 1, IDC_FIRST_CHOICE + f);
    }
}

int CheckedIndex(HWND dialog, int count)
{
    int id = FirstCheckedButton(dialog, IDC_FIRST_CHOICE, IDC_FIRST_CHOICE + count - 1);
    return id < 0 ? -1 : id - IDC_FIRST_CHOICE;
}

// FALSE (focus on the empty choice) while a choice is missing.
BOOL BuildOptions(HWND dialog, ExportOptionsRequest& r)
{
    std::string options;
    if (r.format == WKS_FORMAT_DELIMITED) {
        int d = CheckedIndex(dialog, 4);
        int q = (int)SendDlgItemMessageA(dialog, IDC_QUALIFIER, CB_GETCURSEL, 0, 0);
        if (d < 0 || q < 0 || q > 2) {
            MessageBeep(MB_ICONEXCLAMATION);
            SetFocus(GetDlgItem(dialog, d < 0 ? IDC_FIRST_CHOICE : IDC_QUALIFIER));
            return FALSE;
        }
        // With the built-in key names, the second button and the first list item give
        // "Delimiter=comma;TextQualifier=doublequote".
        options = LibraryString(19202, "Delimiter") + "=" + kDelimiters[d] + ";" + LibraryString(19203, "TextQualifier") +
                  "=" + kQualifiers[q];
    } else {
        int f = CheckedIndex(dialog, 2);
        if (f < 0) {
            MessageBeep(MB_ICONEXCLAMATION);
            SetFocus(GetDlgItem(dialog, IDC_FIRST_CHOICE));
            return FALSE;
        }
        options = LibraryString(19204, "FileFormat") + "=" + kFileFormats[f];
    }
    CopyBounded(r.options, options.c_str(), sizeof r.options);
    return TRUE;
}

INT_PTR CALLBACK ExportOptionsProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    // The pointer is NULL for messages that arrive before WM_INITDIALOG has stored it, so it may
    // be used only in the cases below.
    ExportOptionsRequest* r = (ExportOptionsRequest*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        r = (ExportOptionsRequest*)lp;
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)r);
        InitDialog(dialog, *r);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            // When a choice is missing the dialog stays open, and the message still counts as
            // handled.
            if (BuildOptions(dialog, *r))
                EndDialog(dialog, IDOK);
            return TRUE;
        }
        break;
    }
    return HandleDialogCancelAndHelp(dialog, message, wp, lp, 0);
}

} // namespace

BOOL RunExportOptionsDialog(HWND owner, int format, LPSTR options, int size)
{
    // Other formats have no options dialog; they give the same FALSE as Cancel and leave the
    // options untouched.
    if (format != WKS_FORMAT_DELIMITED && format != WKS_FORMAT_WORKBOOK)
        return FALSE;
    ExportOptionsRequest r = { format, "" };
    CopyBounded(r.options, options, sizeof r.options);
    UINT id = format == WKS_FORMAT_DELIMITED ? 19151 : 19152;
    if (LibraryDialogBox(owner ? owner : GetOwnerWindow(), id, ExportOptionsProc, (LPARAM)&r) != IDOK)
        return FALSE;
    CopyBounded(options, r.options, size);
    return TRUE;
}
