// The Statistics dialog.
#include "WksStatisticsDialog.h"
#include "WksDialogs.h"
#include "WksErrors.h"
#include "WksHelp.h"
#include "WksSheets.h"
#include "WksUnits.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// Lets the user choose the statistics, their kind, the labels and the destination, working on a
// copy of the caller's settings. RunStatisticsDialog keeps the state on its stack; the dialog
// procedure finds it through DWLP_USER and the list's replacement procedure through a window
// property. List items stand for statistic bit numbers, so an item's index serves as its bit when
// it is drawn, toggled or asked about for help. Confirm reads the controls, checks the destination
// and writes the copy back only if everything passes, so a cancelled dialog leaves the caller's
// settings alone.
const WksFunctionTable* Engine() { return WksLibrary().engine; }

struct StatisticsDialogState {
    WksStatisticsSettings* settings;
    WksStatisticsSettings working;
    // Row height in pixels; ListProc also takes it as the width of the check-box column.
    int itemHeight;
    WNDPROC listProc;
};

const char kStateProperty[] = "WksStatisticsDialog";

bool Population(const WksStatisticsSettings& s) { return (s.flags & WKS_STAT_POPULATION) != 0; }

// With population statistics the sample-only entries cannot be changed. Their ticks stay in the
// flags and apply again after a switch back.
bool Locked(const WksStatisticsSettings& s, int bit) { return Population(s) && (WKS_STAT_SAMPLE_ONLY & WKS_STAT_BIT(bit)); }

void Toggle(HWND dialog, StatisticsDialogState& state, int item)
{
    // A list without a selection answers -1, which is dropped here together with locked entries.
    if (item < 0 || item >= WKS_STAT_OFFERED || Locked(state.working, item))
        return;
    state.working.flags ^= WKS_STAT_BIT(item);
    InvalidateRect(GetDlgItem(dialog, IDC_STATISTICS_LIST), NULL, TRUE);
}

// Clicks inside the check-box column toggle the entry under them.
LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wp, LPARAM lp)
{
    HWND dialog = GetParent(list);
    StatisticsDialogState* state = (StatisticsDialogState*)GetPropA(dialog, kStateProperty);
    // The property is gone once the dialog is being destroyed, while the list may still receive
    // messages.
    if (!state)
        return DefWindowProcA(list, message, wp, lp);
    // The list handles the click first, so the selection has already moved when the tick changes.
    LRESULT result = CallWindowProcA(state->listProc, list, message, wp, lp);
    if (message == WM_LBUTTONDOWN && (short)LOWORD(lp) < state->itemHeight) {
        // The click's lp already holds client coordinates, as this message expects. A non-zero
        // high word in the answer means that the point lies outside the list.
        LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, lp);
        if (HIWORD(hit) == 0)
            Toggle(dialog, *state, LOWORD(hit));
    }
    return result;
}

