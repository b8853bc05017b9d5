// Contour services of areas: containment, measures, label point, orientation, cleaning and
// self-intersections.
#include "AreaContours.h"
#include "area.h"
#include "DrawableHost.h"
#include "ObjectHost.h"
#include "mapobj.h"
#include "core/geom/GeomMatrix.h"
#include "core/geom/GeomPolygon.h"
#include "core/geom/GeomRect.h"
#include "core/geom/GeomSegment.h"
#include "core/services/AppSettings.h"
#include "core/services/Memory.h"
#include "libs/dozizur2/ImaPolygon.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <list>
#include <memory>

namespace {

// The vertices as drawn on the page.
std::vector<tagGPOINT> WorkCopy(const DL_Area* a)
{
    std::vector<tagGPOINT> out(a->m_pVertices ? a->m_nVertices : 0);
    if (!out.empty())
        MapPointsToPage(out.data(), a->m_pVertices, a->m_pTransform, (UINT)out.size());
    return out;
}

// A NaN or a negative zero among the coordinates, looked for in a pair at a time: a NaN or a
// zero's sign set.
bool AnyNanOrNegativeZero(const tagGPOINT* points, UINT n)
{
    const __m128d zero = _mm_setzero_pd();
    __m128d marked = zero;
    for (UINT i = 0; i < n; ++i) {
        const __m128d p = _mm_loadu_pd(&points[i].x);
        // An unordered compare of p with itself sets every bit for a NaN. A zero of either sign
        // equals zero, so the mask keeps p's own bits, and only -0.0 has its sign bit set. Other
        // numbers give 0, so a plain -5 leaves no mark.
        marked = _mm_or_pd(marked, _mm_or_pd(_mm_cmpunord_pd(p, p), _mm_and_pd(_mm_cmpeq_pd(p, zero), p)));
    }
    return _mm_movemask_pd(marked) != 0;
}

// True when WorkCopy would return the vertices bit for bit: no transform of the object, the
// identity as page transform, the vertices' bounds within the clamping limits, and no coordinate
// a NaN (which the bounds pass over) or a negative zero (which the identity's sums turn positive).
bool DrawnAsStored(const DL_Area* a, const GRECT& bounds)
{
    const double lo = CAppSettings::GetMinCoord(), hi = CAppSettings::GetMaxCoord();
    // The comparisons are negated as a group so that a NaN bound also answers false. The cheap
    // tests come first and the walk over the vertices last.
    if (a->m_pTransform || !(bounds.left >= lo && bounds.top >= lo && bounds.right <= hi && bounds.bottom <= hi))
        return false;
    GMAT3 page;
    if (!GetObjectHost().GetPageTransform(&page) || !page.IsIdentity())
        return false;
    return !AnyNanOrNegativeZero(a->m_pVertices, a->m_nVertices);
}

// With boxes, a point outside a contour's box is outside it without walking its edges.
int Classify(const tagGPOINT* vertices, const UINT* counts, int contours, int skip, const BYTE* mask,
             const tagGPOINT* point, const tagGRECT* boxes = NULL, const CRingIndex* indexes = NULL)
{
    int inside = 0;
    UINT first = 0;
    // The start advances in the loop header, so contours passed over by continue still move it.
    for (int k = 0; k < contours; first += counts[k], ++k) {
        if (k == skip || (mask && mask[k]))
            continue;
        if (boxes && !GRECT(boxes[k]).ContainsPoint(*point))
            continue;
        const int r = indexes ? indexes[k].PointIn(*point) : PointInPolygon(point, vertices + first, (int)counts[k]);
        // An edge hit decides at once, whatever other contours enclose the point. Contours left
        // out by skip or mask cannot give one.
        if (r == 0)
            return 0;
        if (r > 0)
            ++inside;
    }
    if (!inside)
        return -1;
    // Even-odd nesting: in the outer contour only, 1 and inside; also in its lake, 2 and so -2;
    // also on an island in that lake, 3 and inside again. Any negative answer means not in the
    // area, but -1 and -2 let callers tell the surroundings from a lake.
    return inside % 2 ? 1 : -2;
}

// The label point on line y from the ascending crossings clamped into [left, right].
tagGPOINT LabelOnLine(double* xs, int count, double y, double left, double right, double centre)
{
    // Clamping keeps the ascending order that the pairing below relies on.
    for (int i = 0; i < count; ++i)
        xs[i] = std::min(std::max(xs[i], left), right);
    double widest = 0, x = centre;
    // Crossings pair up as entry and exit, so only the spans from even to odd indexes lie inside.
    // Of equal spans the leftmost wins; with no crossings, or only empty spans, the centre given
    // is kept.
    for (int i = 0; i + 1 < count; i += 2)
        if (xs[i + 1] - xs[i] > widest) {
            widest = xs[i + 1] - xs[i];
            x = (xs[i] + xs[i + 1]) / 2;
        }
    return tagGPOINT{x, y};
}

// The area's contours as ContourCounts gives them, without a copy.
struct Contours {
    const UINT* counts;
    size_t n;
};

// For a single contour the counts pointer is the address of the area's own vertex count, read as
// an array of one.
Contours ContoursOf(const DL_Area* area)
{
    if (area->m_nContours > 1 && area->m_pContourSizes)
        return {area->m_pContourSizes, area->m_nContours};
    return {&area->m_nVertices, area->m_nVertices ? 1u : 0u};
}

// All contours feed one sorted list, so lakes split the spans. An outer contour crossed at 0 and
// 10 with a lake crossed at 2 and 5 gives 0, 2, 5, 10, and the label goes to 7.5, the middle of
// the wider part.
tagGPOINT ComputeLabelPoint(const tagGPOINT* vertices, Contours contours, double y, double left, double right,
                            double centre)
{
    double xs[MAX_SCANLINE_CROSSINGS];
    int count = 0;
    UINT first = 0;
    for (size_t k = 0; k < contours.n; ++k) {
        const UINT n = contours.counts[k];
        count = CollectScanlineCrossings(vertices + first, (int)n, y, xs, count);
        first += n;
    }
    return LabelOnLine(xs, count, y, left, right, centre);
}

// Bit k of below for vertex k of the count given (at most 64) when its y is less than y, of above
// when greater; a NaN in neither.
void SideBits(const tagGPOINT* v, int count, double y, uint64_t& below, uint64_t& above)
{
    const __m128d line = _mm_set1_pd(y);
    uint64_t less = 0, greater = 0;
    int k = 0;
    for (; k + 1 < count; k += 2) {
        // Takes the two y values out of two neighbouring points, so each step yields two bits for
        // positions k and k + 1.
        const __m128d ys = _mm_unpackhi_pd(_mm_loadu_pd(&v[k].x), _mm_loadu_pd(&v[k + 1].x));
        less |= (uint64_t)_mm_movemask_pd(_mm_cmplt_pd(ys, line)) << k;
        greater |= (uint64_t)_mm_movemask_pd(_mm_cmpgt_pd(ys, line)) << k;
    }
    // The last vertex of an odd count has no partner and is compared alone. A vertex exactly on
    // the line gets no bit on either side.
    if (k < count) {
        less |= (uint64_t)(v[k].y < y) << k;
        greater |= (uint64_t)(v[k].y > y) << k;
    }
    below = less;
    above = greater;
}

} // namespace

