// The choice of the sheet of a workbook to read (dialog 19176).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The names listed with the first selected; OK or a double click copies the selected name.
// Cancel gives FALSE.
BOOL RunSheetChoiceDialog(HWND owner, LPCSTR path, const std::vector<std::string>& names, LPSTR sheetName, int size);
