// A white top-down 32-bit DIB section drawn through a memory drawing context (or one that says
// it is of another device type), page units as pixels.
#pragma once
#include "libs/RuZodOdi3/ZvcDC.h"
#include "libs/dozizur2/GdcCreate.h"
#include <algorithm>

class ZvcCanvas
{
public:
    ZvcCanvas(int width, int height, int deviceType = IMA_GDC_MEMORY) : m_width(width), m_height(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_dc = CreateCompatibleDC(NULL);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, (void**)&m_bits, NULL, 0);
        m_old = SelectObject(m_dc, m_bitmap);
        std::fill(m_bits, m_bits + width * height, 0xFFFFFF);
        gdc.SetHGDC(ImaCreateHdcGDC(m_dc, deviceType, 0, 0));
    }
    ~ZvcCanvas()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    ZvcCanvas(const ZvcCanvas&) = delete;
    ZvcCanvas& operator=(const ZvcCanvas&) = delete;
    // The pixel as a COLORREF.
    COLORREF At(int x, int y) const
    {
        GdiFlush();
        DWORD p = m_bits[y * m_width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Pixels of the colour inside the rectangle (right and bottom exclusive, clipped to the DIB).
    int Count(COLORREF colour, RECT r) const
    {
        int n = 0;
        ForEachPixel(r, [&](COLORREF c) { n += c == colour; });
        return n;
    }
    int Count(COLORREF colour) const { return Count(colour, RECT{0, 0, m_width, m_height}); }
    // Pixels inside the rectangle that are not white (right and bottom exclusive, clipped).
    int Inked(RECT r) const
    {
        int n = 0;
        ForEachPixel(r, [&](COLORREF c) { n += c != RGB(255, 255, 255); });
        return n;
    }
    zvc::ZvcDC gdc;

private:
    template <typename F> void ForEachPixel(RECT r, F f) const
    {
        for (int y = std::max(0, (int)r.top); y < std::min(m_height, (int)r.bottom); ++y)
            for (int x = std::max(0, (int)r.left); x < std::min(m_width, (int)r.right); ++x)
                f(At(x, y));
    }

    int m_width, m_height;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    DWORD* m_bits;
};
