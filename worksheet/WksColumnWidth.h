// Column Width and Row Height: one size for every column (row) the selection touches, or the
// sheet's default when whole rows (whole columns) are selected.
#pragma once

#include <windows.h>

#define WKS_SIZE_DIALOG 19156
#define WKS_ROW_HEIGHT_HELP 19250
enum { IDC_SIZE_LABEL = 100, IDC_SIZE_VALUE = 101 };

BOOL SetColumnWidth(HWND sheet, HWND owner);
BOOL SetRowHeight(HWND sheet, HWND owner);
// The size in twips, -1 when cancelled; the region from CSelectionRegion.
int AskColumnWidth(HWND sheet, HWND owner, const RGNDATA* region);
int AskRowHeight(HWND sheet, HWND owner, const RGNDATA* region);
BOOL ApplyColumnWidth(HWND sheet, const RGNDATA* region, int twips);
BOOL ApplyRowHeight(HWND sheet, const RGNDATA* region, int twips);
// The size every column (row) of the region shares, -1 when none or when the search took
// more than a second.
int CommonColumnWidth(HWND sheet, const RGNDATA* region);
int CommonRowHeight(HWND sheet, const RGNDATA* region);
