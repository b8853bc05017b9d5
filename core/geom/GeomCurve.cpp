/*
 * Turns ellipses, Bezier chains and rounded rectangles into point lists, and tests points against
 * ellipses and rounded rectangles. The builders that allocate their output end in SubdivideBezier,
 * which appends at a cursor and leaves out the curve's start point, so its caller writes that
 * point first and sizes the buffer. GetEllipsePolygon instead fills the caller's array by rotation
 * and mirroring.
 */
#include "GeomCurve.h"

#include <algorithm>
#include <cmath>

#include "core/services/AppSettings.h"
#include "GeomRect.h"
#include "core/services/Memory.h"
#include "core/services/error.h"

namespace {

const int kSubdivisionDepth = 4;          // 16 points per segment
// Four corners of one start point plus 16 curve points, and the closing point: 69.
const int kRoundRectPoints = 4 * 17 + 1;

GPOINT Mid(const tagGPOINT& a, const tagGPOINT& b)
{
    return GPOINT((a.x + b.x) / 2, (a.y + b.y) / 2);
}

// The four-corner test shared by the inclusive and strict twins.
BOOL PointInRoundRectCorners(const tagGRECT& r, const tagGPOINT& radii, const tagGPOINT& p,
                             bool strict)
{
    const double rx = radii.x, ry = radii.y;
    double ex, ey;
    // Top is taken as the smaller y here. A point in none of the four corner boxes is accepted, so
    // the caller must have tested the rectangle first. That test also keeps a zero radius from
    // being divided by, since no contained point lies beyond the side itself.
    if (p.x < r.left + rx && p.y < r.top + ry) {
        ex = r.left + rx;
        ey = r.top + ry;
    } else if (p.x < r.left + rx && p.y > r.bottom - ry) {
        ex = r.left + rx;
        ey = r.bottom - ry;
    } else if (p.x > r.right - rx && p.y > r.bottom - ry) {
        ex = r.right - rx;
        ey = r.bottom - ry;
    } else if (p.x > r.right - rx && p.y < r.top + ry) {
        ex = r.right - rx;
        ey = r.top + ry;
    } else {
        return TRUE;
    }
    // Scaled by the radii, the arc becomes a unit circle: with the corner at (0,0) and radii of
    // 10, point (1,1) gives 0.81 + 0.81 = 1.62, outside.
    const double u = (p.x - ex) / rx, v = (p.y - ey) / ry;
    return strict ? u * u + v * v < 1 : u * u + v * v <= 1;
}

} // namespace

int EllipseToBezier(const tagGRECT* r, tagGPOINT** out)
{
    const double cx = (r->left + r->right) / 2, cy = (r->top + r->bottom) / 2;
    // 0.276 of the full width is 0.552 of the half-axis, the usual control distance for drawing a
    // quarter ellipse as one cubic.
    const double kx = (r->right - r->left) * 0.276, ky = (r->bottom - r->top) * 0.276;
    const tagGPOINT pts[13] = {
        {r->left, cy},     {r->left, cy - ky},  {cx - kx, r->top},    {cx, r->top},
        {cx + kx, r->top}, {r->right, cy - ky}, {r->right, cy},       {r->right, cy + ky},
        {cx + kx, r->bottom}, {cx, r->bottom},  {cx - kx, r->bottom}, {r->left, cy + ky},
        {r->left, cy},
    };
    return FlattenBezier(pts, 13, out);
}

int FlattenBezier(const tagGPOINT* pts, int n, tagGPOINT** out)
{
    if (n % 3 != 1)
        THROW_ERROR(-1);
    // An upper bound, as each segment adds 16 points: 13 control points reserve 69 and fill 65.
    const int cap = (n / 3) * 17 + 1;
    if (cap >= CAppSettings::GetMaxVertexCount())
        return REPORT_ERROR(5039);
    tagGPOINT* buffer;
    try {
        buffer = (tagGPOINT*)MemAlloc(cap * sizeof(tagGPOINT));
    } catch (CMemoryException* e) {
        e->Delete();
        return REPORT_ERROR(5001);
    }
    tagGPOINT* cursor = buffer;
    *cursor++ = pts[0];
    for (int i = 0; i < n - 1; i += 3)
        SubdivideBezier(&cursor, pts[i], pts[i + 1], pts[i + 2], pts[i + 3], kSubdivisionDepth);
    *out = buffer;
    return (int)(cursor - buffer);
}

