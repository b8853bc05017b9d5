// The reads of linked worksheet data that the pie and bar maps share.
#include "PieChartData.h"

#include <algorithm>
#include <cstdio>

#include "core/objects/DisplayObject.h"
#include "core/objects/ProgressReport.h"
#include "data/ColumnLetters.h"
#include "data/PidLinking.h"
#include "data/QNWksDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"

// GetCell answers 1 for a number and 2 for text, as ChartColumnCaption relies on. The output is
// written only on success.
BOOL GetCellNumber(CWksDoc* sheet, int row, int column, double* out)
{
    double v;
    if (!sheet || sheet->GetCell(row, column, &v, sizeof v) != 1)
        return FALSE;
    *out = v;
    return TRUE;
}

// The two sources differ in their result. Values kept by the layer give TRUE only if some column
// has one; a linked row gives TRUE even if none of its cells is a number. Without a linked row
// hasValue is not written, so read it only after TRUE.
BOOL GetObjectRowValues(DisplayObject* object, PlotLayer* layer, int count, const int* columns, double* values,
                        BOOL* hasValue)
{
    CWksDoc* sheet = layer->m_pWorksheet;
    const int pidColumn = (int)layer->m_nPIDColumn;
    if (layer->m_wFlags & (LF_VALUES_IN_OBJECTS | LF_VALUES_IN_TABLE)) {
        BOOL any = FALSE;
        for (int i = 0; i < count; ++i) {
            hasValue[i] = GetObjectValue(object, sheet, pidColumn, columns[i], &values[i], -1, -1);
            any |= hasValue[i];
        }
        return any;
    }
    if (!sheet || !object->GetPIDLabel())
        return FALSE;
    const int row = FindRowOfObject(object, sheet, pidColumn, -1, -1);
    if (row == -1)
        return FALSE;
    for (int i = 0; i < count; ++i)
        hasValue[i] = GetCellNumber(sheet, row, columns[i], &values[i]);
    return TRUE;
}

BOOL ForEachDataRow(PlotLayer* layer, CWksDoc* sheet, int pidColumn, BOOL global,
                    const std::function<void(int row)>& visit)
{
    if (!sheet)
        return FALSE;
    int first = 0, last = -1, c1, c2;
    // An unused worksheet is made an empty range, last one below first, so neither branch visits a
    // row and the result is still TRUE.
    if (!sheet->GetUsedRange(&first, &c1, &last, &c2))
        last = first - 1;
    const ProgressReport& report = GetProgressReport();
    if (global) {
        if (report.beginProgress)
            report.beginProgress("Computing global data...");
        // The last argument of stepProgress is a hundredth of the rows but at least 1: 1000 rows
        // give 10, while 40 rows would give 0 without the max.
        const int rows = last - first + 1;
        for (int row = first; row <= last; ++row) {
            if (report.stepProgress)
                report.stepProgress(row - first, rows, std::max(1, rows / 100));
            visit(row);
        }
        if (report.endProgress)
            report.endProgress();
    } else if (last >= first) {
        // Rows are found object by object, so a row that two objects link to is visited twice, and
        // an object without a row is passed over. Objects that are not thematic targets are not
        // counted in the status text.
        DisplayList* list = layer->GetObjectList();
        int index = 0;
        for (POSITION pos = list ? list->GetHeadPosition() : NULL; pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            if (!object->IsThematicTarget())
                continue;
            if (++index % 10 == 0 && report.setStatusText) {
                char text[64];
                snprintf(text, sizeof text, "Computing linked data: %d", index);
                report.setStatusText(0, text);
            }
            const int row = FindRowOfObject(object, sheet, pidColumn, first, last);
            if (row != -1)
                visit(row);
        }
    }
    if (report.updateSelectionText)
        report.updateSelectionText();
    return TRUE;
}

// Only text serves as a title: if the first used row holds the number 1990 in this column, the
// caption falls back to the column letters.
CString ChartColumnCaption(CWksDoc* sheet, int column)
{
    int first = 0, last = -1, c1, c2;
    char text[256] = "";
    if (sheet && sheet->GetUsedRange(&first, &c1, &last, &c2) && last >= first &&
        sheet->GetCell(first, column, text, sizeof text) == 2) {
        text[sizeof text - 1] = 0;
        return text;
    }
    char letters[COLUMN_LETTERS_SIZE];
    ColumnIndexToLetters(column, letters);
    return CString("Column ") + letters;
}

FILLBUNDLE DefaultVariableFill(int i)
{
    static const COLORREF colours[CHART_MAX_VARIABLES] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF,
                                                          0x00FFFF, 0x808080, 0xC0C0C0, 0x000000, 0xFFFFFF};
    FILLBUNDLE fill;
    // The double modulus keeps the index within 0 to 9 for negative numbers too: -1 % 10 is -1 in
    // C++, plus 10 gives 9, the last colour. COLORREF keeps red in the low byte, so entry 0 is
    // red.
    zvc::InitFillBundle(fill, colours[((i % 10) + 10) % 10], 0xFFFFFF, 2, -2, 1.0f);
    return fill;
}
