// The Statistics command and the results sheet.
#include "WksStatistics.h"
#include "WksErrors.h"
#include "WksProgress.h"
#include "WksSheets.h"
#include "WksStartup.h"
#include "WksStatisticsDialog.h"
#include "WksStatisticsResults.h"

#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs the Statistics command on the selected block. ComputeStatistics clips the selection, lets
// the dialog settle the options and creates a temporary results sheet, which FillStatisticsSheet
// fills one block column at a time from a CStatisticsEngine. The sheet is then shown in a window
// or copied into the worksheet by CopyResults. Cells are read and written through the engine's
// function table, which is null while the library is not running. After SetUndoLabel each way out
// of the command passes through endCommand, with TRUE only when the worksheet received results.
const WksFunctionTable* Engine() { return WksLibrary().engine; }

// The engine's steps of one column on top of the columns already done.
class ColumnProgress : public CStatisticsProgress {
public:
    explicit ColumnProgress(CWksProgress& reporter, long total) : m_reporter(reporter), m_total(total) {}
    // Call this after a column's Compute: Step adds the steps of the current column to m_done, so
    // adding them earlier would count the column twice.
    void NextColumn(long stepsOfColumn) { m_done += stepsOfColumn; }
    BOOL Step(long steps) override
    {
        long now = m_done + steps;
        // The reporter is drawn only when a multiple of 200 is crossed. With 410 last shown, 590
        // stays in the same band (both give 2) and just checks for cancel; 600 gives 3 and is
        // drawn.
        if (now / kStep == m_shown / kStep)
            return !m_reporter.IsCancelled();
        m_shown = now;
        // The reporter's drawing is not the computation's: its status flags do not count.
        std::fexcept_t flags;
        std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
        BOOL go = m_reporter.Advance((double)now / m_total);
        std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
        return go;
    }

private:
    static const long kStep = 200;
    CWksProgress& m_reporter;
    long m_total;
    long m_done = 0, m_shown = 0;
};

// Relies on the statistics from the mean to the standard deviation having consecutive bit numbers.
bool IsMeanToStandardDeviation(int bit) { return bit >= WKS_STAT_MEAN && bit <= WKS_STAT_STANDARD_DEVIATION; }

// p + 1 significant digits.
double RoundToDigits(double value, int p)
{
    char text[64];
    // The E format puts one digit before the point and p after it: 1234.567 with p = 3 becomes
    // 1.235E+03 and is read back as 1235.
    snprintf(text, sizeof text, "%.*E", p, value);
    return strtod(text, NULL);
}

BOOL SetNumber(HWND sheet, int row, int column, double value)
{
    if (!Engine()->setContent(sheet, row, column, &value, WKS_NUMBER))
        return ReportEngineError(sheet);
    return TRUE;
}

BOOL SetText(HWND sheet, int row, int column, const char* text)
{
    if (!Engine()->setContent(sheet, row, column, text, WKS_TEXT))
        return ReportEngineError(sheet);
    return TRUE;
}

// Copies the results' used cells (values and texts) so that their top-left lands on the cell.
BOOL CopyResults(HWND results, HWND sheet, int row, int column, int* lastRow, int* lastColumn)
{
    const WksFunctionTable* e = Engine();
    int r1, c1, r2, c2;
    if (!e->usedRange(results, &r1, &c1, &r2, &c2))
        return FALSE;
    for (int r = r1; r <= r2; r++)
        for (int c = c1; c <= c2; c++) {
            int kind = e->cellKind(results, r, c);
            // Keeps the distance from the used range's corner: with r1 = c1 = 0 and destination
            // row 5, column 3, cell (2, 1) lands on (7, 4).
            int toRow = row + r - r1, toColumn = column + c - c1;
            BOOL ok;
            if (kind == WKS_NUMBER) {
                double v = 0;
                e->cellContent(results, r, c, &v, sizeof v);
                ok = e->setContent(sheet, toRow, toColumn, &v, WKS_NUMBER);
            } else if (kind == WKS_TEXT) {
                // One byte more than the content size, for the terminator.
                std::vector<char> text(e->contentSize(results, r, c) + 1);
                e->cellContent(results, r, c, text.data(), (int)text.size());
                ok = e->setContent(sheet, toRow, toColumn, text.data(), WKS_TEXT);
            } else {
                // Blank cells are written too, so that old content does not show through; the
                // corner above the labels is one of them.
                ok = e->setContent(sheet, toRow, toColumn, NULL, WKS_EMPTY);
            }
            if (!ok)
                return ReportEngineError(sheet);
        }
    *lastRow = row + r2 - r1;
    *lastColumn = column + c2 - c1;
    return TRUE;
}

