/*
 * Draws shapes, text, markers and export metadata, mostly through entries of the shared imaging
 * table called with this context's handle. An empty entry makes such a call return false, so
 * drawing before the table is filled has no effect. Turned markers and text are drawn under a
 * temporary transform that is pushed before and popped after. Aligned text is first measured, then
 * its anchor is moved so that the library can draw it from the left end of its baseline.
 */
#include "MapGDC.h"
#include <algorithm>
#include <cmath>
#include "ImagingTable.h"
#include "core/services/error.h"

namespace {

// A turn by `angle` radians and a horizontal squeeze by 1/s that keep (x, y) in place.
tagGMAT2 RotationAbout(double x, double y, double angle, double s)
{
    // With x = 100 and s = 2 this is X / 2 + 50: 100 stays at 100 and 120 moves to 110. In both
    // branches s is a divisor and must not be 0.
    if (angle == 0)
        return tagGMAT2{1 / s, 0, 0, 1, x - x / s, 0};
    const double c = std::cos(angle), n = std::sin(angle);
    // The first four numbers map X to c/s and n, and Y to -n/s and c; the last two are the shift
    // that brings (x, y) back to itself. Dividing just the x results by s applies the squeeze
    // after the turn.
    return tagGMAT2{c / s, n, -n / s, c, (y * n - x * c) / s + x, y - x * n - y * c};
}

double Radians(double degrees)
{
    return degrees * M_PI / 180.0;
}

}  // namespace

CMapGDC::~CMapGDC() = default;

bool CMapGDC::DrawPolyline(const tagGPOINT* points, int count)
{
    const tagIMAFNTAB& t = GetImagingTable();
    return t.Polyline && t.Polyline(GetHGDC(), points, count);
}

bool CMapGDC::DrawPolygon(const tagGPOINT* points, int count)
{
    const tagIMAFNTAB& t = GetImagingTable();
    return t.Polygon && t.Polygon(GetHGDC(), points, count);
}

bool CMapGDC::DrawPolyPolygon(const tagGPOINT* points, const UINT* counts, int contours)
{
    const tagIMAFNTAB& t = GetImagingTable();
    return t.PolyPolygon && t.PolyPolygon(GetHGDC(), points, counts, contours);
}

bool CMapGDC::DrawTextAt(const tagGPOINT& point, const char* text, int)
{
    const tagIMAFNTAB& t = GetImagingTable();
    return t.TextAt && t.TextAt(GetHGDC(), &point, text);
}

bool CMapGDC::DrawMultilineText(const tagGPOINT& anchor, const char* text, const tagGRECT* box, int)
{
    return MTXTextOut(anchor, text, box) != FALSE;
}

bool CMapGDC::DrawMarkers(const tagGPOINT* points, int count)
{
    const tagIMAFNTAB& t = GetImagingTable();
    return t.PolyMarker && t.PolyMarker(GetHGDC(), points, count);
}

bool CMapGDC::DrawEllipse(const tagGRECT& rect)
{
    const tagIMAFNTAB& t = GetImagingTable();
    return t.Ellipse && t.Ellipse(GetHGDC(), &rect);
}

bool CMapGDC::Meta(int code, int value, const char* text)
{
    const tagIMAFNTAB& t = GetImagingTable();
    // The record borrows the text pointer and lives on the stack, so it is valid for the duration
    // of the call.
    const IMAMETAREC record = {value, text};
    return t.Metadata && t.Metadata(GetHGDC(), code, &record);
}

bool CMapGDC::MetaPrimaryId(const char* pid)
{
    return Meta(IMA_META_PID, 0, pid);
}

bool CMapGDC::MetaSecondaryId(const char* sid)
{
    return Meta(IMA_META_SID, 0, sid);
}

bool CMapGDC::MetaLayerName(const char* name)
{
    return Meta(IMA_META_LAYERNAME, 0, name);
}

