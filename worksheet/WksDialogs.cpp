// Owner window, message boxes with help, library dialogs and numeric fields.
#include "WksDialogs.h"
#include "WksErrors.h"

#include "afxprompt.h"
#include "libs/zvlibw/zvlibw.h"

#include <cstdio>
#include <cstring>

namespace {

// Each dialog window keeps its own procedure under this property, so nested dialogs that share
// CentringProc don't mix theirs up.
const char kProcedureProperty[] = "WksDialogProcedure";
// The procedure of the library dialog being created, taken by its first message.
DLGPROC g_pendingProcedure;

// Runs the dialog's own procedure; a dialog that does not place itself opens centred over its
// owner.
INT_PTR CALLBACK CentringProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    DLGPROC procedure = (DLGPROC)GetPropA(dialog, kProcedureProperty);
    if (!procedure) {
        procedure = g_pendingProcedure;
        if (!procedure)
            return FALSE;
        // The pending procedure is needed for the first message only; from here on the window
        // property supplies it.
        g_pendingProcedure = NULL;
        SetPropA(dialog, kProcedureProperty, (HANDLE)procedure);
    }
    // The last message a window receives. The procedure was read above, so it can still be called
    // with this message after the property is gone.
    if (message == WM_NCDESTROY)
        RemovePropA(dialog, kProcedureProperty);
    if (message != WM_INITDIALOG)
        return procedure(dialog, message, wp, lp);
    // The position is taken before and after the dialog's own WM_INITDIALOG. An unchanged
    // rectangle means that the dialog did not place itself.
    RECT before, after;
    GetWindowRect(dialog, &before);
    INT_PTR result = procedure(dialog, message, wp, lp);
    if (IsWindow(dialog) && GetWindowRect(dialog, &after) && EqualRect(&before, &after))
        PositionChildWindow(dialog, GetWindow(dialog, GW_OWNER));
    return result;
}

// The hook and help context of the innermost living CMessageBoxHelp; each object saves the
// previous pair and puts it back.
HHOOK g_hook;
UINT g_context;

void SendTopicRequest(HWND window, UINT context)
{
    const WksLibraryState& s = WksLibrary();
    if (!s.helpProc)
        return;
    WksHelpRequest request = { 1, s.helpFile, window, context, NULL };
    s.helpProc(&request);
}

// Sees the messages of a modal box before the box does; returning TRUE swallows a message.
LRESULT CALLBACK MessageFilter(int code, WPARAM wp, LPARAM lp)
{
    MSG* msg = (MSG*)lp;
    if (code == MSGF_DIALOGBOX && msg) {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
            HWND box = GetAncestor(msg->hwnd, GA_ROOT);
            // With the mouse captured, Shift+F1 falls through to the plain topic request.
            if (IsKeyDown(VK_SHIFT) && !GetCapture())
                PostMessageA(box, WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
            else
                SendTopicRequest(box, g_context);
            return TRUE;
        }
        // Swallowed too, so that one press of F1 does not ask for help a second time.
        if ((msg->message == WM_KEYUP && msg->wParam == VK_F1) || msg->message == WM_HELP || msg->message == 0x4D)
            return TRUE;
    }
    return CallNextHookEx(g_hook, code, wp, lp);
}

} // namespace

CMessageBoxHelp::CMessageBoxHelp(UINT context)
{
    HHOOK hook = SetWindowsHookExA(WH_MSGFILTER, MessageFilter, NULL, GetCurrentThreadId());
    // Without a hook the members stay NULL and the destructor leaves the globals alone.
    if (!hook)
        return;
    m_hook = hook;
    // Saved before the globals are overwritten. Objects must end in the reverse order of their
    // creation, as locals do, or an outer context would be restored wrongly.
    m_previousHook = g_hook;
    m_previousContext = g_context;
    g_hook = hook;
    g_context = context;
}

CMessageBoxHelp::~CMessageBoxHelp()
{
    if (!m_hook)
        return;
    UnhookWindowsHookEx(m_hook);
    g_hook = m_previousHook;
    g_context = m_previousContext;
}

// An owner that is unset or already destroyed gives way to the active window; NULL results when
// there is none either.
HWND GetOwnerWindow()
{
    HWND base = WksLibrary().owner;
    if (!base || !IsWindow(base))
        base = GetActiveWindow();
    if (!base)
        return NULL;
    HWND top = GetAncestor(base, GA_ROOT);
    // Picks the popup on top, so that a new box opens over a dialog already showing and not behind
    // it.
    return GetLastActivePopup(top ? top : base);
}

int LibraryMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style, UINT helpContext)
{
    if (!owner)
        owner = GetOwnerWindow();
    // Must live until the box closes, since its destructor removes the F1 handling.
    CMessageBoxHelp help(helpContext);
    return AfxPromptMessageBox(owner, text, caption ? caption : WksLibrary().title, style, helpContext);
}

