// The hatch engine's reads of the linked worksheets, by default through the data linkage.
#include "HatchData.h"

#include "data/ColumnPickers.h"
#include "data/DataFileOpen.h"
#include "data/PidLinking.h"
#include "data/QNWksDoc.h"

namespace {

// Sends the hatch code's worksheet reads through a table of function pointers, which at first is
// the one that calls the data linkage. A single pointer shared by the whole program selects the
// table, and the wrapper functions test for a missing entry or worksheet before they call through
// it.
const HatchDataAccess kLinkage = {
    [](DisplayObject* object, QNWksDoc* sheet, int pidColumn, int column, double* out, int first, int last) {
        return GetObjectValue(object, sheet, pidColumn, column, out, first, last);
    },
    [](QNWksDoc* sheet, int* first, int* last) {
        // The column bounds are required by the call but not passed on.
        int firstColumn, lastColumn;
        return sheet->GetUsedRange(first, &firstColumn, last, &lastColumn);
    },
    [](QNWksDoc* sheet, int column, int* first, int* last) -> BOOL {
        return sheet->GetColumnRowRange(column, first, last) != 0;
    },
    [](QNWksDoc* sheet, int row, int column, double* out) -> BOOL {
        // Only a return of exactly 1 counts as a number; other results read as no value.
        return sheet->GetCell(row, column, out, sizeof *out) == 1;
    },
    [](QNWksDoc* sheet) { sheet->AddLink(); },
    [](QNWksDoc* sheet) { sheet->Release(); },
    [](HWND combo, QNWksDoc* sheet) { FillColumnCombo((CComboBox*)CWnd::FromHandle(combo), sheet); },
    OpenDataFileForPicker,
};
const HatchDataAccess* s_access = &kLinkage;

} // namespace

const HatchDataAccess& GetHatchDataAccess()
{
    return *s_access;
}

// Only the pointer is kept, so the table must live as long as it is in use.
void SetHatchDataAccess(const HatchDataAccess* access)
{
    s_access = access ? access : &kLinkage;
}

BOOL HatchObjectValue(DisplayObject* object, QNWksDoc* sheet, int pidColumn, int column, double* out,
                      int firstRow, int lastRow)
{
    return s_access->objectValue && sheet &&
           s_access->objectValue(object, sheet, pidColumn, column, out, firstRow, lastRow);
}

// Both rows are set to -1 first, which HatchObjectValue takes as the whole used range if the
// look-up fails.
BOOL HatchUsedRows(QNWksDoc* sheet, int* firstRow, int* lastRow)
{
    *firstRow = *lastRow = -1;
    return s_access->usedRows && sheet && s_access->usedRows(sheet, firstRow, lastRow);
}

// Each link added here needs its own HatchRelease.
void HatchAddLink(QNWksDoc* sheet)
{
    if (sheet && s_access->addLink)
        s_access->addLink(sheet);
}

void HatchRelease(QNWksDoc* sheet)
{
    if (sheet && s_access->release)
        s_access->release(sheet);
}