// Several contours count only when the size block is there too; otherwise all vertices form one
// contour. An area without vertices gives an empty list, not a zero count.
std::vector<UINT> ContourCounts(const DL_Area* area)
{
    if (area->m_nContours > 1 && area->m_pContourSizes)
        return std::vector<UINT>(area->m_pContourSizes, area->m_pContourSizes + area->m_nContours);
    return std::vector<UINT>(area->m_nVertices ? 1 : 0, area->m_nVertices);
}

// Running sums: counts 5, 4, 6 start at 0, 5, 9.
std::vector<UINT> ContourStarts(const std::vector<UINT>& counts)
{
    std::vector<UINT> starts(counts.size());
    UINT first = 0;
    for (size_t k = 0; k < counts.size(); ++k) {
        starts[k] = first;
        first += counts[k];
    }
    return starts;
}

std::vector<tagGRECT> ContourBoxes(const tagGPOINT* vertices, UINT n, const std::vector<UINT>& counts)
{
    std::vector<tagGRECT> boxes(counts.size());
    UINT first = 0;
    for (size_t k = 0; k < counts.size(); first += counts[k], ++k) {
        // Counts that run past the vertices are cut to what is there: with 10 vertices and counts
        // 6 and 8, the second box covers 4 points. Later contours get a box of no points, so the
        // boxes still line up with the counts.
        const UINT m = first < n ? std::min(counts[k], n - first) : 0;
        GRECT box;
        box.SetBounds(m ? vertices + first : NULL, (int)m);
        boxes[k] = box;
    }
    return boxes;
}

