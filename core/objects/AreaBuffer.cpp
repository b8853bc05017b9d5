// The buffer zones of areas and curves: their rings offset by the page width, united, and kept
// out of the source, as a data-record region of the target list.
#include "area.h"
#include "curve.h"
#include "AreaContours.h"
#include "BufferOffset.h"
#include "DrawableHost.h"
#include "mapobj.h"
#include "core/services/Memory.h"
#include "libs/dozizur2/ImaPolygon.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double PageWidthAt(const RECT& r, double distance)
{
    // The distance is converted at the middle of the rectangle and that one width serves the whole
    // outline. Dividing by 2.0 keeps the half: left 3 and right 6 give 4.5. Callers take a
    // negative result as failure.
    const tagGPOINT centre = {(r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0};
    return GetDrawableHost().DistanceToPageLength(&centre, distance);
}

// Removes the ring at index k.
void EraseRing(std::vector<tagGPOINT>& points, std::vector<UINT>& counts, size_t k, UINT first)
{
    // The points go first because their number is read from counts[k]; first must be the start of
    // ring k. Afterwards the next ring sits at the same k and the same first.
    points.erase(points.begin() + first, points.begin() + first + counts[k]);
    counts.erase(counts.begin() + k);
}

// A ring point inside or on the source, or outside it but inside another ring, goes: the point
// alone from a ring of more than 4 points, else the whole ring. Points in a lake stay.
void RemoveRingPointsInsideSource(std::vector<tagGPOINT>& rings, std::vector<UINT>& counts,
                                  const std::vector<tagGPOINT>& source, const std::vector<UINT>& sourceCounts)
{
    UINT first = 0;
    for (size_t k = 0; k < counts.size();) {
        bool ringGone = false;
        // The closing point is left out of the walk, since it repeats the first one and is
        // rewritten below.
        for (UINT i = 0; i + 1 < counts[k];) {
            const tagGPOINT p = rings[first + i];
            const int where = PointInOtherContours(source.data(), (int)source.size(), sourceCounts.data(),
                                                   (int)sourceCounts.size(), -1, &p);
            // The classes are 0 on an edge, 1 inside, -1 outside every contour and -2 in a lake,
            // so a lake point fails both tests and stays. With a single ring the second test finds
            // no other ring and drops nothing.
            const bool drop =
                where == 0 || where == 1 ||
                (where == -1 && PointInOtherContours(rings.data(), (int)rings.size(), counts.data(), (int)counts.size(),
                                                     (int)k, &p) == 1);
            if (!drop) {
                ++i;
                continue;
            }
            // Four points are a triangle with its closing point; one fewer would no longer enclose
            // anything.
            if (counts[k] <= 4) {
                EraseRing(rings, counts, k, first);
                ringGone = true;
                break;
            }
            rings.erase(rings.begin() + first + i);
            counts[k]--;
            // Closes the ring again in case its first point went: A B C D A without A is B C D A,
            // and the last slot becomes B. The index i stays, as the next point has moved into it.
            rings[first + counts[k] - 1] = rings[first];
        }
        if (!ringGone)
            first += counts[k++];
    }
}

// Drops a vertex that lies within 1e-6 of the kept one before it in both x and y, then drops rings
// left with fewer than 4 points. Runs after the pruning against the source, which can bring close
// points together as neighbours.
void RemoveNearDuplicateVertices(std::vector<tagGPOINT>& rings, std::vector<UINT>& counts)
{
    UINT first = 0;
    for (size_t k = 0; k < counts.size();) {
        for (UINT i = 1; i < counts[k];) {
            const tagGPOINT& a = rings[first + i - 1];
            const tagGPOINT& b = rings[first + i];
            if (std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6) {
                rings.erase(rings.begin() + first + i);
                counts[k]--;
            } else {
                ++i;
            }
        }
        if (counts[k] < 4) {
            EraseRing(rings, counts, k, first);
            continue;
        }
        // The closing point itself may have been dropped as a near duplicate. In A B C D A with D
        // almost on A the final A goes, and D is then overwritten with A, giving A B C A.
        rings[first + counts[k] - 1] = rings[first];
        first += counts[k++];
    }
}

// The rings offset from each closed source contour and pruned; appended with their counts.
void OffsetContours(const std::vector<tagGPOINT>& source, const std::vector<UINT>& sourceCounts, double d,
                    std::vector<tagGPOINT>& rings, std::vector<UINT>& counts)
{
    UINT first = 0;
    // Each contour adds at most one entry to counts. A contour too short to offset is skipped but
    // still advances first, and counts that run past the points end the loop.
    for (UINT n : sourceCounts) {
        if (first + n > source.size())
            break;
        const int start = (int)rings.size();
        if (n >= 3 && OffsetRing(source.data() + first, (int)n, d, rings) > 0) {
            PruneOffsetRing(source.data() + first, (int)n, d, rings, start);
            if ((int)rings.size() - start >= 4)
                counts.push_back((UINT)(rings.size() - start));
            else
                rings.resize(start);
        }
        first += n;
    }
}

// The rings as a data-record region of the target, the document's defaults standing in for
// the look the region command gives it.
void CreateRegion(DisplayList* target, const std::vector<tagGPOINT>& rings, const std::vector<UINT>& counts)
{
    // The number of rings is passed on as a WORD, so 65536 of them would turn into 0; such a
    // result makes no region.
    if (rings.size() < 4 || counts.empty() || counts.size() > 0xFFFF)
        return;
    tagGPOINT* v = (tagGPOINT*)MemAlloc(rings.size() * sizeof(tagGPOINT));
    std::copy(rings.begin(), rings.end(), v);
    // A single ring has no size block, the same convention ContourCounts reads: sizes count only
    // when there is more than one contour.
    UINT* sizes = NULL;
    if (counts.size() > 1) {
        sizes = (UINT*)MemAlloc(counts.size() * sizeof(UINT));
        std::copy(counts.begin(), counts.end(), sizes);
    }
    CDrawableHost& host = GetDrawableHost();
    DrawableDefaults defaults = {};
    host.GetDefaults(host.GetCurrentDocument(), &defaults);
    CreateArea(target, ID_DEFINE_REGION_BY_AREA, v, (UINT)rings.size(), sizes, (WORD)counts.size(), &defaults.line,
               &defaults.fill, 3);
}

} // namespace

