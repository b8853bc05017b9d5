// A window's pixels as the screen shows them, read back in one copy.
#pragma once

#include <windows.h>
#include <vector>

namespace screen {

// The 32-bit pixels (0x00RRGGBB, rows top down) of a rectangle of the window's client area.
inline std::vector<DWORD> ClientPixels(HWND window, const RECT& r)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return std::vector<DWORD>();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP dib = ::CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HDC memory = ::CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(memory, dib);
    HDC shown = ::GetDC(window);
    ::BitBlt(memory, 0, 0, w, h, shown, r.left, r.top, SRCCOPY);
    ::ReleaseDC(window, shown);
    ::GdiFlush();
    std::vector<DWORD> pixels(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + (size_t)w * h);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(dib);
    return pixels;
}

} // namespace screen