// The answers are those of Classify, with contour skip left out; -1 for skip leaves none out.
int PointInOtherContours(const tagGPOINT* vertices, int n, const UINT* counts, int contours, int skip,
                         const tagGPOINT* point)
{
    // A single contour is taken as all n points and counts is not read. If that contour is the one
    // to skip, nothing remains to be in.
    if (contours <= 1) {
        if (skip == 0)
            return -1;
        const UINT single = (UINT)n;
        return Classify(vertices, &single, 1, skip, NULL, point);
    }
    return Classify(vertices, counts, contours, skip, NULL, point);
}

// Maps the whole outline anew on each call. For many points AreaPageOutline does that once. A
// nonzero byte in skip leaves out the contour at that index.
int DL_Area::PointInArea(const tagGPOINT* p, const BYTE* skip)
{
    const std::vector<tagGPOINT> page = WorkCopy(this);
    const std::vector<UINT> counts = ContourCounts(this);
    return Classify(page.data(), counts.data(), (int)counts.size(), -1, skip, p);
}

// Uses the area's own vertices where the page would show them unchanged, and a mapped copy
// otherwise. The counts are borrowed from the area in both cases, so the area must outlive this
// object and keep its vertices and contours unaltered meanwhile.
AreaPageOutline::AreaPageOutline(const DL_Area* area)
    : m_page(area->m_pVertices), m_count(area->m_pVertices ? area->m_nVertices : 0), m_counts(NULL), m_contours(0)
{
    // Without vertices the number of contours stays 0, and every point is then outside.
    if (!m_count)
        return;
    GRECT bounds;
    bounds.SetBounds(m_page, (int)m_count);
    if (!DrawnAsStored(area, bounds)) {
        m_copy = WorkCopy(area);
        m_page = m_copy.data();
    }
    const Contours contours = ContoursOf(area);
    m_counts = contours.counts;
    m_contours = (int)contours.n;
}

// With any set, one point in the area is enough; otherwise all must be in it. Points on an edge
// count as in, points in a lake as out. For n = 0 the answer is FALSE with any and TRUE without.
BOOL AreaPageOutline::ContainsPoints(const tagGPOINT* points, int n, BOOL any, const BYTE* skip) const
{
    for (int i = 0; i < n; ++i) {
        const int r = Classify(m_page, m_counts, m_contours, -1, skip, &points[i], NULL,
                               m_indexes.empty() ? NULL : m_indexes.data());
        if (any && r >= 0)
            return TRUE;
        if (!any && r < 0)
            return FALSE;
    }
    return !any;
}

// An optional step before many queries; ContainsPoints gives its answers through the indexes once
// they exist. A second call does nothing.
void AreaPageOutline::IndexContours()
{
    if (!m_indexes.empty() || m_contours <= 0)
        return;
    // One coordinate that is not finite leaves the whole outline without indexes, and the queries
    // go on through PointInPolygon.
    for (UINT i = 0; i < m_count; ++i)
        if (!std::isfinite(m_page[i].x) || !std::isfinite(m_page[i].y))
            return;
    m_indexes.reserve((size_t)m_contours);
    UINT first = 0;
    for (int k = 0; k < m_contours; first += m_counts[k], ++k)
        m_indexes.emplace_back(m_page + first, (int)m_counts[k]);
}

