// A started imaging library and a white 24-bit DIB section with a CHdcGDC on it.
#pragma once
#include <windows.h>
#include <cstring>
#include "view/ImagingTable.h"
#include "view/gdc.h"

inline void StartImaging()
{
    const IMAINITINFO init = {sizeof init, IMA_VERSION};
    ImaInit(&init, &GetImagingTable());
}

class DibCanvas {
public:
    DibCanvas(int width, int height, int type = IMA_GDC_MEMORY) : w(width), h(height)
    {
        StartImaging();
        BITMAPINFO bi = {};
        // The negative height makes the rows run top-down, so y = 0 in bits is the top row that
        // GDI draws to.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        old = SelectObject(dc, bmp);
        PatBlt(dc, 0, 0, width, height, WHITENESS);
        gdc = new CHdcGDC(dc, type, 0, 0);
    }
    ~DibCanvas()
    {
        delete gdc;
        // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    COLORREF Pixel(int x, int y) const
    {
        // GDI may hold drawing calls in a batch; they must reach bits before it is read directly.
        GdiFlush();
        // Rows are padded to four bytes, so at w = 10 a row takes (30 + 3) & ~3 = 32. Pixels are
        // stored blue, green, red.
        const BYTE* p = bits + y * ((w * 3 + 3) & ~3) + x * 3;
        return RGB(p[2], p[1], p[0]);
    }
    // Edges are inclusive. A blank canvas returns {w, h, -1, -1}, so right < 0 means nothing was
    // drawn.
    RECT InkBox() const
    {
        RECT r = {w, h, -1, -1};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (Pixel(x, y) != RGB(255, 255, 255)) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x);
                    r.bottom = std::max<LONG>(r.bottom, y);
                }
        return r;
    }

    int w, h;
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
    BYTE* bits = nullptr;
    CHdcGDC* gdc;
};