// The caller owns the window and has to destroy it.
HWND CreateResultsSheet()
{
    HWND results = CreateWindowExA(0, WKS_GRID_CLASS, NULL, WS_HSCROLL | WS_VSCROLL | WKS_GRID_STYLE_BITS, 0, 0, 0, 0,
                                   NULL, NULL, WksLibrary().instance, NULL);
    if (!results) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
    }
    return results;
}

} // namespace

// Has to agree with the rows FillStatisticsSheet writes, since the dialog uses the count to find
// the last row of the results.
int CountOutputStatistics(uint32_t flags)
{
    if (flags & WKS_STAT_POPULATION)
        flags &= ~WKS_STAT_SAMPLE_ONLY;
    int count = 0;
    for (int bit = 0; bit < WKS_STAT_OFFERED; bit++)
        if (flags & WKS_STAT_BIT(bit))
            count++;
    return count;
}

BOOL FillStatisticsSheet(HWND results, HWND sheet, uint32_t flags, int labelRow, int firstDataRow, int lastRow,
                         int firstColumn, int lastColumn)
{
    const WksFunctionTable* e = Engine();
    // The digit count is always computed because the rounding below needs it; flags alone still
    // decides which statistics are written.
    uint32_t engineFlags = flags | WKS_STAT_BIT(WKS_STAT_MAX_DIGITS);
    CStatisticsEngine engine(sheet, firstColumn, firstDataRow, lastRow);
    long total = 0;
    for (int c = firstColumn; c <= lastColumn; c++) {
        // A first pass over the columns only adds up the work, so that progress is a share of the
        // whole block.
        engine.SetRange(c, firstDataRow, lastRow);
        total += engine.EstimateWork(engineFlags);
    }
    CWksProgress reporter(sheet, 19239);
    reporter.Start(total, 200);
    ColumnProgress progress(reporter, total);
    engine.SetProgressCallback(&progress);
    int redraw = e->getRedraw(results);
    e->setRedraw(results, FALSE);
    BOOL ok = TRUE;
    int row = 1;
    // The value loop below skips the same bits in the same order; that is what keeps each value
    // beside its label.
    for (int bit = 0; bit < WKS_STAT_OFFERED && ok; bit++)
        if (flags & WKS_STAT_BIT(bit))
            ok = SetText(results, row++, 0, engine.GetEntry(bit).shortLabel);
    for (int c = firstColumn; c <= lastColumn && ok; c++) {
        engine.SetRange(c, firstDataRow, lastRow);
        long steps = engine.EstimateWork(engineFlags);
        // FALSE means failure or cancel. Leaving by break still ends the progress display and
        // restores redrawing.
        if (!engine.Compute(engineFlags)) {
            ok = FALSE;
            break;
        }
        progress.NextColumn(steps);
        int column = c - firstColumn + 1;
        ok = SetText(results, 0, column, ColumnLabel(sheet, labelRow, c, 0).c_str());
        const StatisticEntry& digits = engine.GetEntry(WKS_STAT_MAX_DIGITS);
        row = 1;
        for (int bit = 0; bit < WKS_STAT_OFFERED && ok; bit++) {
            if (!(flags & WKS_STAT_BIT(bit)))
                continue;
            const StatisticEntry& entry = engine.GetEntry(bit);
            if (entry.text) {
                ok = SetText(results, row++, column, entry.text);
                continue;
            }
            double value = entry.value;
            // Without a numeric digit count the value stays as computed. With a count of 2, a mean
            // of 12.3456 is put out as 12.3.
            if (IsMeanToStandardDeviation(bit) && !digits.text)
                value = RoundToDigits(value, (int)digits.value);
            ok = SetNumber(results, row++, column, value);
        }
    }
    reporter.End();
    e->setRedraw(results, redraw);
    return ok;
}

