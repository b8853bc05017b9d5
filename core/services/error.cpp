/*
 * Turns an error number or a format into a message, filters it and sends it to the beep, the log
 * file, the debugger and a dialog. The reporting functions go through ShowErrorMessage, which
 * builds the text and hands an ErrorMessage to ErrorBox, where the flags held by ErrorState choose
 * the outputs. ShowDialog finds an owner window, runs CMessageDialog and acts on its switches. A
 * message raised while a dialog is up opens no second one. Splash window, help and list cells are
 * reached through the optional MessageShell table.
 */
#include "error.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "afxapp.h"
#include "afxexcept.h"
#include "afxprompt.h"
#include "afxstr.h"
#include "afxthread.h"
#include "afxwnd.h"

#include "MessageDialog.h"
#include "utility.h"
#include "libs/zvlibw/zvlibw.h"

namespace {

const char kProgramName[] = "Orrelin";
const int kMaxMessageText = 350;
const int kMaxLogPath = 256;

BYTE g_dialogActive;
// Set once the log file has been created with its header; until then the next append starts a new
// file.
BYTE g_logOpened;
char g_logPath[kMaxLogPath + 1];
// May be replaced by NULL, which silences the beep, because ErrorBox tests it before the call.
void (*g_beep)(UINT) = [](UINT type) { MessageBeep(type); };
const MessageShell* g_shell;

// The two styles differ only in bit 0x2000, which ids below 5001 receive, including 0 and -1.
WORD StyleForError(int id)
{
    return id < 5001 ? 0xA001 : 0x8001;
}

// Shared with FlashMain, since a timer callback gets no context of its own. NULL makes the
// callback do nothing.
HWND g_flashWindow;

BOOL CALLBACK CountVisible(HWND hwnd, LPARAM param)
{
    if (IsWindowVisible(hwnd))
        ++*(int*)param;
    // TRUE continues the enumeration, so every top-level window of the thread is looked at.
    return TRUE;
}

VOID CALLBACK FlashMain(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_flashWindow != NULL)
        FlashWindow(g_flashWindow, TRUE);
}

// The active window of the program, or its parent when that is the splash window. When the
// program has visible windows but another application is in front, flashes the main window
// and waits until the program is active again.
HWND FindOwnerWindow(BOOL* quitSeen, WPARAM* quitCode)
{
    HWND splash = g_shell && g_shell->GetSplashWindow ? g_shell->GetSplashWindow() : NULL;
    int visible = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountVisible, (LPARAM)&visible);
    HWND active = GetActiveWindow();
    if (active == NULL && visible > 0) {
        CWnd* main = AfxGetMainWnd();
        g_flashWindow = main ? main->GetSafeHwnd() : NULL;
        UINT_PTR timer = SetTimer(NULL, 0, GetCaretBlinkTime(), FlashMain);
        MSG msg;
        // Messages must keep flowing here, or neither the flash timer nor the activation would be
        // processed. Handlers run meanwhile and may report messages themselves.
        while ((active = GetActiveWindow()) == NULL) {
            BOOL got = GetMessageA(&msg, NULL, 0, 0);
            // GetMessageA has now removed WM_QUIT from the queue, so its code is handed to the
            // caller, which posts it again later.
            if (got == 0) {
                *quitSeen = TRUE;
                *quitCode = msg.wParam;
                break;
            }
            if (got == -1)
                break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        KillTimer(NULL, timer);
        // FALSE puts the caption back to its original state, whichever phase the flashing had
        // reached.
        if (g_flashWindow != NULL)
            FlashWindow(g_flashWindow, FALSE);
        g_flashWindow = NULL;
        if (*quitSeen)
            return NULL;
    }
    // A dialog owned by the splash window would be destroyed along with it, so the splash window's
    // parent is used.
    if (active != NULL && active == splash)
        active = GetParent(active);
    return active;
}

