/*
 * Tests points, rectangles and polygon edges against closed rings, in which the last point repeats
 * the first and an edge joins each point to the next. Point tests count crossings of a ray through
 * CrossEdge, either over the whole ring or over one slab of a CRingIndex, and answer 1 inside, 0
 * on the outline and -1 outside. Edge tests split poly-polygons into rings with RingsOf, compare
 * edges pair by pair and stop at the first hit. PolygonSelfIntersects goes further and uses
 * CrossingTest to tell a real crossing from a touch.
 */
#include "GeomPolygon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "GeomRect.h"
#include "GeomSegment.h"

namespace {

const double kTolerance = 1e-6;

struct Ring {
    int start, count;
};

// Turns the point counts into start offsets: {5, 4} gives rings at 0 and 5. Without counts all the
// points form one ring; with counts, total is not used.
std::vector<Ring> RingsOf(int total, const int* counts, int rings)
{
    if (!counts)
        return {Ring{0, total}};
    std::vector<Ring> result;
    int start = 0;
    for (int k = 0; k < rings; k++) {
        result.push_back(Ring{start, counts[k]});
        start += counts[k];
    }
    return result;
}

// One edge's part of the crossing count along the vertical ray from p toward increasing y: the
// sign flips when the ray crosses the edge; false when p lies on the edge's first vertex or on
// the edge. D is the type of the differences; ordinate gives the edge's ordinate at x = p.x
// relative to p (only its sign counts). Only edges whose x range holds p.x can count.
template <class D, class Pt, class Ordinate>
bool CrossEdge(const Pt& p, const Pt& a, const Pt& b, Ordinate ordinate, int& result)
{
    // The cast comes before the subtraction, so integer coordinates are widened first and their
    // difference cannot overflow a LONG.
    const D d1x = (D)a.x - p.x, d1y = (D)a.y - p.y;
    const D d2x = (D)b.x - p.x, d2y = (D)b.y - p.y;
    // Only the first vertex is tested; the second is the first vertex of the next edge, and in a
    // closed ring the last edge ends at the first edge's start.
    if (d1x == 0 && d1y == 0)
        return false;
    if (d1x == d2x && d1y == d2y)
        return true;
    // Zero counts as the positive side. A vertex exactly on the ray thus belongs to one side, so a
    // ring passing through it flips the sign once and a ring merely touching it flips it twice or
    // not at all.
    const bool sx1 = d1x >= 0, sy1 = d1y >= 0, sx2 = d2x >= 0, sy2 = d2y >= 0;
    // A vertical edge at p.x with its ends on either side of p contains p; the next test is the
    // same for horizontal edges.
    if (d1x == 0 && d2x == 0 && sy1 != sy2)
        return false;
    if (d1y == 0 && d2y == 0 && sx1 != sx2)
        return false;
    // An edge with both ends at smaller y cannot meet the ray. With both ends on the other side it
    // surely does, so the ordinate is needed only for mixed ends.
    if ((sy1 || sy2) && sx1 != sx2) {
        if (sy1 && sy2) {
            result = -result;
        } else {
            // The ends lie on different sides of p.x, so the divisor is not 0. From (-2, -1) to
            // (2, 3) the ordinate is (-2 + 6) / 4 = 1, which is a crossing.
            const double yc = ordinate(d1x, d1y, d2x, d2y);
            if (yc == 0)
                return false;
            if (yc > 0)
                result = -result;
        }
    }
    return true;
}

template <class D, class Pt, class Ordinate>
int RayCrossings(const Pt& p, const Pt* ring, int n, Ordinate ordinate)
{
    // Starts as outside. For (1, 1) in a square from (0, 0) to (4, 4), only the edge at y = 4
    // flips it, giving 1. A ring of fewer than two points leaves -1.
    int result = -1;
    for (int i = 0; i + 1 < n; i++)
        if (!CrossEdge<D>(p, ring[i], ring[i + 1], ordinate, result))
            return 0;
    return result;
}

double OrdinateInDoubles(double d1x, double d1y, double d2x, double d2y)
{
    return (d1y * d2x - d1x * d2y) / (d2x - d1x);
}

double OrdinateInIntegers(int64_t d1x, int64_t d1y, int64_t d2x, int64_t d2y)
{
    // The numerator is formed in integers, so its sign and the test for 0 are exact as long as the
    // products fit in 64 bits.
    return (double)(d1y * d2x - d1x * d2y) / (double)(d2x - d1x);
}

// A cheap rejection before the real segment tests; extents that only touch count as overlapping.
bool ExtentsOverlap(const tagGPOINT& a1, const tagGPOINT& a2, const tagGPOINT& b1,
                    const tagGPOINT& b2)
{
    return std::max(a1.x, a2.x) >= std::min(b1.x, b2.x) &&
           std::max(b1.x, b2.x) >= std::min(a1.x, a2.x) &&
           std::max(a1.y, a2.y) >= std::min(b1.y, b2.y) &&
           std::max(b1.y, b2.y) >= std::min(a1.y, a2.y);
}

bool IsAt(const tagGPOINT& x, const tagGPOINT& y)
{
    // x is a computed intersection, so it is matched to a vertex within a tolerance rather than
    // exactly.
    return std::fabs(x.x - y.x) < kTolerance && std::fabs(x.y - y.y) < kTolerance;
}

// One edge of a poly-polygon: the index of its first point and the ring that holds it.
struct Edge {
    int index;
    Ring ring;
};

class CrossingTest
{
public:
    explicit CrossingTest(const tagGPOINT* pts) : m_pts(pts) {}