// TRUE only when results were copied into the worksheet; showing them in the window gives FALSE.
BOOL ComputeStatistics(HWND sheet, HWND owner)
{
    const WksFunctionTable* e = Engine();
    if (!e)
        return FALSE;
    SetUndoLabel(sheet, 19221);
    int r1, c1, r2, c2;
    if (!ClipBlockToUsedRange(sheet, &r1, &c1, &r2, &c2)) {
        e->endCommand(sheet, FALSE);
        return FALSE;
    }
    // At least two rows are needed, so a single-row block is turned away with a warning.
    if (r2 <= r1 || c2 < c1) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_WARNING, 19035);
        e->endCommand(sheet, FALSE);
        return FALSE;
    }
    WksStatisticsSettings settings;
    settings.sheet = sheet;
    settings.flags = WksDefaults().statisticsFlags;
    settings.labels = IsTextRange(sheet, r1, c1, c2);
    settings.output = WKS_STATISTICS_TO_WINDOW;
    settings.destinationRow = r1;
    // Proposes a place one blank column to the right of the block: a block ending in column 3
    // gives 5. Near the edge the last column is used instead.
    settings.destinationColumn = c2 + 2 <= WksLibrary().lastColumn ? c2 + 2 : WksLibrary().lastColumn;
    settings.sheetLastRow = WksLibrary().lastRow;
    settings.sheetLastColumn = WksLibrary().lastColumn;
    settings.firstRow = r1;
    settings.firstColumn = c1;
    settings.lastRow = r2;
    settings.lastColumn = c2;
    if (!RunStatisticsDialog(owner, &settings)) {
        e->endCommand(sheet, FALSE);
        return FALSE;
    }
    uint32_t flags = settings.flags;
    // Stored before the sample-only bits are removed, so those ticks return when the user goes
    // back to sample statistics.
    WksDefaults().statisticsFlags = flags;
    if (flags & WKS_STAT_POPULATION)
        flags &= ~WKS_STAT_SAMPLE_ONLY;
    int labelRow = settings.labels ? r1 : -1;
    int firstData = settings.labels ? r1 + 1 : r1;

    HWND results = CreateResultsSheet();
    BOOL copied = FALSE;
    if (results && FillStatisticsSheet(results, sheet, flags, labelRow, firstData, r2, c1, c2)) {
        if (settings.output == WKS_STATISTICS_TO_WINDOW) {
            // The results window must be finished with the sheet when this returns, because the
            // sheet is destroyed below.
            ShowStatisticsResults(results, owner);
        } else {
            int row = settings.destinationRow, column = settings.destinationColumn, lastRow = row, lastColumn = column;
            {
                // The lock ends with this block, before the new range is selected and scrolled
                // into view.
                CSheetRedrawLock redraw(sheet);
                copied = CopyResults(results, sheet, row, column, &lastRow, &lastColumn);
            }
            if (copied) {
                e->clearSelection(sheet);
                e->addRange(sheet, row, column, lastRow, lastColumn);
                e->setActiveCell(sheet, row, column);
                e->showActiveCell(sheet);
                SendChangedBlockNotice(sheet, row, column, lastRow, lastColumn);
            }
        }
    }
    if (results)
        DestroyWindow(results);
    e->endCommand(sheet, copied);
    return copied;
}