// Drops pending keystrokes so that a held key does not answer the dialog.
void DrainKeyboard(BOOL* quitSeen, WPARAM* quitCode)
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        // PeekMessageA returns WM_QUIT despite the keyboard filter, so it has to be caught here or
        // the request to quit would be lost.
        if (msg.message == WM_QUIT) {
            *quitSeen = TRUE;
            *quitCode = msg.wParam;
        }
    }
}

LPCSTR LevelSuffix(int level)
{
    switch (level) {
    case MSG_LEVEL_ERROR: return " Error";
    case MSG_LEVEL_WARNING: return " Warning";
    case MSG_LEVEL_TECHSUPPORT: return " Tech Support";
    case MSG_LEVEL_DIAGNOSTIC: return " Diagnostic";
    }
    return "";
}

// A message of another component names its help file: found, it is the application's help
// file while the dialog is up.
class HelpFileScope
{
public:
    // Does nothing when name is NULL, there is no application object or the file is not found; the
    // destructor then leaves the path alone too.
    explicit HelpFileScope(LPCSTR name) : m_app(AfxGetApp()), m_saved(NULL), m_swapped(FALSE)
    {
        char found[kMaxLogPath];
        if (name == NULL || m_app == NULL || !LocateSharedFile(name, found, sizeof found))
            return;
        m_saved = m_app->m_pszHelpFilePath;
        // found is a local array, so the application needs a heap copy, which the destructor frees
        // before it restores the saved pointer.
        m_app->m_pszHelpFilePath = strdup(found);
        m_swapped = TRUE;
    }
    ~HelpFileScope()
    {
        if (!m_swapped)
            return;
        free((void*)m_app->m_pszHelpFilePath);
        m_app->m_pszHelpFilePath = m_saved;
    }

private:
    CWinApp* m_app;
    LPCSTR m_saved;
    BOOL m_swapped;
};

// Clears the dialog-active byte however the dialog ends.
struct DialogActiveScope
{
    // Setting the byte before the owner search matters, because that search already dispatches
    // messages.
    DialogActiveScope() { g_dialogActive = 1; }
    ~DialogActiveScope() { g_dialogActive = 0; }
};

// Returns MSG_RESULT_CANCEL only for IDCANCEL. A failed dialog, or one closed in another way,
// counts as OK.
int ShowDialog(const ErrorMessage* message, const CString& text)
{
    int result = MSG_RESULT_OK;
    DialogActiveScope active;
    BOOL quitSeen = FALSE;
    WPARAM quitCode = 0;
    HWND owner = FindOwnerWindow(&quitSeen, &quitCode);
    DrainKeyboard(&quitSeen, &quitCode);

    int level = message->style & MSG_STYLE_LEVEL_MASK;
    // Only warnings offer Cancel, and MSG_STYLE_NOCANCEL takes it away from them.
    BOOL showCancel = level == MSG_LEVEL_WARNING && !(message->style & MSG_STYLE_NOCANCEL);
    CString title = CString(message->programName) + LevelSuffix(level);
    // A message with its own help file uses its id directly. Otherwise the id is offset: 5001, or
    // 0x1389, becomes 0x31389.
    DWORD helpContext = message->helpFile ? message->id : 0x30000 + message->id;
    HelpFileScope helpFile(message->helpFile);
    if (g_shell && g_shell->BeginMessageHelp)
        g_shell->BeginMessageHelp(helpContext);

    CMessageDialog dialog(text, title, showCancel, 32515, helpContext);
    INT_PTR answer = dialog.DoModal(owner);
    // The plain message box stands in when the dialog could not be created, so the text is still
    // shown.
    if (answer == -1)
        AfxPromptMessageBox(NULL, text, title, MB_OK | MB_ICONHAND | MB_SYSTEMMODAL, 0);

    if (g_shell && g_shell->EndMessageHelp)
        g_shell->EndMessageHelp();
    if (answer == IDCANCEL)
        result = MSG_RESULT_CANCEL;
    // From here on ErrorBox returns at once. The log call below does not pass through ErrorBox, so
    // this text is still logged when both switches are set.
    if (dialog.m_outFlags & MSGDLG_SUPPRESS)
        ErrorState::Disable();
    if (dialog.m_outFlags & MSGDLG_LOG)
        AppendToMessageLog(text, 1);
    // Posted only now, since a WM_QUIT in the queue earlier would have ended the dialog's own
    // message loop.
    if (quitSeen)
        PostQuitMessage((int)quitCode);
    return result;
}

