// Merge: worksheet files read into a hidden sheet each and copied, one below the other, at
// the active cell; one undoable command "Merge".
#pragma once

#include <windows.h>

BOOL MergeFiles(HWND sheet, HWND owner);
// Reads the file and copies its used cells with their top-left used cell at (row, column);
// rows gets the number of rows copied.
BOOL MergeFile(HWND sheet, int row, int column, LPCSTR path, LPCSTR options, int format, int* rows);
