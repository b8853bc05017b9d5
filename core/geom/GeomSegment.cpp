/*
 * Answers questions about points, lines, segments and polylines in the plane. LineIntersection
 * solves for the two infinite lines, and the segment tests hand its point to
 * ClassifyPointOnSegment to see whether it lies between the ends. The distance functions project
 * the point on the segment, clamp the parameter to the ends and return squared distances, so the
 * nearest-element searches need no square root. Integer versions widen to double or 64 bits before
 * they subtract. No state is kept between calls.
 */
#include "GeomSegment.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "core/services/utility.h"
#include "GeomRect.h"

namespace {

// Serves both as a coordinate distance for snapping and as a bound on cross products, which grow
// with the lengths of both segments.
const double kTolerance = 1e-6;

// p strictly beyond a, seen from b, along x or along y.
bool IsBeyond(const tagGPOINT& a, const tagGPOINT& b, const tagGPOINT& p)
{
    // On an axis where a and b are equal no test can hold, so a horizontal segment is judged by x
    // alone and a vertical one by y alone.
    return (b.x < a.x && a.x < p.x) || (b.y < a.y && a.y < p.y) || (p.x < a.x && a.x < b.x) ||
           (p.y < a.y && a.y < b.y);
}

double Square(double v)
{
    return v * v;
}

// Truncation toward zero, saturated at the int range.
int TruncateSaturated(double v)
{
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined.
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return (int)v;
}

// The segment parameter of the point of a-b nearest to p, clamped to [0, 1]; len2 > 0.
double NearestParameter(double dot, double len2)
{
    return std::min(1.0, std::max(0.0, -dot / len2));
}

} // namespace

BOOL LineIntersection(const tagGPOINT& a1, const tagGPOINT& a2, const tagGPOINT& b1,
                      const tagGPOINT& b2, tagGPOINT* out)
{
    // Cross product of the two directions, zero for parallel lines. For (0,0)-(10,0) and
    // (4,-2)-(4,2) it is 40, t becomes 16 / 40 = 0.4 and the point is (4, 0).
    const double den = (a2.x - a1.x) * (b2.y - b1.y) - (a2.y - a1.y) * (b2.x - b1.x);
    if (std::fabs(den) < kTolerance)
        return FALSE;
    const double t = ((b1.x - a1.x) * (b2.y - b1.y) - (b1.y - a1.y) * (b2.x - b1.x)) / den;
    GPOINT x(a1.x + t * (a2.x - a1.x), a1.y + t * (a2.y - a1.y));
    // Snaps x and y separately to end point coordinates, so that rounding does not keep a meeting
    // at an end from comparing equal to it. Once both match one end point the loop stops, lest a
    // later one pull the result away.
    for (const tagGPOINT* e : {&a1, &a2, &b1, &b2}) {
        if (std::fabs(x.x - e->x) < kTolerance)
            x.x = e->x;
        if (std::fabs(x.y - e->y) < kTolerance) {
            x.y = e->y;
            if (x.x == e->x)
                break;
        }
    }
    *out = x;
    return TRUE;
}

int ClassifyPointOnSegment(const tagGPOINT& a, const tagGPOINT& b, const tagGPOINT& p)
{
    // The cross product is the distance from the line times the segment length. Comparing it with
    // the longer axis extent needs no square root and allows a distance of 1 for an axis-parallel
    // segment, down to about 0.71 for a diagonal one. With a = b both values are 0, and >= reports
    // off the line.
    const double cross = (p.x - a.x) * (b.y - a.y) - (b.x - a.x) * (p.y - a.y);
    const double tol = std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    if (std::fabs(cross) >= tol)
        return SEG_OFF_LINE;
    if (IsBeyond(a, b, p))
        return SEG_BEYOND_A;
    if (IsBeyond(b, a, p))
        return SEG_BEYOND_B;
    return SEG_ON_SEGMENT;
}

// Tests extent only, not distance from the line: (5, 100) is within (0,0)-(10,0). When a equals b,
// every point is within.
BOOL IsWithinSegmentExtent(const tagGPOINT& a, const tagGPOINT& b, const tagGPOINT& p)
{
    return !IsBeyond(a, b, p) && !IsBeyond(b, a, p);
}

BOOL SegmentsIntersect(const tagGPOINT& a1, const tagGPOINT& a2, const tagGPOINT& b1,
                       const tagGPOINT& b2, tagGPOINT* out)
{
    // The order matters: out is read by the classification only after LineIntersection has filled
    // it.
    return LineIntersection(a1, a2, b1, b2, out) &&
           ClassifyPointOnSegment(a1, a2, *out) == SEG_ON_SEGMENT &&
           ClassifyPointOnSegment(b1, b2, *out) == SEG_ON_SEGMENT;
}

