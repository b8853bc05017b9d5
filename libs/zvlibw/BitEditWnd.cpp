// "ZV_BitEdit": a row of cells, one per bit, bit 0 leftmost; a set bit is a filled cell.
#include "zvlibw.h"
#include "ZvWindowClass.h"
#include "SelfPaint.h"

namespace {

// Keeps a value of 1 to 32 bits in a heap record attached to the window, shows it as cells and
// lets a click flip a bit. BitEditProc creates the record at WM_NCCREATE and deletes it at
// WM_NCDESTROY; the messages between rely on it. CellRect serves both drawing and hit testing, so
// a click lands on the cell the user sees. Value and count are kept so that no bit at or above the
// count is set.
struct BitEditState
{
    DWORD value;
    int count;
};

BitEditState* StateOf(HWND hwnd)
{
    return (BitEditState*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
}

DWORD Mask(int count)
{
    // Shifting a 32-bit number by 32 is undefined, so the full width is a case of its own. A count
    // of 8 gives 0xFF.
    return count >= 32 ? 0xFFFFFFFFu : ((1u << count) - 1);
}

RECT CellRect(HWND hwnd, int index)
{
    RECT client;
    GetClientRect(hwnd, &client);
    int n = StateOf(hwnd)->count;
    RECT r = client;
    // Multiplying before dividing spreads the remainder: 8 cells over 100 pixels start at 0, 12,
    // 25 and so on, and the last ends exactly at 100.
    r.left = client.left + (client.right - client.left) * index / n;
    r.right = client.left + (client.right - client.left) * (index + 1) / n;
    return r;
}

void Paint(HWND hwnd, HDC dc)
{
    BitEditState* s = StateOf(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    for (int i = 0; i < s->count; i++) {
        RECT r = CellRect(hwnd, i);
        HGDIOBJ oldBrush =
            SelectObject(dc, (s->value >> i) & 1 ? GetSysColorBrush(COLOR_WINDOWTEXT) : GetSysColorBrush(COLOR_WINDOW));
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        // The brush goes back before the next cell, so the DC ends up with its original one.
        SelectObject(dc, oldBrush);
    }
    SelectObject(dc, oldPen);
}

LRESULT CALLBACK BitEditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_NCCREATE:
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, (LONG_PTR) new BitEditState{ 0, 8 });
        break;
    case WM_NCDESTROY:
        delete StateOf(hwnd);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        break;
    case BEM_SETVALUE:
        // Bits beyond the count are dropped: 0x1FF in 8 cells becomes 0xFF. The parent isn't
        // notified of this change, only of clicks.
        StateOf(hwnd)->value = (DWORD)wp & Mask(StateOf(hwnd)->count);
        InvalidateRect(hwnd, NULL, TRUE);
        return 0;
    case BEM_GETVALUE:
        return StateOf(hwnd)->value;
    case BEM_SETBITCOUNT: {
        int count = (int)(INT_PTR)wp;
        // Zero would make CellRect divide by zero, and a 33rd bit doesn't fit the value.
        if (count < 1 || count > 32)
            return 0;
        StateOf(hwnd)->count = count;
        // Bits cut off by a smaller count don't come back when it grows again.
        StateOf(hwnd)->value &= Mask(count);
        InvalidateRect(hwnd, NULL, TRUE);
        return 1;
    }
    case WM_LBUTTONDOWN: {
        POINT pt = { (short)LOWORD(lp), (short)HIWORD(lp) };
        BitEditState* s = StateOf(hwnd);
        for (int i = 0; i < s->count; i++) {
            RECT r = CellRect(hwnd, i);
            if (PtInRect(&r, pt)) {
                s->value ^= 1u << i;
                InvalidateRect(hwnd, NULL, TRUE);
                HWND parent = GetParent(hwnd);
                // Sent after the flip, so the parent can already read the new value with
                // BEM_GETVALUE while handling it.
                if (parent != NULL)
                    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BEN_CHANGE), (LPARAM)hwnd);
                break;
            }
        }
        return 0;
    }
    }
    LRESULT painted;
    if (HandleSelfPaint(hwnd, msg, wp, Paint, &painted))
        return painted;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

} // namespace

BOOL RegisterBitEdit(HINSTANCE instance)
{
    // Cell widths follow the client size, so any resize has to repaint the whole row.
    return RegisterZvClass(instance, ZV_BITEDIT_CLASS, BitEditProc, CS_HREDRAW | CS_VREDRAW, NULL);
}
