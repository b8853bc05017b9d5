/*
 * Draws the red cross and computes the rectangle to invalidate for it, both from MarkerHalfSize so
 * that the rectangle covers the cross.
 */
#include "CalibMarker.h"
#include "core/services/AppSettings.h"
#include "view/PlotView.h"

SIZE MarkerHalfSize(int mils)
{
    // Integer division rounds down: 50 mils at 96 pixels an inch give 4.
    const POINT* ppi = CAppSettings::GetScreenResolution();
    return {mils * ppi->x / 1000, mils * ppi->y / 1000};
}

void DrawMarker(HDC dc, POINT logical, int mils)
{
    // Converted before the mapping is reset to pixels below.
    POINT d = logical;
    ::LPtoDP(dc, &d, 1);
    const SIZE h = MarkerHalfSize(mils);
    // RestoreDC later deselects the pen, which must happen before it is deleted.
    const int saved = ::SaveDC(dc);
    ::SetMapMode(dc, MM_TEXT);
    ::SetWindowOrgEx(dc, 0, 0, NULL);
    ::SetViewportOrgEx(dc, 0, 0, NULL);
    HPEN pen = ::CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    ::SelectObject(dc, pen);
    ::SetROP2(dc, R2_COPYPEN);
    ::MoveToEx(dc, d.x - h.cx, d.y, NULL);
    ::LineTo(dc, d.x + h.cx + 1, d.y);
    ::MoveToEx(dc, d.x, d.y - h.cy, NULL);
    ::LineTo(dc, d.x, d.y + h.cy + 1);
    ::RestoreDC(dc, saved);
    ::DeleteObject(pen);
}

RECT MarkerRect(CPlotView* view, POINT logical, int mils)
{
    POINT d = logical;
    view->ClientLPtoDP(&d, 1);
    const SIZE h = MarkerHalfSize(mils);
    // Right and bottom are exclusive: with centre 100 and half-size 4 the cross spans 96 to 104,
    // the rectangle 95 to 105.
    return {d.x - h.cx - 1, d.y - h.cy - 1, d.x + h.cx + 2, d.y + h.cy + 2};
}
