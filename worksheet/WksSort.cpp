// The block sort and the Sort command.
#include "WksSort.h"
#include "WksErrors.h"
#include "WksProgress.h"
#include "WksRowOrdering.h"
#include "WksSheets.h"
#include "WksSortDialog.h"
#include "WksStartup.h"

#include <new>
#include <string>
#include <vector>

namespace {

const WksFunctionTable* Engine() { return WksLibrary().engine; }

const long kProgressStep = 200;

// Shows the ordering's work share of the reporter every 200 swaps.
class SortOrderProgress : public CRowOrderProgress {
public:
    SortOrderProgress(CWksProgress& reporter, long total) : m_reporter(reporter), m_total(total) {}
    BOOL Step(long work) override
    {
        if (++m_steps % kProgressStep != 0)
            return !m_reporter.IsCancelled();
        return m_reporter.Advance((double)work / m_total);
    }

private:
    CWksProgress& m_reporter;
    long m_total;
    long m_steps = 0;
};

// A cell's value and own format, as read for an exchange.
struct CellCopy {
    int kind = WKS_EMPTY;
    double number = 0;
    std::string text;
    BOOL ownFormat = FALSE;
    WksCellFormat format = {};
};

BOOL ReadCell(HWND sheet, int row, int column, CellCopy& cell, std::vector<char>& buffer)
{
    const WksFunctionTable* e = Engine();
    cell.kind = e->cellKind(sheet, row, column);
    if (cell.kind == WKS_NUMBER) {
        if (e->cellContent(sheet, row, column, &cell.number, sizeof cell.number) != WKS_NUMBER)
            return ReportEngineError(sheet);
    } else if (cell.kind == WKS_TEXT) {
        int size = e->contentSize(sheet, row, column);
        if (size < 0)
            return ReportEngineError(sheet);
        if ((size_t)size + 1 > buffer.size())
            buffer.resize(size + 1);
        if (e->cellContent(sheet, row, column, buffer.data(), size + 1) != WKS_TEXT)
            return ReportEngineError(sheet);
        cell.text.assign(buffer.data());
    } else if (cell.kind != WKS_EMPTY) {
        return ReportEngineError(sheet);
    }
    int level = e->formatLevel(sheet, row, column);
    if (level < 0)
        return ReportEngineError(sheet);
    cell.ownFormat = level == WKS_LEVEL_CELL;
    if (cell.ownFormat && !e->getCellFormat(sheet, row, column, &cell.format))
        return ReportEngineError(sheet);
    return TRUE;
}

BOOL WriteCell(HWND sheet, int row, int column, const CellCopy& cell)
{
    const WksFunctionTable* e = Engine();
    const void* value = cell.kind == WKS_NUMBER ? (const void*)&cell.number : (const void*)cell.text.c_str();
    if (!e->setContent(sheet, row, column, cell.kind == WKS_EMPTY ? NULL : value, cell.kind))
        return ReportEngineError(sheet);
    return TRUE;
}

// Exchanges the contents and own formats of rows a and b over the columns.
BOOL ExchangeRows(HWND sheet, int a, int b, int firstColumn, int lastColumn, std::vector<char>& buffer)
{
    const WksFunctionTable* e = Engine();
    CellCopy x, y;
    for (int column = firstColumn; column <= lastColumn; column++) {
        if (!ReadCell(sheet, a, column, x, buffer) || !ReadCell(sheet, b, column, y, buffer))
            return FALSE;
        if (x.kind != WKS_EMPTY || y.kind != WKS_EMPTY)
            if (!WriteCell(sheet, a, column, y) || !WriteCell(sheet, b, column, x))
                return FALSE;
        if (x.ownFormat || y.ownFormat)
            if (!e->setCellFormat(sheet, a, column, y.ownFormat ? &y.format : NULL) ||
                !e->setCellFormat(sheet, b, column, x.ownFormat ? &x.format : NULL))
                return ReportEngineError(sheet);
    }
    return TRUE;
}

// Moves the rows into the order, at most one exchange per row; FALSE stops with the rows moved
// so far left moved.
BOOL ApplyOrder(HWND sheet, int firstRow, int firstColumn, int lastColumn, const int32_t* order, int32_t* where,
                int32_t* at, int n, CWksProgress& progress)
{
    std::vector<char> buffer(256);
    for (int i = 0; i < n; i++) {
        int32_t wanted = order[i] - firstRow;
        int32_t from = where[wanted];
        if (from != i) {
            if (!ExchangeRows(sheet, firstRow + i, firstRow + from, firstColumn, lastColumn, buffer))
                return FALSE;
            int32_t displaced = at[i];
            at[from] = displaced;
            where[displaced] = from;
            at[i] = wanted;
            where[wanted] = i;
        }
        if ((i + 1) % kProgressStep == 0 && !progress.Advance((double)(n + i) / (2.0 * n)))
            return FALSE;
    }
    return TRUE;
}

BOOL ValidBlock(int firstRow, int firstColumn, int lastRow, int lastColumn, const int keys[3])
{
    const WksLibraryState& s = WksLibrary();
    if (firstRow < 0 || firstColumn < 0 || lastRow < firstRow || lastColumn < firstColumn || lastRow > s.lastRow ||
        lastColumn > s.lastColumn)
        return FALSE;
    for (int k = 0; k < 3; k++)
        if (keys[k] < -1 || keys[k] > s.lastColumn)
            return FALSE;
    return keys[0] >= 0;
}

} // namespace

