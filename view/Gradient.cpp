// Colour ramps and shaded bars on drawing contexts and device contexts.
#include "Gradient.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include <cstdlib>

namespace {

// A ramp needs at most 255 bands, for a side of 255 units: below 256 the step is 1, and from 256
// on it is at least 2, so a side of 383 gives 192 at most.
const int MAX_GRADIENT_BANDS = 260;

// Takes the size of the difference first and puts the sign back last, so that the integer division
// rounds towards c2 in both directions. From c2 = 255 to c1 = 0 at 1 of 2 the step is 255 / 2 =
// 127 and the result 128. The total must not be 0, which BlendGradientColor checks.
int MixChannel(int c1, int c2, int t, int total)
{
    int diff = c1 - c2;
    int step = std::abs(diff) * t / total;
    return c2 + (diff < 0 ? -step : step);
}

// A zero-width bar gets 2 units of width, else a zero-height one 2 units of height.
RECT NormalizeBarRect(const RECT& rect)
{
    RECT r = rect;
    if (r.left >= r.right)
        r.right = r.left + 2;
    else if (r.bottom <= r.top)
        r.top = r.top - 2;
    return r;
}

// The left third ends here.
int ThirdOf(const RECT& r)
{
    // The division drops the fraction and the right part takes the rest: a bar from 0 to 100
    // splits at 33, into 33 and 67 units.
    return r.left + (r.right - r.left) / 3;
}

// Computes the bands into an array on the stack and hands them to fill in order, so the
// drawing-context and device-context versions share the same geometry and differ only in how a
// band is painted.
template <typename Fill>
void DrawRamp(const RECT& rect, COLORREF color1, COLORREF color2, BOOL horizontal, BOOL forward, Fill fill)
{
    GradientBand bands[MAX_GRADIENT_BANDS];
    int count = ComputeGradientBands(rect, color1, color2, horizontal, forward, bands, MAX_GRADIENT_BANDS);
    for (int i = 0; i < count; ++i)
        fill(bands[i]);
}

}  // namespace

// Gives colour 2 at t = 0 and colour 1 at t = total. An empty ramp yields colour 1 and so avoids
// the division by zero in MixChannel.
COLORREF BlendGradientColor(COLORREF color1, COLORREF color2, int t, int total)
{
    if (total <= 0)
        return color1;
    return RGB(MixChannel(GetRValue(color1), GetRValue(color2), t, total),
               MixChannel(GetGValue(color1), GetGValue(color2), t, total),
               MixChannel(GetBValue(color1), GetBValue(color2), t, total));
}

int ComputeGradientBands(const RECT& rect, COLORREF color1, COLORREF color2, BOOL horizontal, BOOL forward,
                         GradientBand* bands, int size)
{
    int total = horizontal ? rect.right - rect.left : rect.bottom - rect.top;
    if (total <= 0)
        return 0;
    // Sides under 256 units get strips one unit wide; longer ones get wider strips, which keeps
    // the count down. A side of 1000 has a step of 7, and a horizontal ramp then makes 142 strips
    // covering 994 units.
    int step = total / 128 >= 2 ? total / 128 : 1;
    int count = 0;
    int remaining = total;
    // Horizontal ramps stop before a strip narrower than a step; vertical ones cover the side.
    while (count < size && (horizontal ? remaining >= step : remaining > 0)) {
        remaining -= step;
        GradientBand& b = bands[count++];
        // The distance already covered is the weight of colour 1, so the first band lies closest
        // to colour 2. With 10 units the first band is mixed at 1 of 10 and the last at 10 of 10.
        b.color = BlendGradientColor(color1, color2, total - remaining, total);
        if (horizontal) {
            // Forward bands start at the right edge and walk left; backward ones start at the left
            // edge and walk right. For 0 to 10 the first band is at x = 9 forward and at x = 0
            // backward.
            b.x = forward ? rect.left + remaining : rect.right - remaining - step;
            b.y = rect.top;
            b.width = step;
            b.height = rect.bottom - rect.top;
        } else {
            b.x = rect.left;
            b.y = forward ? rect.top + remaining : rect.bottom - remaining - step;
            b.width = rect.right - rect.left;
            b.height = step;
        }
    }
    return count;
}

// Changes the fill colour alone; the solid pattern and the null line must already be set, as
// DrawGradientRect does.
void FillGradientBand(zvc::ZvcDC* dc, int x, int y, int width, int height, COLORREF color)
{
    dc->SetFillColor(color);
    tagGRECT r = {(double)x, (double)y, (double)(x + width), (double)(y + height)};
    dc->Rectangle(r);
}