// The matrix takes the points to the page, where the outline is; without one they are taken as
// page coordinates already.
BOOL DL_Area::ContainsPoints(const tagGMAT2* matrix, const tagGPOINT* points, int n, BOOL any,
                             const BYTE* skip)
{
    std::vector<tagGPOINT> mapped;
    if (matrix && n > 0) {
        mapped.resize(n);
        MapPointsToPage(mapped.data(), points, matrix, (UINT)n);
        points = mapped.data();
    }
    return AreaPageOutline(this).ContainsPoints(points, n, any, skip);
}

// The results start at zero, which is what an area without vertices and a failed conversion to
// longitude/latitude leave. The orientation is written only when some contour has a nonzero area
// on the page, so the caller should set it beforehand.
BOOL DL_Area::ComputeAreaPerimeter(double* perimeter, double* area, BYTE* orientation)
{
    *perimeter = 0;
    *area = 0;
    std::vector<tagGPOINT> a = WorkCopy(this);
    const std::vector<UINT> counts = ContourCounts(this);
    if (a.empty())
        return TRUE;
    CDrawableHost& host = GetDrawableHost();
    // On a projected map the vertices go back to longitude/latitude: great-circle perimeters,
    // areas in square metres.
    const BOOL projected = host.GetProjectionState(host.GetCurrentDocument()) == DHP_PROJECTED;
    std::vector<tagGPOINT> b(a.size()), metres;
    // The points part here: b keeps longitude/latitude for the lengths, while metres is a separate
    // copy for the areas. Without a projection one set serves both.
    if (projected) {
        host.PageToMap(a.data(), b.data(), (int)a.size());
        if (!host.MapToLonLat(b.data(), (int)b.size()))
            return FALSE;
        metres = b;
        host.LonLatToMetres(metres.data(), (int)metres.size());
    } else {
        host.PageToMapOrMetres(a.data(), b.data(), (int)a.size());
        metres = b;
    }
    double length = 0, total = 0, largest = 0;
    const std::vector<tagGRECT> boxes =
        counts.size() > 1 ? ContourBoxes(a.data(), (UINT)a.size(), counts) : std::vector<tagGRECT>();
    UINT first = 0;
    for (size_t k = 0; k < counts.size(); first += counts[k], ++k) {
        const int n = (int)counts[k];
        // Edges of lakes add to the perimeter just as the outer ones do.
        length += projected ? host.GetGreatCircleLength(&b[first], n) : GetPolylineLength(&b[first], n);
        const double magnitude = std::fabs(GetPolygonSignedArea(&metres[first], n));
        // The sense as drawn: the page is y-down while map coordinates may run y-up.
        const double onPage = GetPolygonSignedArea(&a[first], n);
        // The contour with the largest area on the page decides the orientation reported for the
        // whole object.
        if (std::fabs(onPage) > largest) {
            largest = std::fabs(onPage);
            *orientation = onPage > 0 ? 1 : 0;
        }
        // A contour's first vertex stands for all of it when its nesting is asked.
        const int in = counts.size() <= 1 ? -1
                                          : Classify(a.data(), counts.data(), (int)counts.size(), (int)k, NULL,
                                                     &a[first], boxes.data());
        // Only a contour inside an odd number of others is subtracted. An outer contour of 100
        // with a lake of 30 and an island of 5 in the lake gives 100 - 30 + 5 = 75.
        total += in == 1 ? -magnitude : magnitude;
    }
    *perimeter = length;
    *area = std::fabs(total);
    return TRUE;
}

// Despite the name this sets a label point, not a centre of mass: the middle of the widest inside
// span on the horizontal line halfway up the bounds. Bounds passed in must be those of the stored
// vertices, because they decide whether these can be used unmapped.
void DL_Area::ComputeCentroid(const tagGRECT* storedBounds)
{
    if (!m_pVertices || !m_nVertices)
        return;
    GRECT bounds;
    if (storedBounds)
        bounds = GRECT(*storedBounds);
    else
        bounds.SetBounds(m_pVertices, (int)m_nVertices);
    std::vector<tagGPOINT> copy;
    const tagGPOINT* page = m_pVertices;
    if (!DrawnAsStored(this, bounds)) {
        copy = WorkCopy(this);
        page = copy.data();
        // The bounds so far describe the stored vertices and would put the line in the wrong place
        // for the mapped ones.
        bounds.SetBounds(page, (int)m_nVertices);
    }
    const LONG left = (LONG)std::floor(bounds.left), right = (LONG)std::ceil(bounds.right);
    const LONG top = (LONG)std::floor(bounds.top), bottom = (LONG)std::ceil(bounds.bottom);
    const double y = (double)((top + bottom + 1) / 2);
    m_labelPoint = ComputeLabelPoint(page, ContoursOf(this), y, left, right, (double)((left + right + 1) / 2));
}

