// Help requests of the library's dialogs and their default callbacks.
#include "WksHelp.h"
#include "WksDialogs.h"

#include <afxwin.h>

namespace {

// Carries help requests from dialogs to the callback in the library state, and holds two callbacks
// that turn a request into a WinHelp call. Messages pass from HandleDialogCancelAndHelp through
// OnDialogHelp or OnDialogContextMenu to RequestDialogHelp, and from there to SendHelpRequest,
// which calls helpProc. g_systemHelp is the function DefaultWinHelpCallback ends in;
// SetSystemWinHelp replaces it, and null restores WinHelpA.
WKSSYSTEMHELPPROC g_systemHelp = WinHelpA;

// The WinHelp command and data of a request; FALSE for an unknown kind.
BOOL HelpCommand(const WksHelpRequest* r, UINT* command, ULONG_PTR* data)
{
    switch (r->kind) {
    case WKS_HELP_TOPIC:
        *command = HELP_CONTEXT;
        *data = r->context;
        return TRUE;
    case WKS_HELP_CONTROL:
        *command = HELP_WM_HELP;
        *data = (ULONG_PTR)r->ids;
        return TRUE;
    case WKS_HELP_CONTEXT_MENU:
        *command = HELP_CONTEXTMENU;
        *data = (ULONG_PTR)r->ids;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void SetSystemWinHelp(WKSSYSTEMHELPPROC proc) { g_systemHelp = proc ? proc : WinHelpA; }

int DefaultWinHelpCallback(const WksHelpRequest* request)
{
    UINT command;
    ULONG_PTR data;
    if (!request || !request->helpFile || !request->helpFile[0] || !HelpCommand(request, &command, &data))
        return 0;
    return g_systemHelp(request->window, request->helpFile, command, data) ? 1 : 0;
}

int AfxWinHelpCallback(const WksHelpRequest* request)
{
    UINT command;
    ULONG_PTR data;
    CWinApp* app = AfxGetApp();
    if (!app || !request || !request->helpFile || !request->helpFile[0] || !HelpCommand(request, &command, &data))
        return 0;
    // CWinApp::WinHelp returns nothing and uses the application's own help file, so
    // request->helpFile is only a precondition here and the result is 1 whatever happens.
    app->WinHelp(data, command);
    return 1;
}

BOOL RequestDialogHelp(const WksHelpRequest* request)
{
    if (!IsKeyDown(VK_F1) || GetCapture())
        return FALSE;
    return SendHelpRequest(request);
}

BOOL SendHelpRequest(const WksHelpRequest* request)
{
    const WksLibraryState& s = WksLibrary();
    if (!request || IsKeyDown(VK_SHIFT) || !s.helpProc)
        return FALSE;
    // Only window and context come from the caller; kind, help file and ids are replaced, so the
    // callback sees a topic request.
    WksHelpRequest topic = { WKS_HELP_TOPIC, s.helpFile, request->window, request->context, NULL };
    return s.helpProc(&topic) != 0;
}

BOOL OnDialogHelp(HWND dialog, UINT context, const HELPINFO*)
{
    WksHelpRequest request = { WKS_HELP_TOPIC, WksLibrary().helpFile, dialog, context, NULL };
    RequestDialogHelp(&request);
    // TRUE even when no help was sent, so WM_HELP does not go on to the parent window.
    return TRUE;
}

BOOL OnDialogContextMenu(HWND dialog, UINT context, HWND window, int screenX, int screenY)
{
    HWND control = window ? window : dialog;
    POINT p = { screenX, screenY };
    if (ScreenToClient(dialog, &p)) {
        HWND under = ChildWindowFromPoint(dialog, p);
        if (under)
            control = under;
    }
    WksHelpRequest request = { WKS_HELP_TOPIC, WksLibrary().helpFile, control, context, NULL };
    RequestDialogHelp(&request);
    return TRUE;
}

BOOL HandleDialogCancelAndHelp(HWND dialog, UINT message, WPARAM wp, LPARAM lp, UINT context)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wp) != IDCANCEL)
            return FALSE;
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case WM_HELP:
        return context && OnDialogHelp(dialog, context, (const HELPINFO*)lp);
    case WM_CONTEXTMENU:
        // Screen coordinates can be negative on a monitor left of the main one: the word 0xFF38
        // must become -200, not 65336.
        return context && OnDialogContextMenu(dialog, context, (HWND)wp, (short)LOWORD(lp), (short)HIWORD(lp));
    default:
        return FALSE;
    }
}