    // Whether the edges a and b, which meet at x, cross there rather than touch.
    bool IsGenuineCrossing(const tagGPOINT& x, const Edge& a, const Edge& b) const
    {
        // There are four cases, by whether x lies inside each edge or at one of its vertices.
        // Inside both, the edges cross. At a vertex of one, the neighbours of that vertex must not
        // lie strictly on the same side of the other edge. At vertices of both, exactly one
        // neighbour from a's ring must lie in the wedge formed by b's neighbours.
        const int va = EndAt(x, a), vb = EndAt(x, b);
        const tagGPOINT& a0 = m_pts[a.index];
        const tagGPOINT& a1 = m_pts[a.index + 1];
        const tagGPOINT& b0 = m_pts[b.index];
        const tagGPOINT& b1 = m_pts[b.index + 1];
        if (va < 0 && vb < 0)
            return true;
        if (va < 0)
            return !PointsStrictlySameSide(a0, a1, Before(vb, b.ring), After(vb, b.ring));
        if (vb < 0)
            return !PointsStrictlySameSide(b0, b1, Before(va, a.ring), After(va, a.ring));
        const tagGPOINT& p = Before(vb, b.ring);
        const tagGPOINT& q = After(vb, b.ring);
        return InsideWedge(p, q, x, Before(va, a.ring)) != InsideWedge(p, q, x, After(va, a.ring));
    }

private:
    // The index of the end of e at x, or -1 when x is inside the edge.
    int EndAt(const tagGPOINT& x, const Edge& e) const
    {
        if (IsAt(x, m_pts[e.index]))
            return e.index;
        if (IsAt(x, m_pts[e.index + 1]))
            return e.index + 1;
        return -1;
    }

    // Neighbours within the ring, wrapping past the closing point.
    const tagGPOINT& Before(int v, const Ring& r) const
    {
        // The closing point equals the start, so stepping back from the start skips it: in a ring
        // of 5 points at 0, index 3 precedes 0, and index 1 follows 4.
        return m_pts[v == r.start ? r.start + r.count - 2 : v - 1];
    }
    const tagGPOINT& After(int v, const Ring& r) const
    {
        return m_pts[v == r.start + r.count - 1 ? r.start + 1 : v + 1];
    }

