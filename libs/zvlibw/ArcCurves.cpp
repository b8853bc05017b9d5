// Sampling elliptic arcs, pies and chords.
#include "ArcCurves.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

struct Ellipse
{
    double cx, cy, a, b;
};

bool Finite(double v)
{
    return std::isfinite(v);
}

// The ellipse of the record; false when it has no width or height or a value is not finite.
bool EllipseOf(const _VRMDARC& arc, Ellipse& e)
{
    const double values[8] = {arc.rect.left, arc.rect.top, arc.rect.right, arc.rect.bottom,
                              arc.start.x, arc.start.y, arc.end.x, arc.end.y};
    for (double v : values)
        if (!Finite(v))
            return false;
    e.cx = arc.rect.left / 2 + arc.rect.right / 2;
    e.cy = arc.rect.top / 2 + arc.rect.bottom / 2;
    e.a = std::fabs(arc.rect.right / 2 - arc.rect.left / 2);
    e.b = std::fabs(arc.rect.top / 2 - arc.rect.bottom / 2);
    return e.a > 0 && e.b > 0 && Finite(e.a) && Finite(e.b);
}

// The ellipse's parameter where the ray from the centre through p meets it; false on the centre.
bool ParameterOf(const Ellipse& e, const _VRMDPOINT& p, double& t)
{
    const double dx = p.x - e.cx, dy = p.y - e.cy;
    if (dx == 0 && dy == 0)
        return false;
    t = std::atan2(dy / e.b, dx / e.a);
    return true;
}

// n points of the arc from start to end, counter-clockwise.
bool SampleArc(const _VRMDARC& arc, long n, _VRMDPOINT* out)
{
    Ellipse e;
    double t0, t1;
    if (n < 2 || !EllipseOf(arc, e) || !ParameterOf(e, arc.start, t0) || !ParameterOf(e, arc.end, t1))
        return false;
    double sweep = t1 - t0;
    while (sweep <= 0)
        sweep += 2 * M_PI;
    // Directions that agree up to rounding give the whole ellipse.
    if (sweep >= 2 * M_PI - 1e-12)
        sweep = 2 * M_PI;
    for (long i = 0; i < n; ++i) {
        const double t = t0 + sweep * (double)i / (double)(n - 1);
        out[i].x = e.cx + e.a * std::cos(t);
        out[i].y = e.cy + e.b * std::sin(t);
    }
    return true;
}

void Bounds(const _VRMDPOINT* points, long n, _VRMDRECT* bounds)
{
    if (!bounds)
        return;
    *bounds = _VRMDRECT{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (long i = 0; i < n; ++i) {
        bounds->left = std::min(bounds->left, points[i].x);
        bounds->top = std::min(bounds->top, points[i].y);
        bounds->right = std::max(bounds->right, points[i].x);
        bounds->bottom = std::max(bounds->bottom, points[i].y);
    }
}

} // namespace

BOOL gfVRMDArcToCurve(const _VRMDARC* arc, long count, _VRMDPOINT* points, _VRMDRECT* bounds)
{
    if (!arc || !points || !SampleArc(*arc, count, points))
        return FALSE;
    Bounds(points, count, bounds);
    return TRUE;
}

BOOL gfVRMDPieToArea(const _VRMDARC* arc, long count, _VRMDPOINT* points, _VRMDRECT* bounds)
{
    if (!arc || !points || count < 4 || !SampleArc(*arc, count - 2, points + 1))
        return FALSE;
    const _VRMDPOINT centre = {arc->rect.left / 2 + arc->rect.right / 2, arc->rect.top / 2 + arc->rect.bottom / 2};
    points[0] = points[count - 1] = centre;
    Bounds(points, count, bounds);
    return TRUE;
}

BOOL gfVRMDChordToArea(const _VRMDARC* arc, long count, _VRMDPOINT* points, _VRMDRECT* bounds)
{
    if (!arc || !points || count < 4 || !SampleArc(*arc, count - 1, points))
        return FALSE;
    points[count - 1] = points[0];
    Bounds(points, count, bounds);
    return TRUE;
}
