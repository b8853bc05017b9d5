/*
 * Stores a window placement as ten comma-separated numbers in the profile. Save queries the window
 * and hands the record to Write; Restore goes through Load and touches the window only when all
 * ten numbers were read. Load and Write must keep the same field order.
 */
#include "WindowPlacement.h"

#include <cstdio>
#include <cstring>

#include "afxapp.h"
#include "afxstr.h"

namespace {

const char kSection[] = "4\\Settings";

} // namespace

CWindowPlacement::CWindowPlacement()
{
    memset((WINDOWPLACEMENT*)this, 0, sizeof(WINDOWPLACEMENT));
    // Windows expects length to be set before the structure is passed to GetWindowPlacement or
    // SetWindowPlacement.
    length = sizeof(WINDOWPLACEMENT);
}

BOOL CWindowPlacement::Load(LPCSTR key)
{
    CWinApp* app = AfxGetApp();
    if (app == NULL)
        return FALSE;
    CString text = app->GetProfileString(kSection, key);
    if (text.IsEmpty())
        return FALSE;
    // Parsed into locals first, so a short or damaged text leaves the placement unchanged.
    unsigned f, show;
    int v[8];
    if (sscanf(text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &f, &show, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
               &v[6], &v[7]) != 10)
        return FALSE;
    length = sizeof(WINDOWPLACEMENT);
    flags = f;
    showCmd = show;
    ptMinPosition.x = v[0];
    ptMinPosition.y = v[1];
    ptMaxPosition.x = v[2];
    ptMaxPosition.y = v[3];
    SetRect(&rcNormalPosition, v[4], v[5], v[6], v[7]);
    return TRUE;
}

BOOL CWindowPlacement::Restore(LPCSTR key, HWND window)
{
    if (!Load(key))
        return FALSE;
    return SetWindowPlacement(window, this);
}

void CWindowPlacement::Save(LPCSTR key, HWND window)
{
    length = sizeof(WINDOWPLACEMENT);
    GetWindowPlacement(window, this);
    // Replaces the flags that Windows returned; this one makes a minimized window come back
    // maximized when it is restored.
    flags = IsZoomed(window) ? WPF_RESTORETOMAXIMIZED : 0;
    Write(key);
}

void CWindowPlacement::Write(LPCSTR key)
{
    CWinApp* app = AfxGetApp();
    if (app == NULL)
        return;
    char text[160];
    snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", (unsigned)flags, (unsigned)showCmd,
             (int)ptMinPosition.x, (int)ptMinPosition.y, (int)ptMaxPosition.x, (int)ptMaxPosition.y,
             (int)rcNormalPosition.left, (int)rcNormalPosition.top, (int)rcNormalPosition.right,
             (int)rcNormalPosition.bottom);
    app->WriteProfileString(kSection, key, text);
}
