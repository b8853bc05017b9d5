// The worksheet library's error reporting (messages from 19000 through the host's message
// callback, asked first whether to show them), its strings and its memory.
#pragma once

#include "WksLibraryState.h"

// Report levels.
#define WKS_REPORT_ERROR 0x8001
#define WKS_REPORT_WARNING 0x8002
#define WKS_REPORT_PLAIN 0x0000

// Message numbers used across the library.
enum {
    WKSMSG_INTERNAL = 19000,
    WKSMSG_MEMORY = 19001,
    WKSMSG_CREATE_WINDOW = 19014,
    WKSMSG_OPTION_SYNTAX = 19016,
    WKSMSG_MULTIPLE = 19020,
    WKSMSG_INVALID_VALUE = 19021,
    WKSMSG_ENGINE = 19036,
    WKSMSG_SYSTEM = 19049
};

// Where the next report comes from: the file name without folders or extension, and the line.
void SetErrorLocation(const char* file, int line);
const char* ErrorLocationFile();
int ErrorLocationLine();
#define WKS_HERE() SetErrorLocation(__FILE__, __LINE__)

// TRUE only for a level without bit 0x8000. Message 0 and 19049 take the text as their first
// argument; any other id is a string of the library instance. Texts are cut at 255 characters.
BOOL ReportLibraryError(WORD level, UINT id, ...);
// The system's text for the code as message 19049; FALSE.
BOOL ReportSystemError(WORD level, DWORD code);
// The engine's last error as 19036, silent when the user cancelled (8); FALSE.
BOOL ReportEngineError(HWND sheet);
// The engine's last error on reading or writing the file, as the file and the cause; silent
// when the user cancelled; FALSE.
BOOL ReportEngineFileError(HWND sheet, LPCSTR path, bool reading);
// Focuses the control, then reports at warning level.
void ReportFieldError(HWND dialog, int control, UINT id, ...);

// A string of the library instance; on failure "Loadstring Failed! ID = <id> ".
BOOL LoadLibraryString(UINT id, LPSTR buffer, int size);
// At most size - 1 characters and the end.
void CopyBounded(LPSTR out, LPCSTR text, int size);

// The library's memory; WksFree accepts NULL. Callers report failures as 19001.
void* WksAlloc(size_t size);
void* WksRealloc(void* block, size_t size);
void WksFree(void* block);
size_t WksSize(const void* block);
