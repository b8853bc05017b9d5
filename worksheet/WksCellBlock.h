// Copying a block of cells, values and own formats, from one sheet into another, and the
// layouts (defaults, column and row formats, widths and heights) that go with it.
#pragma once

#include "WksLibraryState.h"

class CWksProgress;

// Cell by cell with the destination's redraw off; a cell's format goes with it when it is the
// cell's own, or when both its row and its column have formats of their own. The progress
// (may be NULL) is restarted over rows x columns, stepping every 512 cells. FALSE when the user
// cancelled or an engine call failed.
BOOL CopyCellBlock(HWND destination, int destinationRow, int destinationColumn, HWND source, int sourceRow,
                   int sourceColumn, int rows, int columns, CWksProgress* progress);
// The same with a reporter that shows nothing.
BOOL CopyCellBlockQuiet(HWND destination, int destinationRow, int destinationColumn, HWND source, int sourceRow,
                        int sourceColumn, int rows, int columns);
// Empties the destination, then copies the source's defaults, the layouts of the block's columns
// and rows, and the block's cells, with the destination's redraw off.
BOOL CopyBlockIntoSheet(HWND destination, int destinationRow, int destinationColumn, HWND source, int sourceRow,
                        int sourceColumn, int rows, int columns, CWksProgress* progress);

// One cell's value; text of any length. FALSE on an engine failure or an unknown kind.
BOOL CopyCellValue(HWND destination, int toRow, int toColumn, HWND source, int row, int column);
// One cell's effective format record.
BOOL CopyCellFormat(HWND destination, int toRow, int toColumn, HWND source, int row, int column);
// The sheet default format, column width and row height.
BOOL CopySheetDefaults(HWND destination, HWND source);
// A column's own format record and width (removed from the destination when the source has none).
BOOL CopyColumnLayout(HWND destination, int toColumn, HWND source, int column);
BOOL CopyRowLayout(HWND destination, int toRow, HWND source, int row);
