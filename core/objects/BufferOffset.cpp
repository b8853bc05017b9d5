// Offsetting, joining, pruning and loop removal of buffer rings.
#include "BufferOffset.h"
#include "core/geom/GeomSegment.h"
#include "libs/zvlibw/ArcCurves.h"
#include <algorithm>
#include <cmath>

namespace {

// Compares exactly, without a tolerance, so points a rounding error apart count as different.
bool Same(const tagGPOINT& a, const tagGPOINT& b)
{
    return a.x == b.x && a.y == b.y;
}

void AppendUnlessLast(RingPoints& out, const tagGPOINT& p)
{
    if (out.empty() || !Same(out.back(), p))
        out.push_back(p);
}

// Twice the signed area of the triangle a, b, c: positive when c lies left of the direction from a
// to b, with y upwards. For (0,0), (1,0), (1,1) it is 1, a left turn.
double Cross(const tagGPOINT& a, const tagGPOINT& b, const tagGPOINT& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The crossing strictly inside both segments.
bool StrictCrossing(const tagGPOINT& a1, const tagGPOINT& a2, const tagGPOINT& b1, const tagGPOINT& b2,
                    tagGPOINT* at)
{
    const double d1 = Cross(a1, a2, b1), d2 = Cross(a1, a2, b2);
    const double d3 = Cross(b1, b2, a1), d4 = Cross(b1, b2, a2);
    // The ends of each segment must lie strictly on opposite sides of the other's line, so
    // segments that merely touch, share an end or overlap along one line do not count. A NaN fails
    // the test too.
    if (!((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) || !((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return false;
    // d3 and d4 have opposite signs here, so the divisor is not 0 and t falls between 0 and 1: d3
    // = 3 and d4 = -1 give t = 0.75.
    const double t = d3 / (d3 - d4);
    at->x = a1.x + t * (a2.x - a1.x);
    at->y = a1.y + t * (a2.y - a1.y);
    return true;
}

bool BoxesOverlap(const tagGPOINT& a1, const tagGPOINT& a2, const tagGPOINT& b1, const tagGPOINT& b2)
{
    return std::max(a1.x, a2.x) >= std::min(b1.x, b2.x) && std::max(b1.x, b2.x) >= std::min(a1.x, a2.x) &&
           std::max(a1.y, a2.y) >= std::min(b1.y, b2.y) && std::max(b1.y, b2.y) >= std::min(a1.y, a2.y);
}

bool InWidenedBox(const tagGPOINT& p, const tagGPOINT& a, const tagGPOINT& b, double margin)
{
    return p.x >= std::min(a.x, b.x) - margin && p.x <= std::max(a.x, b.x) + margin &&
           p.y >= std::min(a.y, b.y) - margin && p.y <= std::max(a.y, b.y) + margin;
}

double Length2(const tagGPOINT& a, const tagGPOINT& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// A ring too short to keep is taken off; otherwise its last point is set to its first.
bool CloseOrDrop(RingPoints& out, int ringStart)
{
    // Three corners and the closing repeat make the smallest ring, hence 4. The ring must be the
    // last one in out, since everything from ringStart on is cut off.
    if ((int)out.size() - ringStart < 4) {
        out.resize(ringStart);
        return false;
    }
    out.back() = out[ringStart];
    return true;
}

} // namespace

BOOL AppendJoinArc(const tagGPOINT* from, const tagGPOINT* to, const tagGPOINT* centre, double d, int count,
                   RingPoints& out)
{
    const double r = std::fabs(d);
    _VRMDARC arc;
    arc.rect = _VRMDRECT{centre->x - r, centre->y + r, centre->x + r, centre->y - r};
    arc.start = *from;
    arc.end = *to;
    // A negative count is raised to 0 for the vector's size; the next test then refuses it before
    // points.front() is read.
    std::vector<tagGPOINT> points(std::max(count, 0));
    if (count < 1 || !gfVRMDArcToCurve(&arc, count, points.data(), NULL))
        return FALSE;
    if (!Same(*from, points.front()))
        AppendUnlessLast(out, *from);
    out.insert(out.end(), points.begin(), points.end());
    if (!Same(*to, points.back()))
        AppendUnlessLast(out, *to);
    return TRUE;
}

int OffsetRing(const tagGPOINT* ring, int n, double d, RingPoints& out)
{
    const size_t start = out.size();
    for (int i = 0; i + 1 < n; ++i) {
        // In a closed ring the last vertex repeats ring[0], so the edge arriving at vertex 0
        // starts at ring[n - 2], and the loop stops before the repeat.
        const tagGPOINT& prev = ring[i == 0 ? n - 2 : i - 1];
        const tagGPOINT& cur = ring[i];
        const tagGPOINT& next = ring[i + 1];
        const double a2 = Length2(cur, prev), b2 = Length2(next, cur), c2 = Length2(prev, next);
        // Law of cosines for the angle at cur between its two edges: 180 degrees is straight on, 0
        // a full reversal. A zero-length edge gives 0/0 and is then taken as straight on; the
        // clamp keeps rounding from pushing acos out of its range.
        double cosine = (a2 + b2 - c2) / (2 * std::sqrt(a2) * std::sqrt(b2));
        if (!std::isfinite(cosine))
            cosine = -1;
        cosine = std::min(1.0, std::max(-1.0, cosine));
        const double angle = std::acos(cosine) * 180.0 / M_PI;
        tagGPOINT in = cur, outPoint = cur;
        PerpendicularOffsetPoint(prev, cur, -d, &in);
        PerpendicularOffsetPoint(next, cur, d, &outPoint);
        if (angle == 180.0) {
            AppendUnlessLast(out, in);
            continue;
        }
        if (Cross(prev, cur, next) >= 0) {
            // About one arc point for every 10 degrees of turn: a 90-degree corner asks for 9 + 2
            // = 11 points, a full reversal, where Cross is 0, for 20.
            if (!AppendJoinArc(&in, &outPoint, &cur, d, (int)((180.0 - angle) / 10.0) + 2, out)) {
                out.resize(start);
                return 0;
            }
        } else {
            tagGPOINT mitre = in;
            // The two offset edges meet at a point found by sliding along the edge by |d| * tan(90
            // - angle / 2) degrees: the full width at a 90-degree corner, about 0.58 of it at 120.
            PerpendicularOffsetPoint(cur, in, -std::tan(M_PI / 2 - angle * M_PI / 360.0) * d, &mitre);
            AppendUnlessLast(out, mitre);
        }
    }
    if (out.size() - start > 2 && !Same(out[start], out.back()))
        out.push_back(out[start]);
    return (int)(out.size() - start);
}

BOOL RingHasSelfCrossing(const tagGPOINT* points, int from, int to)
{
    tagGPOINT at;
    // Segment i runs from point i to i + 1, so points[to] is the last one read. j starts at i + 2
    // because neighbouring segments share a point.
    for (int i = from; i < to; ++i)
        for (int j = i + 2; j < to; ++j)
            if (BoxesOverlap(points[i], points[i + 1], points[j], points[j + 1]) &&
                StrictCrossing(points[i], points[i + 1], points[j], points[j + 1], &at))
                return TRUE;
    return FALSE;
}

// Cuts out the points between segment i and a later segment crossing it, provided the points
// between do not cross among themselves. After a cut i stays, as the new segment from out[i] may
// cross another; each cut removes at least one point, so the loop ends.
void RemoveRingLoops(RingPoints& out, int ringStart)
{
    for (int i = ringStart; i < (int)out.size() - 4;) {
        bool cut = false;
        for (int j = i + 2; j <= (int)out.size() - 3 && !cut; ++j) {
            tagGPOINT at;
            if (!BoxesOverlap(out[i], out[i + 1], out[j], out[j + 1]) ||
                !StrictCrossing(out[i], out[i + 1], out[j], out[j + 1], &at) ||
                RingHasSelfCrossing(out.data(), i + 1, j - 1))
                continue;
            if (!Same(at, out[i]) && !Same(at, out[j + 1])) {
                // With i = 3 and j = 6, point 4 becomes the crossing, points 5 and 6 go and point
                // 7 follows. The other branch adds no crossing point, since it would repeat a
                // point that is kept.
                out[i + 1] = at;
                out.erase(out.begin() + i + 2, out.begin() + j + 1);
            } else {
                out.erase(out.begin() + i + 1, out.begin() + j + 1);
            }
            cut = true;
        }
        if (!cut)
            ++i;
    }
    CloseOrDrop(out, ringStart);
}

// Tests the new points against the source's edges, then the source's vertices against the new
// edges, because an edge between two good points can still pass too close to a source corner. The
// result is TRUE even when the ring was dropped.
BOOL PruneOffsetRing(const tagGPOINT* source, int sourceCount, double d, RingPoints& out, int ringStart)
{
    // For d = 100 a point stays when it is at least 99 from the source's edges and less than 101
    // from one of them.
    const double low = 0.99 * std::fabs(d), high = 1.01 * std::fabs(d);
    const double low2 = low * low, high2 = high * high;
    for (int i = ringStart; i < (int)out.size() - 1;) {
        const tagGPOINT p = out[i];
        bool tooNear = false, atDistance = false;
        for (int j = 1; j < sourceCount && !tooNear; ++j) {
            if (!InWidenedBox(p, source[j - 1], source[j], high))
                continue;
            const double dist2 = PointSegmentDistanceSquared(p, source[j - 1], source[j]);
            if (dist2 < low2)
                tooNear = true;
            else if (dist2 < high2)
                atDistance = true;
        }
        if (tooNear || !atDistance)
            out.erase(out.begin() + i);
        else
            ++i;
    }
    // The loop leaves out the closing point, and the first point may have been erased, so the ring
    // must be closed again before its edges are tested.
    if (!CloseOrDrop(out, ringStart))
        return TRUE;
    for (int i = ringStart; i < (int)out.size() - 1;) {
        bool removed = false;
        for (int k = 0; k + 1 < sourceCount && !removed; ++k) {
            if (!InWidenedBox(source[k], out[i], out[i + 1], low))
                continue;
            if (PointSegmentDistanceSquared(source[k], out[i], out[i + 1]) < low2)
                removed = true;
        }
        // Erasing the start of the edge leaves i at the next point, whose own edge is tested next.
        if (removed)
            out.erase(out.begin() + i);
        else
            ++i;
    }
    if (!CloseOrDrop(out, ringStart))
        return TRUE;
    RemoveRingLoops(out, ringStart);
    return TRUE;
}
