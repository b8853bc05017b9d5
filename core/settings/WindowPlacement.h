// A window placement kept in "4\Settings" as "flags,show,minX,minY,maxX,maxY,left,top,right,bottom".
#pragma once

#include <windows.h>

class CWindowPlacement : public WINDOWPLACEMENT
{
public:
    CWindowPlacement();

    // FALSE when the value is missing or fewer than ten numbers parse.
    BOOL Load(LPCSTR key);
    // Load, then applied to the window.
    BOOL Restore(LPCSTR key, HWND window);
    // The window's placement, with WPF_RESTORETOMAXIMIZED as the only flag when it is maximized.
    void Save(LPCSTR key, HWND window);
    void Write(LPCSTR key);
};