// The configuration header of a new log: program, system and start time.
void LogConfiguration(HANDLE file)
{
    char module[MAX_PATH] = "";
    GetModuleFileNameA(NULL, module, sizeof module);
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    SYSTEMTIME now;
    GetLocalTime(&now);
    char header[MAX_PATH + 200];
    int n = snprintf(header, sizeof header,
                     "Orrelin message log\r\nProgram: %s\r\nWindows %lu.%lu build %lu\r\n"
                     "Started: %04u-%02u-%02u %02u:%02u:%02u\r\n\r\n",
                     module, (unsigned long)version.dwMajorVersion, (unsigned long)version.dwMinorVersion,
                     (unsigned long)(version.dwBuildNumber & 0xFFFF), now.wYear, now.wMonth, now.wDay,
                     now.wHour, now.wMinute, now.wSecond);
    if (n < 0)
        return;
    // snprintf returns the length it needed, which may exceed the buffer; without the cut
    // WriteFile would read past the end of header.
    if (n >= (int)sizeof header)
        n = (int)sizeof header - 1;
    DWORD written;
    WriteFile(file, header, (DWORD)n, &written, NULL);
}

// Turns fixed arguments into the va_list that ShowErrorMessage takes.
int Report(WORD style, int id, ...)
{
    va_list args;
    va_start(args, id);
    int result = ShowErrorMessage(style, id, args);
    va_end(args);
    return result;
}

} // namespace

BOOL ErrorState::IsDialogActive()
{
    return g_dialogActive;
}

// The trace switch wins over the stored setting. Without an application object the default flags
// apply.
void ErrorState::LoadFlags(BOOL traceSwitch)
{
    WORD flags = ERRF_DEFAULT;
    if (CWinApp* app = AfxGetApp())
        flags = (WORD)app->GetProfileInt("4\\Settings", "ErrFlags", ERRF_DEFAULT);
    if (traceSwitch)
        flags = ERRF_TRACE;
    s_flags = flags;
}

// Only the pointer is kept, so the table must outlive its use here. The table and each of its
// function pointers may be NULL, as they are tested before every call.
void SetMessageShell(const MessageShell* shell)
{
    g_shell = shell;
}

const MessageShell* GetMessageShell()
{
    return g_shell;
}

void SetErrorBeepHandler(void (*beep)(UINT type))
{
    g_beep = beep;
}

// An id of -1 becomes 5000. With id 0 the first variable argument is itself the format string; any
// other id is looked up in the string table. The text is cut to 350 characters.
int ShowErrorMessage(WORD style, int id, va_list args)
{
    if (id == -1)
        id = 5000;
    ErrorMessage message = {};
    message.style = style | MSG_STYLE_SHOW;
    message.id = (WORD)id;
    message.reserved0 = 0;
    message.reserved1 = 1;
    message.module = AfxGetResourceHandle();
    message.programName = kProgramName;
    message.sourceFile = ErrorState::GetSourceFile();
    message.sourceLine = ErrorState::GetSourceLine();

    char text[kMaxMessageText + 1] = "";
    LPCSTR format = NULL;
    char loaded[1024];
    if (id != 0) {
        // format stays NULL on failure, so the replacement text naming the id is not formatted a
        // second time.
        if (LoadStringA(message.module, (UINT)id, loaded, sizeof loaded) <= 0)
            snprintf(text, sizeof text, "Unable to load error message %d", id);
        else
            format = loaded;
    } else {
        // Taking the format out leaves args at the first value that the format refers to.
        format = va_arg(args, LPCSTR);
    }
    if (format != NULL && *format) {
        char adapted[1024];
        AdaptWin32Format(format, adapted, sizeof adapted);
        vsnprintf(text, sizeof text, adapted, args);
    }
    message.text = text;
    return ErrorBox(&message);
}