// The same label point for vertices the caller already has, laid out by the area's contour counts.
// The middle is not rounded to whole numbers here, and the area's own vertices are not read.
void DL_Area::ComputeCentroidFromPoints(DL_Area* area, const tagGPOINT* vertices, const GRECT* bounds)
{
    const double y = (bounds->top + bounds->bottom) / 2;
    area->m_labelPoint = ComputeLabelPoint(vertices, ContoursOf(area), y, bounds->left, bounds->right,
                                           (bounds->left + bounds->right) / 2);
}

// Inserts the x of each crossing of the ring with the line into the ascending list that already
// holds count entries, and returns the new count. The ring must be closed, and crossings must have
// room for MAX_SCANLINE_CROSSINGS values.
int CollectScanlineCrossings(const tagGPOINT* ring, int n, double y, double* crossings, int count)
{
    // The edges in runs of 64: those with both ends below the line or both above it, most of them,
    // are passed over by their vertices' side bits; the others are looked at in order.
    for (int start = 0; start + 1 < n; start += 64) {
        const int edges = std::min(64, n - 1 - start);
        uint64_t below, above;
        SideBits(ring + start, edges, y, below, above);
        const tagGPOINT& last = ring[start + edges];
        const uint64_t lastBelow = (uint64_t)(last.y < y) << (edges - 1);
        const uint64_t lastAbove = (uint64_t)(last.y > y) << (edges - 1);
        // Shifting right by one lines up each edge's end with its start; the end of the last edge
        // lies outside the mask and comes from the separate bits. What stays set are the edges
        // that cross or touch the line.
        uint64_t open = ~((below & ((below >> 1) | lastBelow)) | (above & ((above >> 1) | lastAbove)));
        // Clears the bits past the last edge. A full run needs no mask, and shifting by 64 would
        // be undefined.
        if (edges < 64)
            open &= ((uint64_t)1 << edges) - 1;
        // Takes the lowest set bit each time and clears it, so the edges come in ring order.
        for (; open; open &= open - 1) {
            const int i = start + __builtin_ctzll(open);
            const tagGPOINT& s = ring[i];
            const tagGPOINT& e = ring[i + 1];
            if (s.y == e.y)
                continue;
            // An edge that leaves the line from its start vertex is not counted; a crossing at a
            // vertex belongs to the edge that arrives there, so it counts once.
            if ((s.y <= y && e.y < y) || (s.y >= y && e.y > y))
                continue;
            if (e.y == y) {
                // Find the next vertex off the line; the ring's first vertex repeats its last.
                int j = i + 2, steps = 0;
                for (; steps < n; ++j, ++steps) {
                    if (j >= n)
                        j = 1;
                    if (ring[j].y != y)
                        break;
                }
                if (steps < n && (ring[j].y < y) == (s.y < y))
                    continue;
            }
            const double x = e.x - (e.y - y) * (e.x - s.x) / (e.y - s.y);
            // A full list ends the search and further crossings are dropped.
            if (count >= MAX_SCANLINE_CROSSINGS)
                return count;
            int at = count;
            while (at > 0 && crossings[at - 1] > x)
                --at;
            std::memmove(crossings + at + 1, crossings + at, (count - at) * sizeof(double));
            crossings[at] = x;
            ++count;
        }
    }
    return count;
}

// A closed ring stays closed, since its equal first and last points change places.
void ReversePoints(tagGPOINT* points, int n)
{
    for (int i = 0; i < n / 2; ++i)
        std::swap(points[i], points[n - 1 - i]);
}

