// Column lists and combo boxes over a worksheet's used columns.
#include "ColumnPickers.h"

#include "ColumnLetters.h"

#include "core/services/error.h"
#include "worksheet/WksDoc.h"

#include "afxprompt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Fills list and combo boxes with the columns of a sheet's used range, and checks or replaces the
// column numbers callers hold. The functions that need the range read it anew through UsedRange,
// so they follow changes in the sheet. The first used row serves as the title row and numbers are
// looked for below it; a GetCell result of 2 is taken as text and 1 as a number. Items are added
// in column order, which ties an item's index to its column.
const int ITEM_TEXT_SIZE = 256;
const int PIXELS_PER_CHARACTER = 10;

struct UsedRange {
    // The last row and column start below the first, so a loop over an unread range runs zero
    // times.
    int firstRow = 0, firstColumn = 0, lastRow = -1, lastColumn = -1;
    BOOL Read(CWksDoc* sheet)
    {
        // The rows are reset so that values from an earlier read cannot pass the test below.
        firstRow = 0;
        lastRow = -1;
        return sheet && sheet->GetUsedRange(&firstRow, &firstColumn, &lastRow, &lastColumn) && lastRow >= firstRow;
    }
};

// Redrawing off while a control is filled.
class CRedrawOff
{
public:
    explicit CRedrawOff(CWnd* control) : m_hWnd(control->m_hWnd) { ::SendMessageA(m_hWnd, WM_SETREDRAW, FALSE, 0); }
    // Runs at the end of the scope, also on an early return. The control's window must still exist
    // then.
    ~CRedrawOff()
    {
        ::SendMessageA(m_hWnd, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(m_hWnd, NULL, TRUE);
    }

private:
    HWND m_hWnd;
};

// Only ever widens: 30 characters ask for 300 pixels, and an extent of 400 stays.
void WidenList(CListBox* list, int characters)
{
    int extent = (int)::SendMessageA(list->m_hWnd, LB_GETHORIZONTALEXTENT, 0, 0);
    int wanted = characters * PIXELS_PER_CHARACTER;
    if (wanted > extent)
        ::SendMessageA(list->m_hWnd, LB_SETHORIZONTALEXTENT, wanted, 0);
}

// Searches every row below the title, so one number anywhere is enough. A sheet with a single used
// row gives FALSE.
BOOL HasNumberBelowTitle(CWksDoc* sheet, const UsedRange& used, int column)
{
    for (int row = used.firstRow + 1; row <= used.lastRow; row++) {
        double value;
        if (sheet->GetCell(row, column, &value, sizeof value) == 1)
            return TRUE;
    }
    return FALSE;
}

// Keeps the column if it is in range, is not the PID column and holds a number. Otherwise it takes
// the first numeric column, or failing that 1, or 0 when the PID column is 1. The sheet is tested
// for NULL before its cells are read.
void ChooseNumericColumn(CWksDoc* sheet, int* column, int pidColumn)
{
    UsedRange used;
    used.Read(sheet);
    if (*column < 0 || *column > used.lastColumn || *column == pidColumn || !sheet ||
        !HasNumberBelowTitle(sheet, used, *column)) {
        int first = FirstNumericColumn(sheet, pidColumn);
        *column = first == -1 ? (pidColumn == 1 ? 0 : 1) : first;
    }
}

BOOL FillCombo(CComboBox* combo, CWksDoc* sheet, const UsedRange& used)
{
    CRedrawOff redraw(combo);
    combo->ResetContent();
    for (int column = used.firstColumn; column <= used.lastColumn; column++)
        combo->AddString(ColumnItemText(sheet, column));
    return TRUE;
}

} // namespace

CString ColumnItemText(CWksDoc* sheet, int column)
{
    CString text = "Column " + ColumnLetters(column);
    UsedRange used;
    if (!used.Read(sheet))
        return text;
    char title[ITEM_TEXT_SIZE] = "";
    // Leaves space for the ": " in front of the title: "Column AA" has 9 characters, so 256 - 9 -
    // 2 = 245 remain.
    int room = ITEM_TEXT_SIZE - text.GetLength() - 2;
    if (room > 1 && sheet->GetCell(used.firstRow, column, title, room) == 2) {
        title[room - 1] = 0;
        text += ": ";
        text += title;
    }
    return text;
}