// Needs a current map document, whose line and pattern tables resolve the bundles. The bundles set
// here stay on the context afterwards, so a caller sets its own again before drawing on.
void DrawGradientRect(zvc::ZvcDC* dc, const RECT& rect, COLORREF color1, COLORREF color2, BOOL horizontal,
                      BOOL forward)
{
    CPlotDoc* doc = GetCurrentPlotDoc();
    // The null line style keeps outlines from showing between neighbouring bands.
    zvc::LINEBUNDLE line = {RGB(255, 255, 255), zvc::ZVC_LS_NULL, 0, 0};
    zvc::FILLBUNDLE fill = {color1, RGB(255, 255, 255), zvc::ZVC_BK_OPAQUE, zvc::ZVC_FP_SOLID, 1.0f};
    dc->SetLineBundle(line, doc->GetLineStyleTable());
    dc->SetFillBundle(fill, doc->GetFillPatternTable());
    DrawRamp(rect, color1, color2, horizontal, forward,
             [dc](const GradientBand& b) { FillGradientBand(dc, b.x, b.y, b.width, b.height, b.color); });
}

void DrawShadedBar(zvc::ZvcDC* dc, const RECT& rect, COLORREF color1, COLORREF color2, const zvc::LINEBUNDLE& line)
{
    RECT r = NormalizeBarRect(rect);
    int third = ThirdOf(r);
    // Both ramps start at the split in colour 2 and run outwards to colour 1. A bar from 0 to 300
    // gets one ramp over 0 to 100 and another over 100 to 300.
    DrawGradientRect(dc, {r.left, r.top, third, r.bottom}, color1, color2, TRUE, TRUE);
    DrawGradientRect(dc, {third, r.top, r.right, r.bottom}, color1, color2, TRUE, FALSE);
    CPlotDoc* doc = GetCurrentPlotDoc();
    // The frame comes last because the ramps replaced the line and fill bundles and would paint
    // over it. The empty pattern leaves them visible inside.
    zvc::FILLBUNDLE outline = {color1, color1, zvc::ZVC_BK_OPAQUE, zvc::ZVC_FP_NONE, 1.0f};
    dc->SetLineBundle(line, doc->GetLineStyleTable());
    dc->SetFillBundle(outline, doc->GetFillPatternTable());
    tagGRECT g = {(double)r.left, (double)r.top, (double)r.right, (double)r.bottom};
    dc->Rectangle(g);
}

void FillGradientBandDC(HDC dc, int x, int y, int width, int height, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ old = SelectObject(dc, brush);
    PatBlt(dc, x, y, width, height, PATCOPY);
    // The old brush goes back first, since GDI does not delete a brush that is still selected.
    SelectObject(dc, old);
    DeleteObject(brush);
}

void DrawGradientRectDC(HDC dc, const RECT& rect, COLORREF color1, COLORREF color2, BOOL horizontal,
                        BOOL forward)
{
    DrawRamp(rect, color1, color2, horizontal, forward,
             [dc](const GradientBand& b) { FillGradientBandDC(dc, b.x, b.y, b.width, b.height, b.color); });
}

void DrawShadedBarDC(HDC dc, const RECT& rect, COLORREF color1, COLORREF color2, BOOL shadow)
{
    RECT r = NormalizeBarRect(rect);
    if (shadow) {
        static const COLORREF greys[4] = {0xAAAAAA, 0xBEBEBE, 0xD2D2D2, 0xE6E6E6};
        for (int i = 0; i < 4; ++i) {
            // The lines lie 2 to 5 units outside the bar and grow lighter outwards. They are drawn
            // before the ramps and the frame, which therefore stay on top.
            int off = 2 + i;
            HPEN pen = CreatePen(PS_SOLID, 1, greys[i]);
            HGDIOBJ old = SelectObject(dc, pen);
            // An L along the top and the right side.
            MoveToEx(dc, r.left + off, r.top - off, NULL);
            LineTo(dc, r.right + off, r.top - off);
            LineTo(dc, r.right + off, r.bottom - off);
            SelectObject(dc, old);
            DeleteObject(pen);
        }
    }
    int third = ThirdOf(r);
    DrawGradientRectDC(dc, {r.left, r.top, third, r.bottom}, color1, color2, TRUE, TRUE);
    DrawGradientRectDC(dc, {third, r.top, r.right, r.bottom}, color1, color2, TRUE, FALSE);
    HPEN pen = CreatePen(PS_SOLID, 4, color1);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The null brush keeps Rectangle from filling over the ramps. It is a stock object, so it is
    // not deleted with the pen.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}
