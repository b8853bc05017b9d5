// Dialogs with a part that folds away beyond a marker control.
#include "zvlibw.h"

namespace {

const char kFullSize[] = "ZvExpandDialogFullSize";

// The dialog's size with every part shown, kept from the first call.
SIZE FullSize(HWND dialog)
{
    HANDLE kept = GetPropA(dialog, kFullSize);
    SIZE size;
    if (kept) {
        size.cx = LOWORD((ULONG_PTR)kept);
        size.cy = HIWORD((ULONG_PTR)kept);
        return size;
    }
    RECT r;
    GetWindowRect(dialog, &r);
    size.cx = r.right - r.left;
    size.cy = r.bottom - r.top;
    SetPropA(dialog, kFullSize, (HANDLE)(ULONG_PTR)MAKELONG(size.cx, size.cy));
    return size;
}

RECT ClientRectOf(HWND dialog, HWND child)
{
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, dialog, (POINT*)&r, 2);
    return r;
}

} // namespace

BOOL ExpandDialog(HWND dialog, int markerId, BOOL expand)
{
    HWND marker = GetDlgItem(dialog, markerId);
    if (!marker)
        return FALSE;
    SIZE full = FullSize(dialog);
    RECT cut = ClientRectOf(dialog, marker);
    bool below = cut.right - cut.left >= cut.bottom - cut.top;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child == marker)
            continue;
        RECT r = ClientRectOf(dialog, child);
        if (below ? r.top < cut.top : r.left < cut.left)
            continue;
        EnableWindow(child, expand);
        ShowWindow(child, expand ? SW_SHOWNA : SW_HIDE);
    }
    SIZE size = full;
    if (!expand) {
        // The frame around the client area stays; the client area ends at the marker.
        RECT window, client;
        GetWindowRect(dialog, &window);
        GetClientRect(dialog, &client);
        if (below)
            size.cy = (window.bottom - window.top) - client.bottom + cut.top;
        else
            size.cx = (window.right - window.left) - client.right + cut.left;
    }
    SetWindowPos(dialog, NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}
