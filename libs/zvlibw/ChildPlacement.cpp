// Placing a window at fractions of its owner's rectangle (else the work area), kept on the work area.
#include "zvlibw.h"

void PositionChildWindow(HWND window, HWND owner, int xNum, int xDen, int yNum, int yDen)
{
    if (window == NULL || xDen == 0 || yDen == 0)
        return;
    RECT area;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0))
        SetRect(&area, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    RECT ref = area;
    if (owner != NULL && !IsIconic(owner))
        GetWindowRect(owner, &ref);
    RECT r;
    GetWindowRect(window, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    int x = ref.left + (ref.right - ref.left) * xNum / xDen - w / 2;
    int y = ref.top + (ref.bottom - ref.top) * yNum / yDen - h / 2;
    if (x + w > area.right)
        x = area.right - w;
    if (y + h > area.bottom)
        y = area.bottom - h;
    if (x < area.left)
        x = area.left;
    if (y < area.top)
        y = area.top;
    // A child window is placed in its parent's client coordinates.
    if (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) {
        POINT pt = { x, y };
        ScreenToClient(GetParent(window), &pt);
        x = pt.x;
        y = pt.y;
    }
    SetWindowPos(window, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
