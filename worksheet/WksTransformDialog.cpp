// The Transform dialog in its three forms and the Functions dialog.
#include "WksTransform.h"
#include "WksDialogs.h"
#include "WksErrors.h"
#include "WksHelp.h"

#include "libs/zvlibw/zvlibw.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// Asks for the equation, the rows and the blank handling, and helps with entering functions.
// RunTransformForm picks the template and passes the caller's TransformDialogData, which the
// window procedure and the subclassed edit field share until the dialog closes. The edit field
// saves its caret on losing the focus, so that a function chosen elsewhere can be inserted there.
// OK checks the rows, compiles the equation into the shared data and closes the dialog if that
// succeeds; otherwise it stays open. The separate Functions dialog uses the same list helpers and
// returns its entry through a buffer.
const char kDataProperty[] = "WksTransformData";
const int kEntryLength = 21;            // shown in the function list
const int kSimpleFormInsert = 28;       // form 1 takes this much of the Functions dialog's entry
const int kSeparateFormInsert = 19;     // form 2
const UINT kFunctionsHelp = 19164;

// Gives NULL until InitTransformDialog has stored the pointer; TransformProcedure relies on that
// for earlier messages.
TransformDialogData* DataOf(HWND dialog) { return (TransformDialogData*)GetWindowLongPtrA(dialog, DWLP_USER); }

// Finds the edit field inside the combo box. The caret, the selection and the subclassing belong
// to that child window, not to the combo itself.
HWND EquationEdit(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, IDC_TRANSFORM_EQUATION);
    return combo ? FindWindowExA(combo, NULL, "Edit", NULL) : NULL;
}

// The name in capitals and the argument hint, cut to the list's length.
std::string EntryText(const FunctionList& list, int index)
{
    std::string text = list.GetName(index);
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : text)
        c = (char)toupper((unsigned char)c);
    text += list.GetArgumentHint(index);
    return text.substr(0, kEntryLength);
}

void ShowSelectedFunction(HWND dialog, const FunctionList& list)
{
    HWND box = GetDlgItem(dialog, IDC_TRANSFORM_FUNCTION_LIST);
    LRESULT selected = SendMessageA(box, LB_GETCURSEL, 0, 0);
    // Without a selection the name and description stay as they are.
    if (selected == LB_ERR)
        return;
    // The item data holds the index in the FunctionList. The position in the box cannot stand in
    // for it, since a sorted list box orders its strings itself.
    int index = (int)SendMessageA(box, LB_GETITEMDATA, selected, 0);
    SetDlgItemTextA(dialog, IDC_TRANSFORM_FUNCTION_NAME, EntryText(list, index).c_str());
    SetDlgItemTextA(dialog, IDC_TRANSFORM_FUNCTION_DESCRIPTION, list.GetDescription(index));
}

