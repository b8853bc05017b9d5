/*
 * Keeps the view's mapping as a zoom factor and a device origin, and derives device contexts,
 * coordinate conversions and scroll bars from them. Zoom requests work out an origin and a zoom
 * and pass through SetZoom, which applies the limits, closes gaps at the edges and resets the
 * scroll bars. Scrolling changes only the origin, in OnScrollBy. A context prepared before a zoom
 * or scroll still holds the old mapping and must be prepared again.
 */
#include "ZoomView.h"
#include "core/services/AppSettings.h"
#include "core/settings/Attrib.h"
#include "libs/dozizur2/GDC.h"
#include "PlotViewShell.h"
#include "core/services/utility.h"
#include <algorithm>

IMPLEMENT_DYNAMIC(CZoomView, CScrollView)

BEGIN_MESSAGE_MAP(CZoomView, CScrollView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

namespace {

const char kSettings[] = "4\\Settings";

int ProfileInt(LPCSTR entry, int def)
{
    CWinApp* app = AfxGetApp();
    return app ? (int)app->GetProfileInt(kSettings, entry, def) : def;
}

int RoundSaturated(double v)
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return DoubleToIntSaturated(v >= 0 ? v + 0.5 : v - 0.5);
}

double PixelsPerLogical(LONG pixelsPerInch)
{
    int logPerInch = CAppSettings::GetLogPerInch();
    // With 96 pixels and 1000 logical units per inch this is 0.096; a unit count of zero or less
    // falls back to 1.0 instead of dividing.
    return logPerInch > 0 ? (double)pixelsPerInch / logPerInch : 1.0;
}

} // namespace

CZoomView::CZoomView()
    : m_nZoomMargin(ProfileInt("ZoomMargin", 100)),
      m_nScrollPageSize(ProfileInt("ScrollPageSize", 90)),
      m_nScrollLineSize(ProfileInt("ScrollLineSize", 10)),
      m_nRange(CAppSettings::GetMaxCoord() - CAppSettings::GetMinCoord()),
      m_xScale(PixelsPerLogical(CAppSettings::GetScreenResolution()->x)),
      m_yScale(PixelsPerLogical(CAppSettings::GetScreenResolution()->y)),
      m_dZoom(1.0),
      m_ptOrigin{0, 0}
{
}

CZoomView::~CZoomView() = default;

POINT CZoomView::GetViewportExtent() const
{
    // A range of 64000 at scale 0.096 and zoom 0.5 gives 3072 pixels.
    return {RoundSaturated(m_nRange * m_xScale * m_dZoom), RoundSaturated(m_nRange * m_yScale * m_dZoom)};
}

void CZoomView::PrepareDC(HDC dc) const
{
    // The mapping mode is set before the extents, since GDI ignores extent calls in modes with
    // fixed units such as MM_TEXT.
    POINT ext = GetViewportExtent();
    ::SetMapMode(dc, MM_ANISOTROPIC);
    ::SetWindowOrgEx(dc, 0, 0, NULL);
    ::SetWindowExtEx(dc, m_nRange, m_nRange, NULL);
    ::SetViewportOrgEx(dc, m_ptOrigin.x, m_ptOrigin.y, NULL);
    ::SetViewportExtEx(dc, ext.x, ext.y, NULL);
}

void CZoomView::OnPrepareDC(CDC* pDC, CPrintInfo*)
{
    if (pDC != NULL && pDC->m_hDC != NULL)
        PrepareDC(pDC->m_hDC);
}

void CZoomView::PrepareGDC(CGDC* gdc) const
{
    const POINT origin = {0, 0}, extent = {m_nRange, m_nRange};
    const POINT viewOrigin = m_ptOrigin, viewExtent = GetViewportExtent();
    gdc->SetMapMode(MM_ANISOTROPIC);
    gdc->SetWindow(&origin, &extent);
    gdc->SetViewport(&viewOrigin, &viewExtent);
}

