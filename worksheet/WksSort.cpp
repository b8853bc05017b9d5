// The block sort and the Sort command.
#include "WksSort.h"
#include "WksErrors.h"
#include "WksProgress.h"
#include "WksRowOrdering.h"
#include "WksSheets.h"
#include "WksSortDialog.h"
#include "WksStartup.h"

#include <new>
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
        // Between the display updates the cancel state is still asked for, so a cancel takes
        // effect at the next step rather than after up to 200. With 1000 rows the total is 2000,
        // and a work value of 500 shows as 0.25.
        if (++m_steps % kProgressStep != 0)
            return !m_reporter.IsCancelled();
        return m_reporter.Advance((double)work / m_total);
    }

private:
    CWksProgress& m_reporter;
    long m_total;
    long m_steps = 0;
};

BOOL ValidBlock(int firstRow, int firstColumn, int lastRow, int lastColumn, const int keys[3])
{
    const WksLibraryState& s = WksLibrary();
    if (firstRow < 0 || firstColumn < 0 || lastRow < firstRow || lastColumn < firstColumn || lastRow > s.lastRow ||
        lastColumn > s.lastColumn)
        return FALSE;
    // Keys are checked against the sheet's last column, not the block's, so a key may lie outside
    // the columns that move. Only the first key is mandatory; -1 leaves out the others.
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
    std::vector<int32_t> order;
    // The allocation failure is turned into a reported error here, so the exception does not reach
    // the callers.
    try {
        order.resize(n);
    } catch (const std::bad_alloc&) {
        WKS_HERE();
        return ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
    }
    // The order holds sheet row numbers, not offsets: a block of three rows from row 5 starts as
    // 5, 6, 7.
    for (int i = 0; i < n; i++)
        order[i] = firstRow + i;

    CWksProgress progress(sheet, 19238);
    progress.Start(2L * n, kProgressStep);
    // The comparator works on the vector's own storage, so order must not be resized from here on.
    CRowComparator comparator(sheet, order.data(), n, key1, key2, key3, flags);
    if (!comparator.LoadKeys())
        return FALSE;
    SortOrderProgress orderProgress(progress, 2L * n);
    comparator.SetProgress(&orderProgress);
    if (!SortRowIndex(comparator, 0, n))
        return FALSE;
    bool moved = false;
    // Rows already in order end the call with success before any command is opened, so no change
    // notice goes out.
    for (int i = 0; i < n && !moved; i++)
        moved = order[i] != firstRow + i;
    if (!moved)
        return TRUE;

    // The rows move once each, in one engine step.
    SetUndoLabel(sheet, 19220);
    BOOL ok;
    {
        CSheetRedrawLock redraw(sheet);
        ok = e->reorderRows(sheet, firstRow, firstColumn, lastRow, lastColumn, order.data());
        if (!ok)
            ReportEngineError(sheet);
        else
            SendChangedBlockNotice(sheet, firstRow, firstColumn, lastRow, lastColumn);
    }
    // The command is closed on failure too, with ok telling the engine how it ended. When
    // SortSelection is the caller, this pair lies inside the command it opened itself.
    e->endCommand(sheet, ok);
    progress.Advance(1.0);
    progress.End();
    return ok;
}

BOOL SortSelection(HWND sheet, HWND owner)
{
    const WksFunctionTable* e = Engine();
    if (!e)
        return FALSE;
    // From here on each way out has to call endCommand.
    SetUndoLabel(sheet, 19220);
    BOOL ok = FALSE;
    WksSortSettings settings;
    int r1, c1, r2, c2;
    if (!ClipBlockToUsedRange(sheet, &r1, &c1, &r2, &c2)) {
        e->endCommand(sheet, FALSE);
        return FALSE;
    }
    // Sorting needs at least two rows. The test also catches a block that clipping has reversed
    // because it lies beyond the used range.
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
    // The last row is left out of the comparison, so a block that has grown or shrunk at the
    // bottom still gets its earlier keys back.
    if (last.sheet == sheet && last.firstRow == r1 && last.firstColumn == c1 && last.lastColumn == c2) {
        for (int k = 0; k < 3; k++)
            settings.keys[k] = last.keys[k];
        settings.flags = last.flags;
        settings.labels = last.labels;
    } else {
        settings.keys[0] = c1;
        // For a different block only the case option carries over; the direction flags belonged to
        // the old keys.
        settings.flags = last.flags & WKS_SORT_IGNORE_CASE;
        settings.labels = IsTextRange(sheet, r1, c1, c2);
    }
    if (RunSortDialog(owner, &settings)) {
        // Stored before the sort runs, so the choices are offered again even if it fails or is
        // cancelled.
        RememberedSortSettings() = settings;
        // With labels, rows 0 to 9 are sorted as 1 to 9 and the label row stays in place.
        int first = settings.labels ? r1 + 1 : r1;
        ok = SortSheetBlock(sheet, first, c1, r2, c2, settings.keys[0], settings.keys[1], settings.keys[2],
                            settings.flags);
    }
    e->endCommand(sheet, ok);
    return ok;
}
