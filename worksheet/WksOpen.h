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
// A delimited file (format 1) whose extension names no readable format: the Data Import Options
// dialog on the stored options of format 1, which it stores back; Cancel gives FALSE. Every
// other case leaves the options empty and gives TRUE.
BOOL GetImportOptions(LPCSTR path, int format, LPSTR options, int size);
// Format 5 only: the one sheet of a workbook, or the sheet the user chooses among several
// (Cancel gives FALSE); other formats an empty name. FALSE when the workbook cannot be read.
BOOL PickWorkbookSheet(HWND owner, LPCSTR path, int format, LPSTR sheetName, int size);
// Format 5 and an existing file only: TRUE when the workbook holds more than one sheet.
BOOL CountWorkbookSheets(LPCSTR path, int format);
