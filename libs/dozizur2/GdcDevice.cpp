#include "GdcDevice.h"
#include <algorithm>
#include <cmath>

namespace ima {

std::vector<POINT> ToDevice(const tagGMAT2& m, const tagGPOINT* points, size_t count)
{
    std::vector<POINT> out(count);
    for (size_t i = 0; i < count; ++i) {
        const tagGPOINT d = Apply(m, points[i]);
        out[i] = POINT{LONG(std::lround(d.x)), LONG(std::lround(d.y))};
    }
    return out;
}

namespace {

HGDIOBJ MakePen(const GdcAttributes& a, double scale)
{
    if (a.lineStyle == PS_NULL)
        return nullptr;
    const long width = std::lround(a.lineWidth * scale);
    if (!a.lineDashes.empty()) {
        std::vector<DWORD> dashes;
        for (double d : a.lineDashes)
            dashes.push_back(DWORD(std::max(1L, std::lround(d * scale))));
        LOGBRUSH lb = {BS_SOLID, a.lineColor, 0};
        return ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_ROUND, DWORD(std::max(1L, width)),
                            &lb, DWORD(dashes.size()), dashes.data());
    }
    if (width <= 1)
        return CreatePen(a.lineStyle, 0, a.lineColor);
    LOGBRUSH lb = {BS_SOLID, a.lineColor, 0};
    return ExtCreatePen(PS_GEOMETRIC | a.lineStyle | PS_ENDCAP_ROUND | PS_JOIN_ROUND, DWORD(width), &lb, 0,
                        nullptr);
}

HGDIOBJ MakePatternBrush(const GdcAttributes& a)
{
    WORD rows[8];
    for (int i = 0; i < 8; ++i)
        rows[i] = WORD(BYTE(~a.fillBits[i]));  // clear bits paint in the text colour
    HBITMAP bmp = CreateBitmap(8, 8, 1, 1, rows);
    if (!bmp)
        return nullptr;
    HBRUSH brush = CreatePatternBrush(bmp);
    DeleteObject(bmp);
    return brush;
}

HGDIOBJ MakeBrush(_GDC& g)
{
    const GdcAttributes& a = g.cur;
    switch (a.fillStyle) {
    case IMA_FILL_SOLID:
        return CreateSolidBrush(a.fillColor);
    case IMA_FILL_HATCH:
        SetBkColor(g.hdc, a.fillBackColor);
        SetBkMode(g.hdc, a.fillBkMode);
        return CreateHatchBrush(a.fillHatch, a.fillColor);
    case IMA_FILL_PATTERN:
        ::SetTextColor(g.hdc, a.fillColor);
        SetBkColor(g.hdc, a.fillBackColor);
        return MakePatternBrush(a);
    default:
        return nullptr;
    }
}

} // namespace

GdiSelection::GdiSelection(_GDC& g, double scale, bool fill) : m_hdc(g.hdc)
{
    m_pen = MakePen(g.cur, scale);
    m_brush = fill ? MakeBrush(g) : nullptr;
    if (m_brush) {
        const tagGPOINT o = Apply(FullMatrix(g), g.cur.fillOrg);
        SetBrushOrgEx(m_hdc, int(std::lround(o.x)), int(std::lround(o.y)), nullptr);
    }
    m_oldPen = SelectObject(m_hdc, m_pen ? m_pen : GetStockObject(NULL_PEN));
    m_oldBrush = SelectObject(m_hdc, m_brush ? m_brush : GetStockObject(NULL_BRUSH));
}

GdiSelection::GdiSelection(_GDC& g, COLORREF pen, COLORREF brush) : m_hdc(g.hdc)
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
    if (m_pen)
        DeleteObject(m_pen);
    if (m_brush)
        DeleteObject(m_brush);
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
