// The paste placement loop: an inverted outline that follows the mouse until a click, Enter or Esc.
#include "PastePlacement.h"
#include "ZoomView.h"
#include <algorithm>

namespace {

// The page rectangle centred on the cursor's logical position.
RECT RectAtCursor(HWND view, HDC dc, int width, int height)
{
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(view, &p);
    DPtoLP(dc, &p, 1);
    return {p.x - width / 2, p.y - height / 2, p.x - width / 2 + width, p.y - height / 2 + height};
}

void InvertOutline(HDC dc, const RECT& r)
{
    const int rop = SetROP2(dc, R2_NOT);
    HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    SetROP2(dc, rop);
}

} // namespace

BOOL TrackPastePlacement(HWND view, int width, int height, RECT* out)
{
    if (!IsWindow(view))
        return FALSE;
    HDC dc = CZoomView::GetPreparedDC(view);
    SetCapture(view);
    RECT shown = RectAtCursor(view, dc, width, height);
    InvertOutline(dc, shown);
    int result = -1;
    MSG msg;
    while (result < 0 && GetMessageA(&msg, NULL, 0, 0)) {
        switch (msg.message) {
        case WM_MOUSEMOVE: {
            const RECT next = RectAtCursor(view, dc, width, height);
            if (!EqualRect(&next, &shown)) {
                InvertOutline(dc, shown);
                shown = next;
                InvertOutline(dc, shown);
            }
            continue;
        }
        case WM_LBUTTONDOWN:
            result = 1;
            continue;
        case WM_KEYDOWN:
            if (msg.wParam == VK_RETURN)
                result = 1;
            else if (msg.wParam == VK_ESCAPE)
                result = 0;
            continue;
        case WM_RBUTTONDOWN:
        case WM_CANCELMODE:
            result = 0;
            continue;
        default:
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (GetCapture() != view)
            result = 0;
    }
    if (msg.message == WM_QUIT)
        PostQuitMessage((int)msg.wParam);
    InvertOutline(dc, shown);
    ReleaseCapture();
    ReleaseDC(view, dc);
    if (result == 1) {
        *out = {std::min(shown.left, shown.right), std::min(shown.top, shown.bottom),
                std::max(shown.left, shown.right), std::max(shown.top, shown.bottom)};
    }
    return result == 1;
}