void DrawEntry(const DRAWITEMSTRUCT& d, const StatisticsDialogState& state)
{
    // Windows sends -1 when the list has no item to draw.
    if (d.itemID == (UINT)-1)
        return;
    int bit = (int)d.itemID;
    bool selected = (d.itemState & ODS_SELECTED) != 0;
    bool locked = Locked(state.working, bit);
    HDC dc = d.hDC;
    RECT r = d.rcItem;
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    int h = r.bottom - r.top;
    // A square with a margin of one pixel: a row 16 pixels high gets a box of 14 by 14, and the
    // text starts 18 pixels from the left.
    RECT box = { r.left + 1, r.top + 1, r.left + h - 1, r.bottom - 1 };
    UINT boxState = DFCS_BUTTONCHECK | DFCS_FLAT;
    if (state.working.flags & WKS_STAT_BIT(bit))
        boxState |= DFCS_CHECKED;
    if (locked)
        boxState |= DFCS_INACTIVE;
    DrawFrameControl(dc, &box, DFC_BUTTON, boxState);
    RECT text = { r.left + h + 2, r.top, r.right, r.bottom };
    SetBkMode(dc, TRANSPARENT);
    // Grey for a locked entry goes before the highlight colour, so it still looks locked when
    // selected.
    SetTextColor(dc, GetSysColor(locked ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextA(dc, CStatisticsEngine::GetStatisticLabel(bit), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (d.itemState & ODS_FOCUS)
        DrawFocusRect(dc, &r);
}

void ShowDestination(HWND dialog, const WksStatisticsSettings& s)
{
    char letters[8], text[24];
    ColumnToLetters(s.destinationColumn, letters);
    // Rows count from 0 inside and from 1 on screen: row 4 is shown as 5, and ParseCellReference
    // takes the 1 off again.
    snprintf(text, sizeof text, "%s%d", letters, s.destinationRow + 1);
    SetDlgItemTextA(dialog, IDC_STATISTICS_CELL, text);
}

void EnableDestination(HWND dialog)
{
    BOOL on = IsDlgButtonChecked(dialog, IDC_STATISTICS_WORKSHEET) == BST_CHECKED;
    EnableWindow(GetDlgItem(dialog, IDC_STATISTICS_CELL_LABEL), on);
    EnableWindow(GetDlgItem(dialog, IDC_STATISTICS_CELL), on);
}

void InitDialog(HWND dialog, StatisticsDialogState& state)
{
    WksStatisticsSettings& s = state.working;
    // Must precede the replacement of the list's procedure, because ListProc looks the state up
    // through this property.
    SetPropA(dialog, kStateProperty, &state);
    // Eight vertical dialog units are the height of one character in the dialog's font;
    // MapDialogRect turns them into pixels.
    RECT unit = { 0, 0, 4, 8 };
    MapDialogRect(dialog, &unit);
    state.itemHeight = unit.bottom;
    HWND list = GetDlgItem(dialog, IDC_STATISTICS_LIST);
    // Added in bit order, so that index and bit number agree.
    for (int bit = 0; bit < WKS_STAT_OFFERED; bit++)
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)bit);
    state.listProc = (WNDPROC)SetWindowLongPtrA(list, GWLP_WNDPROC, (LONG_PTR)ListProc);
    CheckRadioButton(dialog, IDC_STATISTICS_SAMPLE, IDC_STATISTICS_POPULATION,
                     Population(s) ? IDC_STATISTICS_POPULATION : IDC_STATISTICS_SAMPLE);
    // A label row needs at least two data rows below it. Rows 4 to 5 give 5 - 4 + 1 = 2, so labels
    // are switched off and the box is disabled.
    if (s.lastRow - s.firstRow + 1 < 3) {
        s.labels = FALSE;
        EnableWindow(GetDlgItem(dialog, IDC_STATISTICS_LABELS), FALSE);
    }
    CheckDlgButton(dialog, IDC_STATISTICS_LABELS, s.labels ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(dialog, IDC_STATISTICS_WINDOW, IDC_STATISTICS_WORKSHEET,
                     s.output == WKS_STATISTICS_TO_WORKSHEET ? IDC_STATISTICS_WORKSHEET : IDC_STATISTICS_WINDOW);
    // Matches the 41-byte buffer in Confirm: 40 characters and the terminator.
    SendDlgItemMessageA(dialog, IDC_STATISTICS_CELL, EM_LIMITTEXT, 40, 0);
    ShowDestination(dialog, s);
    EnableDestination(dialog);
}

// Asks before results go over cells that are not blank; the selection and active cell are put
// back afterwards. TRUE when the results may go there.
BOOL MayOverwrite(HWND dialog, const WksStatisticsSettings& s, int r1, int c1, int r2, int c2)
{
    const WksFunctionTable* e = Engine();
    bool blank = true;
    for (int c = c1; c <= c2 && blank; c++) {
        int first, last;
        // A column whose content lies wholly above or below the destination is passed over without
        // reading its cells.
        if (!e->columnExtent(s.sheet, c, &first, &last) || last < r1 || first > r2)
            continue;
        for (int r = r1; r <= r2 && blank; r++)
            blank = e->cellKind(s.sheet, r, c) == WKS_EMPTY;
    }
    if (blank)
        return TRUE;
    int b1 = 0, b2 = 0, b3 = 0, b4 = 0, activeRow = 0, activeColumn = 0;
    // Just one range is saved, so the destination is shown as the selection only if a single range
    // was selected; a multiple selection is left untouched.
    bool single = e->selectedRanges(s.sheet) == 1 && e->range(s.sheet, 0, &b1, &b2, &b3, &b4);
    e->getActiveCell(s.sheet, &activeRow, &activeColumn);
    if (single) {
        e->clearSelection(s.sheet);
        e->addRange(s.sheet, r1, c1, r2, c2);
        e->setActiveCell(s.sheet, r1, c1);
        e->showActiveCell(s.sheet);
    }
    // Hidden so that the dialog does not cover the cells in question.
    ShowWindow(dialog, SW_HIDE);
    int answer = LibraryMessageBox(dialog, "Destination area is not blank.  Overwrite existing data?", NULL,
                                   MB_OKCANCEL | MB_ICONEXCLAMATION, WKS_HELP_OVERWRITE_RESULTS);
    ShowWindow(dialog, SW_SHOW);
    if (single) {
        e->clearSelection(s.sheet);
        e->addRange(s.sheet, b1, b2, b3, b4);
        e->setActiveCell(s.sheet, activeRow, activeColumn);
    }
    return answer == IDOK;
}

BOOL Confirm(HWND dialog, StatisticsDialogState& state)
{
    WksStatisticsSettings& s = state.working;
    // Flags, output and labels are read from the buttons again, so the working copy matches what
    // is on screen.
    s.flags = IsDlgButtonChecked(dialog, IDC_STATISTICS_POPULATION) == BST_CHECKED ? s.flags | WKS_STAT_POPULATION
                                                                                  : s.flags & ~WKS_STAT_POPULATION;
    s.output = IsDlgButtonChecked(dialog, IDC_STATISTICS_WORKSHEET) == BST_CHECKED ? WKS_STATISTICS_TO_WORKSHEET
                                                                                  : WKS_STATISTICS_TO_WINDOW;
    s.labels = IsDlgButtonChecked(dialog, IDC_STATISTICS_LABELS) == BST_CHECKED;
    if (s.output == WKS_STATISTICS_TO_WORKSHEET) {
        char text[41] = "";
        GetDlgItemTextA(dialog, IDC_STATISTICS_CELL, text, sizeof text);
        int row, column;
        if (!ParseCellReference(text, s.sheetLastRow, s.sheetLastColumn, &row, &column)) {
            WKS_HERE();
            ReportFieldError(dialog, IDC_STATISTICS_CELL, 19038);
            return FALSE;
        }
        s.destinationRow = row;
        s.destinationColumn = column;
        // The names take one row and the labels one column on top of the values. Destination row
        // 0, column 5 with four statistics of three columns ends at row 4, column 8.
        long lastRow = (long)row + CountOutputStatistics(s.flags);
        long lastColumn = (long)column + (s.lastColumn - s.firstColumn + 1);
        if (lastRow > s.sheetLastRow || lastColumn > s.sheetLastColumn) {
            WKS_HERE();
            ReportFieldError(dialog, IDC_STATISTICS_CELL, 19037);
            return FALSE;
        }
        // After a refusal the dialog stays open with the focus in the cell field, ready for
        // another address.
        if (!MayOverwrite(dialog, s, row, column, (int)lastRow, (int)lastColumn)) {
            SetFocus(GetDlgItem(dialog, IDC_STATISTICS_CELL));
            return FALSE;
        }
    }
    *state.settings = s;
    return TRUE;
}

BOOL OnHelp(HWND dialog, const HELPINFO* info)
{
    HWND list = GetDlgItem(dialog, IDC_STATISTICS_LIST);
    if (!info || (HWND)info->hItemHandle != list)
        return OnDialogHelp(dialog, WKS_STATISTICS_DIALOG, info);
    UINT context = WKS_HELP_STATISTICS_LIST;
    POINT p = info->MousePos;
    // Help messages carry screen coordinates, but the list wants its own client coordinates.
    ScreenToClient(list, &p);
    LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y));
    // Adds the item's index to the first entry's context number, so those contexts must follow one
    // another in bit order. A point outside the items keeps the list's general context.
    if (HIWORD(hit) == 0 && LOWORD(hit) < WKS_STAT_OFFERED)
        context = WKS_HELP_STATISTICS_ENTRY + LOWORD(hit);
    return OnDialogHelp(dialog, context, info);
}

