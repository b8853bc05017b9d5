// What the map kinds' dialogs share over their working block's header and the dialog's data
// source: the source taken from the layer and opened anew, the PID and variable pickers, the flag
// check boxes, the user limits and the data range fields.
#pragma once
#include <afxwin.h>

class CFileNameEdit;
class ThematicBlock;
class CThemeDialog;
class PlotLayer;
struct ThemeHeader;

// A copy of the block, or a new block of the type and size; NULL after reporting 5001 when memory
// runs out.
ThematicBlock* CopyThemeBlock(const ThematicBlock* block);
ThematicBlock* NewThemeBlock(WORD type, size_t size);

// The dialog's data source starts as the layer's; its worksheet gets one more link.
void InitThemeDataSource(CThemeDialog& dialog);
// Another data file chosen through the source field: TRUE when one was opened (the source marked
// changed, its path shown, the PID column moved to the one holding the layer's PIDs when it holds
// none, and it and *column checked against the new sheet).
BOOL OpenThemeDataSource(CThemeDialog& dialog, CFileNameEdit& sourceEdit, int* column);
// The PID and variable pickers filled with the worksheet's columns and set to the dialog's PID
// column and to column.
void FillThemeColumnCombos(CThemeDialog& dialog, int pidId, int variableId, int column);

// The dialog's PID column and *column checked against its sheet: a PID column past the last used
// column becomes 0, a variable without numbers or on the PID column the first other numeric one.
void CheckThemeColumns(CThemeDialog& dialog, int* column);
// A new map's variable: the layer's first data column when it has one, checked as above (the PID
// column with it).
int NewThemeColumn(CThemeDialog& dialog);
// The picker's selection into *column: TRUE when one is selected and it differs.
BOOL TakeComboColumn(HWND dialog, int comboId, int* column);
// The dialog's PID column from its picker: TRUE when it changed.
BOOL TakePidColumn(CThemeDialog& dialog, int comboId);

void SetThemeFlag(ThemeHeader& h, int flag, BOOL on);
// The check box's state into the flag: TRUE when it changed.
BOOL TakeThemeFlag(HWND dialog, int checkId, ThemeHeader& h, int flag);

// The message with the column's letters; FALSE.
BOOL ReportThemeColumn(UINT message, int column);

// The user limits to show: the block's data range when it keeps user limits, else the layer's.
void InitialUserLimits(const PlotLayer* layer, BOOL blockLimits, double dataMin, double dataMax, double* lower,
                       double* upper);
// Both user limits taken when both read as numbers and one changed; TRUE then.
BOOL ReadUserLimits(HWND dialog, int minimumId, int maximumId, double* lower, double* upper);

// A data value in a field, in the general format with 9 decimals.
void ShowThemeValue(HWND dialog, int id, double value);
// The same, the field left empty for an unset end (+-DBL_MAX).
void ShowThemeRangeValue(HWND dialog, int id, double value);
