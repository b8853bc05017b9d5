// Colour ramps and shaded bars: a bar runs from colour 1 at its edges to colour 2 one third
// across, drawn on a map drawing context or, as a twin, on a plain device context.
#pragma once
#include <windows.h>
#include "libs/RuZodOdi3/Bundles.h"

namespace zvc {
class ZvcDC;
}

// One band of a ramp: its rectangle (right and bottom exclusive) and colour.
struct GradientBand
{
    int x, y, width, height;
    COLORREF color;
};

// The bands of one ramp from colour 2 to colour 1 in drawing order; at most about 128 whatever
// the size. Forward horizontal ramps end in colour 1 at the left edge, backward ones at the right.
int ComputeGradientBands(const RECT& rect, COLORREF color1, COLORREF color2, BOOL horizontal, BOOL forward,
                         GradientBand* bands, int size);
// The channel mix of colour 2 towards colour 1 at t of total.
COLORREF BlendGradientColor(COLORREF color1, COLORREF color2, int t, int total);

// On a drawing context, with the current map document's tables.
void DrawShadedBar(zvc::ZvcDC* dc, const RECT& rect, COLORREF color1, COLORREF color2, const zvc::LINEBUNDLE& line);
void DrawGradientRect(zvc::ZvcDC* dc, const RECT& rect, COLORREF color1, COLORREF color2, BOOL horizontal,
                      BOOL forward);
void FillGradientBand(zvc::ZvcDC* dc, int x, int y, int width, int height, COLORREF color);

// On a device context; the shaded bar with an optional drop shadow.
void DrawShadedBarDC(HDC dc, const RECT& rect, COLORREF color1, COLORREF color2, BOOL shadow);
void DrawGradientRectDC(HDC dc, const RECT& rect, COLORREF color1, COLORREF color2, BOOL horizontal,
                        BOOL forward);
void FillGradientBandDC(HDC dc, int x, int y, int width, int height, COLORREF color);
