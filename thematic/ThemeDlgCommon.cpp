// The map kinds' shared dialog pieces over the working block's header and the data source.
#include "ThemeDlgCommon.h"
#include "ThemeDataAccess.h"
#include "ThemeLifecycle.h"

#include <cfloat>

#include "core/services/error.h"
#include "core/settings/labfmt.h"
#include "data/ColumnLetters.h"
#include "document/Layer.h"
#include "document/ThematicBlock.h"
#include "ui/FileNameEdit.h"
#include "ui/dlgutil.h"

// Keeps a theme dialog's data source, PID column, variable column and header flags in step with
// its controls. The source starts as the layer's or is opened anew, after which the PID column and
// the variable are checked against the new sheet, and the pickers are filled from it. The source
// and the PID column live in the dialog, while the variable column is passed in by pointer. The
// functions that read a control back return TRUE only for a real change, so a caller can tell
// whether anything needs redoing.
ThematicBlock* CopyThemeBlock(const ThematicBlock* block)
{
    try {
        return block->Duplicate();
    } catch (CMemoryException* e) {
        e->Delete();
        REPORT_ERROR(5001);
        return NULL;
    }
}

ThematicBlock* NewThemeBlock(WORD type, size_t size)
{
    try {
        return new ThematicBlock(type, size);
    } catch (CMemoryException* e) {
        // MFC throws this exception by pointer, so the handler has to delete it.
        e->Delete();
        REPORT_ERROR(5001);
        return NULL;
    }
}

void InitThemeDataSource(CThemeDialog& dialog)
{
    const PlotLayer* layer = dialog.m_pLayer;
    ThemeDataSource& source = dialog.m_dataSource;
    source.changed = FALSE;
    source.worksheet = layer->m_pWorksheet;
    // The dialog's source holds a link of its own beside the layer's. A layer without a worksheet
    // is fine, as the call ignores NULL.
    ThemeAddLink(source.worksheet);
    source.handles[0] = layer->m_dbHandles[0];
    source.handles[1] = layer->m_dbHandles[1];
    lstrcpynA(source.source, layer->m_szDataSource, sizeof source.source);
    lstrcpynA(source.path, layer->m_szDataPath, sizeof source.path);
}

BOOL OpenThemeDataSource(CThemeDialog& dialog, CFileNameEdit& sourceEdit, int* column)
{
    const ThemeDataAccess& data = GetThemeDataAccess();
    ThemeDataSource& source = dialog.m_dataSource;
    // The layer's own connection is passed as the one to keep; otherwise opening another file
    // could close it while the layer still refers to it.
    if (!data.openDataFile || !data.openDataFile(dialog.m_hWnd, source.path, &source.worksheet,
                                                 dialog.m_pLayer->m_dbHandles[0], source.handles, source.source))
        return FALSE;
    source.changed = TRUE;
    sourceEdit.SetText(source.path);
    // The PID column is settled first because the check that follows moves the variable off it.
    if (data.matchPidColumn && source.worksheet)
        dialog.m_nPIDColumn = (DWORD)data.matchPidColumn(dialog.m_pLayer, source.worksheet, (int)dialog.m_nPIDColumn);
    CheckThemeColumns(dialog, column);
    return TRUE;
}

void FillThemeColumnCombos(CThemeDialog& dialog, int pidId, int variableId, int column)
{
    const ThemeDataAccess& data = GetThemeDataAccess();
    QNWksDoc* sheet = dialog.m_dataSource.worksheet;
    // Both pickers use the column number as the item index, so their items must stand in column
    // order from 0. They are emptied before the sheet is tested, so without a sheet they show
    // nothing.
    HWND pid = dialog.GetDlgItem(pidId)->m_hWnd, variable = dialog.GetDlgItem(variableId)->m_hWnd;
    ::SendMessageA(pid, CB_RESETCONTENT, 0, 0);
    ::SendMessageA(variable, CB_RESETCONTENT, 0, 0);
    if (data.fillColumnCombo && sheet) {
        data.fillColumnCombo(pid, sheet);
        data.fillColumnCombo(variable, sheet);
    }
    ::SendMessageA(pid, CB_SETCURSEL, (WPARAM)dialog.m_nPIDColumn, 0);
    ::SendMessageA(variable, CB_SETCURSEL, (WPARAM)column, 0);
}

