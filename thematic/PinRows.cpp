// The pin map's rows: the walk over the data rows that the check and the build share, the check
// of the rows with the extent of their points, and the value label of a row.
#include "PinMap.h"

#include <algorithm>
#include <cstring>

#include "core/geom/GeomRect.h"
#include "core/objects/ProgressReport.h"
#include "core/services/error.h"
#include "data/ColumnLetters.h"
#include "data/PidLinking.h"
#include "data/QNWksDoc.h"
#include "document/DatumConverter.h"
#include "document/Layer.h"
#include "document/Projection.h"
#include "PostData.h"
#include <afxwin.h>

namespace {

// Turns worksheet rows into map points for both the check and the build, so that both see the same
// rows in the same order. WalkPinRows picks the coordinate source, directly from the data sheet or
// through a key into the location sheet, skips rows that give no pin and passes the others to a
// visitor. CheckPinRecords is such a visitor: it tests the points and collects their extent. The
// label text of a row is formatted separately from the block's label column.
const int kCellTextSize = 256;

// One buffer for both kinds of cell, large enough for text, since the kind is known only after
// GetCell returns.
union Cell {
    double number;
    char text[kCellTextSize];
};

// Succeeds only for a numeric cell, for which GetCell returns 1. Otherwise out is left unchanged,
// so the result must be tested before the value is used.
BOOL ReadNumber(QNWksDoc* sheet, int row, int column, double* out)
{
    Cell cell;
    if (column < 0 || sheet->GetCell(row, column, &cell, sizeof cell) != 1)
        return FALSE;
    *out = cell.number;
    return TRUE;
}

// Where a walk reads its coordinates.
struct Source {
    QNWksDoc* sheet;          // of the coordinates
    int xColumn, yColumn;
    BOOL locating;
    int keyColumn;           // of the location sheet
    int first, last;         // the location sheet's used rows
};

// The location row of the data row's key; -1 when it has none.
int LocationRow(QNWksDoc* data, int row, int keyColumnOfData, const PidColumnSearch& locations)
{
    char key[kCellTextSize];
    // Keys are matched by their formatted text, so a numeric key is looked up the way the cell
    // shows it.
    if (!data->GetFormattedText(row, keyColumnOfData, key, sizeof key))
        return -1;
    return locations.Find(key);
}

} // namespace

// Returns 1 when the walk reached the end, 0 when the user or the visitor stopped it, and -1 when
// the block, sheet or columns give nothing to walk. A walk that skipped all its rows still returns
// 1, so callers must count the visits themselves.
int WalkPinRows(PlotLayer* layer, QNWksDoc* sheet, const ThematicBlock* block, CProjection* projection,
                const char* caption, const std::function<BOOL(const PinRow&)>& visit)
{
    if (!layer || !sheet || !block || block->GetSize() < sizeof(PinBlock))
        return -1;
    const PinBlock* b = block->Pin();
    int first = 0, last = -1;
    // The rows come from the x column's range in the data sheet, also when locating; there that
    // column holds the key and not a coordinate.
    if (b->xColumn < 0 || !sheet->GetColumnRowRange(b->xColumn, &first, &last) || first > last)
        return -1;
    Source s = {sheet, b->xColumn, b->yColumn, (b->flags & PINF_LOCATING) != 0, -1, 0, -1};
    if (s.locating) {
        s.sheet = layer->m_pLocationWorksheet;
        s.xColumn = (int)layer->m_nLocationXColumn;
        s.yColumn = (int)layer->m_nLocationYColumn;
        s.keyColumn = (int)layer->m_nLocationKeyColumn;
        int c1, c2;
        if (!s.sheet || !s.sheet->GetUsedRange(&s.first, &c1, &s.last, &c2) || s.first > s.last)
            return -1;
    }
    // The location keys read once for the whole walk.
    const PidColumnSearch locations(s.locating ? s.sheet : NULL, s.keyColumn, s.first, s.last);
    // Only the first row can be a title.
    double x, y;
    // With a heading such as "Longitude" in the first row the number cannot be read and the walk
    // starts one row later. Later rows that fail are skipped one by one in the loop.
    if (s.locating ? LocationRow(sheet, first, b->xColumn, locations) < 0 : !ReadNumber(sheet, first, b->xColumn, &x))
        ++first;
    // A frequency of 3 starting at row 1 visits rows 1, 4 and 7; a frequency of 0 is taken as 1 so
    // that the loop moves on.
    const int step = std::max(1, (int)b->labelFrequency);
    const BOOL classed = (b->flags & PINF_CLASSED) != 0;
    const BOOL project = projection && IsProjectionTypeSet(&projection->m_params);
    const ProgressReport& progress = GetProgressReport();
    if (progress.beginProgress)
        progress.beginProgress(caption);
    // Kept at 1 or more, because skipping the title of a one-row sheet leaves no rows.
    const int total = std::max(1, last - first + 1);
    int result = 1;
    for (int row = first; row <= last; row += step) {
        if (progress.stepProgress && !progress.stepProgress(row - first, total, std::max(1, total / 100))) {
            result = 0;
            // Leaves by break and not by return, so that endProgress still runs.
            break;
        }
        // Starts with the coordinates in the data row itself and class 0; classing and locating
        // replace these below.
        PinRow r = {row, row, 0, {0, 0}, FALSE, s.xColumn, s.yColumn};
        if (classed) {
            double value;
            // A row whose value is not a number or lies in no class gets no pin and no message.
            if (!ReadNumber(sheet, row, b->column, &value) || (r.classIndex = FindPinClass(block, value)) < 0)
                continue;
        }
        if (s.locating && (r.coordinateRow = LocationRow(sheet, row, b->xColumn, locations)) < 0)
            continue;
        if (!ReadNumber(s.sheet, r.coordinateRow, s.xColumn, &x))
            continue;
        r.point.x = x;
        // A missing y does not skip the row as a missing x does. It is passed on with yIsNumber
        // FALSE, so that the visitor can decide, and CheckPinRecords reports it.
        r.yIsNumber = ReadNumber(s.sheet, r.coordinateRow, s.yColumn, &y);
        if (r.yIsNumber) {
            r.point.y = y;
            // Only a complete point can be converted; one that the projection cannot convert is
            // skipped.
            if (project && ConvertPoints(projection, FALSE, NULL, &r.point, 1) <= 0)
                continue;
        }
        if (!visit(r)) {
            result = 0;
            break;
        }
    }
    if (progress.endProgress)
        progress.endProgress();
    return result;
}

