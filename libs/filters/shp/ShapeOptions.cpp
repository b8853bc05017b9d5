// The Shapefile options model and its dialog.
#include "ShapeOptions.h"
#include <algorithm>

// Holds the PID and SID field choice as list rows and runs a modal dialog over it. The dialog
// procedure gets the model's address through lParam, fills both combos from its rows and on OK
// passes the selected rows back. The model changes only when both rows are valid; Cancel leaves it
// as it was.
CShapeIdChoice::CShapeIdChoice(const std::vector<std::string>& fieldNames, const ShapeIdFields& initial)
    : m_fields(initial)
{
    m_rows.push_back("(none)");
    m_rows.insert(m_rows.end(), fieldNames.begin(), fieldNames.end());
}

// Both rows are checked before either is stored, so a refused choice changes nothing. Row 0 stores
// -1, row 2 stores field 1.
bool CShapeIdChoice::Choose(int pidRow, int sidRow)
{
    int rows = (int)m_rows.size();
    if (pidRow < 0 || pidRow >= rows || sidRow < 0 || sidRow >= rows)
        return false;
    m_fields.pid = FieldOfRow(pidRow);
    m_fields.sid = FieldOfRow(sidRow);
    return true;
}

namespace {

HINSTANCE FilterModule()
{
    HMODULE module = NULL;
    // Looks up the module by an address inside it, so the dialog resource is sought there and not
    // in the program; the reference count stays unchanged, so nothing needs freeing.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCSTR)&FilterModule, &module);
    return module;
}

void FillCombo(HWND dialog, int id, const CShapeIdChoice& choice, int field)
{
    HWND combo = GetDlgItem(dialog, id);
    // Rows double as list indexes, so the combo must keep insertion order.
    for (const std::string& row : choice.GetRows())
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)row.c_str());
    SendMessageA(combo, CB_SETCURSEL, CShapeIdChoice::RowOfField(field), 0);
}

// Over the middle of its owner, as the program's own dialogs stand, kept on the work area.
void CentreOverOwner(HWND dialog)
{
    HWND owner = GetWindow(dialog, GW_OWNER);
    RECT d, o, work;
    if (owner == NULL || !GetWindowRect(dialog, &d) || !GetWindowRect(owner, &o) ||
        !SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
        return;
    const LONG w = d.right - d.left, h = d.bottom - d.top;
    LONG x = (o.left + o.right) / 2 - w / 2, y = (o.top + o.bottom) / 2 - h / 2;
    // The outer max wins, so a dialog wider than the work area keeps its left edge visible.
    x = std::max(work.left, std::min(x, work.right - w));
    y = std::max(work.top, std::min(y, work.bottom - h));
    SetWindowPos(dialog, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK OptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        CentreOverOwner(dialog);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        CShapeIdChoice& choice = *(CShapeIdChoice*)lParam;
        FillCombo(dialog, IDC_SHAPE_PID_FIELD, choice, choice.GetFields().pid);
        FillCombo(dialog, IDC_SHAPE_SID_FIELD, choice, choice.GetFields().sid);
        return TRUE;
    }
    CShapeIdChoice* choice = (CShapeIdChoice*)GetWindowLongPtrA(dialog, DWLP_USER);
    // Messages that arrive before WM_INITDIALOG find no model here.
    if (message != WM_COMMAND || choice == NULL)
        return FALSE;
    if (LOWORD(wParam) == IDOK) {
        int pid = (int)SendDlgItemMessageA(dialog, IDC_SHAPE_PID_FIELD, CB_GETCURSEL, 0, 0);
        int sid = (int)SendDlgItemMessageA(dialog, IDC_SHAPE_SID_FIELD, CB_GETCURSEL, 0, 0);
        // An empty selection gives CB_ERR (-1), which Choose refuses, and the dialog stays open.
        if (choice->Choose(pid, sid))
            EndDialog(dialog, IDOK);
        else
            MessageBeep(MB_ICONEXCLAMATION);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

} // namespace

BOOL RunShapeOptionsDialog(HWND owner, CShapeIdChoice& choice)
{
    return DialogBoxParamA(FilterModule(), MAKEINTRESOURCEA(IDD_SHAPE_OPTIONS), owner, OptionsProc,
                           (LPARAM)&choice) == IDOK;
}
