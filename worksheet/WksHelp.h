// Context help of the library's dialogs and message boxes: requests go to the help callback of
// the start-up record; the default callbacks use the system's or the application's WinHelp.
#pragma once

#include "WksLibraryState.h"

enum { WKS_HELP_TOPIC = 1, WKS_HELP_CONTROL = 2, WKS_HELP_CONTEXT_MENU = 3 };

// Help contexts of the library's dialogs.
enum { WKS_HELP_OPEN_DIALOG = 19252, WKS_HELP_SAVE_DIALOG = 19253 };

// Nothing (0) with an empty help file; kinds 1 to 3 through WinHelp, others 0.
int DefaultWinHelpCallback(const WksHelpRequest* request);
// The same through the application's WinHelp.
int AfxWinHelpCallback(const WksHelpRequest* request);
// The system help function DefaultWinHelpCallback calls; tests put their own in (NULL restores).
typedef BOOL(WINAPI* WKSSYSTEMHELPPROC)(HWND window, LPCSTR file, UINT command, ULONG_PTR data);
void SetSystemWinHelp(WKSSYSTEMHELPPROC proc);

// Only while F1 is down and no window has the capture: SendHelpRequest.
BOOL RequestDialogHelp(const WksHelpRequest* request);
// Nothing while Shift is down; else a topic request with the library help file.
BOOL SendHelpRequest(const WksHelpRequest* request);

// WM_HELP and WM_CONTEXTMENU of a library dialog with its help context; TRUE (handled).
BOOL OnDialogHelp(HWND dialog, UINT context, const HELPINFO* info);
BOOL OnDialogContextMenu(HWND dialog, UINT context, HWND window, int screenX, int screenY);
// The common tail of the library's dialog procedures: Cancel ends the dialog with IDCANCEL;
// WM_HELP and WM_CONTEXTMENU ask for the help context (none when 0). TRUE when handled.
BOOL HandleDialogCancelAndHelp(HWND dialog, UINT message, WPARAM wp, LPARAM lp, UINT context);
