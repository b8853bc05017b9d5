// The Sort dialog.
#include "WksSortDialog.h"
#include "WksDialogs.h"
#include "WksErrors.h"
#include "WksHelp.h"
#include "WksSheets.h"

#include <cstring>
#include <string>

namespace {

const int kKeyBoxes[3] = { IDC_SORT_KEY1, IDC_SORT_KEY2, IDC_SORT_KEY3 };

// The dialog changes only the working copy, and Confirm alone writes to settings, so Cancel leaves
// the caller's values as they were.
struct SortDialogState {
    WksSortSettings* settings;
    WksSortSettings working;
};

// The second and third boxes start with the entry for none.
int NoneEntries(int box) { return box == IDC_SORT_KEY1 ? 0 : 1; }

void SelectKey(HWND dialog, int box, int key, const WksSortSettings& s)
{
    // For columns 2 to 5, key 4 is entry 2 in the first box and entry 3 in the others, which have
    // the extra entry on top. A key of -1 or outside the block selects entry 0: the first column
    // in the first box, none in the others.
    int index = key >= s.firstColumn && key <= s.lastColumn ? key - s.firstColumn + NoneEntries(box) : 0;
    SendDlgItemMessageA(dialog, box, CB_SETCURSEL, index, 0);
}

// The key of a box, -1 for none; FALSE (an internal error) when the selection is out of range.
BOOL ReadKey(HWND dialog, int box, const WksSortSettings& s, int* key)
{
    LRESULT index = SendDlgItemMessageA(dialog, box, CB_GETCURSEL, 0, 0);
    int columns = s.lastColumn - s.firstColumn + 1;
    // A missing selection counts as none where that entry exists. In the first box CB_ERR, which
    // is -1, goes on to the range test and is reported.
    if (index == CB_ERR && NoneEntries(box)) {
        *key = -1;
        return TRUE;
    }
    if (index < 0 || index >= columns + NoneEntries(box)) {
        WKS_HERE();
        return ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
    }
    *key = NoneEntries(box) && index == 0 ? -1 : s.firstColumn + (int)index - NoneEntries(box);
    return TRUE;
}

void FillKeyLists(HWND dialog, const WksSortSettings& s)
{
    for (int box : kKeyBoxes) {
        HWND combo = GetDlgItem(dialog, box);
        // The lists are filled again whenever the labels box is toggled. Resetting loses the
        // selections, so SelectKey restores them afterwards from s.keys.
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        if (NoneEntries(box))
            SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "");
        // Entries have to stay in column order, because ReadKey works out the column from the
        // position alone.
        for (int c = s.firstColumn; c <= s.lastColumn; c++)
            SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)ColumnLabel(s.sheet, s.labels ? s.firstRow : -1, c, 64).c_str());
    }
    for (int k = 0; k < 3; k++)
        SelectKey(dialog, kKeyBoxes[k], s.keys[k], s);
}

// "(none)" while the list is dropped down, blank otherwise.
void SetNoneText(HWND combo, LPCSTR text)
{
    // Deleting the selected entry clears the selection, so its index is saved first and set again
    // after. The new text returns to position 0, which keeps the column entries at their indices.
    LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    SendMessageA(combo, CB_DELETESTRING, 0, 0);
    SendMessageA(combo, CB_INSERTSTRING, 0, (LPARAM)text);
    SendMessageA(combo, CB_SETCURSEL, selected, 0);
}

void InitDialog(HWND dialog, SortDialogState& state)
{
    WksSortSettings& s = state.working;
    // With two rows, taking one for labels would leave a single row to sort. This must precede
    // FillKeyLists, which picks its texts by the labels flag.
    if (s.lastRow - s.firstRow + 1 < 3) {
        s.labels = FALSE;
        EnableWindow(GetDlgItem(dialog, IDC_SORT_LABELS), FALSE);
    }
    for (int box : kKeyBoxes)
        SendDlgItemMessageA(dialog, box, CB_SETEXTENDEDUI, TRUE, 0);
    FillKeyLists(dialog, s);
    for (int k = 0; k < 3; k++) {
        // Each key's flag is the first key's shifted by k, and its radio buttons are two IDs
        // further on: k = 2 gives 110 and 111.
        BOOL descending = (s.flags & (WKS_SORT_KEY1_DESCENDING << k)) != 0;
        CheckRadioButton(dialog, IDC_SORT_KEY1_ASCENDING + 2 * k, IDC_SORT_KEY1_DESCENDING + 2 * k,
                         descending ? IDC_SORT_KEY1_DESCENDING + 2 * k : IDC_SORT_KEY1_ASCENDING + 2 * k);
    }
    CheckDlgButton(dialog, IDC_SORT_IGNORE_CASE, (s.flags & WKS_SORT_IGNORE_CASE) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_SORT_LABELS, s.labels ? BST_CHECKED : BST_UNCHECKED);
}