void SubdivideBezier(tagGPOINT** cursor, const tagGPOINT& c0, const tagGPOINT& c1,
                     const tagGPOINT& c2, const tagGPOINT& c3, int depth)
{
    // Halves the curve by repeated averaging: (0,0), (0,4), (4,4), (4,0) splits at (2,3). A call
    // appends 2 to the power depth points, and depth must be at least 1 because it is decremented
    // before the test.
    const GPOINT m01 = Mid(c0, c1), m12 = Mid(c1, c2), m23 = Mid(c2, c3);
    const GPOINT m012 = Mid(m01, m12), m123 = Mid(m12, m23);
    const GPOINT mid = Mid(m012, m123);
    if (--depth == 0) {
        *(*cursor)++ = mid;
        *(*cursor)++ = c3;
        return;
    }
    SubdivideBezier(cursor, c0, m01, m012, mid, depth);
    SubdivideBezier(cursor, mid, m123, m23, c3, depth);
}

int RoundRectToPolygon(const tagGRECT* r, tagGPOINT* radii, tagGPOINT** out)
{
    tagGPOINT* buffer = (tagGPOINT*)MemAlloc(kRoundRectPoints * sizeof(tagGPOINT));
    *out = buffer;
    // The caller's radii are reduced too: 80 on a width of 100 becomes 50, where the two arcs
    // meet.
    radii->x = std::min(radii->x, std::fabs(r->right - r->left) / 2);
    radii->y = std::min(radii->y, std::fabs(r->bottom - r->top) / 2);
    const double rx = radii->x, ry = radii->y;
    const double kx = rx * 0.5523, ky = ry * 0.5523;
    const double xl = r->left + rx, yt = r->top + ry, xr = r->right - rx, yb = r->bottom - ry;
    const tagGPOINT corners[4][4] = {
        {{r->left, yt}, {r->left, yt - ky}, {xl - kx, r->top}, {xl, r->top}},
        {{xr, r->top}, {xr + kx, r->top}, {r->right, yt - ky}, {r->right, yt}},
        {{r->right, yb}, {r->right, yb + ky}, {xr + kx, r->bottom}, {xr, r->bottom}},
        {{xl, r->bottom}, {xl - kx, r->bottom}, {r->left, yb + ky}, {r->left, yb}},
    };
    tagGPOINT* cursor = buffer;
    // The straight sides need no points of their own; they join one arc's end to the next arc's
    // start.
    for (const auto& c : corners) {
        *cursor++ = c[0];
        SubdivideBezier(&cursor, c[0], c[1], c[2], c[3], kSubdivisionDepth);
    }
    *cursor++ = buffer[0];
    return kRoundRectPoints;
}

void GetEllipsePolygon(const tagGRECT* r, int n, tagGPOINT* out)
{
    if (n <= 0)
        return;
    const double w = r->right - r->left, h = r->bottom - r->top;
    const double c = std::cos(M_PI / 2 / n), s = std::sin(M_PI / 2 / n);
    double u = 1, v = 0;
    for (int k = 0; k <= n; k++) {
        out[k] = GPOINT(u * w / 2, v * h / 2);
        const double nu = u * c - v * s;
        v = u * s + v * c;
        u = nu;
    }
    // Mirroring around the origin takes the n + 1 quarter points to 2n + 1, then to 4n + 1, the
    // size out must have; n = 2 gives 3, 5 and 9. It works by changing signs, so the shift to the
    // centre has to come afterwards.
    int count = n + 1;
    for (int k = n - 1; k >= 0; k--)
        out[count++] = GPOINT(-out[k].x, out[k].y);
    for (int k = 2 * n - 1; k >= 0; k--)
        out[count++] = GPOINT(out[k].x, -out[k].y);
    const double cx = (r->left + r->right) / 2, cy = (r->top + r->bottom) / 2;
    for (int k = 0; k < count; k++) {
        out[k].x += cx;
        out[k].y += cy;
    }
}

BOOL IntPointInEllipse(const POINT* p, const RECT* r)
{
    const double w = (double)r->right - r->left, h = (double)r->bottom - r->top;
    // A flat rectangle would divide by zero below.
    if (w == 0 || h == 0)
        return FALSE;
    const double u = (2.0 * p->x - w) / w, v = (2.0 * p->y - h) / h;
    return u * u + v * v <= 1;
}

BOOL PointInRoundRect(const tagGRECT* r, tagGPOINT radii, const tagGPOINT* p)
{
    if (!GRECT(*r).ContainsPoint(*p))
        return FALSE;
    return PointInRoundRectCorners(*r, radii, *p, false);
}

BOOL PointInRoundRectStrict(const tagGRECT* r, tagGPOINT radii, const tagGPOINT* p)
{
    if (!GRECT(*r).ContainsPointStrict(*p))
        return FALSE;
    // A point exactly on an arc is excluded here and accepted by the inclusive twin.
    return PointInRoundRectCorners(*r, radii, *p, true);
}
