#include "GdcDevice.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace ima {

namespace {

// std::lround without the library call for values well inside the range of long.
inline long Round(double v)
{
    if (!(std::fabs(v) < 4503599627370496.0))  // 2^52; NaN too
        return std::lround(v);
    const long t = long(v);
    const double f = v - double(t);  // exact below 2^52
    return t + long(f >= 0.5) - long(f <= -0.5);  // no branches to mispredict
}

} // namespace

std::vector<POINT> ToDevice(const tagGMAT2& m, const tagGPOINT* points, size_t count)
{
    std::vector<POINT> out(count);
    POINT* o = out.data();
    // Apply(m, p), spelt out so the loop needs no calls.
    const double m11 = m.m11, m12 = m.m12, m21 = m.m21, m22 = m.m22, dx = m.dx, dy = m.dy;
    for (size_t i = 0; i < count; ++i) {
        const double x = points[i].x, y = points[i].y;
        o[i] = POINT{LONG(Round(m11 * x + m21 * y + dx)), LONG(Round(m12 * x + m22 * y + dy))};
    }
    return out;
}

namespace {

GdiPenKey PenKey(const GdcAttributes& a, double scale)
{
    GdiPenKey k;
    k.style = a.lineStyle;
    if (k.style == PS_NULL)
        return k;
    k.width = std::lround(a.lineWidth * scale);
    k.color = a.lineColor;
    for (double d : a.lineDashes)
        k.dashes.push_back(DWORD(std::max(1L, std::lround(d * scale))));
    return k;
}

HGDIOBJ MakePen(const GdiPenKey& k)
{
    if (k.style == PS_NULL)
        return nullptr;
    LOGBRUSH lb = {BS_SOLID, k.color, 0};
    if (!k.dashes.empty())
        return ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_ROUND, DWORD(std::max(1L, k.width)),
                            &lb, DWORD(k.dashes.size()), k.dashes.data());
    if (k.width <= 1)
        return CreatePen(k.style, 0, k.color);
    return ExtCreatePen(PS_GEOMETRIC | k.style | PS_ENDCAP_ROUND | PS_JOIN_ROUND, DWORD(k.width), &lb, 0,
                        nullptr);
}

HGDIOBJ MakePatternBrush(const BYTE bits[8])
{
    WORD rows[8];
    for (int i = 0; i < 8; ++i)
        rows[i] = WORD(BYTE(~bits[i]));  // clear bits paint in the text colour
    HBITMAP bmp = CreateBitmap(8, 8, 1, 1, rows);
    if (!bmp)
        return nullptr;
    HBRUSH brush = CreatePatternBrush(bmp);
    DeleteObject(bmp);
    return brush;
}

GdiBrushKey BrushKey(const GdcAttributes& a)
{
    GdiBrushKey k;
    k.style = a.fillStyle;
    k.color = a.fillColor;
    if (k.style == IMA_FILL_HATCH)
        k.hatch = a.fillHatch;
    if (k.style == IMA_FILL_PATTERN)
        std::memcpy(k.bits, a.fillBits, 8);
    return k;
}

HGDIOBJ MakeBrush(const GdiBrushKey& k)
{
    switch (k.style) {
    case IMA_FILL_SOLID:
        return CreateSolidBrush(k.color);
    case IMA_FILL_HATCH:
        return CreateHatchBrush(k.hatch, k.color);
    case IMA_FILL_PATTERN:
        return MakePatternBrush(k.bits);
    default:
        return nullptr;
    }
}

// Sets the device colours the hatch and pattern brushes paint with.
void PrepareBrushColours(_GDC& g)
{
    const GdcAttributes& a = g.cur;
    if (a.fillStyle == IMA_FILL_HATCH) {
        SetBkColor(g.hdc, a.fillBackColor);
        SetBkMode(g.hdc, a.fillBkMode);
    } else if (a.fillStyle == IMA_FILL_PATTERN) {
        ::SetTextColor(g.hdc, a.fillColor);
        SetBkColor(g.hdc, a.fillBackColor);
    }
}

HGDIOBJ CachedPen(_GDC& g, double scale)
{
    GdiPenKey k = PenKey(g.cur, scale);
    if (!g.pen || !(k == g.penKey)) {
        if (g.pen)
            DeleteObject(g.pen);
        g.pen = MakePen(k);
        g.penKey = std::move(k);
    }
    return g.pen;
}

HGDIOBJ CachedBrush(_GDC& g)
{
    const GdiBrushKey k = BrushKey(g.cur);
    if (!g.brush || !(k == g.brushKey)) {
        if (g.brush)
            DeleteObject(g.brush);
        g.brush = MakeBrush(k);
        g.brushKey = k;
    }
    return g.brush;
}

} // namespace

GdiSelection::GdiSelection(_GDC& g, double scale, bool fill) : m_hdc(g.hdc), m_owned(false)
{
    m_pen = CachedPen(g, scale);
    m_brush = nullptr;
    if (fill) {
        PrepareBrushColours(g);
        m_brush = CachedBrush(g);
    }
    if (m_brush) {
        const tagGPOINT o = Apply(FullMatrix(g), g.cur.fillOrg);
        SetBrushOrgEx(m_hdc, int(std::lround(o.x)), int(std::lround(o.y)), nullptr);
    }
    m_oldPen = SelectObject(m_hdc, m_pen ? m_pen : GetStockObject(NULL_PEN));
    m_oldBrush = SelectObject(m_hdc, m_brush ? m_brush : GetStockObject(NULL_BRUSH));
}

GdiSelection::GdiSelection(_GDC& g, COLORREF pen, COLORREF brush) : m_hdc(g.hdc), m_owned(true)
{
    m_pen = CreatePen(PS_SOLID, 0, pen);
    m_brush = CreateSolidBrush(brush);
    m_oldPen = SelectObject(m_hdc, m_pen);
    m_oldBrush = SelectObject(m_hdc, m_brush);
}

GdiSelection::~GdiSelection()
{
    SelectObject(m_hdc, m_oldPen);
    SelectObject(m_hdc, m_oldBrush);
    if (m_owned) {
        DeleteObject(m_pen);
        DeleteObject(m_brush);
    }
    SetBkMode(m_hdc, TRANSPARENT);
}

WorldTransform::WorldTransform(_GDC& g, const tagGMAT2& m, bool wanted) : m_hdc(g.hdc), m_active(false)
{
    if (!g.worldTransform || !wanted)
        return;
    const XFORM x = {FLOAT(m.m11), FLOAT(m.m12), FLOAT(m.m21), FLOAT(m.m22), FLOAT(m.dx), FLOAT(m.dy)};
    m_active = SetWorldTransform(m_hdc, &x) != 0;
}

WorldTransform::~WorldTransform()
{
    if (m_active)
        ModifyWorldTransform(m_hdc, nullptr, MWT_IDENTITY);
}

int CurveSegments(double devicePerimeter)
{
    return std::clamp(int(devicePerimeter / 3), 24, 720);
}

} // namespace ima