void FillFunctionList(HWND dialog, const FunctionList& list)
{
    HWND box = GetDlgItem(dialog, IDC_TRANSFORM_FUNCTION_LIST);
    // Drawing is off while the entries are added, to avoid a repaint per string; InvalidateRect
    // then paints the finished list once.
    SendMessageA(box, WM_SETREDRAW, FALSE, 0);
    SendMessageA(box, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < list.GetCount(); i++) {
        LRESULT at = SendMessageA(box, LB_ADDSTRING, 0, (LPARAM)EntryText(list, i).c_str());
        // A negative result is LB_ERR or LB_ERRSPACE, and there is then no item to give an index
        // to.
        if (at >= 0)
            SendMessageA(box, LB_SETITEMDATA, at, i);
    }
    SendMessageA(box, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(box, NULL, TRUE);
    SendMessageA(box, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the notification is sent by hand to fill in the name
    // and description of the first entry. The dialog must already have its data pointer by now.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_TRANSFORM_FUNCTION_LIST, LBN_SELCHANGE), (LPARAM)box);
}

// Bold "MS Sans Serif" of 8 points at the library's screen resolution.
HFONT CreateNameFont()
{
    LOGFONTA font = {};
    // A negative height asks for the character height without internal leading. At 96 pixels per
    // inch, 8 * 96 / 72 rounds to 11, which gives -11.
    font.lfHeight = -MulDiv(8, WksLibrary().pixelsY, 72);
    font.lfWeight = FW_BOLD;
    font.lfCharSet = DEFAULT_CHARSET;
    strcpy(font.lfFaceName, "MS Sans Serif");
    return CreateFontIndirectA(&font);
}

void ReleaseNameFont(HWND dialog, HFONT* font)
{
    // Forms 1 and 2 create no font, so there may be nothing to release.
    if (!*font)
        return;
    // The control goes back to the system font first, so it does not hold a deleted one.
    SendDlgItemMessageA(dialog, IDC_TRANSFORM_FUNCTION_NAME, WM_SETFONT, 0, FALSE);
    DeleteObject(*font);
    *font = NULL;
}

// The text of the selected entry, or "" without one.
std::string SelectedEntry(HWND dialog, const FunctionList& list)
{
    HWND box = GetDlgItem(dialog, IDC_TRANSFORM_FUNCTION_LIST);
    LRESULT selected = SendMessageA(box, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR)
        return "";
    return EntryText(list, (int)SendMessageA(box, LB_GETITEMDATA, selected, 0));
}

// Inserts at the saved caret, focuses the equation and selects the argument hint.
void InsertIntoEquation(HWND dialog, TransformDialogData& data, const std::string& text)
{
    HWND edit = EquationEdit(dialog);
    if (!edit)
        return;
    int caret = InsertTextIntoEdit(edit, text.c_str(), data.caret, WKS_TRANSFORM_TEXT_SIZE);
    // The focus moves before the selection is set, because a combo box can select its whole text
    // when it receives the focus.
    SendMessageA(dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dialog, IDC_TRANSFORM_EQUATION), TRUE);
    char equation[WKS_TRANSFORM_TEXT_SIZE + 1] = "";
    GetWindowTextA(edit, equation, sizeof equation);
    // The last '(' and the last ')' of the whole equation are used. In "C = SUM(A..B)" they stand
    // at 7 and 12, so 8 to 12 is selected, which is "A..B", and typing replaces it. Without such a
    // pair the caret goes to the position returned by the insertion.
    const char* open = strrchr(equation, '(');
    const char* close = strrchr(equation, ')');
    if (open && close && open < close)
        SendMessageA(edit, EM_SETSEL, open - equation + 1, close - equation);
    else
        SendMessageA(edit, EM_SETSEL, caret, caret);
}

LRESULT CALLBACK EquationEditProcedure(HWND edit, UINT message, WPARAM wp, LPARAM lp)
{
    TransformDialogData* data = (TransformDialogData*)GetPropA(edit, kDataProperty);
    if (!data)
        return DefWindowProcA(edit, message, wp, lp);
    WNDPROC original = data->editProcedure;
    // Clicking a list entry or button takes the focus away from the field. The end of the
    // selection is saved as the place for the next insertion.
    if (message == WM_KILLFOCUS) {
        DWORD start = 0, end = 0;
        SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        data->caret = (int)end;
    } else if (message == WM_NCDESTROY) {
        // WM_NCDESTROY is the last message of the window. The old procedure is put back and the
        // property removed here, and the message still reaches the old procedure through the saved
        // pointer.
        SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)original);
        RemovePropA(edit, kDataProperty);
    }
    return CallWindowProcA(original, edit, message, wp, lp);
}

void SetRowField(HWND dialog, int control, int row)
{
    // Rows are shown from 1, so row 0 appears as "1"; a negative row leaves the field empty.
    if (row < 0)
        SetDlgItemTextA(dialog, control, "");
    else
        SetDlgItemInt(dialog, control, row + 1, TRUE);
}

void ShowFunctionArea(HWND dialog, TransformDialogData& data)
{
    ExpandDialog(dialog, IDC_TRANSFORM_MARKER, data.expanded);
    SetDlgItemTextA(dialog, IDC_TRANSFORM_FUNCTIONS, data.expanded ? "&Functions <<" : "&Functions >>");
}

void InitTransformDialog(HWND dialog, TransformDialogData& data)
{
    // The pointer is stored before the controls are touched, since changing them can send
    // WM_COMMAND back to this dialog.
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)&data);
    if (HWND edit = EquationEdit(dialog)) {
        // The property must exist before the procedure is replaced: without it
        // EquationEditProcedure skips the edit control's own procedure.
        SetPropA(edit, kDataProperty, (HANDLE)&data);
        data.editProcedure = (WNDPROC)SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)EquationEditProcedure);
    }
    SetRowField(dialog, IDC_TRANSFORM_FIRST_ROW, data.firstRow);
    SetRowField(dialog, IDC_TRANSFORM_LAST_ROW, data.lastRow);
    HWND combo = GetDlgItem(dialog, IDC_TRANSFORM_EQUATION);
    SendMessageA(combo, CB_LIMITTEXT, WKS_TRANSFORM_TEXT_SIZE, 0);
    for (const char* p = data.recentEquations; p && *p; p += strlen(p) + 1)
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)p);
    // The text is set after the list is filled and does not have to be one of its entries.
    SetWindowTextA(combo, data.text);
    // Form 1 ends here; the blanks check box and the function area are handled in forms 2 and 3
    // alone.
    if (data.form == WKS_TRANSFORM_FORM_SIMPLE)
        return;
    CheckDlgButton(dialog, IDC_TRANSFORM_BLANKS_AS_ZERO, data.treatBlanksAsZero ? BST_CHECKED : BST_UNCHECKED);
    // Forms 2 and 3 share one template, so the function area is folded away first. Form 2 leaves
    // it so and opens the separate dialog; form 3 can unfold it.
    ExpandDialog(dialog, IDC_TRANSFORM_MARKER, FALSE);
    SetDlgItemTextA(dialog, IDC_TRANSFORM_FUNCTIONS, "&Functions >>");
    if (data.form == WKS_TRANSFORM_FORM_SEPARATE) {
        SetDlgItemTextA(dialog, IDC_TRANSFORM_FUNCTIONS, "&Functions...");
        return;
    }
    if (data.expanded)
        ShowFunctionArea(dialog, data);
    data.nameFont = CreateNameFont();
    if (data.nameFont)
        SendDlgItemMessageA(dialog, IDC_TRANSFORM_FUNCTION_NAME, WM_SETFONT, (WPARAM)data.nameFont, FALSE);
    FillFunctionList(dialog, data.functions);
}

