// The Data Import Options dialog of delimited text: the simple form and the form with a preview
// grid that follows the chosen options.
#pragma once

#include <windows.h>

// The layout of [Worksheet] "DataImportDialog", read once per start of the library: 1 the simple
// dialog 19172, any other value the preview dialog 19175.
UINT DataImportDialogTemplate();
// Shows the options and on OK writes the new option string within size; Cancel gives FALSE.
BOOL RunDataImportDialog(HWND owner, LPCSTR path, LPSTR options, int size);