// The world extent is set to empty first and filled only when all visited points pass, so a failed
// check never leaves a partial extent.
BOOL CheckPinRecords(PlotLayer* layer, QNWksDoc* sheet, const ThematicBlock* block, CProjection* projection,
                     tagGRECT* world)
{
    GRECT extent;
    extent.SetEmptyYUp();
    *world = extent;
    CWaitCursor wait;
    const BOOL latLon = projection && projection->m_params.IsLatLon();
    int accepted = 0;
    BOOL failed = FALSE;
    const int walked = WalkPinRows(layer, sheet, block, projection, "Checking records...", [&](const PinRow& r) -> BOOL {
        char letters[COLUMN_LETTERS_SIZE];
        if (!r.yIsNumber) {
            // The "|| TRUE" marks the failure whatever REPORT_ERROR returns. Rows are counted from
            // 0, so row 6 is reported as 7.
            failed = REPORT_ERROR(5104, r.row + 1) || TRUE;
            return FALSE;
        }
        // For latitude and longitude, x may run from -360 to 360 and y from -90 to 90: an x of 361
        // reports 5105 with the column's letters.
        if (latLon && (r.point.x < -360 || r.point.x > 360)) {
            ColumnIndexToLetters(r.xColumn, letters);
            failed = REPORT_ERROR(5105, r.row + 1, letters) || TRUE;
            return FALSE;
        }
        if (latLon && (r.point.y < -90 || r.point.y > 90)) {
            ColumnIndexToLetters(r.yColumn, letters);
            failed = REPORT_ERROR(5106, r.row + 1, letters) || TRUE;
            return FALSE;
        }
        ++accepted;
        extent.IncludeYUp(r.point);
        return TRUE;
    });
    // A walk the user stopped returns 0 and ends here without a message.
    if (walked <= 0 || failed)
        return FALSE;
    if (accepted == 0)
        return REPORT_ERROR(5103);
    *world = extent;
    return TRUE;
}

// out must have room for kCellTextSize characters. An empty cell counts as success with an empty
// text; FALSE comes back when the cell and the format do not fit, such as a number under a text
// format.
BOOL FormatPinLabelText(const ThematicBlock* block, QNWksDoc* sheet, int row, char* out)
{
    out[0] = '\0';
    const PinBlock* b = block->Pin();
    return FormatCellLabel(sheet, row, b->labelColumn, &b->labelFormat, out, kCellTextSize) >= 0;
}