    // Whether the direction from x toward r lies inside the wedge p-x-q.
    static bool InsideWedge(const tagGPOINT& p, const tagGPOINT& q, const tagGPOINT& x,
                            const tagGPOINT& r)
    {
        tagGPOINT t;
        if (!LineIntersection(p, q, x, r, &t))
            return false;
        // The line through x and r must meet p-q strictly between its ends, and the next test
        // requires that meeting point to lie ahead of x, before or past r, not behind it.
        if (ClassifyPointOnSegment(p, q, t) != SEG_ON_SEGMENT || t == p || t == q)
            return false;
        const int along = ClassifyPointOnSegment(x, r, t);
        return along == SEG_ON_SEGMENT || along == SEG_BEYOND_B;
    }

    const tagGPOINT* m_pts;
};

bool EdgesCross(const tagGPOINT* pts, const CrossingTest& test, const Edge& a, const Edge& b)
{
    const tagGPOINT& a0 = pts[a.index];
    const tagGPOINT& a1 = pts[a.index + 1];
    const tagGPOINT& b0 = pts[b.index];
    const tagGPOINT& b1 = pts[b.index + 1];
    tagGPOINT x;
    // The order matters: the extents reject most work cheaply, and SegmentsIntersect supplies the
    // x that IsGenuineCrossing examines.
    return ExtentsOverlap(a0, a1, b0, b1) && SegmentsIntersect(a0, a1, b0, b1, &x) &&
           test.IsGenuineCrossing(x, a, b);
}

// Calls edgePair for every edge of A against every edge of B; TRUE at the first TRUE.
template <class EdgePair>
BOOL AnyEdgePair(const tagGPOINT* ptsA, int nA, const int* countsA, int ringsA,
                 const tagGPOINT* ptsB, int nB, const int* countsB, int ringsB, EdgePair edgePair)
{
    // Edges are formed within one ring at a time, so no false edge joins the end of one ring to
    // the start of the next.
    const std::vector<Ring> ringsOfA = RingsOf(nA, countsA, ringsA);
    const std::vector<Ring> ringsOfB = RingsOf(nB, countsB, ringsB);
    for (const Ring& ra : ringsOfA)
        for (int k = ra.start + 1; k < ra.start + ra.count; k++)
            for (const Ring& rb : ringsOfB)
                for (int m = rb.start + 1; m < rb.start + rb.count; m++)
                    if (edgePair(ptsA[k - 1], ptsA[k], ptsB[m - 1], ptsB[m]))
                        return TRUE;
    return FALSE;
}

} // namespace

int PointInPolygon(const tagGPOINT* p, const tagGPOINT* ring, int n)
{
    return RayCrossings<double>(*p, ring, n, OrdinateInDoubles);
}

int PointInPolygonCopy(const tagGPOINT* p, const tagGPOINT* ring, int n)
{
    return PointInPolygon(p, ring, n);
}

int IntPointInPolygon(const POINT* p, const POINT* ring, int n)
{
    return RayCrossings<double>(*p, ring, n, OrdinateInDoubles);
}

int IntPointInPolygonIntProducts(const POINT* p, const POINT* ring, int n)
{
    return RayCrossings<int64_t>(*p, ring, n, OrdinateInIntegers);
}

// Divides the ring's x range into equal slabs and lists in each one the edges whose x range
// reaches it, so a query looks at few edges. The index keeps only a pointer to the points, so they
// must outlive it and stay unchanged.
CRingIndex::CRingIndex(const tagGPOINT* ring, int n) : m_ring(ring)
{
    if (n < 2)
        return;
    m_left = m_right = ring[0].x;
    for (int i = 1; i < n; i++) {
        m_left = std::min(m_left, ring[i].x);
        m_right = std::max(m_right, ring[i].x);
    }
    // Aims at about four edges per slab, within 1 to 4096 slabs: 41 points have 40 edges and get
    // 10 slabs.
    const int slabs = std::max(1, std::min(4096, (n - 1) / 4));
    m_width = (m_right - m_left) / slabs;
    m_slabs.resize(slabs);
    for (int i = 0; i + 1 < n; i++) {
        const double lo = std::min(ring[i].x, ring[i + 1].x), hi = std::max(ring[i].x, ring[i + 1].x);
        // Edges and queries use the same Slab function, which never decreases as x grows, so every
        // edge spanning p.x is listed in the slab of p.x.
        for (int k = Slab(lo); k <= Slab(hi); k++)
            m_slabs[k].push_back(i);
    }
}

