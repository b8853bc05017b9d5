// Rings and poly-polygons: point containment, signed area, rectangle overlap, self-intersection
// and shared edges. A ring is closed (its last point repeats the first); the tests walk its
// n - 1 edges and add no closing edge. A poly-polygon is one point array holding its rings one
// after another with a count per ring; a NULL count array means one ring of the total count.
#pragma once

#include <windows.h>

#include "libs/zvgeom/GeomRecords.h"
#include <vector>

// Containment: +1 inside, -1 outside, 0 on a vertex or an edge.
int PointInPolygon(const tagGPOINT* p, const tagGPOINT* ring, int n);
int PointInPolygonCopy(const tagGPOINT* p, const tagGPOINT* ring, int n);
// The crossing ordinate computed in doubles.
int IntPointInPolygon(const POINT* p, const POINT* ring, int n);
// The crossing products formed in 64-bit integers before the division.
int IntPointInPolygonIntProducts(const POINT* p, const POINT* ring, int n);
// PointInPolygon over one ring asked many times: its edges sorted into slabs by their x range,
// so a point walks only the edges of its slab (the only ones its vertical ray can meet). The
// ring must outlive the index.
class CRingIndex
{
public:
    CRingIndex(const tagGPOINT* ring, int n);
    int PointIn(const tagGPOINT& p) const;

private:
    int Slab(double x) const;
    const tagGPOINT* m_ring;
    double m_left = 0, m_right = 0, m_width = 0;
    std::vector<std::vector<int>> m_slabs;
};
// No point outside; TRUE for n = 0.
BOOL AllPointsInPolygon(const tagGPOINT* pts, int n, const tagGPOINT* ring, int nring);
// any = FALSE: AllPointsInPolygon; any = TRUE: some point inside or on the boundary.
BOOL PointsInPolygonAllOrAny(const tagGPOINT* pts, int n, const tagGPOINT* ring, int nring,
                             BOOL any);
// Positive for a ring counter-clockwise in a y-up frame (clockwise on the page); 0 for n <= 2.
double GetPolygonSignedArea(const tagGPOINT* pts, int n);
// Keeps the first and the repeated last point in place; n >= 2.
void ReverseClosedIntRing(POINT* ring, int n);
BOOL RectIntersectsIntPolygon(const RECT* r, const POINT* ring, int n);
// TRUE when two non-adjacent edges cross; rings that only touch do not count.
BOOL PolygonSelfIntersects(const tagGPOINT* pts, int total, const int* counts, int rings);
// An edge of A and an edge of B parallel with overlapping extents (collinearity not tested).
BOOL PolyPolygonEdgesIntersect(const tagGPOINT* ptsA, int nA, const int* countsA, int ringsA,
                               const tagGPOINT* ptsB, int nB, const int* countsB, WORD ringsB);
// FALSE unless both have more than 3 points; else an edge of A meets an edge of B.
BOOL PolyPolygonEdgesCross(const tagGPOINT* ptsA, int nA, const int* countsA, int ringsA,
                           const tagGPOINT* ptsB, int nB, const int* countsB, WORD ringsB);
// The signed areas of the triangles (a, b, p) and (a, b, q) are both negative or both positive.
BOOL PointsStrictlySameSide(const tagGPOINT& a, const tagGPOINT& b, const tagGPOINT& p,
                            const tagGPOINT& q);
