// The owner-drawn attribute samples.
#include "AttribSample.h"
#include "GdcVariants.h"
#include "core/services/AppSettings.h"
#include "libs/RuZodOdi3/FontTable.h"
#include "libs/RuZodOdi3/LineStyleTable.h"
#include "libs/dozizur2/ImaTypes.h"
#include "core/objects/point.h"
#include <algorithm>

namespace {

const int kSampleDeviceType = 1;

tagGRECT ToGRect(const RECT& r)
{
    tagGRECT g;
    g.left = r.left;
    g.top = r.top;
    g.right = r.right;
    g.bottom = r.bottom;
    return g;
}

// The line set-up the line and fill samples share: device pixels, a transparent background and
// the bundle's width in pixels.
int ApplySampleLine(CHdcGDC& gdc, const zvc::LINEBUNDLE& line, const zvc::CLineStyleTable& styles)
{
    // Comes first: the dashes read back below are those this call sets, and SetLineWidth later
    // replaces the bundle's width.
    gdc.SetLineBundle(line, styles);
    // The bundle's dashes are in logical units; the sample draws in pixels.
    double dashes[16];
    // Clamped to the buffer size, so the loop stays inside dashes even if a larger count is
    // reported.
    int count = std::min(gdc.GetLineDashes(dashes, 16), 16);
    // The cast keeps the fraction. With a resolution of 96 and 1000 logical units per inch the
    // scale is 0.096, and a dash of 125 becomes 12 pixels.
    double scale = (double)CAppSettings::GetScreenResolution()->x / CAppSettings::GetLogPerInch();
    for (int i = 0; i < count; i++)
        dashes[i] *= scale;
    if (count > 0)
        gdc.SetLineDashes(dashes, count);
    gdc.SetFillBkMode(TRANSPARENT);
    // MulDiv rounds to the nearest: a width of 20 at a resolution of 96 gives 1.92, hence 2
    // pixels, while 5 gives 0.
    int width = MulDiv(line.width, CAppSettings::GetScreenResolution()->y, 1000);
    gdc.SetLineWidth(width);
    return width;
}

void ClipInside(CHdcGDC& gdc, const RECT& rect)
{
    tagGRECT clip = ToGRect(rect);
    clip.left += 1;
    clip.top += 1;
    clip.right -= 1;
    clip.bottom -= 1;
    gdc.SetClipRect(&clip);
}

} // namespace

void DrawSampleFrame(DRAWITEMSTRUCT* item)
{
    RECT face = item->rcItem;
    // BF_ADJUST makes DrawEdge shrink face to the area inside the edge, from which the following
    // steps go on.
    UINT flags = BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST;
    if (item->itemState & ODS_SELECTED) {
        DrawEdge(item->hDC, &face, EDGE_BUMP, flags);
        OffsetRect(&face, 1, 1);
    } else {
        DrawEdge(item->hDC, &face, EDGE_RAISED, flags);
    }
    face.left += 1;
    face.top += 1;
    face.right -= 2;
    face.bottom -= 2;
    // Drawn before the clip region is set, because it lies outside the area left for the sample.
    if (item->itemState & ODS_FOCUS)
        DrawFocusRect(item->hDC, &face);
    InflateRect(&face, -2, -2);
    HRGN clip = CreateRectRgnIndirect(&face);
    SelectClipRgn(item->hDC, clip);
    // SelectClipRgn works with a copy of the region, so the handle can be deleted at once.
    DeleteObject(clip);
    // The sample functions read rcItem after this call, so they must call DrawSampleFrame first.
    item->rcItem = face;
}

void DrawFillSample(DRAWITEMSTRUCT* item, const zvc::LINEBUNDLE* line, zvc::CLineStyleTable* styles,
                    const zvc::FILLBUNDLE* fill, zvc::CFillPatternTable* patterns)
{
    DrawSampleFrame(item);
    const RECT& r = item->rcItem;
    {
        // The inner block ends the drawing context before the text below uses the device context
        // directly.
        CHdcGDC gdc(item->hDC, kSampleDeviceType, 0, 0);
        ClipInside(gdc, r);
        int width = ApplySampleLine(gdc, *line, *styles);
        gdc.SetFillBundle(*fill, *patterns);
        // Half the pen width rounded up, plus one, keeps the outline within the clip. A width of 3
        // gives 3: with r.left at 10 the box starts at 13 and the pen covers 12 to 14, while the
        // clip starts at 11.
        int inset = (width + 1) / 2 + 1;
        tagGRECT box = ToGRect(r);
        box.left += inset;
        box.top += inset;
        box.right -= 1 + inset;
        box.bottom -= 1 + inset;
        gdc.Rectangle(box);
    }
    if (fill->pattern == zvc::ZVC_FP_NONE) {
        RECT text = r;
        int oldMode = SetBkMode(item->hDC, TRANSPARENT);
        DrawTextA(item->hDC, "NONE", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SetBkMode(item->hDC, oldMode);
    }
}

void DrawLineSample(DRAWITEMSTRUCT* item, const zvc::LINEBUNDLE* line, zvc::CLineStyleTable* styles,
                    const zvc::LINEENDSTYLE* ends)
{
    DrawSampleFrame(item);
    const RECT& r = item->rcItem;
    CHdcGDC gdc(item->hDC, kSampleDeviceType, 0, 0);
    ClipInside(gdc, r);
    int width = ApplySampleLine(gdc, *line, *styles);
    if (ends != NULL) {
        gdc.SetLineEndStyle(0, ends->start);
        gdc.SetLineEndStyle(1, ends->end);
        // The size is in thousandths: 125 at a resolution of 96 gives 12 pixels.
        gdc.SetLineEndScale(CAppSettings::GetScreenResolution()->x * ends->size / 1000);
    }
    // Integer division puts the line on a whole pixel: 4 and 25 give 15.
    double y = (r.top + r.bottom + 1) / 2;
    tagGPOINT points[2];
    points[0].x = r.left + (width + 1) / 2 + 2;
    points[0].y = y;
    points[1].x = r.right - (width + 1) / 2 - 2;
    points[1].y = y;
    gdc.Polyline(points, 2);
}

void DrawSymbolSample(DRAWITEMSTRUCT* item, const SymbolSpec* symbol, const zvc::CFontTable* fonts)
{
    DrawSampleFrame(item);
    const RECT& r = item->rcItem;
    CHdcGDC gdc(item->hDC, kSampleDeviceType, 0, 0);
    // r is already the face's inside, so 30 by 20 gives a marker size of 18.
    ApplySymbolSpec(&gdc, symbol, fonts, std::min(r.right - r.left, r.bottom - r.top) - 2);
    tagGPOINT centre;
    // Dividing by 2.0 keeps a half pixel, unlike the line sample.
    centre.x = (r.left + r.right) / 2.0;
    centre.y = (r.top + r.bottom) / 2.0;
    gdc.PolyMarker(&centre, 1);
}
