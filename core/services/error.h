// Message reporting: string-table messages (5000 and up) with printf arguments, filtered by
// the "ErrFlags" setting, beeped, logged to "<program>.msg", written to the debugger output and
// shown in the message dialog.
//
// Record the source location first, then report; the macros below do both:
//     if (!file.Open(...))
//         return REPORT_ERROR(5012, (LPCSTR)path);
// Id -1 is 5000 "Internal Error" with its location; id 0 takes a literal format string as the
// first argument (never text from outside: use 5134 "%s" for that).
// Pass CString arguments as (LPCSTR)str. "%ld" in the string table takes a 32-bit value, as on
// Win32 (an int, or a long within the int range).
#pragma once

#include <windows.h>
#include <cstdarg>

class CException;
class CEditListCtrl;

// "ErrFlags" bits.
enum {
    ERRF_LEVEL_MASK = 0x000F,   // highest level shown
    ERRF_DIALOG = 0x0010,
    ERRF_DEBUGGER = 0x0020,
    ERRF_LOG = 0x0040,
    ERRF_BEEP = 0x0080,
    ERRF_LOCATION = 0x0100,     // append module, file and line
    ERRF_DEFAULT = 0x0092,
    ERRF_TRACE = 0x014F         // the "l" switch: everything to the log only
};

// Message levels.
enum {
    MSG_LEVEL_ERROR = 1,
    MSG_LEVEL_WARNING = 2,
    MSG_LEVEL_TECHSUPPORT = 3,
    MSG_LEVEL_DIAGNOSTIC = 4
};

// ErrorMessage style bits; the low four are the level.
enum {
    MSG_STYLE_LEVEL_MASK = 0x000F,
    MSG_STYLE_INTERNAL = 0x2000,   // adds the location
    MSG_STYLE_SHOW = 0x4000,       // set by the formatting step; without it the record is a query
    MSG_STYLE_NOCANCEL = 0x8000
};

// Results of ErrorBox.
enum {
    MSG_RESULT_WOULD_SHOW = 1,     // a query whose level would be shown
    MSG_RESULT_OK = 2,             // OK, or not shown
    MSG_RESULT_CANCEL = 3
};

// The message handed from the formatting step to the output step.
struct ErrorMessage
{
    WORD style;
    WORD id;              // 0 for a direct format string
    WORD reserved0;       // 0
    WORD reserved1;       // 1
    HINSTANCE module;
    LPCSTR programName;
    LPCSTR sourceFile;
    int sourceLine;
    LPCSTR text;
    LPCSTR helpFile;      // NULL for the program's own messages
};

class ErrorState
{
public:
    static void Enable() { s_enabled = 1; }
    static void Disable() { s_enabled = 0; }
    static BOOL IsEnabled() { return s_enabled; }

    static WORD GetFlags() { return s_flags; }
    static void SetFlags(WORD flags) { s_flags = flags; }
    static int GetLevel() { return s_flags & ERRF_LEVEL_MASK; }

    // Callers record their source file and line before each report.
    static void SetSource(LPCSTR file, int line)
    {
        s_sourceFile = file;
        s_sourceLine = line;
    }
    static LPCSTR GetSourceFile() { return s_sourceFile; }
    static int GetSourceLine() { return s_sourceLine; }

    // Start-up: "4\Settings" "ErrFlags" (default 0x92), or 0x14F for the "l" switch.
    static void LoadFlags(BOOL traceSwitch);

    // TRUE while the message dialog is up.
    static BOOL IsDialogActive();

private:
    inline static BYTE s_enabled = 1;
    inline static WORD s_flags = ERRF_DEFAULT;
    inline static int s_sourceLine;
    inline static LPCSTR s_sourceFile;
};

#define ERROR_SOURCE() ErrorState::SetSource(__FILE__, __LINE__)
#define REPORT_ERROR(...) (ERROR_SOURCE(), ReportError(__VA_ARGS__))
#define THROW_ERROR(...) (ERROR_SOURCE(), ReportErrorAndThrow(__VA_ARGS__))
#define REPORT_WARNING(...) (ERROR_SOURCE(), ReportWarningOkCancel(__VA_ARGS__))

// Error level; always FALSE.
BOOL ReportError(int id, ...);
// Reports, then throws the framework's user exception.
[[noreturn]] void ReportErrorAndThrow(int id, ...);
// Warning with OK and Cancel: 1 for OK or not shown, 2 for Cancel.
int ReportWarningOkCancel(int id, ...);
// FALSE.
BOOL ReportTechSupport(int id, LPCSTR argument);
// The output step's result (2 or 3).
int ReportDiagnostic(int id, ...);
// Reports, then puts the focus on the control and selects the text of an edit control; FALSE.
BOOL ReportDialogFieldError(HWND dialog, int controlId, int id, ...);
// Reports, then reopens the list's in-place editor on the cell; FALSE.
BOOL ReportEditListCellError(CEditListCtrl* list, int row, int column, int id, ...);
// Reports a caught framework exception (user exceptions are ignored) and deletes it when asked.
void ReportException(CException* e, BOOL deleteException);

// What the reporter needs of the application shell; each member may be NULL.
struct MessageShell
{
    HWND (*GetSplashWindow)();   // the owner of a message is its parent
    // While the dialog is up the main frame's help context is the message's.
    void (*BeginMessageHelp)(DWORD helpContext);
    void (*EndMessageHelp)();
    // Reopens the in-place editor of a list cell.
    void (*EditListCell)(CEditListCtrl* list, int row, int column);
};
void SetMessageShell(const MessageShell* shell);
// The installed shell, NULL when none.
const MessageShell* GetMessageShell();

// Formatting step: loads and expands the message, then hands it to ErrorBox.
int ShowErrorMessage(WORD style, int id, va_list args);
// Output step.
int ErrorBox(ErrorMessage* message);

// Appends text and the given number of "\r\n" to the log beside the program; the log is
// created empty on first use in a run.
void AppendToMessageLog(LPCSTR text, int lineEnds);
// Points the log at another file; the next append creates it empty.
void SetMessageLogPath(LPCSTR path);
// The log path; empty until it is known.
LPCSTR GetMessageLogPath();

// Beeps go through here (MessageBeep by default).
void SetErrorBeepHandler(void (*beep)(UINT type));