BOOL SegmentIntersectionInclusive(const tagGPOINT& a1, const tagGPOINT& a2, const tagGPOINT& b1,
                                  const tagGPOINT& b2, tagGPOINT* out)
{
    tagGPOINT x;
    if (LineIntersection(a1, a2, b1, b2, &x)) {
        *out = x;
        return ClassifyPointOnSegment(a1, a2, x) == SEG_ON_SEGMENT &&
               ClassifyPointOnSegment(b1, b2, x) == SEG_ON_SEGMENT;
    }
    if (b2 == a1 || b2 == a2) {
        if (ClassifyPointOnSegment(b1, b2, a2) != SEG_ON_SEGMENT)
            return FALSE;
        *out = a2;
        return TRUE;
    }
    if (ClassifyPointOnSegment(a1, a2, b2) != SEG_ON_SEGMENT)
        return FALSE;
    *out = b2;
    return TRUE;
}

BOOL SegmentsOverlapParallel(const tagGPOINT& a1, const tagGPOINT& a2, const tagGPOINT& b1,
                             const tagGPOINT& b2)
{
    const double cross = (a2.x - a1.x) * (b2.y - b1.y) - (a2.y - a1.y) * (b2.x - b1.x);
    if (std::fabs(cross) >= kTolerance)
        return FALSE;
    return IsWithinSegmentExtent(a1, a2, b1) || IsWithinSegmentExtent(a1, a2, b2);
}

// Each segment has to have its ends on different sides of the other's line. Collinear segments
// give zeros throughout and do not cross.
BOOL SegmentsCrossHalfOpen(const tagGPOINT& a1, const tagGPOINT& a2, const tagGPOINT& b1,
                           const tagGPOINT& b2)
{
    auto side = [&](const tagGPOINT& p) {
        return (b2.x - b1.x) * (p.y - b1.y) - (b2.y - b1.y) * (p.x - b1.x);
    };
    auto sideOfA = [&](const tagGPOINT& q) {
        return (a1.x - q.x) * (a2.y - q.y) - (a1.y - q.y) * (a2.x - q.x);
    };
    // Zero is grouped with the negative side. Against (0,0)-(10,0), a segment from (4,0) to (4,5)
    // gives 0 and 50 and crosses; one from (4,0) to (4,-5) gives 0 and -50 and does not.
    auto splits = [](double s1, double s2) { return (s1 > 0 && s2 <= 0) || (s2 > 0 && s1 <= 0); };
    return splits(side(a1), side(a2)) && splits(sideOfA(b1), sideOfA(b2));
}

BOOL SegmentCrossesRectBorder(const tagGRECT* r, const tagGPOINT& a, const tagGPOINT& b)
{
    // Rejects a segment lying wholly beyond one side before the four edge tests. A segment
    // strictly inside passes this but crosses no edge, so the answer is FALSE.
    if (std::max(a.x, b.x) < r->left || std::min(a.x, b.x) > r->right ||
        std::max(a.y, b.y) < r->top || std::min(a.y, b.y) > r->bottom)
        return FALSE;
    const GPOINT lt(r->left, r->top), rt(r->right, r->top), rb(r->right, r->bottom),
        lb(r->left, r->bottom);
    // The direction of each edge decides from which side a touching end point counts, so swapping
    // its two corners changes results on the border.
    return SegmentsCrossHalfOpen(lt, rt, a, b) || SegmentsCrossHalfOpen(rb, rt, a, b) ||
           SegmentsCrossHalfOpen(rb, lb, a, b) || SegmentsCrossHalfOpen(lt, lb, a, b);
}

double PointDistanceSquared(const POINT* a, const POINT* b)
{
    // Widened before subtracting, as the difference of two LONGs can exceed the 32-bit range.
    return Square((double)a->x - b->x) + Square((double)a->y - b->y);
}

double GPointDistanceSquared(const tagGPOINT* a, const tagGPOINT* b)
{
    return Square(a->x - b->x) + Square(a->y - b->y);
}

double PointSegmentDistanceSquared(const tagGPOINT& p, const tagGPOINT& a, const tagGPOINT& b)
{
    const double dx = a.x - p.x, dy = a.y - p.y, ex = b.x - a.x, ey = b.y - a.y;
    const double len2 = ex * ex + ey * ey;
    // A zero-length segment is a single point; returning here also keeps the division by len2 away
    // from zero.
    if (len2 == 0)
        return dx * dx + dy * dy;
    // For p = (3,4) and the segment (0,0)-(10,0) the dot product is -30 and len2 100, so t = 0.3
    // and the result is 0 + 16. Past an end t is clamped, and the distance is to that end.
    const double t = NearestParameter(dx * ex + dy * ey, len2);
    return Square(dx + t * ex) + Square(dy + t * ey);
}

double IntPointSegmentDistanceSquared(const POINT& p, const POINT& a, const POINT& b)
{
    return PointSegmentDistanceSquared(GPOINT(p), GPOINT(a), GPOINT(b));
}

void ClosestPointOnSegment(const tagGPOINT& p, const tagGPOINT& a, const tagGPOINT& b,
                           tagGPOINT* out)
{
    const double dx = a.x - p.x, dy = a.y - p.y, ex = b.x - a.x, ey = b.y - a.y;
    const double len2 = ex * ex + ey * ey;
    if (len2 == 0) {
        *out = a;
        return;
    }
    const double t = NearestParameter(dx * ex + dy * ey, len2);
    *out = GPOINT(a.x + t * ex, a.y + t * ey);
}