INT_PTR CALLBACK StatisticsDialogProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    // Null until WM_INITDIALOG has stored it, hence the tests of state below.
    StatisticsDialogState* state = (StatisticsDialogState*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG: {
        state = (StatisticsDialogState*)lp;
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)state);
        InitDialog(dialog, *state);
        return TRUE;
    }
    // For a list with fixed row height this arrives before WM_INITDIALOG, so the height is worked
    // out here without the state.
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT* m = (MEASUREITEMSTRUCT*)lp;
        RECT unit = { 0, 0, 4, 8 };
        MapDialogRect(dialog, &unit);
        m->itemHeight = unit.bottom;
        return TRUE;
    }
    case WM_DRAWITEM:
        if (state && wp == IDC_STATISTICS_LIST)
            DrawEntry(*(const DRAWITEMSTRUCT*)lp, *state);
        return TRUE;
    case WM_VKEYTOITEM:
        if (state && LOWORD(wp) == VK_SPACE) {
            Toggle(dialog, *state, (int)SendDlgItemMessageA(dialog, IDC_STATISTICS_LIST, LB_GETCURSEL, 0, 0));
            // -2 tells the list that the key is fully dealt with; -1 leaves other keys to its
            // default handling.
            return -2;
        }
        return -1;
    case WM_COMMAND: {
        int id = LOWORD(wp), code = HIWORD(wp);
        if (!state)
            return FALSE;
        if (id == IDC_STATISTICS_LIST && code == LBN_DBLCLK) {
            Toggle(dialog, *state, (int)SendDlgItemMessageA(dialog, IDC_STATISTICS_LIST, LB_GETCURSEL, 0, 0));
            return TRUE;
        }
        if ((id == IDC_STATISTICS_SAMPLE || id == IDC_STATISTICS_POPULATION) && code == BN_CLICKED) {
            // The kind is applied at once and not just on OK, because the list greys its locked
            // entries from these flags.
            if (IsDlgButtonChecked(dialog, IDC_STATISTICS_POPULATION) == BST_CHECKED)
                state->working.flags |= WKS_STAT_POPULATION;
            else
                state->working.flags &= ~WKS_STAT_POPULATION;
            InvalidateRect(GetDlgItem(dialog, IDC_STATISTICS_LIST), NULL, TRUE);
            return TRUE;
        }
        if ((id == IDC_STATISTICS_WINDOW || id == IDC_STATISTICS_WORKSHEET) && code == BN_CLICKED) {
            EnableDestination(dialog);
            return TRUE;
        }
        if (id == IDOK) {
            if (Confirm(dialog, *state))
                EndDialog(dialog, IDOK);
            return TRUE;
        }
        break;
    }
    case WM_HELP:
        return OnHelp(dialog, (const HELPINFO*)lp);
    case WM_DESTROY:
        // The list outlives this message, so it gets its own procedure back before the state
        // disappears.
        if (state && state->listProc)
            SetWindowLongPtrA(GetDlgItem(dialog, IDC_STATISTICS_LIST), GWLP_WNDPROC, (LONG_PTR)state->listProc);
        RemovePropA(dialog, kStateProperty);
        return FALSE;
    }
    return HandleDialogCancelAndHelp(dialog, message, wp, lp, WKS_STATISTICS_DIALOG);
}

} // namespace