// Gives outermost contours a positive signed area and each nested level the opposite sign of the
// one around it. Works in place, keeps the order of the contours and returns TRUE when at least
// one was reversed.
BOOL NormalizeContourOrientation(tagGPOINT* vertices, const std::vector<UINT>& counts)
{
    if (counts.empty())
        return FALSE;
    if (counts.size() == 1) {
        if (GetPolygonSignedArea(vertices, (int)counts[0]) >= 0)
            return FALSE;
        ReversePoints(vertices, (int)counts[0]);
        return TRUE;
    }
    // Largest first; of equal sizes the later contour first.
    std::vector<ContourRecord> sorted;
    UINT first = 0;
    for (UINT k = 0; k < counts.size(); first += counts[k], ++k)
        sorted.push_back({GetPolygonSignedArea(vertices + first, (int)counts[k]), k, first, counts[k], 1});
    // The stable sort keeps the incoming order among equal sizes, so reversing first puts the
    // later contour ahead.
    std::reverse(sorted.begin(), sorted.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const ContourRecord& a, const ContourRecord& b) {
        return std::fabs(a.signedArea) > std::fabs(b.signedArea);
    });
    std::list<ContourRecord> records(sorted.begin(), sorted.end());
    const std::vector<tagGRECT> boxes = ContourBoxes(vertices, first, counts);
    // Long rings are asked through an index, built the first time.
    std::vector<std::unique_ptr<CRingIndex>> indexes(counts.size());
    auto inside = [vertices, &boxes, &indexes](const ContourRecord& inner, const ContourRecord& outer) {
        // A contour cannot lie within another whose box does not hold its box, which spares most
        // pairs the point tests.
        if (!GRECT(boxes[outer.index]).ContainsRect(boxes[inner.index]))
            return false;
        if (outer.count <= 64)
            return AllPointsInPolygon(vertices + inner.first, (int)inner.count, vertices + outer.first,
                                      (int)outer.count) != FALSE;
        std::unique_ptr<CRingIndex>& index = indexes[outer.index];
        if (!index)
            index.reset(new CRingIndex(vertices + outer.first, (int)outer.count));
        // Points on the outer ring's edge count as inside; one point outside settles it.
        for (UINT k = 0; k < inner.count; ++k)
            if (index->PointIn(vertices[inner.first + k]) < 0)
                return false;
        return true;
    };
    auto reverse = [vertices](ContourRecord& r) {
        ReversePoints(vertices + r.first, (int)r.count);
        r.signedArea = -r.signedArea;
    };
    BOOL reversed = FALSE;
    while (!records.empty()) {
        ContourRecord& parent = records.front();
        // Still pending at the front means that no larger contour claimed it as a direct child, so
        // it is an outer one and must be positive. Largest first matters: a parent's sense is
        // final before its children are set against it.
        if (parent.pending && parent.signedArea < 0) {
            reverse(parent);
            reversed = TRUE;
        }
        for (auto q = std::next(records.begin()); q != records.end(); ++q) {
            if (!inside(*q, parent))
                continue;
            // Only the nearest enclosing contour may set the sense. With an island in a lake, the
            // outer contour turns the lake and skips the island, which is set later when the lake
            // is at the front.
            bool direct = true;
            for (auto o = std::next(records.begin()); o != records.end() && direct; ++o)
                direct = o == q || !inside(*q, *o);
            if (!direct)
                continue;
            if (q->signedArea * parent.signedArea > 0) {
                reverse(*q);
                reversed = TRUE;
            }
            q->pending = 0;
        }
        records.pop_front();
    }
    return reversed;
}

// Tests the stored vertices, not their page positions. A single contour is passed without a size
// list.
BOOL DL_Area::SelfIntersects() const
{
    if (!m_pVertices)
        return FALSE;
    const std::vector<UINT> counts = ContourCounts(this);
    const std::vector<int> sizes(counts.begin(), counts.end());
    return PolygonSelfIntersects(m_pVertices, (int)m_nVertices, sizes.size() > 1 ? sizes.data() : NULL,
                                 (int)sizes.size());
}

// Turns the stored vertices in place, without saving them through the object host.
BOOL DL_Area::NormalizeOrientation()
{
    if (!m_pVertices || !m_nVertices)
        return FALSE;
    return NormalizeContourOrientation(m_pVertices, ContourCounts(this));
}

