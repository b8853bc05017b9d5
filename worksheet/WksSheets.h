// Sheet lookups and cell-range services over the engine's table.
#pragma once

#include "WksLibraryState.h"

#include <string>

// Every open sheet (one window per store); free the array with FreeSheetArray. -1 on failure.
int GetAllSheets(HWND** array);
void FreeSheetArray(HWND* array);
// The sheet showing this file (and this sheet name when given), compared without case; NULL none.
HWND FindOpenSheet(LPCSTR path, LPCSTR sheetName);

// All 0 when the sheet is empty.
BOOL GetSheetUsedRange(HWND sheet, int* firstRow, int* firstColumn, int* rows, int* columns);
// {first column, first row, last column + 1, last row + 1}; all 0 when empty.
BOOL GetUsedRect(HWND sheet, RECT* rect);

// 1 whole sheet, 2 whole columns, 3 whole rows, else 0.
int BlockKind(int row, int column);
// The one selected block, or the active cell when none is selected; several: warning 19020.
BOOL GetSingleSelectionBlock(HWND sheet, int* r1, int* c1, int* r2, int* c2);
// The single selected block as {first column, first row, last column + 1, last row + 1}.
BOOL GetSelectionRect(HWND sheet, RECT* rect);
// The single block with -1 starts made 0 and its ends cut to the used extent (0 when empty).
BOOL ClipBlockToUsedRange(HWND sheet, int* r1, int* c1, int* r2, int* c2);
// A block with -1 starts made 0 and its open ends set to the used extent; on an empty sheet the
// active cell. An ordinary block is kept.
BOOL ExpandBlockToUsedRange(HWND sheet, int* r1, int* c1, int* r2, int* c2);

// TRUE when every cell of the row from c1 to c2 holds text (an empty range counts as text).
BOOL IsTextRange(HWND sheet, int row, int c1, int c2);
// The cell as text (numbers as the grid shows them) in a buffer of the library's memory that
// grows to fit; NULL on failure (reported through ReportEngineError).
LPSTR GetCellText(HWND sheet, int row, int column, LPSTR* buffer, int* size, int* kind);

// The changed-block notice (10001) with the block as {first column, first row, last column + 1,
// last row + 1}.
int SendChangedBlockNotice(HWND sheet, int firstRow, int firstColumn, int lastRow, int lastColumn);

// Begins an undoable engine command labelled with the string, "Changes" when it cannot be loaded.
BOOL SetUndoLabel(HWND sheet, UINT stringId);
// Makes the cell visible, then scrolls a line at a time until it is the top-left visible cell.
BOOL ScrollCellToTopLeft(HWND sheet, int row, int column);

// A column's entry in the column lists of the Sort and Statistics dialogs: the formatted text of
// its cell in the label row (at most limit bytes, 0 for any length) when there is one, else
// "Column " and the column letters. A label row of -1 gives the letters.
std::string ColumnLabel(HWND sheet, int labelRow, int column, int limit);
