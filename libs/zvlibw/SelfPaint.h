// Erase, paint and print-client handling shared by the controls that paint their whole client area.
#pragma once
#include <windows.h>

// Answers WM_ERASEBKGND, WM_PAINT and WM_PRINTCLIENT through paint; returns FALSE for other messages.
inline BOOL HandleSelfPaint(HWND hwnd, UINT msg, WPARAM wp, void (*paint)(HWND, HDC), LRESULT* result)
{
    switch (msg) {
    case WM_ERASEBKGND:
        *result = 1;
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        paint(hwnd, dc);
        EndPaint(hwnd, &ps);
        *result = 0;
        return TRUE;
    }
    case WM_PRINTCLIENT:
        paint(hwnd, (HDC)wp);
        *result = 0;
        return TRUE;
    }
    return FALSE;
}
