// The light direction picker: its layout, drawing, the angles of a point and the mouse drag.
#include "LightDirButton.h"

#include <algorithm>
#include <cmath>

#include "core/services/AppSettings.h"
#include "core/services/utility.h"

namespace {

double RadiansToDegrees(double x)
{
    return x * 180 / 3.141592653589793;
}

// Takes the same share of both radii, so each part keeps the horizon's proportions on screens
// whose pixels are not square. MulDiv rounds to nearest: 14 percent of 45 is 6.3 and gives 6.
SIZE Percent(LONG rx, LONG ry, int percent)
{
    return SIZE{MulDiv(rx, percent, 100), MulDiv(ry, percent, 100)};
}

// LineTo leaves out its end pixel, which is why DrawItem passes the far ends of the cross one
// pixel further on.
void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, NULL);
    LineTo(dc, x1, y1);
}

} // namespace

// Windows sends WM_DRAWITEM to the parent of an owner-drawn button; MFC reflects it to the control
// with WM_REFLECT_BASE added, and that is the message caught here.
BEGIN_MESSAGE_MAP(CLightDirButton, CButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_REFLECT_BASE + WM_DRAWITEM, OnReflectedDrawItem)
END_MESSAGE_MAP()

CLightDirButton::CLightDirButton()
    : m_azimuth(0), m_elevation(45), m_dragging(FALSE), m_layout(), m_centre(), m_horizon(), m_cross(), m_sun(),
      m_ray(), m_diagonal()
{
}

// Everything drawn or hit-tested comes from the sizes set here. DrawItem calls this when the
// item's rectangle differs from the stored one; until then m_layout is empty and the mouse and
// repaint code does nothing.
void CLightDirButton::Layout(const RECT& rect)
{
    m_layout = rect;
    m_centre = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    LONG rx = (rect.right - rect.left) / 2, ry = (rect.bottom - rect.top) / 2;
    // Equal radii in inches on the screen.
    const POINT* ppi = CAppSettings::GetScreenResolution();
    // A resolution of zero or less falls back to 96, which keeps the divisions below valid.
    const int ppiX = ppi->x > 0 ? ppi->x : 96, ppiY = ppi->y > 0 ? ppi->y : 96;
    // Compares rx/ppiX with ry/ppiY by cross-multiplying, in 64 bits against overflow, and
    // shortens the radius that is longer in inches. At 96 by 96, radii 60 and 40 both become 40.
    if ((long long)rx * ppiY >= (long long)ry * ppiX)
        rx = MulDiv(ry, ppiX, ppiY);
    else
        ry = MulDiv(rx, ppiY, ppiX);
    m_horizon = Percent(rx, ry, 80);
    m_cross = Percent(rx, ry, 90);
    m_sun = Percent(rx, ry, 10);
    m_ray = Percent(rx, ry, 20);
    // 14 is about 20 times the cosine of 45 degrees, so the slanted rays look as long as the
    // straight ones.
    m_diagonal = Percent(rx, ry, 14);
}

// The distance from the centre is the cosine of the elevation, so a higher sun lies further in.
// Elevation 45 and azimuth 0 with a radius of 40 give 28 pixels to the right. The y part is
// subtracted because client y grows downwards.
POINT CLightDirButton::SunPosition() const
{
    const double e = DegreesToRadians(m_elevation), a = DegreesToRadians(m_azimuth);
    return POINT{m_centre.x + (LONG)RoundHalfAway(m_horizon.cx * std::cos(e) * std::cos(a)),
                 m_centre.y - (LONG)RoundHalfAway(m_horizon.cy * std::cos(e) * std::sin(a))};
}

void CLightDirButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!EqualRect(&item->rcItem, &m_layout))
        Layout(item->rcItem);
    HDC dc = item->hDC;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const POINT c = m_centre;
    // Ellipse excludes the right and bottom edges of its box; the extra pixel keeps the circle
    // symmetric about the centre.
    Ellipse(dc, c.x - m_horizon.cx, c.y - m_horizon.cy, c.x + m_horizon.cx + 1, c.y + m_horizon.cy + 1);
    Line(dc, c.x, c.y - m_cross.cy, c.x, c.y + m_cross.cy + 1);
    Line(dc, c.x - m_cross.cx, c.y, c.x + m_cross.cx + 1, c.y);
    const POINT p = SunPosition();
    const POINT ends[8] = {{p.x, p.y - m_ray.cy},
                           {p.x + m_diagonal.cx, p.y - m_diagonal.cy},
                           {p.x + m_ray.cx, p.y},
                           {p.x + m_diagonal.cx, p.y + m_diagonal.cy},
                           {p.x, p.y + m_ray.cy},
                           {p.x - m_diagonal.cx, p.y + m_diagonal.cy},
                           {p.x - m_ray.cx, p.y},
                           {p.x - m_diagonal.cx, p.y - m_diagonal.cy}};
    // The rays start at the sun's centre and are drawn first, so the disc covers their inner ends.
    for (const POINT& end : ends)
        Line(dc, p.x, p.y, end.x, end.y);
    HBRUSH sun = CreateSolidBrush(RGB(255, 255, 0));
    HGDIOBJ oldBrush = SelectObject(dc, sun);
    SetBkMode(dc, OPAQUE);
    Ellipse(dc, p.x - m_sun.cx, p.y - m_sun.cy, p.x + m_sun.cx + 1, p.y + m_sun.cy + 1);
    // The old objects go back before the deletes, since a GDI object must not be deleted while
    // selected into a device context.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SetBkMode(dc, oldMode);
    DeleteObject(sun);
    DeleteObject(pen);
}

LRESULT CLightDirButton::OnReflectedDrawItem(WPARAM, LPARAM lParam)
{
    DrawItem((LPDRAWITEMSTRUCT)lParam);
    return TRUE;
}

// SetDirection calls this once before and once after changing the angles, so both the old and the
// new place of the sun are repainted.
void CLightDirButton::InvalidateMarker()
{
    if (IsRectEmpty(&m_layout) || !m_hWnd)
        return;
    const POINT p = SunPosition();
    RECT r = {p.x - m_ray.cx, p.y - m_ray.cy, p.x + m_ray.cx, p.y + m_ray.cy};
    InvalidateRect(&r, TRUE);
}

void CLightDirButton::SetDirection(double azimuth, double elevation)
{
    if (azimuth == m_azimuth && elevation == m_elevation)
        return;
    InvalidateMarker();
    m_azimuth = azimuth;
    m_elevation = elevation;
    InvalidateMarker();
}

void CLightDirButton::GetDirection(double* azimuth, double* elevation) const
{
    *azimuth = m_azimuth;
    *elevation = m_elevation;
}

void CLightDirButton::SetFromPoint(POINT point)
{
    // Also guards the divisions by the horizon radii below.
    if (IsRectEmpty(&m_layout) || m_horizon.cx <= 0 || m_horizon.cy <= 0)
        return;
    const int dx = point.x - m_centre.x, dy = m_centre.y - point.y;
    // Dividing by the radii turns the horizon into a unit circle, whatever the pixel shape.
    const double nx = (double)dx / m_horizon.cx, ny = (double)dy / m_horizon.cy;
    // A point outside the horizon counts as lying on it, giving elevation 0. Halfway out, d is 0.5
    // and the elevation 60. The azimuth from atan2 runs from -180 to 180.
    const double d = std::min(1.0, std::hypot(nx, ny));
    const double azimuth = dx == 0 && dy == 0 ? 0.0 : RadiansToDegrees(std::atan2(ny, nx));
    SetDirection(azimuth, RadiansToDegrees(std::acos(d)));
    // The parent is told even when the angles came out unchanged.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), (LPARAM)m_hWnd);
}

void CLightDirButton::OnLButtonDown(UINT, CPoint point)
{
    SetFromPoint(point);
    // With the capture the drag continues when the mouse leaves the button.
    SetCapture();
    m_dragging = TRUE;
}

void CLightDirButton::OnMouseMove(UINT, CPoint point)
{
    if (m_dragging)
        SetFromPoint(point);
}

void CLightDirButton::OnLButtonUp(UINT, CPoint)
{
    if (!m_dragging)
        return;
    ReleaseCapture();
    m_dragging = FALSE;
}