// Reads column letters followed by a row number counted from 1. The outputs are written only on
// success, and both limits are the last valid index counted from 0.
BOOL ParseCellReference(LPCSTR text, int lastRow, int lastColumn, int* row, int* column)
{
    if (!text)
        return FALSE;
    while (*text == ' ')
        text++;
    char name[10];
    int length = 0;
    // Takes at most nine characters, and blanks count as well, so a gap before the number goes to
    // LettersToColumn with the letters. Longer names fail below because no digit follows.
    while (length < 9 && (isalpha((unsigned char)*text) || *text == ' '))
        name[length++] = *text++;
    name[length] = 0;
    int c;
    if (!LettersToColumn(name, &c) || c > lastColumn)
        return FALSE;
    long number = 0;
    int digits = 0;
    for (; isdigit((unsigned char)*text) && digits < 10; text++, digits++)
        number = number * 10 + (*text - '0');
    while (*text == ' ')
        text++;
    // The whole text must be used up. "B12" gives 12 and so row 11; a row number of 0 gives -1 and
    // is refused, as is anything left after the number.
    if (digits == 0 || *text || number - 1 < 0 || number - 1 > lastRow)
        return FALSE;
    *row = (int)(number - 1);
    *column = c;
    return TRUE;
}

BOOL RunStatisticsDialog(HWND owner, WksStatisticsSettings* settings)
{
    // The 16 is only a starting value; InitDialog replaces it with the mapped height. The dialog
    // holds a pointer to this local, so the call below must not return before the dialog has
    // closed.
    StatisticsDialogState state = { settings, *settings, 16, NULL };
    return LibraryDialogBox(owner ? owner : GetOwnerWindow(), WKS_STATISTICS_DIALOG, StatisticsDialogProc,
                            (LPARAM)&state) == IDOK;
}