WksSortSettings& RememberedSortSettings()
{
    static WksSortSettings settings;
    return settings;
}

BOOL SortSheetBlock(HWND sheet, int firstRow, int firstColumn, int lastRow, int lastColumn, int key1, int key2,
                    int key3, UINT flags)
{
    const WksFunctionTable* e = Engine();
    int keys[3] = { key1, key2, key3 };
    if (!e || !ValidBlock(firstRow, firstColumn, lastRow, lastColumn, keys)) {
        WKS_HERE();
        return ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
    }
    int n = lastRow - firstRow + 1;
    std::vector<int32_t> order, where, at;
    try {
        order.resize(n);
        where.resize(n);
        at.resize(n);
    } catch (const std::bad_alloc&) {
        WKS_HERE();
        return ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
    }
    for (int i = 0; i < n; i++) {
        order[i] = firstRow + i;
        where[i] = at[i] = i;
    }

    CWksProgress progress(sheet, 19238);
    progress.Start(2L * n, kProgressStep);
    CRowComparator comparator(sheet, order.data(), n, key1, key2, key3, flags);
    if (!comparator.LoadKeys())
        return FALSE;
    SortOrderProgress orderProgress(progress, 2L * n);
    comparator.SetProgress(&orderProgress);
    if (!SortRowIndex(comparator, 0, n))
        return FALSE;

    SetUndoLabel(sheet, 19220);
    BOOL ok;
    {
        CSheetRedrawLock redraw(sheet);
        ok = ApplyOrder(sheet, firstRow, firstColumn, lastColumn, order.data(), where.data(), at.data(), n, progress);
        SendChangedBlockNotice(sheet, firstRow, firstColumn, lastRow, lastColumn);
    }
    e->endCommand(sheet, ok);
    progress.End();
    return ok;
}

BOOL SortSelection(HWND sheet, HWND owner)
{
    const WksFunctionTable* e = Engine();
    if (!e)
        return FALSE;
    SetUndoLabel(sheet, 19220);
    BOOL ok = FALSE;
    WksSortSettings settings;
    int r1, c1, r2, c2;
    if (!ClipBlockToUsedRange(sheet, &r1, &c1, &r2, &c2)) {
        e->endCommand(sheet, FALSE);
        return FALSE;
    }
    if (r2 <= r1 || c2 < c1) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_WARNING, 19035);
        e->endCommand(sheet, FALSE);
        return FALSE;
    }
    const WksSortSettings& last = RememberedSortSettings();
    settings.sheet = sheet;
    settings.firstRow = r1;
    settings.firstColumn = c1;
    settings.lastRow = r2;
    settings.lastColumn = c2;
    if (last.sheet == sheet && last.firstRow == r1 && last.firstColumn == c1 && last.lastColumn == c2) {
        for (int k = 0; k < 3; k++)
            settings.keys[k] = last.keys[k];
        settings.flags = last.flags;
        settings.labels = last.labels;
    } else {
        settings.keys[0] = c1;
        settings.flags = last.flags & WKS_SORT_IGNORE_CASE;
        settings.labels = IsTextRange(sheet, r1, c1, c2);
    }
    if (RunSortDialog(owner, &settings)) {
        RememberedSortSettings() = settings;
        int first = settings.labels ? r1 + 1 : r1;
        ok = SortSheetBlock(sheet, first, c1, r2, c2, settings.keys[0], settings.keys[1], settings.keys[2],
                            settings.flags);
    }
    e->endCommand(sheet, ok);
    return ok;
}