void GetSelectedListIndexes(CListBox* list, WORD* count, WORD* indexes)
{
    int selected[MAX_VARIABLE_COLUMNS];
    int n = (int)::SendMessageA(list->m_hWnd, LB_GETSELITEMS, MAX_VARIABLE_COLUMNS, (LPARAM)selected);
    // A list without multiple selection answers LB_ERR, which is -1 and becomes 0 here. The
    // caller's array needs room for MAX_VARIABLE_COLUMNS entries.
    n = std::max(0, std::min(n, MAX_VARIABLE_COLUMNS));
    for (int i = 0; i < n; i++)
        indexes[i] = (WORD)selected[i];
    *count = (WORD)n;
}

// Relies on the item data that AddColumnsToList stores; FillColumnList sets none.
void GetListItemColumns(CListBox* list, WORD* count, WORD* columns)
{
    int n = std::min(list->GetCount(), MAX_VARIABLE_COLUMNS);
    n = std::max(n, 0);
    for (int i = 0; i < n; i++)
        columns[i] = (WORD)list->GetItemData(i);
    *count = (WORD)n;
}

void AddColumnsToList(CListBox* list, CWksDoc* sheet, int count, const WORD* columns)
{
    int present = list->GetCount();
    UsedRange used;
    if (!used.Read(sheet))
        return;
    CRedrawOff redraw(list);
    int added = 0, longest = 0, last = -1;
    for (int i = 0; i < count; i++) {
        // Items already listed count too: with 8 present, two more fit and the next reports 5142.
        // The check comes before the search for duplicates, so a full list reports even for a
        // column it already has.
        if (added + present >= MAX_VARIABLE_COLUMNS) {
            REPORT_ERROR(5142, MAX_VARIABLE_COLUMNS);
            break;
        }
        CString text = ColumnItemText(sheet, columns[i]);
        if (list->FindStringExact(-1, text) != LB_ERR)
            continue;
        // The returned index is used for the item data, as a sorted list may insert the item
        // anywhere.
        last = list->AddString(text);
        list->SetItemData(last, columns[i]);
        longest = std::max(longest, text.GetLength());
        added++;
    }
    WidenList(list, longest);
    if (added == 0)
        return;
    // SetSel works only on multiple-selection lists and SetCurSel only on single-selection ones.
    if (list->GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))
        list->SetSel(last, TRUE);
    else
        list->SetCurSel(last);
}

void FillColumnList(CListBox* list, CWksDoc* sheet, WORD* count, WORD* columns)
{
    if (!sheet)
        return;
    UsedRange used;
    BOOL any = used.Read(sheet);
    {
        CRedrawOff redraw(list);
        list->ResetContent();
        int longest = 0;
        if (any)
            for (int column = used.firstColumn; column <= used.lastColumn; column++) {
                CString text = ColumnItemText(sheet, column);
                list->AddString(text);
                longest = std::max(longest, text.GetLength());
            }
        WidenList(list, longest);
    }
    // Compacts the array in place, keeping the order: with last used column 5, the entries 1, 7, 3
    // become 1, 3.
    int kept = 0;
    for (int i = 0; i < *count && i < MAX_VARIABLE_COLUMNS; i++)
        if ((int)columns[i] <= used.lastColumn)
            columns[kept++] = columns[i];
    *count = (WORD)kept;
    // The array needs room for one entry even when the count comes in as 0.
    if (kept == 0) {
        int first = FirstNumericColumn(sheet);
        columns[0] = (WORD)(first == -1 ? 1 : first);
        *count = 1;
    }
}

BOOL FillColumnCombo(CComboBox* combo, CWksDoc* sheet)
{
    UsedRange used;
    if (!used.Read(sheet))
        return FALSE;
    return FillCombo(combo, sheet, used);
}

// The range is read once for all three, and on FALSE none of the combos has been touched.
BOOL FillColumnCombos(CWksDoc* sheet, CComboBox* first, CComboBox* second, CComboBox* third)
{
    UsedRange used;
    if (!used.Read(sheet))
        return FALSE;
    FillCombo(first, sheet, used);
    FillCombo(second, sheet, used);
    FillCombo(third, sheet, used);
    return TRUE;
}

void SelectPidColumn(CComboBox* combo, CWksDoc* sheet, int* column)
{
    if (ValidatePidColumn(sheet, column))
        combo->SetCurSel(0);
}

// TRUE means that the column was replaced, not that it was valid.
BOOL ValidatePidColumn(CWksDoc* sheet, int* column)
{
    UsedRange used;
    if (used.Read(sheet) && *column >= 0 && *column <= used.lastColumn)
        return FALSE;
    *column = 0;
    return TRUE;
}

