// The main window's stored placement: "4\Settings" "MainWindowPos" (ten fields) and
// "MainWindowRect" (the client rectangle, four integers).
#pragma once

#include <windows.h>

// At frame creation: a stored placement that was minimized becomes normal, and the stored
// client rectangle replaces its normal rectangle; applied only when both values read. TRUE
// when applied.
BOOL ApplyProvisionalPlacement(HWND frame);
// The last step of start-up: the stored placement, minimized made normal, and a show command
// other than SW_SHOWNORMAL and SW_SHOWDEFAULT replacing the stored one; without a stored
// placement the frame is shown with the show command.
void ShowAtStoredPlacement(HWND frame, int showCmd);
// When the frame closes: the placement (flags WPF_RESTORETOMAXIMIZED when maximized) and the
// client rectangle.
void SaveMainWindowState(HWND frame);
