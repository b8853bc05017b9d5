// The Data Import Options dialog.
#include "WksDataImportDialog.h"

#include "WksDialogs.h"
#include "WksErrors.h"
#include "WksHelp.h"
#include "WksOpen.h"
#include "WksOptions.h"
#include "WksUnits.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// DataImportProc treats IDC_TAB to IDC_SINGLE_QUOTE as one range of ids, so a button added between
// them refreshes the preview as well.
enum {
    IDC_TAB = 101,
    IDC_SPACE = 102,
    IDC_COMMA = 103,
    IDC_SEMICOLON = 104,
    IDC_OTHER = 105,
    IDC_OTHER_TEXT = 106,
    IDC_SKIP_EXTRA = 107,
    IDC_DOUBLE_QUOTE = 108,
    IDC_SINGLE_QUOTE = 109,
    IDC_EAT_WHITESPACE = 300,
    IDC_PREVIEW_LABEL = 301,
    IDC_PREVIEW = 302
};
const UINT kSimpleTemplate = 19172, kPreviewTemplate = 19175, kHelpContext = 19172;
// The part of the file loaded for the preview; RefreshPreview runs at each change of an option, so
// the load has to stay small.
const int kPreviewRows = 20, kPreviewColumns = 50;

// Lives on the stack of RunDataImportDialog while the modal dialog runs. The path is borrowed from
// the caller; options holds the starting string and, after OK, the new one.
struct DataImportRequest {
    LPCSTR path;
    UINT templateId;
    char options[WKS_OPTIONS_SIZE];
    bool ready;   // the controls are filled: changes refresh the preview
};

std::string Lower(std::string s)
{
    for (char& c : s)
        c = (char)tolower((unsigned char)c);
    return s;
}

// Splits at blanks, commas and tabs. A run of separators yields no empty token, so "tab, comma"
// gives "tab" and "comma", and an empty value gives an empty list.
std::vector<std::string> Tokens(const char* value)
{
    std::vector<std::string> out;
    std::string token;
    for (const char* p = value;; p++) {
        // The terminating zero counts as a separator, so the last token is stored before the loop
        // ends.
        if (!*p || *p == ' ' || *p == ',' || *p == '\t') {
            if (!token.empty())
                out.push_back(token);
            token.clear();
            if (!*p)
                break;
        } else {
            token += *p;
        }
    }
    return out;
}

// A missing key and a value that does not start with a number both count as not set.
bool NumberOptionSet(LPCSTR options, LPCSTR key)
{
    char value[32];
    return GetOptionValue(options, key, value, sizeof value) && atoi(value) != 0;
}

