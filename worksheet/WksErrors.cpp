// Error reports through the host's message callback, library strings and memory.
#include "WksErrors.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Builds message texts and hands them to the host's callback, and wraps string loading and the
// process heap. The reporting functions go through Report, which first sends a bare query and
// formats the text only when the answer is 1. The location from SetErrorLocation stays in these
// file-wide variables and goes out with later full messages until it is set again, so WKS_HERE
// belongs directly before a report.
char g_file[64] = "";
int g_line;

const size_t kTextSize = 256;

// The message text of an id with its arguments, cut at 255 characters.
void FormatMessageText(UINT id, va_list args, char* text)
{
    char format[kTextSize];
    const char* use = format;
    if (id == 0 || id == WKSMSG_SYSTEM) {
        // The first argument is itself the format and the rest are its values, so text from
        // outside has to be passed behind "%s", as the callers below do.
        use = va_arg(args, const char*);
        if (!use)
            use = "";
    } else if (!WksLibrary().instance || LoadStringA(WksLibrary().instance, id, format, sizeof format) <= 0) {
        snprintf(format, sizeof format, "Unable to load error message %u", id);
    }
    vsnprintf(text, kTextSize, use, args);
    text[kTextSize - 1] = 0;
}

BOOL Report(WORD level, UINT id, va_list args)
{
    const WksLibraryState& s = WksLibrary();
    // With the callback missing this is already the answer: 0x8001 gives FALSE, level 0 gives
    // TRUE.
    BOOL result = (level & 0x8000) ? FALSE : TRUE;
    if (!s.messageProc)
        return result;
    ZVMESSAGE query = {};
    query.style = level;
    query.id = (WORD)id;
    query.reserved0 = 57;
    query.reserved1 = 1;
    int answer = s.messageProc(&query);
    if (answer == 1) {
        char text[kTextSize];
        // The arguments are read here and nowhere else, since a va_list cannot be walked twice
        // without a copy.
        FormatMessageText(id, args, text);
        ZVMESSAGE full = query;
        full.style = (WORD)(level | 0x4000);
        full.module = s.instance;
        full.programName = s.title;
        full.sourceFile = g_file;
        full.sourceLine = g_line;
        // The text is a local buffer, so the pointer holds only while the callback runs.
        full.text = text;
        full.helpFile = s.helpFile[0] ? s.helpFile : NULL;
        s.messageProc(&full);
    } else if (answer == 3) {
        // Answer 3 turns even a plain report into FALSE; other answers keep the result of the
        // level.
        return FALSE;
    }
    return result;
}

} // namespace

void SetErrorLocation(const char* file, int line)
{
    const char* name = file ? file : "";
    for (const char* p = name; *p; p++)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    // The cut is at the first dot, so "src/Grid.test.cpp" is kept as "Grid"; a longer name than
    // the buffer holds is shortened to 63 characters.
    size_t n = strcspn(name, ".");
    if (n >= sizeof g_file)
        n = sizeof g_file - 1;
    memcpy(g_file, name, n);
    g_file[n] = 0;
    g_line = line;
}

const char* ErrorLocationFile() { return g_file; }
int ErrorLocationLine() { return g_line; }

BOOL ReportLibraryError(WORD level, UINT id, ...)
{
    va_list args;
    va_start(args, id);
    BOOL result = Report(level, id, args);
    va_end(args);
    return result;
}

BOOL ReportSystemError(WORD level, DWORD code)
{
    char text[kTextSize] = "";
    // No arguments are passed, so inserts such as %1 in the system text must be left as they are.
    if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, code, 0, text, sizeof text,
                        NULL))
        snprintf(text, sizeof text, "System error %lu", (unsigned long)code);
    // The system text is the whole message: its "%" signs are no format.
    ReportLibraryError(level, WKSMSG_SYSTEM, "%s", text);
    return FALSE;
}

BOOL ReportEngineError(HWND sheet)
{
    const WksFunctionTable* engine = WksLibrary().engine;
    // Without an engine there is no last error to ask for, and the report falls back to the
    // internal error instead of staying silent.
    int code = engine ? engine->lastError(sheet) : WKSERR_INTERNAL;
    if (code != WKSERR_CANCELLED)
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_ENGINE, code);
    return FALSE;
}

BOOL ReportEngineFileError(HWND sheet, LPCSTR path, bool reading)
{
    const WksFunctionTable* engine = WksLibrary().engine;
    const int code = engine ? engine->lastError(sheet) : WKSERR_INTERNAL;
    if (code == WKSERR_CANCELLED)
        return FALSE;
    const char* verb = reading ? "read" : "written";
    char text[MAX_PATH + 100];
    // Some causes count in one direction only. A damaged-file code while writing, for example,
    // matches none of these branches and ends in the last one, which shows the number.
    if (code == WKSERR_DAMAGED && reading)
        snprintf(text, sizeof text, "%s could not be read: the file is damaged or cut short.", path);
    else if (code == WKSERR_FORMAT && reading)
        snprintf(text, sizeof text, "%s could not be read: it is not a file of the chosen type.", path);
    else if (code == WKSERR_OPEN)
        snprintf(text, sizeof text, "%s could not be %s: the file cannot be opened.", path, verb);
    else if (code == WKSERR_LIMITS && reading)
        snprintf(text, sizeof text, "%s could not be read: its data do not fit the worksheet.", path);
    else if (code == WKSERR_TOO_LARGE && !reading)
        snprintf(text, sizeof text, "%s could not be written: the data do not fit the file's format.", path);
    else if (code == WKSERR_MEMORY)
        snprintf(text, sizeof text, "%s could not be %s: out of memory.", path, verb);
    else
        snprintf(text, sizeof text, "%s could not be %s (worksheet error %d).", path, verb, code);
    ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_SYSTEM, "%s", text);
    return FALSE;
}

void ReportFieldError(HWND dialog, int control, UINT id, ...)
{
    if (HWND item = GetDlgItem(dialog, control))
        SetFocus(item);
    va_list args;
    va_start(args, id);
    // Report is called directly because a va_list cannot be handed on to the variadic
    // ReportLibraryError.
    Report(WKS_REPORT_WARNING, id, args);
    va_end(args);
}

BOOL LoadLibraryString(UINT id, LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return FALSE;
    if (WksLibrary().instance && LoadStringA(WksLibrary().instance, id, buffer, size) > 0)
        return TRUE;
    // The buffer holds a readable text even on failure, so callers that ignore the result still
    // have something to show.
    snprintf(buffer, size, "Loadstring Failed! ID = %u ", id);
    return FALSE;
}

void CopyBounded(LPSTR out, LPCSTR text, int size)
{
    if (!out || size <= 0)
        return;
    size_t n = text ? strlen(text) : 0;
    // One place is kept for the end: "abcdef" with size 4 becomes "abc". NULL text counts as
    // empty.
    if (n > (size_t)size - 1)
        n = size - 1;
    if (n)
        memcpy(out, text, n);
    out[n] = 0;
}

void* WksAlloc(size_t size) { return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size ? size : 1); }

void* WksRealloc(void* block, size_t size)
{
    // HeapReAlloc needs an existing block, so NULL starts a new one. When growing fails the result
    // is NULL and the old block stays allocated; keep the old pointer until the result is checked.
    if (!block)
        return WksAlloc(size);
    return HeapReAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, block, size ? size : 1);
}

void WksFree(void* block)
{
    if (block)
        HeapFree(GetProcessHeap(), 0, block);
}

size_t WksSize(const void* block) { return block ? HeapSize(GetProcessHeap(), 0, block) : 0; }
