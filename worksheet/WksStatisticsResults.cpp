// The Statistics Results window.
#include "WksStatisticsResults.h"
#include "WksClipboard.h"
#include "WksDialogs.h"
#include "WksErrors.h"
#include "WksHelp.h"
#include "WksSheets.h"
#include "WksUnits.h"

#include <cstring>
#include <vector>

namespace {

// Shows a results sheet in a modal dialog whose grid holds its own copy of the cells.
// ShowStatisticsResults hands the source sheet over as the dialog parameter; WM_INITDIALOG copies
// the cells and sizes the grid. The copy button then takes the selection, or the used block
// without one, to the clipboard.
const WksFunctionTable* Engine() { return WksLibrary().engine; }

// Values and texts of the used cells, at the same places.
BOOL CopyCells(HWND from, HWND to)
{
    const WksFunctionTable* e = Engine();
    int r1, c1, r2, c2;
    // An empty source is a success, so the window still opens, with an empty grid.
    if (!e->usedRange(from, &r1, &c1, &r2, &c2))
        return TRUE;
    std::vector<char> text(256);
    for (int c = c1; c <= c2; c++)
        for (int r = r1; r <= r2; r++) {
            int kind = e->cellKind(from, r, c);
            BOOL ok = TRUE;
            if (kind == WKS_NUMBER) {
                double v = 0;
                e->cellContent(from, r, c, &v, sizeof v);
                ok = e->setContent(to, r, c, &v, WKS_NUMBER);
            } else if (kind == WKS_TEXT) {
                // The buffer is fitted to this text plus its terminator. Cells that are neither
                // number nor text are passed over with ok still TRUE.
                text.resize(e->contentSize(from, r, c) + 1);
                e->cellContent(from, r, c, text.data(), (int)text.size());
                ok = e->setContent(to, r, c, text.data(), WKS_TEXT);
            }
            if (!ok)
                return ReportEngineError(to);
        }
    return TRUE;
}

void LayOutGrid(HWND grid)
{
    const WksFunctionTable* e = Engine();
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    e->usedRange(grid, &r1, &c1, &r2, &c2);
    e->setDefaultColumnWidth(grid, 0);
    e->setDefaultRowHeight(grid, 0);
    // With default sizes of 0, rows and columns without a size of their own take no room. The
    // loops go one past the used block: data ending in row 9 shows rows 0 to 10.
    for (int r = 0; r <= r2 + 1; r++)
        e->setRowHeight(grid, r, 240);
    for (int c = 0; c <= c2 + 1; c++)
        e->setColumnWidth(grid, c, CharactersToTwips(c == 0 ? 20 : 8));
}

void CopyFromGrid(HWND dialog)
{
    HWND grid = GetDlgItem(dialog, IDC_RESULTS_GRID);
    const WksFunctionTable* e = Engine();
    int r1, c1, r2, c2;
    if (e->selectedRanges(grid) >= 1 && e->range(grid, 0, &r1, &c1, &r2, &c2)) {
        int u1, v1, u2 = 0, v2 = 0;
        e->usedRange(grid, &u1, &v1, &u2, &v2);
        // The selection is clipped to the used cells: rows 0 to 5000 on a grid used to row 12 are
        // copied as 0 to 12.
        r1 = r1 < 0 ? 0 : r1;
        c1 = c1 < 0 ? 0 : c1;
        r2 = r2 > u2 ? u2 : r2;
        c2 = c2 > v2 ? v2 : c2;
    } else if (!e->usedRange(grid, &r1, &c1, &r2, &c2)) {
        return;
    }
    CopyBlockToClipboard(grid, r1, c1, r2, c2);
}

INT_PTR CALLBACK ResultsProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    switch (message) {
    case WM_INITDIALOG: {
        HWND grid = GetDlgItem(dialog, IDC_RESULTS_GRID);
        // A failed copy ends the dialog during its initialization, before it is shown.
        if (!grid || !CopyCells((HWND)lp, grid)) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        LayOutGrid(grid);
        Engine()->clearSelection(grid);
        Engine()->setActiveCell(grid, 0, 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDC_RESULTS_COPY) {
            CopyFromGrid(dialog);
            return TRUE;
        }
        if (LOWORD(wp) == IDOK) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return HandleDialogCancelAndHelp(dialog, message, wp, lp, WKS_STATISTICS_RESULTS_DIALOG);
}

} // namespace

void ShowStatisticsResults(HWND results, HWND owner)
{
    LibraryDialogBox(owner ? owner : GetOwnerWindow(), WKS_STATISTICS_RESULTS_DIALOG, ResultsProc, (LPARAM)results);
}
