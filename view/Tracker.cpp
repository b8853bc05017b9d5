/*
 * Lets the user drag out a shape in a map window, running its own message loop until the button is
 * released or the drag is cancelled. The outline is drawn with an inverting raster operation, so
 * drawing it a second time with the same rectangle erases it; every change of the rectangle must
 * therefore sit between an erasing and a drawing call. Mouse points arrive in device units and are
 * converted to the window's logical units and snapped before use. Position, extent and radius go
 * out through optional shell callbacks, and the view reaches the tracker through a hook.
 */
#include "Tracker.h"
#include "core/services/AppSettings.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "PlotView.h"
#include "PlotViewHooks.h"
#include "PlotViewShell.h"
#include "Ruler.h"
#include "document/UNITS.h"
#include "core/services/utility.h"
#include <algorithm>

namespace {

// Relies on the constrained kinds being numbered consecutively.
BOOL IsConstrained(int kind)
{
    return kind >= TRACK_CIRCLE && kind <= TRACK_REGION_SQUARE;
}

BOOL IsRegionKind(int kind)
{
    return kind == TRACK_REGION_CIRCLE || kind == TRACK_REGION_SQUARE;
}

// Dragging left or up leaves right below left or bottom below top; this puts the sides in order.
RECT Normalised(const RECT& r)
{
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

// The position in the status bar and on the rulers.
void ShowCursorPosition(HDC dc, CPlotView* view, POINT device)
{
    ::DPtoLP(dc, &device, 1);
    SnapToRuler(&device);
    if (GetPlotViewShell().showCursorPosition)
        GetPlotViewShell().showCursorPosition(device.x, device.y);
    // Without a plot view there are no rulers to update.
    if (view && view->m_bRulersVisible)
        MoveRulerMarks(device.x, device.y);
}

// Great-circle distance from the rectangle's centre to the middle of its bottom side (its top
// side when the bottom cannot be converted).
double RegionRadius(const RECT& r, WORD unit)
{
    // A rectangle from (0, 0) to (100, 60) is measured from (50, 30) to (50, 60).
    const tagGPOINT centre = {(r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0};
    tagGPOINT page[2] = {centre, {centre.x, (double)r.bottom}};
    tagGPOINT map[2];
    PageToMapGPoints(page, map, 2);
    double radius = 0;
    GetGreatCircleDistance(map[0], map[1], &radius, unit);
    return radius;
}

// Shows either the radius or the extent, never both; a callback that is not set is skipped.
void ShowMeasure(const RECT& r, BOOL radiusShown, double radius, WORD unit)
{
    const PlotViewShell& shell = GetPlotViewShell();
    if (radiusShown) {
        if (shell.showRadius)
            shell.showRadius(&r, radius, unit);
    } else if (shell.showExtent) {
        shell.showExtent(&r);
    }
}

} // namespace

void DrawTrackedShape(HDC dc, const RECT* rect, int kind)
{
    RECT r = Normalised(*rect);
    // GDI leaves out the right and bottom edges of a shape. The extra pixel is added in device
    // units because its logical size depends on the mapping of the device context.
    POINT corner = {r.right, r.bottom};
    ::LPtoDP(dc, &corner, 1);
    corner.x += 1;
    corner.y += 1;
    ::DPtoLP(dc, &corner, 1);
    r.right = corner.x;
    r.bottom = corner.y;
    switch (kind) {
    case TRACK_ROUNDRECT: {
        const int size = CAppSettings::GetLogPerInch() / 4;
        ::RoundRect(dc, r.left, r.top, r.right, r.bottom, size, size);
        break;
    }
    case TRACK_ELLIPSE:
    case TRACK_CIRCLE:
    case TRACK_REGION_CIRCLE:
        ::Ellipse(dc, r.left, r.top, r.right, r.bottom);
        break;
    // Covers the plain rectangle and both square kinds.
    default:
        ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
        break;
    }
}

int TrackShape(HWND window, int x, int y, RECT* out, int kind, int penStyle, double* radiusOut)
{
    // Yields NULL when the window has no permanent CPlotView object; tracking then works without
    // scrolling or ruler marks.
    CPlotView* view = dynamic_cast<CPlotView*>(CWnd::FromHandlePermanent(window));
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    const BOOL radiusShown = IsRegionKind(kind) && doc && IsProjectionDefined(&doc->m_mapSettings.projection.m_params);
    const WORD unit = doc ? doc->GetDistUnits() : 0;

    ::SetCapture(window);
    HDC dc = CZoomView::GetPreparedDC(window);
    ::SetROP2(dc, R2_NOTXORPEN);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    // Width 0 gives a line one pixel wide at any zoom. The pen has to be selected out of the
    // context before it is deleted at the end.
    HPEN pen = ::CreatePen(penStyle, 0, RGB(0, 0, 128));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    ::SetBkMode(dc, TRANSPARENT);

    POINT anchor = {x, y};
    ::DPtoLP(dc, &anchor, 1);
    SnapToRuler(&anchor);
    RECT rect = {anchor.x, anchor.y, anchor.x, anchor.y};
    double radius = 0;
    ShowMeasure(rect, radiusShown, 0, unit);
    // This first drawing is what the first mouse move erases.
    DrawTrackedShape(dc, &rect, kind);

    // Held in 64 bits so that differences between far-apart coordinates cannot overflow.
    const LONGLONG maxCoord = CAppSettings::GetMaxCoord();
    const LONGLONG span = maxCoord - CAppSettings::GetMinCoord();
    int result = -1;
    MSG msg;
    while (result < 0) {
        // The quit message is addressed to no window.
        if (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
            ::PostQuitMessage((int)msg.wParam);
            // The quit message is posted again so that the outer message loop also sees it.
            result = 0;
            continue;
        }
        if (!::PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
            ::WaitMessage();
            continue;
        }
        switch (msg.message) {
        case WM_MOUSEMOVE: {
            // The casts keep the sign: with the mouse captured, points left of or above the window
            // are negative.
            POINT p = {(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
            ShowCursorPosition(dc, view, p);
            // Erase before scrolling, while the outline still lies where it was drawn. The point
            // is converted only after the scroll, so that it uses the new origin.
            DrawTrackedShape(dc, &rect, kind);
            if (view)
                view->AutoScrollToPoint(dc, &p, true);
            ::DPtoLP(dc, &p, 1);
            SnapToRuler(&p);
            const LONGLONG dx = (LONGLONG)p.x - anchor.x, dy = (LONGLONG)p.y - anchor.y;
            if (IsConstrained(kind)) {
                // The pressed point is the centre and the larger offset the half side: from (100,
                // 100) to (130, 120) d is 30, giving 70 to 130 both ways. A negative d yields
                // reversed sides, which are put in order when drawn and returned.
                const LONG d = (LONG)std::min(std::max(dx, dy), maxCoord);
                rect = {anchor.x - d, anchor.y - d, anchor.x + d, anchor.y + d};
            } else {
                rect.right = dx > span ? (LONG)(rect.left + maxCoord) : p.x;
                rect.bottom = dy > span ? (LONG)(rect.top + maxCoord) : p.y;
            }
            DrawTrackedShape(dc, &rect, kind);
            if (radiusShown)
                radius = RegionRadius(rect, unit);
            ShowMeasure(rect, radiusShown, radius, unit);
            break;
        }
        case WM_LBUTTONUP:
            result = 1;
            break;
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE)
                result = 0;
            else
                KeyboardMouseHook(window, msg.message, msg.wParam, msg.lParam);
            break;
        case WM_KEYUP:
            KeyboardMouseHook(window, msg.message, msg.wParam, msg.lParam);
            break;
        default:
            break;
        }
    }

    // Also written after Escape; it is 0 if the mouse never moved, and left alone when no radius
    // is shown.
    if (radiusShown && radiusOut)
        *radiusOut = radius;
    // Erases the last outline, so nothing of the drag stays on the screen.
    DrawTrackedShape(dc, &rect, kind);
    if (GetPlotViewShell().showExtent)
        GetPlotViewShell().showExtent(NULL);
    *out = Normalised(rect);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::ReleaseDC(window, dc);
    ::ReleaseCapture();
    ::DeleteObject(pen);
    return result;
}

void InstallShapeTracker()
{
    GetPlotViewHooks().trackShape = TrackShape;
}