// Removes repeated neighbours and closes every contour, writing back into the area's own blocks.
// The number of contours does not change, so the size block is reused. Nothing is saved here;
// CleanVerticesRecorded does that first.
void DL_Area::CleanVertices(DL_Area* area)
{
    if (!area->m_pVertices || !area->m_nVertices)
        return;
    std::vector<UINT> counts = ContourCounts(area);
    std::vector<tagGPOINT> v(area->m_pVertices, area->m_pVertices + area->m_nVertices);
    UINT first = 0;
    for (size_t k = 0; k < counts.size(); ++k) {
        UINT& n = counts[k];
        for (UINT i = 1; i < n;) {
            tagGPOINT& p = v[first + i];
            const tagGPOINT& prev = v[first + i - 1];
            if (p.x != prev.x || p.y != prev.y) {
                // Removing a point from a ring of 4 would leave too few, so the repeat is moved by
                // 0.1 in x instead. From 5 points on it is erased.
                ++i;
            } else if (n < 5) {
                p.x += 0.1;
                ++i;
            } else {
                v.erase(v.begin() + first + i);
                --n;
            }
        }
        if (n) {
            tagGPOINT& last = v[first + n - 1];
            // A copy, because the insertion below may move the vector's storage.
            const tagGPOINT start = v[first];
            if (last.x != start.x || last.y != start.y) {
                // An end almost on the start is snapped to it; a farther one gets a new closing
                // point after it. That also closes a ring whose closing point was just moved by
                // 0.1.
                if (std::fabs(last.x - start.x) < 1e-6 && std::fabs(last.y - start.y) < 1e-6) {
                    last = start;
                } else {
                    v.insert(v.begin() + first + n, start);
                    ++n;
                }
            }
        }
        first += n;
    }
    // Added closing points can outgrow the block. After removals it keeps its size and only the
    // count drops.
    if (v.size() > area->m_nVertices)
        area->m_pVertices = (tagGPOINT*)MemRealloc(area->m_pVertices, v.size() * sizeof(tagGPOINT));
    std::copy(v.begin(), v.end(), area->m_pVertices);
    area->m_nVertices = (UINT)v.size();
    if (area->m_nContours > 1 && area->m_pContourSizes)
        std::copy(counts.begin(), counts.end(), area->m_pContourSizes);
}

// Looks first, with the same exact comparisons CleanVertices uses, so an area that needs nothing
// is neither saved nor touched. Returns TRUE when it was cleaned.
BOOL DL_Area::CleanVerticesRecorded(DL_Area* area)
{
    if (!area->m_pVertices || !area->m_nVertices)
        return FALSE;
    const std::vector<UINT> counts = ContourCounts(area);
    bool needed = false;
    UINT first = 0;
    for (size_t k = 0; k < counts.size() && !needed; first += counts[k], ++k) {
        const UINT n = counts[k];
        if (first + n > area->m_nVertices)
            break;
        const tagGPOINT* v = area->m_pVertices + first;
        for (UINT i = 1; i < n && !needed; ++i)
            needed = v[i].x == v[i - 1].x && v[i].y == v[i - 1].y;
        needed = needed || (n && (v[n - 1].x != v[0].x || v[n - 1].y != v[0].y));
    }
    if (!needed)
        return FALSE;
    CObjectHost& host = GetObjectHost();
    // The saving must come before the cleaning, which overwrites the vertices in place and may
    // move their block.
    host.SaveHeapBlockCopy((void**)&area->m_pVertices);
    host.SaveBytes(&area->m_nVertices, sizeof area->m_nVertices);
    host.SaveHeapBlockCopy((void**)&area->m_pContourSizes);
    host.SaveBytes(&area->m_nContours, sizeof area->m_nContours);
    CleanVertices(area);
    return TRUE;
}

