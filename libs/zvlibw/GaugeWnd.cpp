// "ZV_Gauge": a horizontal bar filled to a percentage, with the percentage centred on it.
#include "zvlibw.h"
#include "ZvWindowClass.h"

#include "SelfPaint.h"
#include <cstdio>

namespace {

// Holds a percentage, two colours and a font for each window and paints the bar from them.
// GaugeProc creates the record at WM_NCCREATE and frees it at WM_NCDESTROY; the setter messages
// change it and invalidate the window, and Paint reads it. The position stays within 0 to 100,
// which Paint relies on for its geometry and its text buffer.
struct GaugeState
{
    int position;
    COLORREF bar;
    COLORREF background;
    HFONT font;
};

GaugeState* StateOf(HWND hwnd)
{
    return (GaugeState*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
}

void Paint(HWND hwnd, HDC dc)
{
    GaugeState* s = StateOf(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    RECT filled = client;
    // At 37 percent of a 200 pixel client the bar ends at 74, and the rest starts at that same
    // pixel, leaving no gap or overlap.
    filled.right = client.left + (client.right - client.left) * s->position / 100;
    RECT rest = client;
    rest.left = filled.right;

    HBRUSH bar = CreateSolidBrush(s->bar);
    HBRUSH background = CreateSolidBrush(s->background);
    FillRect(dc, &filled, bar);
    FillRect(dc, &rest, background);
    // The brushes are made anew for each paint, so they must be deleted here or GDI handles would
    // leak.
    DeleteObject(bar);
    DeleteObject(background);

    char text[8];
    // The longest text, "100%", takes five bytes with its NUL.
    snprintf(text, sizeof text, "%d%%", s->position);
    // Without a font set, the text uses whatever font the DC already has.
    HGDIOBJ oldFont = s->font != NULL ? SelectObject(dc, s->font) : NULL;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextA(dc, text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    if (oldFont != NULL)
        SelectObject(dc, oldFont);
}

LRESULT CALLBACK GaugeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_NCCREATE: {
        // The system colours are read once, at creation; later changes come only through
        // ZVGM_SETCOLOR.
        GaugeState* s = new GaugeState{ 0, GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_BTNFACE), NULL };
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, (LONG_PTR)s);
        break;
    }
    case WM_NCDESTROY:
        delete StateOf(hwnd);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        break;
    case ZVGM_SETPOS: {
        int pos = (int)(INT_PTR)wp;
        // Out-of-range positions are clamped, not refused: -5 becomes 0 and 130 becomes 100.
        pos = pos < 0 ? 0 : pos > 100 ? 100 : pos;
        if (StateOf(hwnd)->position != pos) {
            StateOf(hwnd)->position = pos;
            // No background erase is asked for, since the two fills cover the whole client area;
            // this avoids flicker.
            InvalidateRect(hwnd, NULL, FALSE);
        }
        return 0;
    }
    case ZVGM_GETPOS:
        return StateOf(hwnd)->position;
    case ZVGM_SETCOLOR:
        // An unknown colour selector returns 0 and changes nothing.
        if (wp == ZVGC_BAR)
            StateOf(hwnd)->bar = (COLORREF)lp;
        else if (wp == ZVGC_BACKGROUND)
            StateOf(hwnd)->background = (COLORREF)lp;
        else
            return 0;
        InvalidateRect(hwnd, NULL, FALSE);
        return 1;
    case WM_SETFONT:
        // Only the handle is stored and the gauge never deletes it, so the font must outlive its
        // use here.
        StateOf(hwnd)->font = (HFONT)wp;
        if (LOWORD(lp))
            InvalidateRect(hwnd, NULL, FALSE);
        return 0;
    case WM_GETFONT:
        return (LRESULT)StateOf(hwnd)->font;
    }
    LRESULT painted;
    if (HandleSelfPaint(hwnd, msg, wp, Paint, &painted))
        return painted;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

} // namespace

BOOL RegisterGauge(HINSTANCE instance)
{
    return RegisterZvClass(instance, ZV_GAUGE_CLASS, GaugeProc, CS_HREDRAW | CS_VREDRAW, NULL);
}