// The order of the tests matters: disabled or filtered messages return OK before anything is
// beeped, logged or shown, so callers cannot tell them from a confirmed message.
int ErrorBox(ErrorMessage* message)
{
    if (!ErrorState::IsEnabled())
        return MSG_RESULT_OK;
    WORD flags = ErrorState::GetFlags();
    // flags is a local copy, so the location is added for this message only.
    if (message->style & MSG_STYLE_INTERNAL)
        flags |= ERRF_LOCATION;
    // Lower level numbers pass more easily: a threshold of 2 lets levels 1 and 2 through and drops
    // level 3.
    if ((message->style & MSG_STYLE_LEVEL_MASK) > (flags & ERRF_LEVEL_MASK))
        return MSG_RESULT_OK;
    // Without the show bit the call is only a question whether the message would pass the filters.
    if (!(message->style & MSG_STYLE_SHOW))
        return MSG_RESULT_WOULD_SHOW;

    if ((flags & ERRF_BEEP) && !g_dialogActive && g_beep)
        g_beep(MB_OK);

    CString text(message->text);
    if (flags & ERRF_LOCATION) {
        CString location;
        if (message->programName != NULL && *message->programName)
            location = CString("Module ") + message->programName;
        if (message->sourceFile != NULL && *message->sourceFile) {
            if (!location.IsEmpty())
                location += ", ";
            location += CString("File ") + message->sourceFile;
        }
        if (message->sourceLine != 0) {
            CString line;
            line.Format("Line %d", message->sourceLine);
            if (!location.IsEmpty())
                location += ", ";
            location += line;
        }
        text += "\r\n";
        text += location;
    }
    // Logging comes before the dialog, so the entry is on disk while the dialog waits. Two line
    // ends leave a blank line between entries.
    if (flags & ERRF_LOG)
        AppendToMessageLog(text, 2);
    if (flags & ERRF_DEBUGGER)
        OutputDebugStringA(text + "\r\n");

    if ((flags & ERRF_DIALOG) && !g_dialogActive)
        return ShowDialog(message, text);
    return MSG_RESULT_OK;
}

// The result is always FALSE, so a failing function can report and return in one statement.
BOOL ReportError(int id, ...)
{
    va_list args;
    va_start(args, id);
    ShowErrorMessage(StyleForError(id), id, args);
    va_end(args);
    return FALSE;
}

// Throws even when the message was filtered out. ReportException stays silent for this user
// exception, so the error is not reported twice.
void ReportErrorAndThrow(int id, ...)
{
    va_list args;
    va_start(args, id);
    ShowErrorMessage(StyleForError(id), id, args);
    va_end(args);
    AfxThrowUserException();
}

// Returns 2 for Cancel and 1 otherwise. With messages disabled or filtered no one is asked and the
// answer is 1, so the caller goes on.
int ReportWarningOkCancel(int id, ...)
{
    va_list args;
    va_start(args, id);
    int result = ShowErrorMessage(MSG_LEVEL_WARNING, id, args);
    va_end(args);
    return result == MSG_RESULT_CANCEL ? 2 : 1;
}

BOOL ReportTechSupport(int id, LPCSTR argument)
{
    Report(0x8003, id, argument);
    return FALSE;
}

int ReportDiagnostic(int id, ...)
{
    va_list args;
    va_start(args, id);
    int result = ShowErrorMessage(MSG_LEVEL_DIAGNOSTIC, id, args);
    va_end(args);
    return result;
}

