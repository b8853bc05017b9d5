// Sampled outlines of rounded rectangles and ellipses.
#include "GeomOutline.h"
#include <algorithm>
#include <cmath>

void SampleEllipticArc(const tagGPOINT& centre, double rx, double ry, double a0, double a1, int n, tagGPOINT* out)
{
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 puts the last point at a1; a single point takes a0 and avoids a
        // division by 0.
        const double a = n > 1 ? a0 + (a1 - a0) * i / (n - 1) : a0;
        out[i].x = centre.x + rx * std::cos(a);
        out[i].y = centre.y + ry * std::sin(a);
    }
}

void RoundRectOutline(const tagGRECT& r, double radius, tagGPOINT* out)
{
    const double l = std::min(r.left, r.right), rt = std::max(r.left, r.right);
    const double t = std::min(r.top, r.bottom), b = std::max(r.top, r.bottom);
    // A 100 by 20 rectangle with radius 15 gets 10, so the two arcs on each short side share a
    // centre.
    const double rad = std::max(0.0, std::min(std::fabs(radius), std::min((rt - l) / 2, (b - t) / 2)));
    const int n = OUTLINE_ARC_POINTS;
    // With y downwards, decreasing angles run counter-clockwise as seen.
    SampleEllipticArc({l + rad, t + rad}, rad, rad, 1.5 * M_PI, M_PI, n, out);
    // Each arc starts where the straight side from the previous one ends, so the sides need no
    // points of their own.
    SampleEllipticArc({l + rad, b - rad}, rad, rad, M_PI, 0.5 * M_PI, n, out + n);
    SampleEllipticArc({rt - rad, b - rad}, rad, rad, 0.5 * M_PI, 0.0, n, out + 2 * n);
    SampleEllipticArc({rt - rad, t + rad}, rad, rad, 0.0, -0.5 * M_PI, n, out + 3 * n);
}

void EllipseOutline(const tagGRECT& r, tagGPOINT* out)
{
    const tagGPOINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const double rx = std::fabs(r.right - r.left) / 2, ry = std::fabs(r.bottom - r.top) / 2;
    const int n = OUTLINE_ELLIPSE_POINTS;
    for (int i = 0; i < n; ++i) {
        // Dividing by n, not n - 1, gives 6 degree steps that stop short of the start.
        const double a = -2 * M_PI * i / n;
        out[i].x = centre.x + rx * std::cos(a);
        out[i].y = centre.y + ry * std::sin(a);
    }
}
