// Writing a sheet to a file: choosing name and format, the write-access test and the engine's
// write through a temporary file with a progress window.
#pragma once

#include "WksLibraryState.h"

BOOL SaveWorksheet(HWND sheet, HWND owner);
BOOL SaveWorksheetAs(HWND sheet, HWND owner);
// The Save As dialog over the writable formats; path (MAX_PATH) in and out.
BOOL ChooseSaveFile(HWND owner, LPSTR path, int* format);
// While the existing file is a workbook of several sheets, asks before destroying them.
BOOL ConfirmWorkbookOverwrite(HWND owner, LPSTR path, int* format);
// FALSE (reported) when another open sheet shows this file on another store, or the file or its
// folder cannot be written. Nothing is created or truncated.
BOOL CheckWritable(HWND sheet, LPCSTR path);
// Formats 1 and 5: the stored export options in their dialog, stored back on OK; others empty.
BOOL GetExportOptions(HWND owner, int format, LPSTR options, int size);
// A block into memory (request->memory): a format that is not writable becomes the sheet's own,
// missing options the stored export options of the format.
BOOL WriteSelection(HWND sheet, WksWriteRequest* request);
// Writes into a temporary file beside the target, which replaces the target only on success.
BOOL WriteWorksheetFile(HWND sheet, LPCSTR path, int format, LPCSTR options, BOOL setPathAndFormat);