// The row typed in the field, from 0, within the sheet; reported on the field when not.
BOOL ReadRowField(HWND dialog, int control, const TransformDialogData& data, int* row)
{
    BOOL read = FALSE;
    int typed = (int)GetDlgItemInt(dialog, control, &read, TRUE);
    // Rows are typed from 1. With a sheetLastRow of 99, 1 to 100 is accepted and stored as 0 to
    // 99; text that is no number leaves read FALSE. The output is written on success alone.
    if (read && typed - 1 >= 0 && typed - 1 <= data.sheetLastRow) {
        *row = typed - 1;
        return TRUE;
    }
    WKS_HERE();
    ReportFieldError(dialog, control, 19024, 1.0, (double)data.sheetLastRow + 1);
    return FALSE;
}

void ConfirmTransformDialog(HWND dialog, TransformDialogData& data)
{
    int first, last;
    // The test stops at the first bad field, so one error is reported at a time.
    if (!ReadRowField(dialog, IDC_TRANSFORM_FIRST_ROW, data, &first) ||
        !ReadRowField(dialog, IDC_TRANSFORM_LAST_ROW, data, &last))
        return;
    if (last < first) {
        WKS_HERE();
        ReportFieldError(dialog, IDC_TRANSFORM_LAST_ROW, 19040);
        return;
    }
    // The rows are stored once both are valid and in order. Equal rows are allowed and mean a
    // single row.
    data.firstRow = first;
    data.lastRow = last;
    GetDlgItemTextA(dialog, IDC_TRANSFORM_EQUATION, data.text, WKS_TRANSFORM_TEXT_SIZE);
    if (!CompileTransform(&data.equation, data.text)) {
        // With an empty error text there is no message to put on the field, so it just gets the
        // focus back. In both cases the dialog stays open.
        if (data.equation.errorText[0]) {
            WKS_HERE();
            ReportFieldError(dialog, IDC_TRANSFORM_EQUATION, 19050, data.equation.errorText);
        } else {
            SendMessageA(dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dialog, IDC_TRANSFORM_EQUATION), TRUE);
        }
        return;
    }
    // In form 1 the flag keeps the value the caller passed in.
    if (data.form != WKS_TRANSFORM_FORM_SIMPLE)
        data.treatBlanksAsZero = IsDlgButtonChecked(dialog, IDC_TRANSFORM_BLANKS_AS_ZERO) == BST_CHECKED;
    // IDOK is given after a successful compile, so the caller then holds an expression that it has
    // to destroy.
    EndDialog(dialog, IDOK);
}

// Button 103: the Functions dialog (forms 1 and 2) or the function area (form 3).
void OnFunctionsButton(HWND dialog, TransformDialogData& data)
{
    if (data.form == WKS_TRANSFORM_FORM_EXPANDING) {
        data.expanded = !data.expanded;
        ShowFunctionArea(dialog, data);
        return;
    }
    bool simple = data.form == WKS_TRANSFORM_FORM_SIMPLE;
    // The buffer is sized for the longer limit and serves both forms. Entries have at most 21
    // characters, so 28 does not cut them, while 19 can take off the last two.
    char entry[kSimpleFormInsert + 1] = "";
    if (!RunFunctionsDialog(dialog, data.functions, entry, (simple ? kSimpleFormInsert : kSeparateFormInsert) + 1))
        return;
    // Form 1 puts a space before the entry, as the Insert button and the double click do in form
    // 3.
    InsertIntoEquation(dialog, data, simple ? std::string(" ") + entry : std::string(entry));
}

