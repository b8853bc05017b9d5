// Insert and Delete: blank cells, whole rows or whole columns in place of the selected block,
// the neighbours shifted; one undoable command and one changed-block notice each.
#pragma once

#include <windows.h>

#define WKS_INSERT_DIALOG 19154
#define WKS_DELETE_DIALOG 19155

// Modes: 1 shift down (insert) / up (delete), 2 right / left, 3 whole rows, 4 whole columns.
enum { WKS_SHIFT_VERTICAL = 1, WKS_SHIFT_HORIZONTAL = 2, WKS_SHIFT_ROWS = 3, WKS_SHIFT_COLUMNS = 4 };

BOOL InsertCells(HWND sheet, HWND owner);
BOOL DeleteCells(HWND sheet, HWND owner);
// Without the engine command; the block as a selection rectangle. An empty sheet: TRUE, nothing done.
BOOL InsertBlock(HWND sheet, const RECT& block, int mode);
BOOL DeleteBlock(HWND sheet, const RECT& block, int mode);
// The dialog of the template with the mode's radio checked; the chosen mode, 0 when cancelled.
int AskShiftMode(HWND owner, UINT templateId, int mode);