int CRingIndex::Slab(double x) const
{
    // A ring without width has a single slab, and this avoids dividing by 0.
    if (!(m_width > 0))
        return 0;
    const double k = std::floor((x - m_left) / m_width);
    // The clamp matters at the right end: with 10 slabs, x = m_right gives 10 and must become 9.
    return (int)std::max(0.0, std::min(k, (double)m_slabs.size() - 1));
}

int CRingIndex::PointIn(const tagGPOINT& p) const
{
    if (m_slabs.empty() || p.x < m_left || p.x > m_right)
        return -1;
    int result = -1;
    // The edges left out have both ends on the same side of p.x and could not change the sign, so
    // the answer agrees with PointInPolygon.
    for (int i : m_slabs[Slab(p.x)])
        if (!CrossEdge<double>(p, m_ring[i], m_ring[i + 1], OrdinateInDoubles, result))
            return 0;
    return result;
}

BOOL AllPointsInPolygon(const tagGPOINT* pts, int n, const tagGPOINT* ring, int nring)
{
    // Points on the outline count as inside, and an empty list gives TRUE; the any form gives
    // FALSE for an empty list.
    for (int i = 0; i < n; i++)
        if (PointInPolygon(&pts[i], ring, nring) < 0)
            return FALSE;
    return TRUE;
}

BOOL PointsInPolygonAllOrAny(const tagGPOINT* pts, int n, const tagGPOINT* ring, int nring,
                             BOOL any)
{
    if (!any)
        return AllPointsInPolygon(pts, n, ring, nring);
    for (int i = 0; i < n; i++)
        if (PointInPolygon(&pts[i], ring, nring) >= 0)
            return TRUE;
    return FALSE;
}

double GetPolygonSignedArea(const tagGPOINT* pts, int n)
{
    if (n <= 2)
        return 0;
    // y measured from the last point's y, for precision.
    const double y0 = pts[n - 1].y;
    double sum = 0;
    for (int i = 0; i < n; i++) {
        const tagGPOINT& prev = pts[i == 0 ? n - 1 : i - 1];
        // Sums trapezoids between each edge and the line y = y0. The result is positive for rings
        // running clockwise on the y-down page: (0, 0), (1, 0), (1, 1), (0, 1) gives 1. A repeated
        // closing point adds 0, so open and closed rings give the same area.
        sum += (prev.x - pts[i].x) * ((prev.y - y0) + (pts[i].y - y0));
    }
    return sum / 2;
}

void ReverseClosedIntRing(POINT* ring, int n)
{
    // The first and closing points stay in place, so A B C D A becomes A D C B A. n must be at
    // least 2.
    std::reverse(ring + 1, ring + n - 1);
}

BOOL RectIntersectsIntPolygon(const RECT* r, const POINT* ring, int n)
{
    const POINT corner = {r->left, r->top};
    // A rectangle reduced to a point has no interior for an edge to pass through, so it is tested
    // as a point.
    if (r->left == r->right && r->top == r->bottom)
        return IntPointInPolygon(&corner, ring, n) >= 0;
    for (int i = 0; i + 1 < n; i++) {
        const POINT& p = ring[i];
        const POINT& q = ring[i + 1];
        const LONG minX = std::min(p.x, q.x), maxX = std::max(p.x, q.x);
        const LONG minY = std::min(p.y, q.y), maxY = std::max(p.y, q.y);
        if (maxX < r->left || minX > r->right || maxY < r->top || minY > r->bottom)
            continue;
        for (LONG x : {r->left, r->right})
            if (minX < x && x <= maxX) {
                // The half-open range ensures that p.x differs from q.x, so the divisor is not 0.
                // On the edge (0, 0) to (10, 20), x = 4 gives 20 + (-6 * -20 / -10) = 8.
                const LONG y = q.y + MulDiv(x - q.x, p.y - q.y, p.x - q.x);
                if (r->top < y && y < r->bottom)
                    return TRUE;
            }
        for (LONG y : {r->top, r->bottom})
            if (minY < y && y <= maxY) {
                const LONG x = q.x + MulDiv(y - q.y, p.x - q.x, p.y - q.y);
                if (r->left < x && x < r->right)
                    return TRUE;
            }
    }
    // With no side crossed, one shape may still contain the other: one vertex settles whether the
    // polygon is in the rectangle, and one corner the reverse.
    if (n > 0 && PointInRectInclusive(&ring[0], r))
        return TRUE;
    return IntPointInPolygon(&corner, ring, n) >= 0;
}

