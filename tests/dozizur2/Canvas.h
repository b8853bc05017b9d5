// A white 24-bit DIB section with a drawing context on it, for pixel tests.
#pragma once
#include <windows.h>
#include <cstdio>
#include <vector>
#include "libs/dozizur2/GDC.h"
#include "libs/dozizur2/GdcCreate.h"

class Canvas {
public:
    Canvas(int width, int height, int type = IMA_GDC_MEMORY) : w(width), h(height)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;  // top-down
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        // A new memory DC holds only a one-pixel monochrome bitmap, so the DIB must be selected
        // before the fill and before the drawing context is built on the DC.
        old = SelectObject(dc, bmp);
        PatBlt(dc, 0, 0, width, height, WHITENESS);
        gdc.SetHGDC(ImaCreateHdcGDC(dc, type, 0, 0));
    }
    // Tears down in reverse order: the context goes before its DC, and the bitmap is deselected
    // before it is deleted. The gdc member is destroyed after this body, so its handle is cleared
    // first.
    ~Canvas()
    {
        ImaDeleteGDC(gdc.GetHGDC());
        gdc.SetHGDC(nullptr);
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    // Rows are padded to 32 bits; pixels are stored blue, green, red.
    COLORREF Pixel(int x, int y) const
    {
        // GDI may still hold drawing calls in a batch; reading the bits directly would miss them.
        // The coordinates must lie inside the canvas, as they go straight into the address.
        GdiFlush();
        const BYTE* p = bits + y * Stride() + x * 3;
        return RGB(p[2], p[1], p[0]);
    }
    // Rounds the row up to a multiple of 4 bytes: 5 pixels take 15 bytes and give 16, 4 pixels
    // take 12 and stay at 12.
    int Stride() const { return (w * 3 + 3) & ~3; }
    int Count(COLORREF c) const
    {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += Pixel(x, y) == c;
        return n;
    }
    // x1 and y1 are exclusive.
    int CountNonWhite(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += Pixel(x, y) != RGB(255, 255, 255);
        return n;
    }
    // Bounding box of the non-white pixels; left > right when there are none.
    RECT InkBox() const
    {
        // Starts inside out, so the first inked pixel sets all four sides. Right and bottom are
        // inclusive, unlike in a usual RECT.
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
    // Writes the canvas as a BMP file, for looking at a failure.
    void Save(const char* path) const
    {
        GdiFlush();
        BITMAPFILEHEADER fh = {};
        BITMAPINFOHEADER ih = {};
        ih.biSize = sizeof ih;
        ih.biWidth = w;
        // The negative height marks the rows as top-down, so the memory can be written out as it
        // stands, padding included.
        ih.biHeight = -h;
        ih.biPlanes = 1;
        ih.biBitCount = 24;
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof fh + sizeof ih;
        fh.bfSize = fh.bfOffBits + Stride() * h;
        if (FILE* f = std::fopen(path, "wb")) {
            std::fwrite(&fh, sizeof fh, 1, f);
            std::fwrite(&ih, sizeof ih, 1, f);
            std::fwrite(bits, Stride() * h, 1, f);
            std::fclose(f);
        }
    }

    int w, h;
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
    BYTE* bits = nullptr;
    CGDC gdc;
};
