// The "Import File Types" and "Export File Types" dialogs (19150): the user names the format of
// a file whose type is not recognised.
#pragma once

#include "WksLibraryState.h"

// The readable formats; FALSE on Cancel.
BOOL RunImportFileTypesDialog(HWND owner, LPCSTR path, int* format);
// The writable formats.
BOOL RunExportFileTypesDialog(HWND owner, LPCSTR path, int* format);