// The focus moves after the message is closed, as the dialog would take it away again. An edit
// control also gets its whole text selected, ready to be overtyped.
BOOL ReportDialogFieldError(HWND dialog, int controlId, int id, ...)
{
    va_list args;
    va_start(args, id);
    ShowErrorMessage(StyleForError(id), id, args);
    va_end(args);
    HWND control = GetDlgItem(dialog, controlId);
    if (control != NULL) {
        SetFocus(control);
        char className[16];
        if (GetClassNameA(control, className, sizeof className) && lstrcmpiA(className, "Edit") == 0)
            SendMessageA(control, EM_SETSEL, 0, -1);
    }
    return FALSE;
}

// The message comes first, so the cell opens for editing only after the user has answered it.
BOOL ReportEditListCellError(CEditListCtrl* list, int row, int column, int id, ...)
{
    va_list args;
    va_start(args, id);
    ShowErrorMessage(StyleForError(id), id, args);
    va_end(args);
    if (g_shell && g_shell->EditListCell)
        g_shell->EditListCell(list, row, column);
    return FALSE;
}

// With deleteException the exception is gone on return; otherwise the caller still owns it. NULL
// is ignored.
void ReportException(CException* e, BOOL deleteException)
{
    if (e == NULL)
        return;
    if (!e->IsKindOf(RUNTIME_CLASS(CUserException))) {
        char text[256];
        if (e->GetErrorMessage(text, sizeof text))
            ReportError(5134, text);
        else
            ReportError(0, "Unhandled Exception: %s", e->GetRuntimeClass()->m_lpszClassName);
    }
    if (deleteException)
        e->Delete();
}

// Clearing g_logOpened makes the next append create the file afresh, which empties an existing
// one. NULL or an empty path makes that append derive the name from the program's.
void SetMessageLogPath(LPCSTR path)
{
    snprintf(g_logPath, sizeof g_logPath, "%s", path ? path : "");
    g_logOpened = 0;
}

LPCSTR GetMessageLogPath()
{
    return g_logPath;
}

// Every failure returns silently, since a message reported from here could lead back through
// ErrorBox into this function.
void AppendToMessageLog(LPCSTR text, int lineEnds)
{
    if (!g_logOpened) {
        if (g_logPath[0] == 0) {
            char module[MAX_PATH];
            DWORD n = GetModuleFileNameA(NULL, module, sizeof module);
            // A length equal to the buffer size means a truncated path, which would name the wrong
            // file.
            if (n == 0 || n >= sizeof module)
                return;
            // "NAME.exe.so" for a Winelib program: both extensions go.
            char* name = module;
            for (char* p = module; *p; p++)
                if (*p == '\\' || *p == '/' || *p == ':')
                    name = p + 1;
            char* dot = strrchr(name, '.');
            if (dot != NULL && lstrcmpiA(dot, ".so") == 0) {
                *dot = 0;
                dot = strrchr(name, '.');
            }
            if (dot != NULL)
                *dot = 0;
            size_t used = strlen(module);
            // "C:\app\tool.exe" has become "C:\app\tool" and gets ".msg". The 5 bytes copied
            // include the terminator, for which g_logPath has one byte beyond kMaxLogPath.
            if (used + 4 > (size_t)kMaxLogPath)
                return;
            memcpy(g_logPath, module, used);
            memcpy(g_logPath + used, ".msg", 5);
        }
        HANDLE file = CreateFileA(g_logPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE)
            return;
        LogConfiguration(file);
        CloseHandle(file);
        g_logOpened = 1;
    }
    HANDLE file = CreateFileA(g_logPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    // A newly opened file is positioned at its start, so without this step each entry would
    // overwrite the header.
    SetFilePointer(file, 0, NULL, FILE_END);
    DWORD written;
    WriteFile(file, text, (DWORD)strlen(text), &written, NULL);
    for (int i = 0; i < lineEnds; i++)
        WriteFile(file, "\r\n", 2, &written, NULL);
    CloseHandle(file);
}