HDC CZoomView::GetPreparedDC(HWND window)
{
    HDC dc = ::GetDC(window);
    // A window that is not a CZoomView still gets its context, only without the mapping.
    if (CZoomView* view = dynamic_cast<CZoomView*>(CWnd::FromHandlePermanent(window)))
        view->PrepareDC(dc);
    return dc;
}

void CZoomView::ClientDPtoLP(POINT* points, int count) const
{
    // The context is prepared on every call, so the conversion uses the zoom and origin of this
    // moment.
    HDC dc = ::GetDC(m_hWnd);
    PrepareDC(dc);
    ::DPtoLP(dc, points, count);
    ::ReleaseDC(m_hWnd, dc);
}

void CZoomView::ClientLPtoDP(POINT* points, int count) const
{
    HDC dc = ::GetDC(m_hWnd);
    PrepareDC(dc);
    ::LPtoDP(dc, points, count);
    ::ReleaseDC(m_hWnd, dc);
}

void CZoomView::DeviceToLogicalDistance(HDC dc, POINT* points, int count) const
{
    HDC use = dc ? dc : GetPreparedDC();
    // With both origins at zero the conversion only scales, as a distance needs; the old origins
    // are put back because the context may be the caller's.
    POINT windowOrg, viewportOrg;
    ::SetWindowOrgEx(use, 0, 0, &windowOrg);
    ::SetViewportOrgEx(use, 0, 0, &viewportOrg);
    ::DPtoLP(use, points, count);
    ::SetWindowOrgEx(use, windowOrg.x, windowOrg.y, NULL);
    ::SetViewportOrgEx(use, viewportOrg.x, viewportOrg.y, NULL);
    if (!dc)
        ::ReleaseDC(m_hWnd, use);
}

void CZoomView::LogicalToDeviceDistance(HDC dc, POINT* points, int count) const
{
    HDC use = dc ? dc : GetPreparedDC();
    POINT windowOrg, viewportOrg;
    ::SetWindowOrgEx(use, 0, 0, &windowOrg);
    ::SetViewportOrgEx(use, 0, 0, &viewportOrg);
    ::LPtoDP(use, points, count);
    ::SetWindowOrgEx(use, windowOrg.x, windowOrg.y, NULL);
    ::SetViewportOrgEx(use, viewportOrg.x, viewportOrg.y, NULL);
    if (!dc)
        ::ReleaseDC(m_hWnd, use);
}

int CZoomView::AutoScroll(HDC dc, POINT* point, bool moveCursor)
{
    CRect client;
    GetClientRect(&client);
    UINT bar, code;
    // The horizontal edges are tested first, so a point in a corner scrolls sideways only.
    if (point->x <= client.left) {
        bar = WM_HSCROLL, code = SB_LINEUP;
    } else if (point->x >= client.right - 1) {
        bar = WM_HSCROLL, code = SB_LINEDOWN;
    } else if (point->y <= client.top) {
        bar = WM_VSCROLL, code = SB_LINEUP;
    } else if (point->y >= client.bottom - 1) {
        bar = WM_VSCROLL, code = SB_LINEDOWN;
    } else {
        return 0;
    }
    // The point is held in logical units across the scroll, so that it can be mapped back to
    // wherever its place on the page has moved.
    HDC use = dc ? dc : GetPreparedDC();
    ::DPtoLP(use, point, 1);
    if (bar == WM_HSCROLL)
        OnHScroll(code, 0, NULL);
    else
        OnVScroll(code, 0, NULL);
    // The scroll moved m_ptOrigin, so the context needs the new mapping before the point is
    // converted back. A caller's context keeps that new mapping.
    PrepareDC(use);
    ::LPtoDP(use, point, 1);
    if (!dc)
        ::ReleaseDC(m_hWnd, use);
    if (moveCursor) {
        POINT screen = *point;
        ClientToScreen(&screen);
        ::SetCursorPos(screen.x, screen.y);
    }
    return bar == WM_HSCROLL ? 1 : 2;
}