// Starts from the last ring and unites the others into it one by one. On FALSE the output vectors
// are as the caller left them, because they are written only after every check has passed.
BOOL UnionOfRings(const tagGPOINT* points, int n, const UINT* counts, int rings, std::vector<tagGPOINT>& outPoints,
                  std::vector<UINT>& outCounts)
{
    if (rings < 1)
        return FALSE;
    const std::vector<UINT> starts = ContourStarts(std::vector<UINT>(counts, counts + rings));
    // The starts are running sums, so checking the end of the last ring covers the ones before it.
    if ((int)(starts[rings - 1] + counts[rings - 1]) > n)
        return FALSE;
    CImaPolygon result(points + starts[rings - 1], counts[rings - 1]);
    for (int k = rings - 2; k >= 0; --k)
        if (!result.Union(CImaPolygon(points + starts[k], counts[k])))
            return FALSE;
    const unsigned contours = result.GetNumContours();
    // Called twice: without buffers for the total number of points, then with buffers of that size
    // to fill them.
    const unsigned total = result.GetPolyPolygon(NULL, NULL, true);
    if (!contours || total < 4)
        return FALSE;
    outPoints.resize(total);
    std::vector<unsigned> sizes(contours);
    result.GetPolyPolygon(outPoints.data(), sizes.data(), true);
    outCounts.assign(sizes.begin(), sizes.end());
    return TRUE;
}

// Bit 0x2 of the mask selects areas, as 0x4 selects curves. The area itself may be changed here:
// it is cleaned and its self-intersections resolved before the offset, with the old fields saved
// through the object host.
BOOL DL_Area::CreateBufferZone(DisplayList* target, UINT kindMask, double distance)
{
    if (!(kindMask & 0x2))
        return FALSE;
    const double d = PageWidthAt(m_rect, distance);
    if (d < 0)
        return FALSE;
    CleanVerticesRecorded(this);
    if (SelfIntersects())
        ResolveSelfIntersections(this);
    return BuildBufferZone(target, d);
}

// Works in page coordinates from start to end, d included. TRUE means that the steps ran, not that
// a region was made: if no ring survives, CreateRegion returns without adding one.
BOOL DL_Area::BuildBufferZone(DisplayList* target, double d)
{
    if (!m_pVertices || !m_nVertices)
        return FALSE;
    std::vector<tagGPOINT> source(m_nVertices);
    MapPointsToPage(source.data(), m_pVertices, m_pTransform, m_nVertices);
    const std::vector<UINT> sourceCounts = ContourCounts(this);
    // Only the local copy is turned, giving outer contours a positive signed area and their lakes
    // a negative one before the offset.
    NormalizeContourOrientation(source.data(), sourceCounts);
    std::vector<tagGPOINT> rings;
    std::vector<UINT> counts;
    OffsetContours(source, sourceCounts, d, rings, counts);
    // Offsets of neighbouring contours may overlap, so two or more are united first; a lone ring
    // is used as it is.
    if (counts.size() >= 2) {
        std::vector<tagGPOINT> united;
        std::vector<UINT> unitedCounts;
        if (!UnionOfRings(rings.data(), (int)rings.size(), counts.data(), (int)counts.size(), united, unitedCounts))
            return FALSE;
        rings.swap(united);
        counts.swap(unitedCounts);
    }
    RemoveRingPointsInsideSource(rings, counts, source, sourceCounts);
    RemoveNearDuplicateVertices(rings, counts);
    CreateRegion(target, rings, counts);
    return TRUE;
}

BOOL DL_Curve::CreateBufferZone(DisplayList* target, UINT kindMask, double distance)
{
    if (!(kindMask & 0x4))
        return FALSE;
    const double d = PageWidthAt(m_rect, distance);
    if (d < 0)
        return FALSE;
    return BuildBufferZone(target, d);
}

// The corridor: the closed ring along the vertices and back, offset and pruned.
BOOL DL_Curve::BuildBufferZone(DisplayList* target, double d)
{
    if (!m_pVertices || m_nVertices < 2)
        return FALSE;
    std::vector<tagGPOINT> line(m_nVertices);
    MapPointsToPage(line.data(), m_pVertices, m_pTransform, m_nVertices);
    // Only exact repeats of a neighbour go. A curve whose vertices all coincide shrinks to one
    // point and is refused below.
    line.erase(std::unique(line.begin(), line.end(),
                           [](const tagGPOINT& a, const tagGPOINT& b) { return a.x == b.x && a.y == b.y; }),
               line.end());
    if (line.size() < 2)
        return FALSE;
    std::vector<tagGPOINT> ring(line);
    // The way back skips the last vertex, so A B C becomes A B C B A, closed on A. Even two
    // vertices give three points, the least OffsetContours accepts.
    ring.insert(ring.end(), line.rbegin() + 1, line.rend());
    std::vector<tagGPOINT> rings;
    std::vector<UINT> counts;
    OffsetContours(ring, std::vector<UINT>(1, (UINT)ring.size()), d, rings, counts);
    CreateRegion(target, rings, counts);
    return TRUE;
}
