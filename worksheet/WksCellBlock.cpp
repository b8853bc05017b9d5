// Copying a block of cells between sheets.
#include "WksCellBlock.h"

#include "WksErrors.h"
#include "WksProgress.h"

#include <vector>

namespace {

// Copies cell contents, formats and sheet layouts through the engine's function table.
// CopyBlockIntoSheet prepares an emptied destination with defaults and line layouts, then hands
// over to CopyCellBlock, which walks the block row by row and gives each cell first its value,
// then its format where the cell needs one. Nothing is rolled back on failure or cancel: what was
// copied before stays in the destination. The single-cell and layout helpers use the function
// table without checking it, so the engine must be loaded before they are called.
const WksFunctionTable* Engine() { return WksLibrary().engine; }

BOOL CopyOwnFormat(HWND destination, int toRow, int toColumn, HWND source, int row, int column)
{
    const WksFunctionTable* e = Engine();
    BOOL own = e->formatLevel(source, row, column) == WKS_LEVEL_CELL ||
               (e->hasRowFormat(source, row) > 0 && e->hasColumnFormat(source, column) > 0);
    // A cell that merely inherits its format counts as done without a write. Where a row format
    // and a column format cross, the effective record becomes the destination cell's own, so the
    // result there does not depend on the formats of the destination's lines.
    return !own || CopyCellFormat(destination, toRow, toColumn, source, row, column);
}

} // namespace

BOOL CopyCellValue(HWND destination, int toRow, int toColumn, HWND source, int row, int column)
{
    const WksFunctionTable* e = Engine();
    char buffer[256];
    // The returned kind selects the case below; a result that is none of the three kinds ends in
    // the default branch as a failure.
    int kind = e->cellContent(source, row, column, buffer, sizeof buffer);
    switch (kind) {
    case WKS_EMPTY:
        return e->setContent(destination, toRow, toColumn, NULL, WKS_EMPTY) != 0;
    case WKS_NUMBER:
        return e->setContent(destination, toRow, toColumn, buffer, WKS_NUMBER) != 0;
    case WKS_TEXT: {
        // The first read is enough only if the text and its terminator surely fit: a size of 254
        // is written from the buffer, while 255 takes the second read into a vector of 256 bytes.
        int size = e->contentSize(source, row, column);
        if (size < (int)sizeof buffer - 1)
            return e->setContent(destination, toRow, toColumn, buffer, WKS_TEXT) != 0;
        std::vector<char> text((size_t)size + 1, 0);
        // The kind is checked again because this is a separate engine call; anything but text
        // means the vector cannot be used.
        if (e->cellContent(source, row, column, text.data(), size + 1) != WKS_TEXT)
            return FALSE;
        return e->setContent(destination, toRow, toColumn, text.data(), WKS_TEXT) != 0;
    }
    default:
        return FALSE;
    }
}

BOOL CopyCellFormat(HWND destination, int toRow, int toColumn, HWND source, int row, int column)
{
    WksCellFormat format;
    return Engine()->getCellFormat(source, row, column, &format) &&
           Engine()->setCellFormat(destination, toRow, toColumn, &format);
}

BOOL CopySheetDefaults(HWND destination, HWND source)
{
    const WksFunctionTable* e = Engine();
    WksCellFormat format;
    int width, height;
    // The chain stops at the first failing call, so the settings before it may already be changed
    // in the destination.
    return e->getSheetFormat(source, &format) && e->setSheetFormat(destination, &format) &&
           e->getDefaultColumnWidth(source, &width) && e->setDefaultColumnWidth(destination, width) &&
           e->getDefaultRowHeight(source, &height) && e->setDefaultRowHeight(destination, height);
}

BOOL CopyColumnLayout(HWND destination, int toColumn, HWND source, int column)
{
    const WksFunctionTable* e = Engine();
    WksCellFormat format;
    // A NULL record takes away a format the destination column may have had, so the column ends up
    // like the source even when the source has none.
    BOOL ok = e->hasColumnFormat(source, column) > 0
                  ? e->getColumnFormat(source, column, &format) && e->setColumnFormat(destination, toColumn, &format)
                  : e->setColumnFormat(destination, toColumn, NULL) != 0;
    // The -1 survives when the source column has no width of its own, and setting it removes the
    // destination's.
    int width = -1;
    if (ok && e->hasColumnWidth(source, column) > 0)
        ok = e->getColumnWidth(source, column, &width);
    return ok && e->setColumnWidth(destination, toColumn, width);
}