bool CMapGDC::MetaLayer(int layerIndex, const char* layerName)
{
    return Meta(IMA_META_LAYER, layerIndex, layerName);
}

// Each marker needs its own transform, because the turn is about its own point. If a push fails
// midway, the markers before it are already drawn. The result of DrawMarkers is not looked at, so
// the pop follows in either case.
bool CMapGDC::DrawRotatedMarkers(const tagGPOINT* points, int count, double angle, double scale)
{
    const double a = Radians(angle);
    for (int i = 0; i < count; ++i) {
        if (!PushCTM())
            return false;
        SetCTM(RotationAbout(points[i].x, points[i].y, a, scale), 1);
        DrawMarkers(&points[i], 1);
        PopCTM();
    }
    return true;
}

bool CMapGDC::DrawAlignedText(const tagGPOINT& anchor, const char* text, double angle, double s, tagGRECT* box)
{
    tagGRECT b;
    if (!MTXGetTextBounds(text, b, nullptr))
        return false;
    // Extents of the text box in the page directions; bounds run y upwards, so `top` is the
    // largest y and `bottom` the smallest.
    double minx = b.left, maxx = b.right, top = b.top, bottom = b.bottom;
    const double a = Radians(angle);
    if (angle != 0) {
        // Turns the four corners and takes their extremes. The angle is negated because these
        // bounds run y upwards while the page runs downwards. At 90 degrees a box of x 0 to 10 and
        // y 0 to 2 becomes x 0 to 2 and y -10 to 0.
        minx = 1e300, maxx = -1e300, top = -1e300, bottom = 1e300;
        const double corners[4][2] = {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}};
        for (const auto& c : corners) {
            const double x = c[0] * std::cos(-a) - c[1] * std::sin(-a);
            const double y = c[1] * std::cos(-a) + c[0] * std::sin(-a);
            minx = std::min(minx, x);
            maxx = std::max(maxx, x);
            top = std::max(top, y);
            bottom = std::min(bottom, y);
        }
    }
    // The high byte holds the horizontal part and the low byte the vertical one. The value is kept
    // for restoring later, and a bad one throws before the transform or the alignment is touched.
    const WORD align = GetTextAlignment();
    tagGPOINT p = anchor;
    switch (align & 0xFF00) {
    // The extents are divided by s because the text will be squeezed. With 0 to 100 and s = 2,
    // centring moves the start 25 units left, so the text spans 25 units on both sides of the
    // anchor.
    case IMA_ALIGN_LEFT: p.x -= minx / s; break;
    case IMA_ALIGN_CENTER: p.x -= ((maxx + minx) / 2) / s; break;
    case IMA_ALIGN_RIGHT: p.x -= maxx / s; break;
    default: THROW_ERROR(-1);
    }
    switch (align & 0xFF) {
    // Adding is right because page y grows downwards: the upper edge ends at p.y - top, which is
    // the anchor.
    case IMA_ALIGN_TOP: p.y += top; break;
    case IMA_ALIGN_BOTTOM: p.y += bottom; break;
    case IMA_ALIGN_VCENTER: p.y += (top + bottom) / 2; break;
    default: THROW_ERROR(-1);
    }
    if (box) {
        *box = tagGRECT{minx / s + p.x, p.y - top, maxx / s + p.x, p.y - bottom};
        return true;
    }
    const bool transform = angle != 0 || s != 1;
    if (transform) {
        if (!PushCTM())
            return false;
        SetCTM(RotationAbout(p.x, p.y, a, s), 1);
    }
    // The shift has already placed the left end of the baseline, so the caller's alignment must be
    // off or it would count twice. The result is held in ok so that alignment and transform are
    // restored after a failed drawing too.
    SetTextAlignment(IMA_ALIGN_LEFT | IMA_ALIGN_BASELINE);
    const bool ok = DrawMultilineText(p, text, &b);
    SetTextAlignment(align);
    if (transform)
        PopCTM();
    return ok;
}
