// A white top-down 32-bit DIB section of kSize pixels square, drawn through a memory drawing
// context with page units as pixels.
#pragma once
#include "libs/RuZodOdi3/ZvcDC.h"
#include "libs/dozizur2/GdcCreate.h"

inline const int kSize = 300;

class DibCanvas
{
public:
    DibCanvas()
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kSize;
        info.bmiHeader.biHeight = -kSize;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_dc = CreateCompatibleDC(NULL);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, (void**)&m_bits, NULL, 0);
        m_old = SelectObject(m_dc, m_bitmap);
        for (int i = 0; i < kSize * kSize; ++i)
            m_bits[i] = 0xFFFFFF;
        gdc.SetHGDC(ImaCreateHdcGDC(m_dc, IMA_GDC_MEMORY, 0, 0));
    }
    ~DibCanvas()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    // The pixel as a COLORREF.
    COLORREF At(int x, int y) const
    {
        GdiFlush();
        DWORD p = m_bits[y * kSize + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    zvc::ZvcDC gdc;

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    DWORD* m_bits;
};