void CZoomView::ShowLimitMessage(UINT id) const
{
    if (GetPlotViewShell().showMessage)
        GetPlotViewShell().showMessage(ZOOM_LIMIT_MESSAGE_MS, LoadStringStatic(id));
}

void CZoomView::SetZoom(int originX, int originY, double zoom)
{
    OnZoomChange(0, NULL);
    const POINT oldOrigin = m_ptOrigin;
    const double oldZoom = m_dZoom;
    // The maximum zoom is where the finer axis shows one pixel per logical unit: at scale 0.096
    // that is about 10.42.
    const double scale = std::max(m_xScale, m_yScale);
    if (scale * zoom > 1.0) {
        zoom = 1.0 / scale;
        ShowLimitMessage(IDS_AT_MAXIMUM_ZOOM);
    }
    CRect client;
    GetClientRect(&client);
    // With an empty client area, as in a minimised window, the mapping is left alone and phase 1
    // reports no change; it also avoids dividing by zero.
    if (!client.IsRectEmpty()) {
        const double fx = m_nRange * m_xScale * zoom / client.Width();
        const double fy = m_nRange * m_yScale * zoom / client.Height();
        // These ratios tell how far the coordinate space covers the client. At 0.8 across and 0.5
        // down, the zoom is divided by 0.5, so the height is just filled and the width more than
        // filled.
        const double f = std::min(fx, fy);
        if (f < 1.0) {
            zoom = zoom / f;
            ShowLimitMessage(IDS_AT_MINIMUM_ZOOM);
        }
        m_ptOrigin = {originX, originY};
        m_dZoom = zoom;

        // Keep the coordinate space over the whole client area.
        RECT space = {CAppSettings::GetMinCoord(), CAppSettings::GetMinCoord(), CAppSettings::GetMaxCoord(),
                      CAppSettings::GetMaxCoord()};
        // The mapping must already hold the new origin and zoom here, because the space is
        // measured in pixels through it.
        HDC dc = ::GetDC(m_hWnd);
        PrepareDC(dc);
        ::LPtoDP(dc, (POINT*)&space, 2);
        ::ReleaseDC(m_hWnd, dc);
        int dx = 0, dy = 0;
        // A gap at the left or top is closed first: a left edge at pixel 30 shifts everything by
        // -30. The far edge is looked at only when the near one has no gap.
        if (space.left >= 1)
            dx = -space.left;
        else if (space.right < client.right)
            dx = client.right - space.right;
        if (space.top >= 1)
            dy = -space.top;
        else if (space.bottom < client.bottom)
            dy = client.bottom - space.bottom;
        if (dx || dy) {
            m_ptOrigin.x += dx;
            m_ptOrigin.y += dy;
            ::OffsetRect(&space, dx, dy);
        }

        // Scroll sizes are given in device pixels, and the total never exceeds the logical range.
        const CSize total(std::min(space.right - space.left + 1, m_nRange),
                          std::min(space.bottom - space.top + 1, m_nRange));
        const CSize page(MulDiv(client.Width(), m_nScrollPageSize, 100), MulDiv(client.Height(), m_nScrollPageSize, 100));
        const CSize line(MulDiv(client.Width(), m_nScrollLineSize, 100), MulDiv(client.Height(), m_nScrollLineSize, 100));
        // The sizes are set before the position, which is limited by them. The position is how far
        // the space reaches beyond the client's left and top edges.
        SetScrollSizes(MM_TEXT, total, page, line);
        ScrollToDevicePosition(CPoint(-space.left, -space.top));
    }
    // Compared with the values saved at the start, so a request that the limits turn back into the
    // old state counts as unchanged.
    bool changed = m_ptOrigin.x != oldOrigin.x || m_ptOrigin.y != oldOrigin.y || m_dZoom != oldZoom;
    OnZoomChange(1, &changed);
}

