// The Merge command.
#include "WksMerge.h"

#include "WksCellBlock.h"
#include "WksErrors.h"
#include "WksFileDialog.h"
#include "WksFormatList.h"
#include "WksProgress.h"
#include "WksSheets.h"
#include "core/services/utility.h"

#include <cderr.h>
#include <cstdio>

namespace {

// Copies the contents of one or more chosen files into a sheet at its active cell. MergeFiles runs
// the file dialog and calls MergeFile for each file; MergeFile reads into a temporary grid, copies
// the used cells across and hands back the row count that places the next file. The first failure
// stops the loop, and its result goes to endCommand.
const WksFunctionTable* Engine() { return WksLibrary().engine; }

} // namespace

BOOL MergeFile(HWND sheet, int row, int column, LPCSTR path, LPCSTR options, int format, int* rows)
{
    const WksFunctionTable* e = Engine();
    *rows = 0;
    if (!e)
        return FALSE;
    // Created without WS_VISIBLE and with no size, it only holds the data read. Past the null
    // check, the function must reach DestroyWindow.
    HWND temporary = CreateWindowExA(0, WKS_GRID_CLASS, NULL, WS_HSCROLL | WS_VSCROLL | WKS_GRID_STYLE_BITS, 0, 0, 0, 0,
                                     NULL, NULL, WksLibrary().instance, NULL);
    if (!temporary)
        return FALSE;
    BOOL ok;
    {
        // The enclosing block ends the progress object before the temporary window is destroyed.
        CWksProgress progress(sheet, 19243);
        char description[300];
        snprintf(description, sizeof description, "Reading: %s", GetFileNamePart(path));
        progress.SetDescription(description);
        // A format that cannot be resolved ends the work before the progress is started.
        ok = ResolveFileFormat(path, &format) && progress.Start(1, 1);
        if (ok) {
            WksReadRequest request = {};
            request.progress = const_cast<ZVPROGRESS*>(&progress.GetRecord());
            request.path = path;
            request.format = format;
            CopyBounded(request.options, options ? options : "", sizeof request.options);
            ok = e->readFile(temporary, &request) != 0;
            if (!ok)
                ReportEngineError(temporary);
        }
        int firstRow, firstColumn, columns;
        if (ok) {
            GetSheetUsedRange(temporary, &firstRow, &firstColumn, rows, &columns);
            CSheetRedrawLock lock(sheet);
            progress.SetDescription("Merging Data");
            ok = CopyCellBlock(sheet, row, column, temporary, firstRow, firstColumn, *rows, columns, &progress);
            // Sent whenever there were cells to copy, even if the copy failed. Three rows and four
            // columns at row 10, column 2 give rows 10 to 12, columns 2 to 5.
            if (*rows > 0 && columns > 0)
                SendChangedBlockNotice(sheet, row, column, row + *rows - 1, column + columns - 1);
        }
    }
    DestroyWindow(temporary);
    return ok;
}

BOOL MergeFiles(HWND sheet, HWND owner)
{
    const WksFunctionTable* e = Engine();
    if (!e)
        return FALSE;
    HCURSOR cursor = SetCursor(LoadCursorA(NULL, (LPCSTR)IDC_WAIT));
    SetUndoLabel(sheet, 19216);
    CWksMultiOpenDialog dialog(owner, 65536, "Merge");
    char folder[257] = "";
    // For a path that does not fit, the call returns the size needed, and the dialog gets no
    // initial folder.
    if (GetCurrentDirectoryA(sizeof folder, folder) < sizeof folder)
        dialog.SetInitialFolder(folder);
    BOOL ok = FALSE;
    int result = dialog.Run();
    // Of the dialog's failures only an overfull file name buffer is reported here.
    if (result == WKS_DIALOG_FAILED && dialog.GetLastDialogError() == FNERR_BUFFERTOOSMALL) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, 19033);
    } else if (result == WKS_DIALOG_OK) {
        int row, column;
        ok = e->getActiveCell(sheet, &row, &column);
        if (!ok)
            ReportEngineError(sheet);
        for (int n = 1; ok && n <= dialog.GetFileCount(); n++) {
            int rows = 0;
            ok = MergeFile(sheet, row, column, dialog.GetFilePath(n).c_str(), "", dialog.GetFileFormat(n), &rows);
            // With the active cell in row 4, a first file of 10 rows puts the second at row 14.
            row += rows;
        }
    }
    e->endCommand(sheet, ok);
    SetCursor(cursor);
    return ok;
}