void CheckThemeColumns(CThemeDialog& dialog, int* column)
{
    const ThemeDataAccess& data = GetThemeDataAccess();
    if (!data.checkColumns || !dialog.m_dataSource.worksheet)
        return;
    // The check works on an int, so the DWORD member goes through a local and back.
    int pid = (int)dialog.m_nPIDColumn;
    data.checkColumns(dialog.m_dataSource.worksheet, &pid, column);
    dialog.m_nPIDColumn = (DWORD)pid;
}

int NewThemeColumn(CThemeDialog& dialog)
{
    const PlotLayer* layer = dialog.m_pLayer;
    // -1 stands for no variable yet; the check may replace it with a numeric column.
    int column = layer->m_nVariables > 0 ? layer->m_variableColumns[0] : -1;
    CheckThemeColumns(dialog, &column);
    // Still none found: take the first column that is not the PID column. PID column 0 gives 1,
    // PID column 2 gives 0.
    if (column < 0)
        column = dialog.m_nPIDColumn == 0 ? 1 : 0;
    return column;
}

BOOL TakeComboColumn(HWND dialog, int comboId, int* column)
{
    const int selected = (int)::SendDlgItemMessageA(dialog, comboId, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives a negative value when nothing is selected, and the column then stays as
    // it was.
    if (selected < 0 || selected == *column)
        return FALSE;
    *column = selected;
    return TRUE;
}

BOOL TakePidColumn(CThemeDialog& dialog, int comboId)
{
    int column = (int)dialog.m_nPIDColumn;
    if (!TakeComboColumn(dialog.m_hWnd, comboId, &column))
        return FALSE;
    dialog.m_nPIDColumn = column;
    return TRUE;
}

void SetThemeFlag(ThemeHeader& h, int flag, BOOL on)
{
    if (on)
        h.flags |= flag;
    else
        h.flags &= ~flag;
}

BOOL TakeThemeFlag(HWND dialog, int checkId, ThemeHeader& h, int flag)
{
    const BOOL on = ::IsDlgButtonChecked(dialog, checkId) == BST_CHECKED;
    // The masked flag is reduced to 0 or 1 before comparing, since a set flag of value 4 would
    // never equal a checked state of 1.
    if (on == ((h.flags & flag) != 0))
        return FALSE;
    SetThemeFlag(h, flag, on);
    return TRUE;
}

BOOL ReportThemeColumn(UINT message, int column)
{
    char letters[COLUMN_LETTERS_SIZE];
    ColumnIndexToLetters(column, letters);
    return REPORT_ERROR(message, letters);
}

// A block with user limits has them as its data range, because ComputeThemeRange returns the
// limits as the range.
void InitialUserLimits(const PlotLayer* layer, BOOL blockLimits, double dataMin, double dataMax, double* lower,
                       double* upper)
{
    *lower = blockLimits ? dataMin : layer->m_dUserLimitMin;
    *upper = blockLimits ? dataMax : layer->m_dUserLimitMax;
}

BOOL ReadUserLimits(HWND dialog, int minimumId, int maximumId, double* lower, double* upper)
{
    double minimum, maximum;
    // Both fields must read as numbers before either limit is written, so a half-typed entry
    // changes nothing. The silent mode suits calls made while the user is still typing.
    if (!GetDlgItemNumber(dialog, minimumId, &minimum, VALIDATE_NUMBER_SILENT, 0, 0) ||
        !GetDlgItemNumber(dialog, maximumId, &maximum, VALIDATE_NUMBER_SILENT, 0, 0) ||
        (minimum == *lower && maximum == *upper))
        return FALSE;
    *lower = minimum;
    *upper = maximum;
    return TRUE;
}

void ShowThemeValue(HWND dialog, int id, double value)
{
    LabelFormat format;
    format.type = LABEL_GENERAL;
    format.decimals = 9;
    format.flags = 0;
    format.prefix[0] = format.suffix[0] = 0;
    char text[128];
    FormatLabelValue(&format, &value, text, sizeof text);
    ::SetDlgItemTextA(dialog, id, text);
}

void ShowThemeRangeValue(HWND dialog, int id, double value)
{
    // These are the exact start values ComputeThemeRange leaves when it counts nothing, so
    // comparing for equality is enough.
    if (value != DBL_MAX && value != -DBL_MAX)
        ShowThemeValue(dialog, id, value);
    else
        ::SetDlgItemTextA(dialog, id, "");
}