// Runs the dialog through CentringProc, which receives the real procedure by way of
// g_pendingProcedure. A result of -1 is reported as a failed creation, so a procedure must not end
// its dialog with -1.
INT_PTR LibraryDialogBox(HWND owner, UINT templateId, DLGPROC procedure, LPARAM data)
{
    INT_PTR result = AfxRunModalDialog(templateId, [&] {
        g_pendingProcedure = procedure;
        INT_PTR r = DialogBoxParamA(WksLibrary().instance, MAKEINTRESOURCEA(templateId), owner, CentringProc, data);
        // Still set if creation failed before any message arrived; it must not pass to the next
        // dialog.
        g_pendingProcedure = NULL;
        return r;
    });
    if (result == -1) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_CREATE_WINDOW, "dialog");
    }
    return result;
}

HWND LibraryCreateDialog(HWND owner, UINT templateId, DLGPROC procedure, LPARAM data)
{
    // The procedure is installed directly, without CentringProc, so a modeless dialog has to place
    // itself.
    HWND dialog = CreateDialogParamA(WksLibrary().instance, MAKEINTRESOURCEA(templateId), owner, procedure, data);
    if (!dialog) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_CREATE_WINDOW, "dialog");
    }
    return dialog;
}

// The high bit, which makes the value negative, means down. It is the state as of the message
// being handled, not of this instant.
BOOL IsKeyDown(int virtualKey) { return GetKeyState(virtualKey) < 0; }

int FirstCheckedButton(HWND dialog, int first, int last)
{
    for (int id = first; id <= last; id++)
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED)
            return id;
    return -1;
}

BOOL GetDlgItemDouble(HWND dialog, int control, double* value)
{
    char text[80];
    int n = GetDlgItemTextA(dialog, control, text, sizeof text);
    // The buffer holds 79 characters, so a longer text arrives cut to 79; refusing that length
    // keeps a cut number from being accepted.
    if (n < 1 || n > 78)
        return FALSE;
    int used = 0;
    double v;
    // The end of the number must be the end of the text: "12 " sets used to 3, where the zero
    // stands, and passes; "12x" stops at the x and is refused. %n is not counted in the result of
    // 1.
    if (sscanf(text, "%lf %n", &v, &used) != 1 || text[used] != 0)
        return FALSE;
    *value = v;
    return TRUE;
}

void SetDlgItemDoubleFmt(HWND dialog, int control, LPCSTR format, double value)
{
    char text[64];
    snprintf(text, sizeof text, format ? format : "%G", value);
    SetDlgItemTextA(dialog, control, text);
}

// Writes the value only when it is accepted; a refusal reports the error and leaves the caller's
// variable alone.
BOOL ValidateDlgItemDouble(HWND dialog, int control, double* value, int mode, double low, double high)
{
    double v = 0;
    bool number = GetDlgItemDouble(dialog, control, &v) != FALSE;
    bool ok = number;
    switch (mode) {
    case 1: ok = ok && v >= low; break;
    case 2: ok = ok && v > low; break;
    case 3: ok = ok && v >= low && v <= high; break;
    case 4: ok = ok && v >= low && v < high; break;
    case 5: ok = ok && v > low && v <= high; break;
    case 6: ok = ok && v > low && v < high; break;
    case 7: ok = ok && v <= high; break;
    case 8: ok = ok && v < high; break;
    default: break;
    }
    if (ok) {
        *value = v;
        return TRUE;
    }
    WKS_HERE();
    switch (mode) {
    case 1:
    case 2:
        // The mode is added to the base message, so the nine messages must stay consecutive and in
        // the order of the modes.
        ReportFieldError(dialog, control, WKSMSG_INVALID_VALUE + mode, low);
        break;
    case 3:
    case 4:
    case 5:
    case 6:
        ReportFieldError(dialog, control, WKSMSG_INVALID_VALUE + mode, low, high);
        break;
    case 7:
    case 8:
        ReportFieldError(dialog, control, WKSMSG_INVALID_VALUE + mode, high);
        break;
    default:
        ReportFieldError(dialog, control, WKSMSG_INVALID_VALUE);
    }
    return FALSE;
}

// Returns the position behind the inserted text: "ab" at 3 gives 5. When the text does not fit,
// the position comes back unchanged.
int InsertTextIntoEdit(HWND edit, LPCSTR text, int position, int size)
{
    int length = GetWindowTextLengthA(edit);
    int add = text ? (int)strlen(text) : 0;
    if (length + add > size) {
        MessageBeep(MB_OK);
        return position;
    }
    // An empty selection at the position makes EM_REPLACESEL insert without overwriting anything.
    SendMessageA(edit, EM_SETSEL, position, position);
    SendMessageA(edit, EM_REPLACESEL, TRUE, (LPARAM)(text ? text : ""));
    return position + add;
}