BOOL PolygonSelfIntersects(const tagGPOINT* pts, int total, const int* counts, int rings)
{
    const std::vector<Ring> all = RingsOf(total, counts, rings);
    const CrossingTest test(pts);
    for (size_t k = 0; k < all.size(); k++) {
        const Ring& ring = all[k];
        const int lastEdge = ring.start + ring.count - 2;
        for (int i = ring.start; i <= lastEdge; i++) {
            const Edge a = {i, ring};
            // The first edge meets the last one at the closing point: skip that pair.
            const int end = i == ring.start ? lastEdge : lastEdge + 1;
            // Starts at i + 2 because neighbouring edges always share a vertex. A square's edges 0
            // to 3 leave only the pairs 0-2 and 1-3.
            for (int j = i + 2; j < end; j++)
                if (EdgesCross(pts, test, a, Edge{j, ring}))
                    return TRUE;
            // Only later rings are visited, so each pair of rings is compared once.
            for (size_t l = k + 1; l < all.size(); l++)
                for (int j = all[l].start; j <= all[l].start + all[l].count - 2; j++)
                    if (EdgesCross(pts, test, a, Edge{j, all[l]}))
                        return TRUE;
        }
    }
    return FALSE;
}

BOOL PolyPolygonEdgesIntersect(const tagGPOINT* ptsA, int nA, const int* countsA, int ringsA,
                               const tagGPOINT* ptsB, int nB, const int* countsB, WORD ringsB)
{
    return AnyEdgePair(ptsA, nA, countsA, ringsA, ptsB, nB, countsB, ringsB,
                       [](const tagGPOINT& a1, const tagGPOINT& a2, const tagGPOINT& b1,
                          const tagGPOINT& b2) {
                           return ExtentsOverlap(a1, a2, b1, b2) &&
                                  SegmentsOverlapParallel(a1, a2, b1, b2);
                       });
}

BOOL PolyPolygonEdgesCross(const tagGPOINT* ptsA, int nA, const int* countsA, int ringsA,
                           const tagGPOINT* ptsB, int nB, const int* countsB, WORD ringsB)
{
    // A closed triangle already takes 4 points, so smaller inputs enclose nothing and are refused.
    if (nA <= 3 || nB <= 3)
        return FALSE;
    return AnyEdgePair(ptsA, nA, countsA, ringsA, ptsB, nB, countsB, ringsB,
                       [](const tagGPOINT& a1, const tagGPOINT& a2, const tagGPOINT& b1,
                          const tagGPOINT& b2) {
                           tagGPOINT x;
                           // No IsGenuineCrossing filter follows here, unlike in
                           // PolygonSelfIntersects.
                           return SegmentIntersectionInclusive(a1, a2, b1, b2, &x) != FALSE;
                       });
}

BOOL PointsStrictlySameSide(const tagGPOINT& a, const tagGPOINT& b, const tagGPOINT& p,
                            const tagGPOINT& q)
{
    // Compares the signs of the closed triangles a-b-p and a-b-q. A point on the line through a
    // and b gives area 0 and therefore FALSE, which IsGenuineCrossing treats as a crossing.
    const tagGPOINT withP[4] = {a, b, p, a}, withQ[4] = {a, b, q, a};
    const double sp = GetPolygonSignedArea(withP, 4), sq = GetPolygonSignedArea(withQ, 4);
    return (sp < 0 && sq < 0) || (sp > 0 && sq > 0);
}