void ClosestIntPointOnSegment(const POINT& p, const POINT& a, const POINT& b, POINT* out)
{
    const int64_t dx = (int64_t)a.x - p.x, dy = (int64_t)a.y - p.y;
    const int64_t ex = (int64_t)b.x - a.x, ey = (int64_t)b.y - a.y;
    const int64_t len2 = ex * ex + ey * ey;
    if (len2 == 0) {
        *out = a;
        return;
    }
    const double t = NearestParameter((double)(dx * ex + dy * ey), (double)len2);
    // What is clamped is the offset from a, not the resulting coordinate.
    out->x = a.x + ClampToCoordLimits(ex * t);
    out->y = a.y + ClampToCoordLimits(ey * t);
}

double PointRectDistanceSquared(const POINT* p, const RECT* r)
{
    // Distance to the nearer side on each axis, dropped to 0 below when p lies within that span.
    // For 0..10 on both axes and p = (13,14) this gives 3 and 4, so 25. The rectangle has to be
    // normalized, or no point falls within a span.
    double ex = std::min(std::fabs((double)p->x - r->left), std::fabs((double)p->x - r->right));
    double ey = std::min(std::fabs((double)p->y - r->top), std::fabs((double)p->y - r->bottom));
    if (r->left <= p->x && p->x <= r->right)
        ex = 0;
    if (r->top <= p->y && p->y <= r->bottom)
        ey = 0;
    return ex * ex + ey * ey;
}

int FindNearestSegment(const tagGPOINT* line, int n, const tagGPOINT* p, double* dist2)
{
    double best = 1e300;
    int index = 0;
    for (int i = 0; i + 1 < n; i++) {
        const double d = PointSegmentDistanceSquared(*p, line[i], line[i + 1]);
        // Strictly less, so that a vertex shared by two segments is credited to the earlier one.
        if (d < best) {
            best = d;
            index = i;
        }
    }
    if (dist2)
        *dist2 = best;
    return index;
}

int FindNearestIntSegment(const POINT* line, int n, const POINT* p, int* dist2)
{
    double best = 1e300;
    int index = 0;
    for (int i = 0; i + 1 < n; i++) {
        const double d = IntPointSegmentDistanceSquared(*p, line[i], line[i + 1]);
        if (d < best) {
            best = d;
            index = i;
        }
    }
    // The search runs in doubles and only the result is narrowed, so large distances, and the
    // 1e300 of a line without segments, come out as INT_MAX.
    if (dist2)
        *dist2 = TruncateSaturated(best);
    return index;
}

// Returns 0 for an empty array as well, so the caller has to check n before using the index.
int FindNearestIntVertex(const POINT* pts, int n, const POINT* p)
{
    double best = 1e300;
    int index = 0;
    for (int i = 0; i < n; i++) {
        const double d = PointDistanceSquared(&pts[i], p);
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return index;
}

// Adds no closing edge; fewer than two points give 0.
double GetPolylineLength(const tagGPOINT* pts, int n)
{
    double length = 0;
    for (int i = 0; i + 1 < n; i++)
        length += std::sqrt(GPointDistanceSquared(&pts[i], &pts[i + 1]));
    return length;
}

int IntVectorLength(int dx, int dy)
{
    return RoundToCoord(std::sqrt(Square(dx) + Square(dy)));
}

double GetVectorAngle(double dx, double dy)
{
    // Handled first to avoid dividing by zero; up on the page is pi / 2.
    if (dx == 0)
        return dy < 0 ? 1.5707963267948966 : 4.71238898038469;
    // The angle is found in the first quadrant and then mirrored, across the vertical first and
    // the horizontal second. For (-1, 1) it goes pi / 4, 3 pi / 4, 5 pi / 4; the other order would
    // leave the range.
    double a = std::atan(std::fabs(dy / dx));
    if (dx < 0)
        a = M_PI - a;
    if (dy > 0)
        a = 2 * M_PI - a;
    return a;
}

double GetPseudoAngle(int x1, int y1, int x2, int y2)
{
    const double dx = (double)x2 - x1, dy = (double)y2 - y1;
    // Runs from -1 to 1 and is unfolded by quadrant: direction (-1, 1) gives 0.5 and then 1.5, (1,
    // -1) gives -0.5 and then 3.5. Good for ordering directions, but not proportional to the
    // angle. Equal points give 0.
    double t = (dx == 0 && dy == 0) ? 0 : dy / (std::fabs(dx) + std::fabs(dy));
    if (dx < 0)
        t = 2 - t;
    else if (dy < 0)
        t = t + 4;
    return t;
}

BOOL PerpendicularOffsetPoint(const tagGPOINT& a, const tagGPOINT& b, double d, tagGPOINT* out)
{
    // Exact comparison, enough to keep len from being zero in the division. With a = (0,0), b =
    // (10,0) and d = 2 the result is (10, 2).
    if (a == b)
        return FALSE;
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    *out = GPOINT(b.x + d * (a.y - b.y) / len, b.y + d * (b.x - a.x) / len);
    return TRUE;
}
