// The theme kinds' reads of the linked worksheets, by default through the data linkage.
#include "ThemeDataAccess.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "core/objects/DisplayObject.h"
#include "core/objects/ProgressReport.h"
#include "core/services/error.h"
#include "document/DisplayList.h"
#include "document/Layer.h"

#include "data/ColumnLetters.h"
#include "data/ColumnPickers.h"
#include "data/DataFileOpen.h"
#include "data/PidLinking.h"
#include "data/QNWksDoc.h"

namespace {

// Gives the theme kinds their worksheet values through a table of calls, by default the adapters
// below. The pointer to the current table is the state these functions share, and an entry may be
// NULL, so the entry is tested before it is called. ForEachThemeValue sends its caller either to
// the walk over the layer's objects or to the walk down a column, and both hand each number to a
// take callback that can stop them. ComputeThemeRange is such a callback with a running minimum
// and maximum, while HasLinkedThemeObjects walks the objects itself and ends at the first linked
// number.
const ThemeDataAccess kLinkage = {
    [](DisplayObject* object, QNWksDoc* sheet, int pidColumn, int column, double* out, int first, int last) {
        return GetObjectValue(object, sheet, pidColumn, column, out, first, last);
    },
    [](QNWksDoc* sheet, int* first, int* last) {
        int firstColumn, lastColumn;
        return sheet->GetUsedRange(first, &firstColumn, last, &lastColumn);
    },
    [](QNWksDoc* sheet, int column, int* first, int* last) -> BOOL {
        return sheet->GetColumnRowRange(column, first, last) != 0;
    },
    [](QNWksDoc* sheet, int row, int column, double* out) -> BOOL {
        // Only a result of 1 counts as a number; for any other result the caller must leave the
        // output alone.
        return sheet->GetCell(row, column, out, sizeof *out) == 1;
    },
    [](QNWksDoc* sheet) { sheet->AddLink(); },
    [](QNWksDoc* sheet) { sheet->Release(); },
    [](HWND combo, QNWksDoc* sheet) { FillColumnCombo((CComboBox*)CWnd::FromHandle(combo), sheet); },
    OpenDataFileForPicker,
    [](QNWksDoc* sheet, int* pidColumn, int* column) {
        ValidatePidColumn(sheet, pidColumn);
        ValidateNumericColumn(sheet, column, *pidColumn);
    },
    [](PlotLayer* layer, QNWksDoc* sheet, int pidColumn) {
        return MatchingPidColumn(layer->GetObjectList(), sheet, pidColumn);
    },
};
// Starts at the default table and is never set to NULL, so the functions below test the entries
// but not the table.
const ThemeDataAccess* s_access = &kLinkage;

} // namespace

const ThemeDataAccess& GetThemeDataAccess()
{
    return *s_access;
}

void SetThemeDataAccess(const ThemeDataAccess* access)
{
    // The pointer is kept, not a copy, so a table put in place must live until it is replaced.
    s_access = access ? access : &kLinkage;
}

BOOL ThemeObjectValue(DisplayObject* object, QNWksDoc* sheet, int pidColumn, int column, double* out,
                      int firstRow, int lastRow)
{
    // Without an entry or a sheet the result is FALSE and the output is not written, so callers
    // read it only after TRUE.
    return s_access->objectValue && sheet &&
           s_access->objectValue(object, sheet, pidColumn, column, out, firstRow, lastRow);
}

BOOL ThemeUsedRows(QNWksDoc* sheet, int* firstRow, int* lastRow)
{
    *firstRow = *lastRow = -1;
    return s_access->usedRows && sheet && s_access->usedRows(sheet, firstRow, lastRow);
}

void ThemeAddLink(QNWksDoc* sheet)
{
    if (sheet && s_access->addLink)
        s_access->addLink(sheet);
}

void ThemeRelease(QNWksDoc* sheet)
{
    if (sheet && s_access->release)
        s_access->release(sheet);
}

