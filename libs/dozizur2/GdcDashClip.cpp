// Patterned lines cut to the reach of the device's surface before the device walks their dashes.
#include <algorithm>
#include <cmath>
#include <numeric>
#include "GdcDevice.h"

namespace ima {

namespace {

// The period of GDI's own dash styles (18+6, 3+3, 9+6+3+6, 9+3+3+3+3+3 pixels).
const double kStylePeriod = 24;
// Beyond the surface, past any pen's width and pattern period, nothing drawn can be seen.
const double kReachMargin = 1024;

// The device's surface in the coordinates the points are in.
bool SurfaceBox(HDC hdc, double box[4])
{
    if (IsRecording(hdc)) {
        // A recording has no surface; its points are no wider than 16 bits once played.
        box[0] = box[1] = -32768;
        box[2] = box[3] = 32767;
        return true;
    }
    RECT r;
    if (!DeviceSurface(hdc, r))
        return false;
    POINT corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom}};
    if (!DPtoLP(hdc, corners, 4))
        return false;
    box[0] = box[2] = corners[0].x;
    box[1] = box[3] = corners[0].y;
    for (const POINT& c : corners) {
        box[0] = std::min(box[0], double(c.x));
        box[1] = std::min(box[1], double(c.y));
        box[2] = std::max(box[2], double(c.x));
        box[3] = std::max(box[3], double(c.y));
    }
    return true;
}

// The part t0..t1 of the segment a + t (b - a), 0 <= t <= 1, inside the box; false if none.
bool ClipSegment(double ax, double ay, double bx, double by, const double box[4], double& t0, double& t1)
{
    t0 = 0;
    t1 = 1;
    const double d[2] = {bx - ax, by - ay};
    const double a[2] = {ax, ay};
    for (int axis = 0; axis < 2; ++axis) {
        const double low = box[axis] - a[axis], high = box[axis + 2] - a[axis];
        if (d[axis] == 0) {
            if (low > 0 || high < 0)
                return false;
            continue;
        }
        double u = low / d[axis], v = high / d[axis];
        if (u > v)
            std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1)
            return false;
    }
    return true;
}

POINT At(double ax, double ay, double dx, double dy, double t)
{
    return POINT{LONG(std::lround(ax + dx * t)), LONG(std::lround(ay + dy * t))};
}

} // namespace

bool Patterned(const _GDC& g)
{
    const int style = g.penKey.style;
    return style != PS_NULL && (!g.penKey.dashes.empty() || (style >= PS_DASH && style <= PS_DASHDOTDOT));
}

bool CutPatternedLine(const _GDC& g, const POINT* points, size_t count, bool closed,
                      std::vector<std::vector<POINT>>& runs)
{
    runs.clear();
    if (!Patterned(g) || count < 2)
        return false;
    double box[4];
    if (!SurfaceBox(g.hdc, box))
        return false;
    const double period = g.penKey.dashes.empty()
                              ? kStylePeriod
                              : double(std::accumulate(g.penKey.dashes.begin(), g.penKey.dashes.end(), 0.0));
    const double margin = kReachMargin + 2.0 * std::max(1L, g.penKey.width) + period;
    box[0] -= margin;
    box[1] -= margin;
    box[2] += margin;
    box[3] += margin;
    bool within = true;
    for (size_t i = 0; i < count && within; ++i)
        within = points[i].x >= box[0] && points[i].x <= box[2] && points[i].y >= box[1] && points[i].y <= box[3];
    if (within)
        return false;
    std::vector<POINT> run;
    double along = 0;
    const size_t segments = closed ? count : count - 1;
    for (size_t i = 0; i < segments; ++i) {
        const POINT& p = points[i];
        const POINT& q = points[(i + 1) % count];
        const double ax = p.x, ay = p.y, dx = double(q.x) - ax, dy = double(q.y) - ay;
        const double length = std::hypot(dx, dy);
        double t0, t1;
        if (length > 0 && ClipSegment(ax, ay, q.x, q.y, box, t0, t1)) {
            if (run.empty() || t0 > 0) {
                if (run.size() > 1)
                    runs.push_back(run);
                run.clear();
                // Back to the last start of the pattern: outside the reach, so never seen.
                const double back = std::fmod(along + t0 * length, period);
                run.push_back(At(ax, ay, dx, dy, t0 - back / length));
            }
            run.push_back(At(ax, ay, dx, dy, t1));
            if (t1 < 1) {
                if (run.size() > 1)
                    runs.push_back(run);
                run.clear();
            }
        } else if (length > 0) {
            if (run.size() > 1)
                runs.push_back(run);
            run.clear();
        }
        along += length;
    }
    if (run.size() > 1)
        runs.push_back(run);
    return true;
}

} // namespace ima
