// The "Import File Types" model and its dialog binding.
#include "ImportTypeChoice.h"

#include "libs/zvlibw/zvlibw.h"

#include <afxprompt.h>

// Lets the user pick one filter for a file from a modal list. The constructor makes one row per
// entry in the same order, so a row number is also an index into the caller's entries. The dialog
// procedure passes OK and double-clicks to Confirm, which records the row or refuses it, and the
// caller reads the result from the model afterwards.
CImportTypeChoice::CImportTypeChoice(const std::vector<ImportFilterEntry>& entries, const char* fileName)
    : m_fileName(fileName != NULL ? fileName : ""), m_chosen(-1)
{
    for (const ImportFilterEntry& e : entries)
        m_rows.push_back(std::string(e.description) + " (." + e.extension + ")");
}

bool CImportTypeChoice::Confirm(int row)
{
    if (row < 0 || row >= (int)m_rows.size())
        return false;
    m_chosen = row;
    return true;
}

namespace {

struct TypeDialogState
{
    CImportTypeChoice* choice;
    HWND owner;
};

void InitTypeDialog(HWND dialog, const TypeDialogState& state)
{
    HWND list = GetDlgItem(dialog, IDC_ZVITYPE_LIST);
    // Confirm takes the list box position as the row number, so the list has to keep the order in
    // which the rows are added.
    for (const std::string& row : state.choice->GetRows())
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)row.c_str());
    SetDlgItemTextA(dialog, IDC_ZVITYPE_FILE, state.choice->GetFileName().c_str());
    PositionChildWindow(dialog, state.owner, 1, 2, 1, 2);
}

void ConfirmSelection(HWND dialog, TypeDialogState& state)
{
    // Without a selection LB_GETCURSEL gives LB_ERR, which is -1; Confirm refuses it, and the
    // dialog beeps and stays open.
    int row = (int)SendDlgItemMessageA(dialog, IDC_ZVITYPE_LIST, LB_GETCURSEL, 0, 0);
    if (state.choice->Confirm(row))
        EndDialog(dialog, IDOK);
    else
        ImportLoaderBeep(MB_ICONEXCLAMATION);
}

INT_PTR CALLBACK TypeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        InitTypeDialog(dialog, *(TypeDialogState*)lParam);
        return TRUE;
    }
    // Messages that arrive before WM_INITDIALOG find no state stored yet, hence the NULL test
    // below.
    TypeDialogState* state = (TypeDialogState*)GetWindowLongPtrA(dialog, DWLP_USER);
    if (message != WM_COMMAND || state == NULL)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        ConfirmSelection(dialog, *state);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_ZVITYPE_LIST:
        if (HIWORD(wParam) == LBN_DBLCLK)
            ConfirmSelection(dialog, *state);
        return TRUE;
    }
    return FALSE;
}

} // namespace

BOOL RunImportTypeDialog(HINSTANCE instance, HWND owner, CImportTypeChoice& choice)
{
    // The state can live on the stack because DialogBoxParamA returns only after the dialog has
    // ended.
    TypeDialogState state = { &choice, owner };
    INT_PTR result = AfxRunModalDialog(IDD_ZVITYPEDLG_SCRIPT, [&]() -> INT_PTR {
        return DialogBoxParamA(instance, ZVITYPEDLG_NAME, owner, TypeDialogProc, (LPARAM)&state);
    });
    return result == IDOK && choice.GetChosen() >= 0;
}
