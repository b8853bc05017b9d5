// Small drawing helpers: inverting outlines, unit mapping, one-pixel corrections.
#include "utility.h"

void DrawXorPolyline(HDC dc, const RECT* rect)
{
    SetBkMode(dc, TRANSPARENT);
    HPEN pen = CreatePen(PS_DOT, 0, RGB(0, 0, 128));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // Drawing the same outline twice restores the pixels under R2_NOTXORPEN, so a second call with
    // the same rectangle erases it.
    SetROP2(dc, R2_NOTXORPEN);
    POINT outline[5] = { { rect->left, rect->top },
                         { rect->right, rect->top },
                         { rect->right, rect->bottom },
                         { rect->left, rect->bottom },
                         { rect->left, rect->top } };
    Polyline(dc, outline, 5);
    // The pen must leave the DC first, since a selected pen cannot be deleted.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void SetUnitMapping(HDC dc)
{
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, NULL);
    SetViewportOrgEx(dc, 0, 0, NULL);
    SetWindowExtEx(dc, 1, 1, NULL);
    SetViewportExtEx(dc, 1, 1, NULL);
}

namespace {

// Goes through device units so that delta counts pixels at any scale: at 10 logical units per
// pixel, a right edge of 100 becomes 110. The top left corner stays put.
void MoveCornerByPixel(HDC dc, RECT* rect, int delta)
{
    POINT corner = { rect->right, rect->bottom };
    LPtoDP(dc, &corner, 1);
    corner.x += delta;
    corner.y += delta;
    DPtoLP(dc, &corner, 1);
    rect->right = corner.x;
    rect->bottom = corner.y;
}

} // namespace

void GrowRectByOnePixel(HDC dc, RECT* rect)
{
    MoveCornerByPixel(dc, rect, 1);
}

void ShrinkRectByOnePixel(HDC dc, RECT* rect)
{
    MoveCornerByPixel(dc, rect, -1);
}
