// The lists and combo boxes through which the user picks worksheet columns: items "Column A:
// title" from the sheet's used columns, sensible defaults and the choice read back. An item's
// index is its column's offset from the sheet's first used column as the callers use it.
#pragma once

#include <afxwin.h>

class CWksDoc;

// The most variables a multi-variable map takes.
const int MAX_VARIABLE_COLUMNS = 10;

// "Column " and the letters, then ": " and the title row's text when that cell is text.
CString ColumnItemText(CWksDoc* sheet, int column);

// The selected items' indexes in list order, at most 10.
void GetSelectedListIndexes(CListBox* list, WORD* count, WORD* indexes);
// The column numbers held as the first items' data, at most 10.
void GetListItemColumns(CListBox* list, WORD* count, WORD* columns);
// Adds the columns' items not yet listed, with their column as data; 5142 past 10 items.
void AddColumnsToList(CListBox* list, CWksDoc* sheet, int count, const WORD* columns);
// Every used column listed; entries past the last used column leave the variable list, which
// is never left empty.
void FillColumnList(CListBox* list, CWksDoc* sheet, WORD* count, WORD* columns);
// FALSE for no sheet or a sheet without used rows.
BOOL FillColumnCombo(CComboBox* combo, CWksDoc* sheet);
BOOL FillColumnCombos(CWksDoc* sheet, CComboBox* first, CComboBox* second, CComboBox* third);
// A column beyond the sheet's last used column becomes 0, with item 0 selected.
void SelectPidColumn(CComboBox* combo, CWksDoc* sheet, int* column);
// The same choice without a combo box: TRUE when the column became 0.
BOOL ValidatePidColumn(CWksDoc* sheet, int* column);
// Keeps a column holding a number below the title row, else the first numeric column (or 1).
// Given the PID column, the variable is never it: a default skips it (0 then in place of 1).
void SelectNumericColumn(CComboBox* combo, CWksDoc* sheet, int* column, int pidColumn = -1);
void ValidateNumericColumn(CWksDoc* sheet, int* column, int pidColumn = -1);
// The first column but skip whose cell in the second used row (the only one, for one row) is a
// number; -1 when none is.
int FirstNumericColumn(CWksDoc* sheet, int skip = -1);
// FALSE, after "Unable to get item from combo box", when nothing is selected.
BOOL GetComboSelection(CComboBox* combo, int* index, HWND owner = NULL);
// One line per used column: its title (or "Column " and the letters), a tab, the row's text.
BOOL FillRowValueList(CWksDoc* sheet, CListBox* list, int row);

// A combo of the used columns, with "None" last when asked, the column (or "None") selected.
void FillColumnChoiceCombo(CComboBox* combo, CWksDoc* sheet, int selected, BOOL withNone);
// The chosen column; -1 for "None" or no selection.
int GetColumnChoice(CComboBox* combo, CWksDoc* sheet);