// Fills the controls from the option string. Delimiter and qualifier boxes are checked but not
// cleared here, so the dialog must be fresh from its template. "Delimiter=Tab,|" checks Tab and
// Other and puts "|" into the text box.
void ShowOptions(HWND dialog, const DataImportRequest& r)
{
    char value[WKS_OPTIONS_SIZE];
    if (GetOptionValue(r.options, "Delimiter", value, sizeof value)) {
        for (const std::string& token : Tokens(value)) {
            std::string t = Lower(token);
            int box = t == "tab" ? IDC_TAB : t == "space" ? IDC_SPACE : t == "comma" ? IDC_COMMA
                    : t == "semicolon" ? IDC_SEMICOLON : 0;
            if (box) {
                CheckDlgButton(dialog, box, BST_CHECKED);
            } else {
                CheckDlgButton(dialog, IDC_OTHER, BST_CHECKED);
                // The box holds one character: of a longer unknown token only the first is kept,
                // and a later unknown token replaces an earlier one.
                SetDlgItemTextA(dialog, IDC_OTHER_TEXT, token.substr(0, 1).c_str());
            }
        }
    }
    if (GetOptionValue(r.options, "TextQualifier", value, sizeof value)) {
        // The word "none", which BuildOptions writes for no qualifier, matches neither name and
        // leaves both boxes clear.
        for (const std::string& token : Tokens(value)) {
            std::string t = Lower(token);
            if (t == "doublequote")
                CheckDlgButton(dialog, IDC_DOUBLE_QUOTE, BST_CHECKED);
            else if (t == "singlequote")
                CheckDlgButton(dialog, IDC_SINGLE_QUOTE, BST_CHECKED);
        }
    }
    CheckDlgButton(dialog, IDC_SKIP_EXTRA, NumberOptionSet(r.options, "SkipExtraDelimiters") ? BST_CHECKED : BST_UNCHECKED);
    // Touched in the preview layout only; BuildOptions makes the same distinction when it writes
    // the option.
    if (r.templateId == kPreviewTemplate)
        CheckDlgButton(dialog, IDC_EAT_WHITESPACE,
                       NumberOptionSet(r.options, "EatWhitespace") ? BST_CHECKED : BST_UNCHECKED);
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// A character that separates options or tokens is written by its name.
std::string OtherDelimiter(HWND dialog)
{
    // What is written by name also returns by name: a ";" typed here is stored as "semicolon" and
    // checks the Semicolon box the next time ShowOptions runs.
    char text[4] = "";
    GetDlgItemTextA(dialog, IDC_OTHER_TEXT, text, sizeof text);
    switch (text[0]) {
    // Other checked with an empty text box adds no delimiter.
    case 0: return std::string();
    case ' ': return "space";
    case ',': return "comma";
    case '\t': return "tab";
    case ';': return "semicolon";
    default: return std::string(1, text[0]);
    }
}

// Builds the string from the controls alone, so keys of the incoming string that have no control
// are not carried over. Comma, Other with "|" and the double quote in the preview form give
// "Delimiter=comma,|;TextQualifier=doublequote;SkipExtraDelimiters=0;EatWhitespace=0".
std::string BuildOptions(HWND dialog, UINT templateId)
{
    std::vector<std::string> delimiters;
    const struct { int box; const char* name; } named[] = {
        { IDC_SPACE, "space" }, { IDC_COMMA, "comma" }, { IDC_TAB, "tab" }, { IDC_SEMICOLON, "semicolon" }
    };
    for (const auto& d : named)
        if (Checked(dialog, d.box))
            delimiters.push_back(d.name);
    std::string other = Checked(dialog, IDC_OTHER) ? OtherDelimiter(dialog) : std::string();
    if (!other.empty())
        delimiters.push_back(other);
    std::string s = "Delimiter=";
    for (size_t i = 0; i < delimiters.size(); i++)
        s += (i ? "," : "") + delimiters[i];
    bool dq = Checked(dialog, IDC_DOUBLE_QUOTE), sq = Checked(dialog, IDC_SINGLE_QUOTE);
    s += ";TextQualifier=";
    s += dq && sq ? "doublequote,singlequote" : dq ? "doublequote" : sq ? "singlequote" : "none";
    s += ";SkipExtraDelimiters=";
    s += Checked(dialog, IDC_SKIP_EXTRA) ? "1" : "0";
    if (templateId == kPreviewTemplate) {
        s += ";EatWhitespace=";
        s += Checked(dialog, IDC_EAT_WHITESPACE) ? "1" : "0";
    }
    return s;
}

// Each used column as wide as its longest formatted text.
void FitPreviewColumns(HWND grid)
{
    const WksFunctionTable* engine = WksLibrary().engine;
    int r1 = 0, c1 = 0, r2 = -1, c2 = -1;
    // Without a used range there is nothing to measure and the widths stay as they are.
    if (!engine->usedRange(grid, &r1, &c1, &r2, &c2))
        return;
    for (int c = c1; c <= c2; c++) {
        size_t longest = 0;
        for (int r = r1; r <= r2; r++) {
            // The buffer caps the measured length at 255 characters.
            char text[256] = "";
            if (engine->formattedText(grid, r, c, text, sizeof text))
                longest = std::max(longest, strlen(text));
        }
        // A column whose texts are all empty keeps its width instead of shrinking to 0.
        if (longest)
            engine->setColumnWidth(grid, c, CharactersToTwips((double)longest));
    }
}

// Loads the file again into the grid with the options as the controls show them now. It does
// nothing for the simple form and before InitDialog has set ready.
void RefreshPreview(HWND dialog, const DataImportRequest& r)
{
    HWND grid = GetDlgItem(dialog, IDC_PREVIEW);
    if (r.templateId != kPreviewTemplate || !r.ready || !grid)
        return;
    char limits[32];
    snprintf(limits, sizeof limits, ";MaxRow=%d;MaxCol=%d", kPreviewRows, kPreviewColumns);
    // The limits go into this local string only, so they don't reach the options that OK returns.
    std::string options = BuildOptions(dialog, r.templateId) + limits;
    if (OpenWorksheetFile(grid, r.path, options.c_str(), WKS_OPEN_NO_PROGRESS))
        FitPreviewColumns(grid);
}

void InitDialog(HWND dialog, DataImportRequest& r)
{
    SendDlgItemMessageA(dialog, IDC_OTHER_TEXT, EM_LIMITTEXT, 1, 0);
    ShowOptions(dialog, r);
    if (r.templateId == kPreviewTemplate) {
        // Ends up behind the last separator: "C:\data\a.csv" gives "a.csv", and a path without
        // separators is shown whole.
        const char* name = r.path;
        for (const char* p = r.path; *p; p++)
            if (*p == '\\' || *p == '/' || *p == ':')
                name = p + 1;
        std::string label = std::string("Preview of file ") + name;
        SetDlgItemTextA(dialog, IDC_PREVIEW_LABEL, label.c_str());
    }
    // Set only after the controls are filled: the text box sends EN_CHANGE when ShowOptions writes
    // to it, and each such change would load the file otherwise.
    r.ready = true;
    RefreshPreview(dialog, r);
}

INT_PTR CALLBACK DataImportProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    DataImportRequest* r = (DataImportRequest*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        r = (DataImportRequest*)lp;
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)r);
        InitDialog(dialog, *r);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wp), code = HIWORD(wp);
        if (id == IDOK) {
            CopyBounded(r->options, BuildOptions(dialog, r->templateId).c_str(), sizeof r->options);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        // Typing a character switches Other on by itself. Emptying the box leaves the check, which
        // is harmless because OtherDelimiter then returns nothing.
        if (id == IDC_OTHER_TEXT && code == EN_CHANGE && r && r->ready) {
            if (GetWindowTextLengthA(GetDlgItem(dialog, IDC_OTHER_TEXT)) > 0)
                CheckDlgButton(dialog, IDC_OTHER, BST_CHECKED);
            RefreshPreview(dialog, *r);
            return TRUE;
        }
        if (code == BN_CLICKED && ((id >= IDC_TAB && id <= IDC_SINGLE_QUOTE) || id == IDC_EAT_WHITESPACE) && r) {
            RefreshPreview(dialog, *r);
            return TRUE;
        }
        break;
    }
    }
    return HandleDialogCancelAndHelp(dialog, message, wp, lp, kHelpContext);
}

} // namespace

// Reads the setting at the first call and keeps the template in the library state, where 0 means
// not read yet. A missing entry counts as 2 and so selects the preview form.
UINT DataImportDialogTemplate()
{
    WksLibraryState& s = WksLibrary();
    if (!s.dataImportTemplate)
        s.dataImportTemplate =
            GetPrivateProfileIntA("Worksheet", "DataImportDialog", 2, s.iniFile) == 1 ? kSimpleTemplate : kPreviewTemplate;
    return s.dataImportTemplate;
}

BOOL RunDataImportDialog(HWND owner, LPCSTR path, LPSTR options, int size)
{
    if (!options || size <= 0 || !path || !WksLibrary().engine)
        return FALSE;
    DataImportRequest r = { path, DataImportDialogTemplate(), "", false };
    // The dialog works on a copy, so Cancel or a failed dialog leaves the caller's buffer
    // untouched.
    CopyBounded(r.options, options, sizeof r.options);
    if (LibraryDialogBox(owner ? owner : GetOwnerWindow(), r.templateId, DataImportProc, (LPARAM)&r) != IDOK)
        return FALSE;
    CopyBounded(options, r.options, size);
    return TRUE;
}