namespace {

BOOL TakeLinkedValues(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, int column, BOOL (*wanted)(DisplayObject*),
                      const std::function<BOOL(double)>& take)
{
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    // No list means nothing stopped the walk, hence TRUE.
    if (!list)
        return TRUE;
    int first, last;
    // Asked once for the whole walk. The result needs no test: without a sheet or an entry the
    // rows stay -1, -1, which the object lookup takes as the whole used range.
    ThemeUsedRows(sheet, &first, &last);
    const ProgressReport& report = GetProgressReport();
    int index = 0;
    BOOL going = TRUE;
    for (POSITION pos = list->GetHeadPosition(); pos && going;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!wanted(object))
            continue;
        // Counts the accepted objects whether or not they have a value: with 25 of them the text
        // appears at 10 and at 20.
        if (++index % 10 == 0 && report.setStatusText) {
            char text[64];
            snprintf(text, sizeof text, "Computing linked data: %d", index);
            report.setStatusText(0, text);
        }
        double v;
        // An object without a value keeps the walk going, and take is not called, so the unset v
        // is never passed on.
        going = !ThemeObjectValue(object, sheet, pidColumn, column, &v, first, last) || take(v);
    }
    // The walk's count gives way to the selection's text again.
    if (index >= 10 && report.updateSelectionText)
        report.updateSelectionText();
    return going;
}

BOOL TakeGlobalValues(QNWksDoc* sheet, int column, const std::function<BOOL(double)>& take)
{
    int first, last;
    // A column without rows gives FALSE before the gauge is opened, so there is nothing to close.
    if (!sheet || !s_access->columnRows || !s_access->columnRows(sheet, column, &first, &last) || last < first)
        return FALSE;
    const ProgressReport& report = GetProgressReport();
    if (report.beginProgress)
        report.beginProgress("Computing global data...");
    const int rows = last - first + 1;
    BOOL going = TRUE;
    for (int row = first; row <= last && going; ++row) {
        // The last argument is a hundredth of the rows but at least 1: 250 rows give 2, and 40
        // rows give 1 instead of 0.
        if (report.stepProgress)
            report.stepProgress(row - first, rows, std::max(1, rows / 100));
        double v;
        if (s_access->cellNumber && s_access->cellNumber(sheet, row, column, &v))
            going = take(v);
    }
    // Also reached when take stops the loop early, so the gauge does not stay open.
    if (report.endProgress)
        report.endProgress();
    return going;
}

} // namespace

BOOL ForEachThemeValue(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, int column, BOOL global,
                       BOOL (*wanted)(DisplayObject* object), const std::function<BOOL(double)>& take)
{
    // With global data the layer, the PID column and the wanted test play no part.
    return global ? TakeGlobalValues(sheet, column, take)
                  : TakeLinkedValues(layer, sheet, pidColumn, column, wanted, take);
}

int ComputeThemeRange(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, int column, BOOL global,
                      BOOL (*wanted)(DisplayObject* object), int negativeMode, BOOL limits, double lower,
                      double upper, double* minimum, double* maximum)
{
    *minimum = DBL_MAX;
    *maximum = -DBL_MAX;
    int count = 0;
    // The callback always returns TRUE, so the walk's result could only tell of a column without
    // rows, which the count of 0 shows as well.
    ForEachThemeValue(layer, sheet, pidColumn, column, global, wanted, [&](double v) {
        if (v < 0 && negativeMode == THEME_NEGATIVE_SKIP)
            return TRUE;
        // The sign is treated before the limits: in absolute mode with limits 5 to 10, a value of
        // -7 is counted as 7.
        if (v < 0 && negativeMode == THEME_NEGATIVE_ABSOLUTE)
            v = -v;
        if (limits && !(lower <= v && v <= upper))
            return TRUE;
        *minimum = std::min(*minimum, v);
        *maximum = std::max(*maximum, v);
        ++count;
        return TRUE;
    });
    // The limits replace the range even when no value was counted, so only the count tells whether
    // there was data.
    if (limits) {
        *minimum = lower;
        *maximum = upper;
    }
    return count;
}

BOOL HasLinkedThemeObjects(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, int column,
                           BOOL (*wanted)(DisplayObject* object))
{
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    for (POSITION pos = list ? list->GetHeadPosition() : NULL; pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        double v;
        if (wanted(object) && ThemeObjectValue(object, sheet, pidColumn, column, &v))
            return TRUE;
    }
    return FALSE;
}

BOOL ReportColumnError(int message, int column)
{
    char letters[COLUMN_LETTERS_SIZE];
    ColumnIndexToLetters(column, letters);
    return REPORT_ERROR(message, letters);
}

BOOL IsThemeArea(DisplayObject* object)
{
    return object->IsArea();
}

BOOL IsThemeCurve(DisplayObject* object)
{
    return object->IsCurve();
}

BOOL IsThemeTarget(DisplayObject* object)
{
    return object->IsThematicTarget();
}
