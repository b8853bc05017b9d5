/*
 * Grows, intersects, shifts and tests bounding rectangles and boxes held as separate sides, in
 * doubles and in integers. A bounds pass starts from an inverted extreme rectangle and widens it
 * point by point, so the reset has to come before the first include. The double code has page and
 * YUp variants that differ in which of top and bottom takes the smaller y; a rectangle reset in
 * one orientation has to be grown and tested in the same one. The integer helpers work on a RECT
 * passed by pointer, in page orientation.
 */
#include "GeomRect.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <emmintrin.h>

// A 32-bit integer converts to double exactly, so the integer overloads built on this lose
// nothing.
GRECT::GRECT(const RECT& r)
{
    SetRect(r.left, r.top, r.right, r.bottom);
}

void GRECT::SetRect(double l, double t, double r, double b)
{
    left = l;
    top = t;
    right = r;
    bottom = b;
}

// Each side starts at the far end of its range, so the first point included replaces all four: (3,
// 5) gives 3, 5, 3, 5.
void GRECT::SetEmpty()
{
    SetRect(DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX);
}

void GRECT::SetEmptyYUp()
{
    SetRect(DBL_MAX, -DBL_MAX, -DBL_MAX, DBL_MAX);
}

// Matches only the exact values of SetEmpty. A rectangle that IntersectRect left inverted, say
// left 20 and right 10, does not count as empty here.
BOOL GRECT::IsEmpty() const
{
    return left == DBL_MAX && top == DBL_MAX && right == -DBL_MAX && bottom == -DBL_MAX;
}

BOOL GRECT::IsEmptyYUp() const
{
    return left == DBL_MAX && bottom == DBL_MAX && top == -DBL_MAX && right == -DBL_MAX;
}

// Leaves top <= bottom, so a YUp rectangle comes out turned to page orientation. The SetEmpty
// values would become the whole double range; test IsEmpty before calling.
void GRECT::Normalize()
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
}

// The two tests of an axis are independent rather than else-if, because the first point after
// SetEmpty has to set both sides. A NaN coordinate fails both and leaves its axis as it was.
void GRECT::Include(const tagGPOINT& p)
{
    if (p.x < left)
        left = p.x;
    if (p.x > right)
        right = p.x;
    if (p.y < top)
        top = p.y;
    if (p.y > bottom)
        bottom = p.y;
}

void GRECT::IncludeYUp(const tagGPOINT& p)
{
    if (p.x < left)
        left = p.x;
    if (p.x > right)
        right = p.x;
    if (p.y < bottom)
        bottom = p.y;
    if (p.y > top)
        top = p.y;
}

// An empty r changes nothing, since its sides lose against any finite side.
void GRECT::IncludeRect(const tagGRECT& r)
{
    left = std::min(left, r.left);
    right = std::max(right, r.right);
    top = std::min(top, r.top);
    bottom = std::max(bottom, r.bottom);
}

void GRECT::IncludeRectYUp(const tagGRECT& r)
{
    left = std::min(left, r.left);
    right = std::max(right, r.right);
    top = std::max(top, r.top);
    bottom = std::min(bottom, r.bottom);
}

void GRECT::IncludeIntRect(const RECT& r)
{
    IncludeRect(GRECT(r));
}

// Disjoint rectangles leave an inverted result: x ranges 0..10 and 20..30 give left 20 and right
// 10. Nothing resets it to the empty values, so a caller has to compare the sides to notice.
void GRECT::IntersectRect(const tagGRECT& r)
{
    left = std::max(left, r.left);
    right = std::min(right, r.right);
    top = std::max(top, r.top);
    bottom = std::min(bottom, r.bottom);
}

// Negative amounts shrink the rectangle and can carry opposite sides past each other.
void GRECT::Inflate(double dx, double dy)
{
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
}

void GRECT::InflateYUp(double dx, double dy)
{
    left -= dx;
    right += dx;
    top += dy;
    bottom -= dy;
}

