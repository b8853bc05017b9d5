// Reading a file into a sheet: format and sheet resolution, reuse of an open store, the options
// and the engine's read with a progress window.
#pragma once

#include "WksLibraryState.h"

// Open flags.
enum {
    WKS_OPEN_REUSE = 1,        // attach to an open store of the same file and sheet
    WKS_OPEN_RECENT = 2,       // add the file to the recent-file list
    WKS_OPEN_ASK = 4,          // ask for format, sheet and options
    WKS_OPEN_NO_PROGRESS = 8
};

BOOL OpenWorksheetFile(HWND sheet, LPCSTR path, LPCSTR options, UINT flags);
// Appends ";" unless empty, then "Sheet=" and the name, bounded by the size.
void AppendSheetOption(LPCSTR sheetName, LPSTR options, int size);
// Formats 1 to 14: a delimited file whose extension names no readable format takes the stored
// options of format 1; every other case leaves the options empty. TRUE.
BOOL GetImportOptions(LPCSTR path, int format, LPSTR options, int size);
// Format 5 only: the sheet the workbook's reader picks; other formats an empty name. FALSE when
// the workbook cannot be read.
BOOL PickWorkbookSheet(HWND owner, LPCSTR path, int format, LPSTR sheetName, int size);
// Format 5 and an existing file only: TRUE when the workbook holds more than one sheet.
BOOL CountWorkbookSheets(LPCSTR path, int format);