void SelectNumericColumn(CComboBox* combo, CWksDoc* sheet, int* column, int pidColumn)
{
    ChooseNumericColumn(sheet, column, pidColumn);
    combo->SetCurSel(*column);
}

void ValidateNumericColumn(CWksDoc* sheet, int* column, int pidColumn)
{
    ChooseNumericColumn(sheet, column, pidColumn);
}

int FirstNumericColumn(CWksDoc* sheet, int skip)
{
    UsedRange used;
    if (!used.Read(sheet))
        return -1;
    // Only this one row is tested, unlike in HasNumberBelowTitle: for used rows 0 to 20 it is row
    // 1.
    int row = used.lastRow > used.firstRow ? used.firstRow + 1 : used.firstRow;
    for (int column = used.firstColumn; column <= used.lastColumn; column++) {
        double value;
        if (column != skip && sheet->GetCell(row, column, &value, sizeof value) == 1)
            return column;
    }
    return -1;
}

// The index is written only on success, so the caller's value survives a missing selection.
BOOL GetComboSelection(CComboBox* combo, int* index, HWND owner)
{
    int selected = combo->GetCurSel();
    if (selected == CB_ERR) {
        AfxPromptMessageBox(owner, "Unable to get item from combo box", "Insufficient Data", MB_OK | MB_ICONINFORMATION,
                            0);
        return FALSE;
    }
    *index = selected;
    return TRUE;
}

BOOL FillRowValueList(CWksDoc* sheet, CListBox* list, int row)
{
    UsedRange used;
    if (!used.Read(sheet))
        return FALSE;
    // The titles are gathered first because the tab stop depends on the longest one.
    std::vector<CString> titles;
    int longestTitle = 0;
    for (int column = used.firstColumn; column <= used.lastColumn; column++) {
        char title[ITEM_TEXT_SIZE] = "";
        CString text;
        if (sheet->GetCell(used.firstRow, column, title, sizeof title) == 2)
            text = title;
        else
            text = "Column " + ColumnLetters(column);
        longestTitle = std::max(longestTitle, text.GetLength());
        titles.push_back(text);
    }
    CRedrawOff redraw(list);
    list->ResetContent();
    // In quarters of a character width: a longest title of 12 with a base unit of 8 gives (12 + 4)
    // * 2 * 2 = 64.
    int stop = (longestTitle + 4) * (LOWORD(GetDialogBaseUnits()) / 4) * 2;
    ::SendMessageA(list->m_hWnd, LB_SETTABSTOPS, 1, (LPARAM)&stop);
    int longest = 0;
    for (int column = used.firstColumn; column <= used.lastColumn; column++) {
        char line[ITEM_TEXT_SIZE];
        char value[ITEM_TEXT_SIZE] = "";
        sheet->GetFormattedText(row, column, value, sizeof value);
        // Longer lines are cut to 255 characters.
        snprintf(line, sizeof line, "%s\t%s", (LPCSTR)titles[column - used.firstColumn], value);
        list->AddString(line);
        longest = std::max(longest, (int)strlen(line));
    }
    WidenList(list, longest);
    return TRUE;
}

void FillColumnChoiceCombo(CComboBox* combo, CWksDoc* sheet, int selected, BOOL withNone)
{
    UsedRange used;
    CRedrawOff redraw(combo);
    combo->ResetContent();
    BOOL any = used.Read(sheet);
    if (any)
        for (int column = used.firstColumn; column <= used.lastColumn; column++)
            combo->AddString(ColumnItemText(sheet, column));
    // Without "None" this is -1, which clears the selection when the wanted column is not in
    // range.
    int none = withNone ? combo->AddString("None") : -1;
    if (any && selected >= used.firstColumn && selected <= used.lastColumn)
        combo->SetCurSel(selected - used.firstColumn);
    else
        combo->SetCurSel(none);
}

int GetColumnChoice(CComboBox* combo, CWksDoc* sheet)
{
    int index = combo->GetCurSel();
    UsedRange used;
    // For used columns 2 to 5, indexes 0 to 3 are columns and index 4 is "None". The sheet must
    // have the same used range as when the combo was filled.
    if (index == CB_ERR || !used.Read(sheet) || index > used.lastColumn - used.firstColumn)
        return -1;
    return used.firstColumn + index;
}