void GRECT::Offset(double dx, double dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

BOOL GRECT::ContainsPoint(const tagGPOINT& p) const
{
    return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

BOOL GRECT::ContainsPointStrict(const tagGPOINT& p) const
{
    return left < p.x && p.x < right && top < p.y && p.y < bottom;
}

// Shared sides are allowed. An empty r passes too, its left being DBL_MAX and its right -DBL_MAX.
BOOL GRECT::ContainsRect(const tagGRECT& r) const
{
    return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
}

BOOL GRECT::ContainsRectYUp(const tagGRECT& r) const
{
    return r.left >= left && r.right <= right && r.top <= top && r.bottom >= bottom;
}

BOOL GRECT::ContainsRectStrict(const tagGRECT& r) const
{
    return r.left > left && r.right < right && r.top > top && r.bottom < bottom;
}

BOOL GRECT::ContainsIntRect(const RECT& r) const
{
    return ContainsRect(GRECT(r));
}

BOOL GRECT::ContainsIntRectStrict(const RECT& r) const
{
    return ContainsRectStrict(GRECT(r));
}

// Clockwise on the page from the left top corner, with no closing repeat of the first point.
void GRECT::GetCorners(tagGPOINT out[4]) const
{
    out[0] = GPOINT(left, top);
    out[1] = GPOINT(right, top);
    out[2] = GPOINT(right, bottom);
    out[3] = GPOINT(left, bottom);
}

// For n = 0 the seeds come through unchanged, which are the values of SetEmpty.
void GRECT::SetBounds(const tagGPOINT* pts, int n)
{
    // Points as (x, y) pairs, the least and the greatest kept for the even and the odd points
    // apart. Include passes a NaN over, and so do the pair's least and greatest; of the other
    // values the least and the greatest are the same whichever order finds them but for the sign
    // of a zero, so a side at zero takes the plain order again.
    const __m128d lowest = _mm_set1_pd(DBL_MAX), highest = _mm_set1_pd(-DBL_MAX);
    __m128d least[2] = {lowest, lowest}, greatest[2] = {highest, highest};
    int k = 0;
    for (; k + 1 < n; k += 2) {
        // One load takes x and y together, so y has to follow x directly in tagGPOINT.
        const __m128d even = _mm_loadu_pd(&pts[k].x), odd = _mm_loadu_pd(&pts[k + 1].x);
        // The new point is the first operand on purpose: the SSE minimum and maximum return the
        // second one when either is NaN, so the kept value survives.
        least[0] = _mm_min_pd(even, least[0]);
        greatest[0] = _mm_max_pd(even, greatest[0]);
        least[1] = _mm_min_pd(odd, least[1]);
        greatest[1] = _mm_max_pd(odd, greatest[1]);
    }
    // An odd count leaves one point over, folded into the even pair. With n = 5 the loop takes
    // points 0 to 3 and this takes point 4.
    if (k < n) {
        const __m128d p = _mm_loadu_pd(&pts[k].x);
        least[0] = _mm_min_pd(p, least[0]);
        greatest[0] = _mm_max_pd(p, greatest[0]);
    }
    const __m128d low = _mm_min_pd(least[0], least[1]), high = _mm_max_pd(greatest[0], greatest[1]);
    left = _mm_cvtsd_f64(low);
    // The low half holds x and the high half y; the unpack brings y down to where it can be read
    // out.
    top = _mm_cvtsd_f64(_mm_unpackhi_pd(low, low));
    right = _mm_cvtsd_f64(high);
    bottom = _mm_cvtsd_f64(_mm_unpackhi_pd(high, high));
    if (left != 0 && top != 0 && right != 0 && bottom != 0)
        return;
    // As SetEmpty and Include at every point, in locals that the loop need not store.
    double l = DBL_MAX, t = DBL_MAX, r = -DBL_MAX, b = -DBL_MAX;
    for (int i = 0; i < n; i++) {
        const double x = pts[i].x, y = pts[i].y;
        if (x < l)
            l = x;
        if (x > r)
            r = x;
        if (y < t)
            t = y;
        if (y > b)
            b = y;
    }
    left = l;
    top = t;
    right = r;
    bottom = b;
}

void GRECT::SetBoundsYUp(const tagGPOINT* pts, int n)
{
    // The reset has to be the YUp one. After SetEmpty top would be DBL_MAX and bottom -DBL_MAX,
    // and IncludeYUp could move neither.
    SetEmptyYUp();
    for (int i = 0; i < n; i++)
        IncludeYUp(pts[i]);
}

void GBOX3::SetEmpty()
{
    // Inverted like the empty rectangles, but at 1e300, so coordinates have to stay within that
    // magnitude for both sides of an axis to take them.
    xmin = ymin = zmin = 1e300;
    xmax = ymax = zmax = -1e300;
}

void GBOX3::Include(double x, double y, double z)
{
    if (x < xmin)
        xmin = x;
    if (x > xmax)
        xmax = x;
    if (y < ymin)
        ymin = y;
    if (y > ymax)
        ymax = y;
    if (z < zmin)
        zmin = z;
    if (z > zmax)
        zmax = z;
}

void GBOX3::IncludeBox(const GBOX3& b)
{
    xmin = std::min(xmin, b.xmin);
    xmax = std::max(xmax, b.xmax);
    ymin = std::min(ymin, b.ymin);
    ymax = std::max(ymax, b.ymax);
    zmin = std::min(zmin, b.zmin);
    zmax = std::max(zmax, b.zmax);
}

BOOL GBOX3::ContainsPoint(double x, double y, double z) const
{
    return xmin <= x && x <= xmax && ymin <= y && y <= ymax && zmin <= z && z <= zmax;
}

void GBOX3::SetBounds(const tagGPOINT3* pts, int n)
{
    SetEmpty();
    for (int i = 0; i < n; i++)
        Include(pts[i].x, pts[i].y, pts[i].z);
}

// The four corners at zmin come first, then the four at zmax in the same order round the box, so
// out[i] and out[i + 4] are the ends of one edge along z.
void GBOX3::GetCorners(tagGPOINT3 out[8]) const
{
    const double z[2] = {zmin, zmax};
    for (int k = 0; k < 2; k++) {
        out[4 * k + 0] = tagGPOINT3{xmin, ymin, z[k]};
        out[4 * k + 1] = tagGPOINT3{xmin, ymax, z[k]};
        out[4 * k + 2] = tagGPOINT3{xmax, ymax, z[k]};
        out[4 * k + 3] = tagGPOINT3{xmax, ymin, z[k]};
    }
}

void ResetBoundsRect(RECT* r)
{
    r->left = r->top = INT_MAX;
    r->right = r->bottom = INT_MIN;
}

// An empty RECT would turn into the whole int range here, so this is not for a rectangle that may
// have received no points.
void NormalizeBoundsRect(RECT* r)
{
    if (r->right < r->left)
        std::swap(r->left, r->right);
    if (r->bottom < r->top)
        std::swap(r->top, r->bottom);
}

void IncludeRect(RECT* dst, const RECT* src)
{
    dst->left = std::min(dst->left, src->left);
    dst->top = std::min(dst->top, src->top);
    dst->right = std::max(dst->right, src->right);
    dst->bottom = std::max(dst->bottom, src->bottom);
}

void IncludePointInRect(const POINT* p, RECT* r)
{
    if (p->x < r->left)
        r->left = p->x;
    if (p->x > r->right)
        r->right = p->x;
    if (p->y < r->top)
        r->top = p->y;
    if (p->y > r->bottom)
        r->bottom = p->y;
}

// With n = 0 the result stays the empty RECT.
void GetPointsBoundsRect(const POINT* pts, int n, RECT* out)
{
    ResetBoundsRect(out);
    for (int i = 0; i < n; i++)
        IncludePointInRect(&pts[i], out);
}

// Looks for a gap on either axis and negates the answer. Rectangles that share only an edge
// overlap: x ranges 0..10 and 10..20 leave no gap.
BOOL RectsOverlap(const RECT* a, const RECT* b)
{
    return !(b->right < a->left || a->right < b->left || b->bottom < a->top || a->bottom < b->top);
}

BOOL PointInRectInclusive(const POINT* p, const RECT* r)
{
    return r->left <= p->x && p->x <= r->right && r->top <= p->y && p->y <= r->bottom;
}

BOOL RectContainsRect(const RECT* outer, const RECT* inner)
{
    return inner->left >= outer->left && inner->top >= outer->top && inner->right <= outer->right &&
           inner->bottom <= outer->bottom;
}

BOOL RectContainsRectStrict(const RECT* outer, const RECT* inner)
{
    return inner->left > outer->left && inner->top > outer->top && inner->right < outer->right &&
           inner->bottom < outer->bottom;
}

void GetRectCorners(const RECT* r, POINT out[4])
{
    out[0] = POINT{r->left, r->top};
    out[1] = POINT{r->right, r->top};
    out[2] = POINT{r->right, r->bottom};
    out[3] = POINT{r->left, r->bottom};
}

namespace {

// Formed in 64 bits, so a result past the int range saturates instead of wrapping.
LONG SubtractSaturated(LONG v, int d)
{
    // With d >= 0 only the lower limit can be passed. For v = INT_MIN + 5 and d = 10 the 64-bit
    // difference is below INT_MIN, so INT_MIN comes back; otherwise v - d fits.
    return (int64_t)v - d < INT_MIN ? INT_MIN : v - d;
}

LONG AddSaturated(LONG v, int d)
{
    return (int64_t)v + d > INT_MAX ? INT_MAX : v + d;
}

} // namespace

// An empty RECT inflated by a positive amount no longer holds the reset values, so check for
// emptiness first.
void InflateRectClamped(RECT* r, int dx, int dy)
{
    r->left = SubtractSaturated(r->left, dx);
    r->right = AddSaturated(r->right, dx);
    r->top = SubtractSaturated(r->top, dy);
    r->bottom = AddSaturated(r->bottom, dy);
}