void ToggleLabels(HWND dialog, SortDialogState& state)
{
    WksSortSettings& s = state.working;
    // The selections are saved before the lists are rebuilt, so the chosen columns survive the
    // change of labels.
    for (int k = 0; k < 3; k++)
        if (!ReadKey(dialog, kKeyBoxes[k], s, &s.keys[k]))
            return;
    s.labels = IsDlgButtonChecked(dialog, IDC_SORT_LABELS) == BST_CHECKED;
    FillKeyLists(dialog, s);
}

BOOL Confirm(HWND dialog, SortDialogState& state)
{
    WksSortSettings& s = state.working;
    int keys[3];
    for (int k = 0; k < 3; k++)
        if (!ReadKey(dialog, kKeyBoxes[k], s, &keys[k]))
            return FALSE;
    if (keys[1] == keys[0]) {
        WKS_HERE();
        ReportFieldError(dialog, IDC_SORT_KEY2, 19034);
        return FALSE;
    }
    // The second and third keys may both be none, so -1 has to be excluded here. The test above
    // needs no such check, as the first key is never -1.
    if (keys[2] != -1 && (keys[2] == keys[0] || keys[2] == keys[1])) {
        WKS_HERE();
        ReportFieldError(dialog, IDC_SORT_KEY3, 19034);
        return FALSE;
    }
    UINT flags = 0;
    for (int k = 0; k < 3; k++)
        if (IsDlgButtonChecked(dialog, IDC_SORT_KEY1_DESCENDING + 2 * k) == BST_CHECKED)
            flags |= WKS_SORT_KEY1_DESCENDING << k;
    if (IsDlgButtonChecked(dialog, IDC_SORT_IGNORE_CASE) == BST_CHECKED)
        flags |= WKS_SORT_IGNORE_CASE;
    // A gap is closed by moving the third key up together with its direction: keys 3, none, 5
    // descending become 3, 5, none with the second key's descending flag set.
    if (keys[1] == -1 && keys[2] != -1) {
        keys[1] = keys[2];
        keys[2] = -1;
        flags &= ~(WKS_SORT_KEY2_DESCENDING | WKS_SORT_KEY3_DESCENDING);
        if (IsDlgButtonChecked(dialog, IDC_SORT_KEY3_DESCENDING) == BST_CHECKED)
            flags |= WKS_SORT_KEY2_DESCENDING;
    }
    // The radio buttons of an unused key still have a state, so its flag is cleared to keep
    // directions only for keys that exist.
    if (keys[2] == -1)
        flags &= ~WKS_SORT_KEY3_DESCENDING;
    if (keys[1] == -1)
        flags &= ~WKS_SORT_KEY2_DESCENDING;
    memcpy(s.keys, keys, sizeof keys);
    s.flags = flags;
    s.labels = IsDlgButtonChecked(dialog, IDC_SORT_LABELS) == BST_CHECKED;
    *state.settings = s;
    return TRUE;
}

INT_PTR CALLBACK SortDialogProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    SortDialogState* state = (SortDialogState*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        state = (SortDialogState*)lp;
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)state);
        InitDialog(dialog, *state);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wp), code = HIWORD(wp);
        // For a control's notification lp is the combo's window handle, which lets one branch
        // serve both boxes.
        if ((id == IDC_SORT_KEY2 || id == IDC_SORT_KEY3) && (code == CBN_DROPDOWN || code == CBN_CLOSEUP)) {
            SetNoneText((HWND)lp, code == CBN_DROPDOWN ? "(none)" : "");
            return TRUE;
        }
        if (id == IDC_SORT_LABELS && code == BN_CLICKED) {
            ToggleLabels(dialog, *state);
            return TRUE;
        }
        if (id == IDOK) {
            // When a check fails the dialog stays open, so the user can correct the reported
            // field.
            if (Confirm(dialog, *state))
                EndDialog(dialog, IDOK);
            return TRUE;
        }
        break;
    }
    }
    return HandleDialogCancelAndHelp(dialog, message, wp, lp, WKS_SORT_DIALOG);
}

} // namespace

BOOL RunSortDialog(HWND owner, WksSortSettings* settings)
{
    // The state lives on this stack frame, so the dialog must have ended before the function
    // returns.
    SortDialogState state = { settings, *settings };
    return LibraryDialogBox(owner ? owner : GetOwnerWindow(), WKS_SORT_DIALOG, SortDialogProc, (LPARAM)&state) == IDOK;
}