INT_PTR CALLBACK TransformProcedure(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    if (message == WM_INITDIALOG) {
        InitTransformDialog(dialog, *(TransformDialogData*)lp);
        return TRUE;
    }
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when there is no data yet.
    TransformDialogData* data = DataOf(dialog);
    if (!data)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK: ConfirmTransformDialog(dialog, *data); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        case IDC_TRANSFORM_FUNCTIONS: OnFunctionsButton(dialog, *data); return TRUE;
        case IDC_TRANSFORM_INSERT:
            InsertIntoEquation(dialog, *data, " " + SelectedEntry(dialog, data->functions));
            return TRUE;
        case IDC_TRANSFORM_FUNCTION_LIST:
            if (HIWORD(wp) == LBN_SELCHANGE)
                ShowSelectedFunction(dialog, data->functions);
            else if (HIWORD(wp) == LBN_DBLCLK)
                InsertIntoEquation(dialog, *data, " " + SelectedEntry(dialog, data->functions));
            return TRUE;
        }
        return FALSE;
    case WM_HELP: return OnDialogHelp(dialog, data->helpId, (const HELPINFO*)lp);
    case WM_CONTEXTMENU:
        return OnDialogContextMenu(dialog, data->helpId, (HWND)wp, (short)LOWORD(lp), (short)HIWORD(lp));
    case WM_DESTROY:
        // The child controls still exist during WM_DESTROY, so the name field can let go of the
        // font before it is deleted.
        ReleaseNameFont(dialog, &data->nameFont);
        return FALSE;
    }
    return FALSE;
}

// Lives on the stack of RunFunctionsDialog while the modal dialog runs. The list and the buffer
// are the caller's; the font is created and released by the dialog.
struct FunctionsDialogData {
    const FunctionList* list;
    char* buffer;
    int size;
    HFONT nameFont;
};

void EndFunctionsDialog(HWND dialog, FunctionsDialogData& data)
{
    std::string entry = SelectedEntry(dialog, *data.list);
    // Without a selected entry the dialog stays open and the buffer is untouched.
    if (entry.empty())
        return;
    CopyBounded(data.buffer, entry.c_str(), data.size);
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK FunctionsProcedure(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    if (message == WM_INITDIALOG) {
        FunctionsDialogData& data = *(FunctionsDialogData*)lp;
        SetWindowLongPtrA(dialog, DWLP_USER, lp);
        // This dialog needs its own font, because the Transform dialog makes one in form 3 alone.
        data.nameFont = CreateNameFont();
        if (data.nameFont)
            SendDlgItemMessageA(dialog, IDC_TRANSFORM_FUNCTION_NAME, WM_SETFONT, (WPARAM)data.nameFont, FALSE);
        FillFunctionList(dialog, *data.list);
        return TRUE;
    }
    FunctionsDialogData* data = (FunctionsDialogData*)GetWindowLongPtrA(dialog, DWLP_USER);
    if (!data)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK: EndFunctionsDialog(dialog, *data); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        case IDC_TRANSFORM_FUNCTION_LIST:
            if (HIWORD(wp) == LBN_SELCHANGE)
                ShowSelectedFunction(dialog, *data->list);
            else if (HIWORD(wp) == LBN_DBLCLK)
                EndFunctionsDialog(dialog, *data);
            return TRUE;
        }
        return FALSE;
    case WM_HELP: return OnDialogHelp(dialog, kFunctionsHelp, (const HELPINFO*)lp);
    case WM_CONTEXTMENU:
        return OnDialogContextMenu(dialog, kFunctionsHelp, (HWND)wp, (short)LOWORD(lp), (short)HIWORD(lp));
    case WM_DESTROY:
        ReleaseNameFont(dialog, &data->nameFont);
        return FALSE;
    }
    return FALSE;
}

} // namespace

// Data is passed by address and must outlive the modal call. Forms 2 and 3 share a template but
// have different help topics.
INT_PTR RunTransformForm(HWND owner, TransformDialogData& data)
{
    UINT templateId = data.form == WKS_TRANSFORM_FORM_SIMPLE ? IDD_TRANSFORM : IDD_TRANSFORM_EXPANDING;
    data.helpId = data.form == WKS_TRANSFORM_FORM_SIMPLE     ? 19163
                  : data.form == WKS_TRANSFORM_FORM_SEPARATE ? 19173
                                                             : 19174;
    return LibraryDialogBox(owner, templateId, TransformProcedure, (LPARAM)&data);
}

BOOL RunFunctionsDialog(HWND owner, const FunctionList& list, char* buffer, int size)
{
    // CopyBounded needs room for at least the terminator.
    if (!buffer || size < 1)
        return FALSE;
    FunctionsDialogData data = { &list, buffer, size, NULL };
    // The buffer is filled just before the dialog ends with IDOK, so on cancel it keeps its former
    // content.
    return LibraryDialogBox(owner, IDD_TRANSFORM_FUNCTIONS, FunctionsProcedure, (LPARAM)&data) == IDOK;
}
