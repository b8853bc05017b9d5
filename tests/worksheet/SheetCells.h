// Filling a sheet from rows of texts and reading it back: a text that reads wholly as a number
// becomes a number, "" stays blank.
#pragma once

#include "worksheet/WksLibraryState.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

typedef std::vector<std::vector<std::string>> CellRows;

// Dereferences the engine pointer unchecked, so the library has to be started first.
inline const WksFunctionTable& SheetEngine() { return *WksLibrary().engine; }

// The window is created without WS_VISIBLE and belongs to the caller, who destroys it.
inline HWND NewSheet()
{
    return CreateWindowExA(0, WKS_GRID_CLASS, NULL, WS_HSCROLL | WS_VSCROLL | WKS_GRID_STYLE_BITS, 0, 0, 400, 300,
                           NULL, NULL, GetModuleHandleA(NULL), NULL);
}

inline void PutCell(HWND sheet, int row, int column, const std::string& text)
{
    char* end = nullptr;
    double v = strtod(text.c_str(), &end);
    // Emptiness is tested first because strtod stops at the terminator of "" too and would yield
    // the number 0. "1.5" is consumed whole and becomes a number, "12a" stops at the a and stays
    // text.
    if (text.empty())
        SheetEngine().setContent(sheet, row, column, NULL, WKS_EMPTY);
    else if (end && *end == 0)
        SheetEngine().setContent(sheet, row, column, &v, WKS_NUMBER);
    else
        SheetEngine().setContent(sheet, row, column, text.c_str(), WKS_TEXT);
}

// Rows may differ in length; cells beyond the end of a row are left untouched, while "" blanks its
// cell.
inline void PutRows(HWND sheet, const CellRows& rows, int firstRow = 0, int firstColumn = 0)
{
    for (size_t r = 0; r < rows.size(); r++)
        for (size_t c = 0; c < rows[r].size(); c++)
            PutCell(sheet, firstRow + (int)r, firstColumn + (int)c, rows[r][c]);
}

// Numbers as "%.17g", so equal numbers read back equal.
inline std::string CellAt(HWND sheet, int row, int column)
{
    const WksFunctionTable& e = SheetEngine();
    int kind = e.cellKind(sheet, row, column);
    if (kind == WKS_NUMBER) {
        double v = 0;
        e.cellContent(sheet, row, column, &v, sizeof v);
        char text[40];
        // Expected texts need all the digits: 0.1 reads back as "0.10000000000000001", but 1.5 as
        // "1.5".
        snprintf(text, sizeof text, "%.17g", v);
        return text;
    }
    if (kind == WKS_TEXT) {
        // One byte more than the content, for the terminator at which the returned string ends.
        std::vector<char> text(e.contentSize(sheet, row, column) + 1);
        e.cellContent(sheet, row, column, text.data(), (int)text.size());
        return text.data();
    }
    return "";
}

// Both ends are included; a last row before the first gives no rows.
inline CellRows RowsAt(HWND sheet, int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    CellRows rows;
    for (int r = firstRow; r <= lastRow; r++) {
        rows.emplace_back();
        for (int c = firstColumn; c <= lastColumn; c++)
            rows.back().push_back(CellAt(sheet, r, c));
    }
    return rows;
}

// Includes lastRow, like RowsAt.
inline std::vector<std::string> ColumnAt(HWND sheet, int column, int firstRow, int lastRow)
{
    std::vector<std::string> cells;
    for (int r = firstRow; r <= lastRow; r++)
        cells.push_back(CellAt(sheet, r, column));
    return cells;
}
