// An owner-drawn control painted into a white memory DIB of its client size, read back by pixel.
#pragma once
#include <windows.h>

// The constructor does all the painting: it sends the dialog one WM_DRAWITEM for the control, with
// a memory context in place of the screen's. The pixel methods then read that one picture, so
// later changes to the control do not show in it.
class OwnerDrawCapture
{
public:
    OwnerDrawCapture(HWND dialog, int id)
    {
        HWND control = GetDlgItem(dialog, id);
        GetClientRect(control, &m_rect);
        BITMAPINFO info = {};
        // The negative height puts row 0 at the top, which the indexing in At relies on.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), m_rect.right, -m_rect.bottom, 1, 32};
        m_dc = CreateCompatibleDC(NULL);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, (void**)&m_bits, NULL, 0);
        m_old = SelectObject(m_dc, m_bitmap);
        PatBlt(m_dc, 0, 0, m_rect.right, m_rect.bottom, WHITENESS);
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.CtlID = id;
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = control;
        item.hDC = m_dc;
        item.rcItem = m_rect;
        SendMessageA(dialog, WM_DRAWITEM, id, (LPARAM)&item);
        // GDI may batch drawing calls, so they must be finished before the bits are read directly.
        GdiFlush();
    }
    ~OwnerDrawCapture()
    {
        // A bitmap cannot be deleted properly while selected into a context, so the old one goes
        // back first.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    COLORREF At(int x, int y) const
    {
        const DWORD p = m_bits[y * m_rect.right + x];
        // The DIB keeps red in the high byte and COLORREF in the low one: 0xFF0000 becomes
        // 0x0000FF, both pure red.
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // The black pixels of a row or a column.
    int BlackInRow(int y) const
    {
        int n = 0;
        for (int x = 0; x < m_rect.right; ++x)
            n += At(x, y) == 0;
        return n;
    }
    int BlackInColumn(int x) const
    {
        int n = 0;
        for (int y = 0; y < m_rect.bottom; ++y)
            n += At(x, y) == 0;
        return n;
    }
    RECT m_rect;

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    DWORD* m_bits = NULL;
};
