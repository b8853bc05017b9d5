/*
 * Keeps the main window's place between runs in the application's profile. Each load goes through
 * one helper, so a stored minimized state is not brought back from there; saving writes two
 * values, of which frame creation needs both and the final show only the first.
 */
#include "MainWindowState.h"

#include <cstdio>

#include <afx.h>
#include "core/settings/WindowPlacement.h"

namespace {

const char kSection[] = "4\\Settings";
const char kPosKey[] = "MainWindowPos";
const char kRectKey[] = "MainWindowRect";

BOOL LoadStoredPlacement(CWindowPlacement& placement)
{
    if (!placement.Load(kPosKey))
        return FALSE;
    if (placement.showCmd == SW_SHOWMINIMIZED)
        placement.showCmd = SW_SHOWNORMAL;
    return TRUE;
}

} // namespace

BOOL ApplyProvisionalPlacement(HWND frame)
{
    CWindowPlacement placement;
    if (!LoadStoredPlacement(placement))
        return FALSE;
    CString text = AfxGetApp()->GetProfileString(kSection, kRectKey);
    int l, t, r, b;
    if (sscanf(text, "%d,%d,%d,%d", &l, &t, &r, &b) != 4)
        return FALSE;
    SetRect(&placement.rcNormalPosition, l, t, r, b);
    return SetWindowPlacement(frame, &placement);
}

void ShowAtStoredPlacement(HWND frame, int showCmd)
{
    CWindowPlacement placement;
    if (!LoadStoredPlacement(placement)) {
        ShowWindow(frame, showCmd);
        return;
    }
    // An ordinary start keeps the stored state: a stored SW_SHOWMAXIMIZED survives SW_SHOWNORMAL,
    // while an explicit request such as SW_SHOWMINNOACTIVE replaces it. The stored rectangle is
    // used in either case.
    if (showCmd != SW_SHOWNORMAL && showCmd != SW_SHOWDEFAULT)
        placement.showCmd = showCmd;
    SetWindowPlacement(frame, &placement);
}

void SaveMainWindowState(HWND frame)
{
    CWindowPlacement placement;
    placement.Save(kPosKey, frame);
    RECT client;
    GetClientRect(frame, &client);
    char text[64];
    snprintf(text, sizeof text, "%d,%d,%d,%d", (int)client.left, (int)client.top, (int)client.right,
             (int)client.bottom);
    AfxGetApp()->WriteProfileString(kSection, kRectKey, text);
}