void CZoomView::ZoomToRect(const RECT* rect, bool margin)
{
    CRect r(*rect);
    if (margin) {
        // Converts thousandths of an inch to logical units: a margin of 100 at 500 units per inch
        // grows each side by 50.
        int grow = MulDiv(m_nZoomMargin, CAppSettings::GetLogPerInch(), 1000);
        r.InflateRect(grow, grow);
    }
    CRect client;
    GetClientRect(&client);
    // Tested after the margin is added, so a vertical or horizontal line can still be zoomed to
    // when the margin gives it a width or height.
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    const double zx = client.Width() / (r.Width() * m_xScale);
    const double zy = client.Height() / (r.Height() * m_yScale);
    // The smaller zoom lets the rectangle fit in both directions.
    const double zoom = zx >= zy ? zy : zx;
    ZoomAboutPoint(MidpointInt(r.left, r.right), MidpointInt(r.top, r.bottom), zoom);
}

void CZoomView::ZoomAboutPoint(int x, int y, double zoom)
{
    // The origin centres the point at the zoom that SetZoom will allow; SetZoom gets the zoom
    // asked for, so that it tells when the maximum was reached.
    const double scale = std::max(m_xScale, m_yScale);
    const double allowed = scale * zoom > 1.0 ? 1.0 / scale : zoom;
    CRect client;
    GetClientRect(&client);
    // For a client 800 wide, x = 1000, scale 0.1 and zoom 2, the origin is 400 - 200 = 200, which
    // puts the point at pixel 400.
    const int ox = client.Width() / 2 - ClampToCoordLimits(x * m_xScale * allowed);
    const int oy = client.Height() / 2 - ClampToCoordLimits(y * m_yScale * allowed);
    SetZoom(ox, oy, zoom);
}

void CZoomView::ShowAtActualSize(int x, int y)
{
    // At zoom 1.0 the point lies x times the scale from the origin, so the negated distance brings
    // it to pixel 0, unless SetZoom has to close a gap.
    SetZoom(ClampToCoordLimits(-x * m_xScale), ClampToCoordLimits(-y * m_yScale), 1.0);
}

void CZoomView::GetZoomState(int* originX, int* originY, double* zoom) const
{
    if (originX)
        *originX = m_ptOrigin.x;
    if (originY)
        *originY = m_ptOrigin.y;
    if (zoom)
        *zoom = m_dZoom;
}

void CZoomView::OnZoomChange(int, bool*) {}

BOOL CZoomView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    // The base class limits a scroll to the range, so the origin follows the real change of
    // position: from 100 to 130 moves it by -30. A trial call without scrolling leaves it alone.
    const int x = GetScrollPos(SB_HORZ), y = GetScrollPos(SB_VERT);
    BOOL scrolled = CScrollView::OnScrollBy(sizeScroll, bDoScroll);
    if (scrolled && bDoScroll) {
        m_ptOrigin.x -= GetScrollPos(SB_HORZ) - x;
        m_ptOrigin.y -= GetScrollPos(SB_VERT) - y;
    }
    return scrolled;
}

void CZoomView::OnDraw(CDC*) {}

void CZoomView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    // The minimum zoom, the gaps and the scroll sizes depend on the client size, so the same state
    // is put through SetZoom again.
    SetZoom(m_ptOrigin.x, m_ptOrigin.y, m_dZoom);
}

void CZoomView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (nSBCode == SB_THUMBTRACK || nSBCode == SB_THUMBPOSITION) {
        // The message carries only 16 bits of the thumb position; the scroll info gives the full
        // value, which large zooms need.
        SCROLLINFO info = {sizeof info, SIF_TRACKPOS};
        ::GetScrollInfo(m_hWnd, SB_HORZ, &info);
        nPos = (UINT)info.nTrackPos;
    }
    CScrollView::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CZoomView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (nSBCode == SB_THUMBTRACK || nSBCode == SB_THUMBPOSITION) {
        SCROLLINFO info = {sizeof info, SIF_TRACKPOS};
        ::GetScrollInfo(m_hWnd, SB_VERT, &info);
        nPos = (UINT)info.nTrackPos;
    }
    CScrollView::OnVScroll(nSBCode, nPos, pScrollBar);
}
