/*
 * Registers a window class by name, so that repeating a registration succeeds while a name held by
 * a different window procedure gives FALSE.
 */
#include "ZvWindowClass.h"

BOOL RegisterZvClass(HINSTANCE instance, LPCSTR name, WNDPROC proc, UINT style, HBRUSH background)
{
    WNDCLASSA existing;
    if (GetClassInfoA(instance, name, &existing))
        return existing.lpfnWndProc == proc;
    WNDCLASSA wc = {};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return RegisterClassA(&wc) != 0;
}
