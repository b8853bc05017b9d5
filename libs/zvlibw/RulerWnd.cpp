// "ZV_Ruler": keeps what it is told (origin record, origin, divisions, mark) and paints its
// background with the edge that faces the view.
#include "zvlibw.h"
#include "ZvWindowClass.h"

namespace {

ZVRULERSTATE* StateOf(HWND hwnd)
{
    return (ZVRULERSTATE*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
}

void Paint(HWND hwnd, HDC dc)
{
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
    if (GetWindowLongA(hwnd, GWL_STYLE) & ZVRS_VERT) {
        MoveToEx(dc, client.right - 1, client.top, NULL);
        LineTo(dc, client.right - 1, client.bottom);
    } else {
        MoveToEx(dc, client.left, client.bottom - 1, NULL);
        LineTo(dc, client.right, client.bottom - 1);
    }
    SelectObject(dc, old);
}

LRESULT CALLBACK RulerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_NCCREATE: {
        ZVRULERSTATE* s = new ZVRULERSTATE{};
        s->originRecord.direction = 1.0;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, (LONG_PTR)s);
        break;
    }
    case WM_NCDESTROY:
        delete StateOf(hwnd);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        break;
    case ZVRM_SETORIGINRECORD:
        if (lp != 0) {
            StateOf(hwnd)->originRecord = *(const ZVRULERORIGIN*)lp;
            InvalidateRect(hwnd, NULL, TRUE);
        }
        return 0;
    case ZVRM_SETORIGIN:
        if (lp != 0) {
            StateOf(hwnd)->origin = *(const double*)lp;
            InvalidateRect(hwnd, NULL, TRUE);
        }
        return 0;
    case ZVRM_SETDIVISIONS:
        StateOf(hwnd)->divisions = (int)(INT_PTR)wp;
        InvalidateRect(hwnd, NULL, TRUE);
        return 0;
    case ZVRM_SETMARK:
        StateOf(hwnd)->mark = (LONG)(INT_PTR)wp;
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint(hwnd, (HDC)wp);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

} // namespace

BOOL RegisterRuler(HINSTANCE instance)
{
    return RegisterZvClass(instance, ZV_RULER_CLASS, RulerProc, CS_HREDRAW | CS_VREDRAW, NULL);
}

BOOL ZVGetRulerState(HWND ruler, ZVRULERSTATE* state)
{
    char name[16];
    if (state == NULL || !IsWindow(ruler) || !GetClassNameA(ruler, name, sizeof name) ||
        lstrcmpiA(name, ZV_RULER_CLASS) != 0 || StateOf(ruler) == NULL)
        return FALSE;
    *state = *StateOf(ruler);
    return TRUE;
}