// Drops each contour whose points all lie in another one, so lakes and the islands in them
// disappear and only the outer contours remain. Passes repeat until one removes nothing.
void RemoveContainedContours(std::vector<tagGPOINT>& points, std::vector<UINT>& counts)
{
    bool removed = true;
    while (removed && counts.size() >= 2) {
        removed = false;
        UINT firstI = 0;
        for (size_t i = 0; i < counts.size(); firstI += counts[i], ++i) {
            UINT firstJ = 0;
            for (size_t j = 0; j < counts.size();) {
                if (j != i && AllPointsInPolygon(&points[firstJ], (int)counts[j], &points[firstI], (int)counts[i])) {
                    const UINT n = counts[j];
                    points.erase(points.begin() + firstJ, points.begin() + firstJ + n);
                    counts.erase(counts.begin() + j);
                    removed = true;
                    // Removing an earlier contour shifts contour i down by one and its start by n.
                    // With counts 4, 4, 10 and i = 2, dropping the first moves i to 1 and its
                    // start from 8 to 4.
                    if (j < i) {
                        --i;
                        firstI -= n;
                    }
                    continue;
                }
                firstJ += counts[j];
                ++j;
            }
        }
    }
}

// Reads the contours out of a polygon and normalizes their orientation. Returns FALSE, with both
// vectors untouched, when the polygon has no contours or fewer than 4 points. With dropContained
// the lakes are filled, and the orientation is then worked out for what is left.
BOOL ExtractPolygonContours(const CImaPolygon* polygon, std::vector<tagGPOINT>& points,
                            std::vector<UINT>& counts, BOOL dropContained)
{
    const unsigned contours = polygon->GetNumContours();
    const unsigned total = polygon->GetPolyPolygon(NULL, NULL, true);
    if (!contours || total < 4)
        return FALSE;
    points.resize(total);
    std::vector<unsigned> sizes(contours);
    polygon->GetPolyPolygon(points.data(), sizes.data(), true);
    counts.assign(sizes.begin(), sizes.end());
    if (dropContained)
        RemoveContainedContours(points, counts);
    NormalizeContourOrientation(points.data(), counts);
    return TRUE;
}

// Intersects the area with itself and takes the result's contours as its new outline. Both new
// blocks are ready before the area is touched, so a failure or an exception up to then leaves it
// as it was.
BOOL DL_Area::ResolveSelfIntersections(DL_Area* area)
{
    if (!area->m_pVertices || area->m_nVertices < 4)
        return FALSE;
    const std::vector<UINT> counts = ContourCounts(area);
    CImaPolygon polygon(area->m_pVertices, counts.data(), (unsigned)counts.size());
    // Intersection puts its result into polygon, so the other operand has to be a copy of its own.
    const CImaPolygon copy(polygon);
    std::vector<tagGPOINT> points;
    std::vector<UINT> sizes;
    if (!polygon.Intersection(copy) || !ExtractPolygonContours(&polygon, points, sizes, FALSE))
        return FALSE;
    // The area keeps its number of contours in a WORD.
    if (sizes.size() > 0xFFFF)
        return FALSE;
    UINT* newCounts = NULL;
    if (sizes.size() >= 2) {
        newCounts = (UINT*)MemAlloc(sizes.size() * sizeof(UINT));
        std::copy(sizes.begin(), sizes.end(), newCounts);
    }
    tagGPOINT* newVertices;
    try {
        newVertices = (tagGPOINT*)MemAlloc(points.size() * sizeof(tagGPOINT));
    } catch (...) {
        // The count block belongs to nobody yet and would be lost if the second allocation throws.
        MemFree(newCounts);
        throw;
    }
    std::copy(points.begin(), points.end(), newVertices);
    CObjectHost& host = GetObjectHost();
    // The old blocks are copied for the host before they are freed, and the old counts are saved
    // with them.
    host.SaveHeapBlockCopy((void**)&area->m_pVertices);
    host.SaveBytes(&area->m_nVertices, sizeof area->m_nVertices);
    host.SaveHeapBlockCopy((void**)&area->m_pContourSizes);
    host.SaveBytes(&area->m_nContours, sizeof area->m_nContours);
    MemFree(area->m_pVertices);
    MemFree(area->m_pContourSizes);
    area->m_pVertices = newVertices;
    area->m_nVertices = (UINT)points.size();
    area->m_pContourSizes = newCounts;
    area->m_nContours = (WORD)sizes.size();
    area->Recalc(FALSE, FALSE, FALSE, TRUE, FALSE);
    // The plain cleaning is enough, as the old state was saved above.
    CleanVertices(area);
    return TRUE;
}