BOOL CopyRowLayout(HWND destination, int toRow, HWND source, int row)
{
    const WksFunctionTable* e = Engine();
    WksCellFormat format;
    BOOL ok = e->hasRowFormat(source, row) > 0
                  ? e->getRowFormat(source, row, &format) && e->setRowFormat(destination, toRow, &format)
                  : e->setRowFormat(destination, toRow, NULL) != 0;
    // As with column widths, -1 stands for no height of its own.
    int height = -1;
    if (ok && e->hasRowHeight(source, row) > 0)
        ok = e->getRowHeight(source, row, &height);
    return ok && e->setRowHeight(destination, toRow, height);
}


BOOL CopyCellBlock(HWND destination, int destinationRow, int destinationColumn, HWND source, int sourceRow,
                   int sourceColumn, int rows, int columns, CWksProgress* progress)
{
    if (!Engine() || rows < 0 || columns < 0)
        return FALSE;
    // The step count is rows times columns, so 20 rows of 5 columns make 100 steps, one for each
    // pass of the inner loop.
    if (progress && !progress->Restart((long)rows * columns, 512))
        return FALSE;
    CSheetRedrawLock lock(destination);
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < columns; c++) {
            int fromRow = sourceRow + r, fromColumn = sourceColumn + c;
            int toRow = destinationRow + r, toColumn = destinationColumn + c;
            if (!CopyCellValue(destination, toRow, toColumn, source, fromRow, fromColumn) ||
                !CopyOwnFormat(destination, toRow, toColumn, source, fromRow, fromColumn)) {
                WKS_HERE();
                return ReportEngineError(destination);
            }
            // Progress advances after the cell is complete, so a cancel never leaves a cell with
            // its value but without its format.
            if (progress && !progress->Step())
                return FALSE;
        }
    }
    return TRUE;
}

BOOL CopyCellBlockQuiet(HWND destination, int destinationRow, int destinationColumn, HWND source, int sourceRow,
                        int sourceColumn, int rows, int columns)
{
    // The reporter belongs to this call and is passed on so that both variants run through the
    // same loop.
    CWksProgress quiet(destination, 0, FALSE);
    return CopyCellBlock(destination, destinationRow, destinationColumn, source, sourceRow, sourceColumn, rows, columns,
                         &quiet);
}

BOOL CopyBlockIntoSheet(HWND destination, int destinationRow, int destinationColumn, HWND source, int sourceRow,
                        int sourceColumn, int rows, int columns, CWksProgress* progress)
{
    const WksFunctionTable* e = Engine();
    if (!e)
        return FALSE;
    // Held across all the steps; CopyCellBlock takes a second lock on the same sheet inside this
    // one.
    CSheetRedrawLock lock(destination);
    // Emptying has to come first, since it would otherwise wipe out the defaults and layouts
    // copied here.
    if (!e->emptySheet(destination) || !CopySheetDefaults(destination, source))
        return ReportEngineError(destination);
    // Columns with neither a format nor a width of their own are skipped, as are such rows below.
    for (int c = 0; c < columns; c++)
        if ((e->hasColumnFormat(source, sourceColumn + c) > 0 || e->hasColumnWidth(source, sourceColumn + c) > 0) &&
            !CopyColumnLayout(destination, destinationColumn + c, source, sourceColumn + c))
            return ReportEngineError(destination);
    for (int r = 0; r < rows; r++)
        if ((e->hasRowFormat(source, sourceRow + r) > 0 || e->hasRowHeight(source, sourceRow + r) > 0) &&
            !CopyRowLayout(destination, destinationRow + r, source, sourceRow + r))
            return ReportEngineError(destination);
    return CopyCellBlock(destination, destinationRow, destinationColumn, source, sourceRow, sourceColumn, rows, columns,
                         progress);
}
