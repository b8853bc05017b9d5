// Copying a block of cells between sheets.
#include "WksCellBlock.h"

#include "WksErrors.h"
#include "WksProgress.h"

#include <vector>

namespace {

const WksFunctionTable* Engine() { return WksLibrary().engine; }

BOOL CopyValue(HWND destination, int toRow, int toColumn, HWND source, int row, int column)
{
    const WksFunctionTable* e = Engine();
    char buffer[256];
    int kind = e->cellContent(source, row, column, buffer, sizeof buffer);
    switch (kind) {
    case WKS_EMPTY:
        return e->setContent(destination, toRow, toColumn, NULL, WKS_EMPTY) != 0;
    case WKS_NUMBER:
        return e->setContent(destination, toRow, toColumn, buffer, WKS_NUMBER) != 0;
    case WKS_TEXT: {
        int size = e->contentSize(source, row, column);
        if (size < (int)sizeof buffer - 1)
            return e->setContent(destination, toRow, toColumn, buffer, WKS_TEXT) != 0;
        std::vector<char> text((size_t)size + 1, 0);
        if (e->cellContent(source, row, column, text.data(), size + 1) != WKS_TEXT)
            return FALSE;
        return e->setContent(destination, toRow, toColumn, text.data(), WKS_TEXT) != 0;
    }
    default:
        return FALSE;
    }
}

BOOL CopyOwnFormat(HWND destination, int toRow, int toColumn, HWND source, int row, int column)
{
    const WksFunctionTable* e = Engine();
    BOOL own = e->formatLevel(source, row, column) == WKS_LEVEL_CELL ||
               (e->hasRowFormat(source, row) > 0 && e->hasColumnFormat(source, column) > 0);
    if (!own)
        return TRUE;
    WksCellFormat format;
    return e->getCellFormat(source, row, column, &format) && e->setCellFormat(destination, toRow, toColumn, &format);
}

} // namespace

BOOL CopyCellBlock(HWND destination, int destinationRow, int destinationColumn, HWND source, int sourceRow,
                   int sourceColumn, int rows, int columns, CWksProgress* progress)
{
    if (!Engine() || rows < 0 || columns < 0)
        return FALSE;
    if (progress && !progress->Restart((long)rows * columns, 512))
        return FALSE;
    CSheetRedrawLock lock(destination);
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < columns; c++) {
            int fromRow = sourceRow + r, fromColumn = sourceColumn + c;
            int toRow = destinationRow + r, toColumn = destinationColumn + c;
            if (!CopyValue(destination, toRow, toColumn, source, fromRow, fromColumn) ||
                !CopyOwnFormat(destination, toRow, toColumn, source, fromRow, fromColumn)) {
                WKS_HERE();
                return ReportEngineError(destination);
            }
            if (progress && !progress->Step())
                return FALSE;
        }
    }
    return TRUE;
}
