// The snapping and tracing search over a layer's areas and curves, with an index of shared
// vertices built on the first trace.
#include "BoundaryTracer.h"
#include "core/geom/GeomMatrix.h"
#include "core/objects/DisplayObject.h"
#include "core/objects/area.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "document/DisplayList.h"
#include <algorithm>
#include <cstring>
#include <cstdint>

namespace {

bool IsTraceable(DisplayObject* object)
{
    return object->IsArea() || object->IsCurve();
}

double SquaredDistance(POINT a, POINT b)
{
    const double dx = (double)a.x - b.x, dy = (double)a.y - b.y;
    return dx * dx + dy * dy;
}

double SquaredDistanceToRect(POINT p, const RECT& r)
{
    const double dx = p.x < r.left ? (double)r.left - p.x : p.x > r.right ? (double)p.x - r.right : 0.0;
    const double dy = p.y < r.top ? (double)r.top - p.y : p.y > r.bottom ? (double)p.y - r.bottom : 0.0;
    return dx * dx + dy * dy;
}

bool RectsOverlap(const RECT& a, const RECT& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The transformed double vertices: the stored array itself without a transform.
const tagGPOINT* DoubleVertices(DisplayObject* object, int* n, std::vector<tagGPOINT>* buffer)
{
    tagGPOINT* v = NULL;
    *n = object->GetVertices(&v);
    if (*n <= 0 || !v) {
        *n = 0;
        return NULL;
    }
    const GMAT2* m = object->GetTransform();
    if (!m)
        return v;
    buffer->resize(*n);
    m->TransformPoints(v, buffer->data(), *n);
    return buffer->data();
}

// A curve's neighbours of vertex i of n, and those on the ring of m vertices from s closed over
// its last vertex.
void GetLineNeighbours(int i, int n, int* before, int* after)
{
    *before = i - 1;
    *after = i + 1 < n ? i + 1 : -1;
}

void GetRingNeighbours(int i, int s, int m, int* before, int* after)
{
    if (m < 2)
        return;
    *before = i == s ? s + m - 2 : i - 1;
    *after = i == s + m - 1 ? s + 1 : i + 1;
}

size_t HashPoint(LONG x, LONG y)
{
    // The mixing steps of splitmix64.
    uint64_t h = ((uint64_t)(uint32_t)x << 32 | (uint32_t)y) ^ 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return (size_t)(h ^ (h >> 31));
}

} // namespace

CBoundaryTracer::CBoundaryTracer(DisplayList* list)
    : m_list(list), m_snapped(NULL), m_snappedId(-1), m_snappedIndex(0), m_snappedPoint{0, 0}, m_snappedPointId(-1),
      m_adjacentOf(-1), m_marked(false), m_stamp(0), m_indexed(false), m_mask(0)
{
}

int GetPageVertices(DisplayObject* object, std::vector<POINT>* out)
{
    std::vector<tagGPOINT> buffer;
    int n = 0;
    const tagGPOINT* v = DoubleVertices(object, &n, &buffer);
    out->resize(n);
    for (int i = 0; i < n; ++i)
        (*out)[i] = {RoundToCoord(v[i].x), RoundToCoord(v[i].y)};
    return n;
}

bool CBoundaryTracer::FindNearestVertex(POINT p, DisplayObject* excluded, DisplayObject** object, int* index,
                                        POINT* at) const
{
    if (!m_list)
        return false;
    double best = 1e300;
    bool found = false;
    std::vector<POINT> v;
    for (POSITION pos = m_list->GetHeadPosition(); pos;) {
        DisplayObject* o = m_list->GetNextObject(pos);
        if (o == excluded || !IsTraceable(o))
            continue;
        const RECT& r = o->GetBounds();
        const bool inside = p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
        if (!inside && SquaredDistanceToRect(p, r) > best)
            continue;
        const int n = GetPageVertices(o, &v);
        for (int i = 0; i < n; ++i) {
            const double d = SquaredDistance(p, v[i]);
            if (d < best) {
                best = d;
                *object = o;
                *index = i;
                *at = v[i];
                found = true;
            }
        }
    }
    return found;
}

void CBoundaryTracer::Snap(DisplayObject* object, int index, POINT at)
{
    m_snapped = object;
    m_snappedId = -1;
    m_snappedIndex = index;
    m_snappedPoint = at;
    m_snappedPointId = -1;
    CollectAdjacentObjects();
    if (m_indexed)
        m_snappedPointId = FindPoint(at.x, at.y);
}

void CBoundaryTracer::BuildIndex()
{
    m_indexed = true;
    if (!m_list)
        return;
    size_t total = 0;
    m_objects.reserve(m_list->GetCount());
    for (POSITION pos = m_list->GetHeadPosition(); pos;) {
        DisplayObject* o = m_list->GetNextObject(pos);
        if (IsTraceable(o)) {
            m_objects.push_back(o);
            tagGPOINT* v = NULL;
            const int n = o->GetVertices(&v);
            total += n > 0 && v ? (size_t)n : 0;
        }
    }
    // At most two thirds of the slots in use.
    size_t slots = 16;
    while (slots < total + total / 2)
        slots *= 2;
    m_mask = slots - 1;
    m_slots.assign(slots, -1);
    m_adjacentMark.assign(m_objects.size(), 0);
    m_bounds.reserve(m_objects.size());
    m_outline.reserve(m_objects.size());
    m_doubles.reserve(m_objects.size());
    m_firstOf.reserve(m_objects.size() + 1);
    m_pointOf.reserve(total);
    m_points.reserve(total);
    m_firstSharer.reserve(total + 1);
    for (DisplayObject* o : m_objects) {
        m_bounds.push_back(o->GetBounds());
        const DL_Area* area = o->IsArea() ? static_cast<const DL_Area*>(o) : NULL;
        m_outline.push_back(!area ? OUTLINE_LINE
                                  : area->m_nContours > 1 && area->m_pContourSizes ? OUTLINE_CONTOURS : OUTLINE_RING);
        m_firstOf.push_back((int)m_pointOf.size());
        // A transformed copy keeps its place when the list of copies grows.
        std::vector<tagGPOINT> buffer;
        int n = 0;
        const tagGPOINT* v = DoubleVertices(o, &n, &buffer);
        if (!buffer.empty())
            m_transformed.push_back(std::move(buffer));
        m_doubles.push_back(v);
        for (int i = 0; i < n; ++i) {
            const LONG x = RoundToCoord(v[i].x), y = RoundToCoord(v[i].y);
            // A vertex back on the object's first point (a closed outline's last) needs no look-up.
            const int start = i > 0 ? m_pointOf[m_firstOf.back()] : -1;
            const int point = start >= 0 && m_points[start].x == x && m_points[start].y == y ? start : AddPoint(x, y);
            ++m_firstSharer[point];
            m_pointOf.push_back(point);
        }
    }
    m_firstOf.push_back((int)m_pointOf.size());
    // The counts become each point's end; placing the vertices from the last moves each end
    // back to its point's start and keeps every point's sharers in list order.
    for (size_t p = 1; p < m_firstSharer.size(); ++p)
        m_firstSharer[p] += m_firstSharer[p - 1];
    m_sharers.resize(m_pointOf.size());
    for (int id = (int)m_objects.size() - 1; id >= 0; --id)
        for (int j = m_firstOf[id + 1] - 1; j >= m_firstOf[id]; --j)
            m_sharers[--m_firstSharer[m_pointOf[j]]] = {id, j - m_firstOf[id]};
    m_firstSharer.push_back((int)m_pointOf.size());
}

int CBoundaryTracer::AddPoint(LONG x, LONG y)
{
    for (size_t s = HashPoint(x, y) & m_mask;; s = (s + 1) & m_mask) {
        int& slot = m_slots[s];
        if (slot < 0) {
            slot = (int)m_points.size();
            m_points.push_back({x, y});
            m_firstSharer.push_back(0);
            return slot;
        }
        if (m_points[slot].x == x && m_points[slot].y == y)
            return slot;
    }
}

int CBoundaryTracer::FindPoint(LONG x, LONG y) const
{
    if (m_slots.empty())
        return -1;
    for (size_t s = HashPoint(x, y) & m_mask;; s = (s + 1) & m_mask) {
        const int slot = m_slots[s];
        if (slot < 0 || (m_points[slot].x == x && m_points[slot].y == y))
            return slot;
    }
}

int CBoundaryTracer::IdOf(DisplayObject* object) const
{
    const auto found = std::find(m_objects.begin(), m_objects.end(), object);
    return found == m_objects.end() ? -1 : (int)(found - m_objects.begin());
}

void CBoundaryTracer::CollectAdjacentObjects()
{
    m_found.clear();
    m_adjacentOf = -1;
    m_marked = false;
    ++m_stamp;
    if (!m_snapped)
        return;
    if (!m_indexed)
        BuildIndex();
    if (m_snappedId < 0)
        m_snappedId = IdOf(m_snapped);
    if (m_snappedId < 0)
        return;
    m_adjacentOf = m_snappedId;
    // The sharers of its points bound the count of adjacent objects: within the limit every
    // object sharing a vertex counts, and that is decided for the few at a traced point.
    int sharers = 0;
    for (int j = m_firstOf[m_adjacentOf]; j < m_firstOf[m_adjacentOf + 1]; ++j) {
        const int point = m_pointOf[j];
        sharers += m_firstSharer[point + 1] - m_firstSharer[point];
    }
    if (sharers > MAX_ADJACENT_OBJECTS)
        MarkAdjacentObjects();
}

void CBoundaryTracer::MarkAdjacentObjects()
{
    m_marked = true;
    // Each neighbour once (marked as it is found), then in list order; past the limit the rest
    // lose their mark.
    const RECT& bounds = m_bounds[m_adjacentOf];
    const tagGPOINT* own = m_doubles[m_adjacentOf];
    const int first = m_firstOf[m_adjacentOf];
    for (int j = first; j < m_firstOf[m_adjacentOf + 1]; ++j) {
        const tagGPOINT& v = own[j - first];
        for (int k = m_firstSharer[m_pointOf[j]]; k < m_firstSharer[m_pointOf[j] + 1]; ++k) {
            const Sharer& s = m_sharers[k];
            if (s.object == m_adjacentOf || m_adjacentMark[s.object] == m_stamp)
                continue;
            const tagGPOINT& o = m_doubles[s.object][s.index];
            if (o.x == v.x && o.y == v.y && RectsOverlap(m_bounds[s.object], bounds)) {
                m_adjacentMark[s.object] = m_stamp;
                m_found.push_back(s.object);
            }
        }
    }
    std::sort(m_found.begin(), m_found.end());
    if ((int)m_found.size() > MAX_ADJACENT_OBJECTS) {
        for (size_t i = MAX_ADJACENT_OBJECTS; i < m_found.size(); ++i)
            m_adjacentMark[m_found[i]] = 0;
        m_found.resize(MAX_ADJACENT_OBJECTS);
        ReportError(5115);
    }
}

bool CBoundaryTracer::SharesVertex(int object, int with) const
{
    const tagGPOINT* own = m_doubles[with];
    const int first = m_firstOf[with];
    for (int j = first; j < m_firstOf[with + 1]; ++j) {
        const tagGPOINT& v = own[j - first];
        for (int k = m_firstSharer[m_pointOf[j]]; k < m_firstSharer[m_pointOf[j] + 1]; ++k) {
            const Sharer& s = m_sharers[k];
            if (s.object != object)
                continue;
            const tagGPOINT& o = m_doubles[s.object][s.index];
            if (o.x == v.x && o.y == v.y)
                return true;
        }
    }
    return false;
}

bool CBoundaryTracer::IsAdjacent(const Sharer& s, const tagGPOINT* collectedAt) const
{
    if (m_adjacentOf < 0)
        return false;
    if (m_marked)
        return m_adjacentMark[s.object] == m_stamp;
    if (s.object == m_adjacentOf || !RectsOverlap(m_bounds[s.object], m_bounds[m_adjacentOf]))
        return false;
    // Lying exactly on a vertex of the collected object is sharing one.
    const tagGPOINT& o = m_doubles[s.object][s.index];
    if (collectedAt && o.x == collectedAt->x && o.y == collectedAt->y)
        return true;
    return SharesVertex(s.object, m_adjacentOf);
}

bool CBoundaryTracer::OfferNeighbours(int id, int i, POINT p, double* best)
{
    bool taken = false;
    const int first = m_firstOf[id], count = m_firstOf[id + 1] - first;
    int before = -1, after = -1;
    if (m_outline[id] == OUTLINE_CONTOURS)
        GetOutlineNeighbours(m_objects[id], i, &before, &after);
    else if (i >= 0 && i < count && m_outline[id] == OUTLINE_RING)
        GetRingNeighbours(i, 0, count, &before, &after);
    else if (i >= 0 && i < count)
        GetLineNeighbours(i, count, &before, &after);
    for (int k : {before, after}) {
        if (k < 0 || k >= count)
            continue;
        const int point = m_pointOf[first + k];
        const POINT q = m_points[point];
        const double d = SquaredDistance(p, q);
        if (d < *best) {
            *best = d;
            m_snapped = m_objects[id];
            m_snappedId = id;
            m_snappedIndex = k;
            m_snappedPoint = q;
            m_snappedPointId = point;
            taken = true;
        }
    }
    return taken;
}

bool CBoundaryTracer::FindTraceNeighbour(POINT p)
{
    if (!m_snapped || m_snappedId < 0)
        return false;
    const int point = m_snappedPointId;
    const int count = m_firstOf[m_snappedId + 1] - m_firstOf[m_snappedId];
    const tagGPOINT* collectedAt = m_snappedId == m_adjacentOf && m_snappedIndex >= 0 && m_snappedIndex < count
                                       ? &m_doubles[m_snappedId][m_snappedIndex]
                                       : NULL;
    double best = SquaredDistance(p, m_snappedPoint);
    bool found = OfferNeighbours(m_snappedId, m_snappedIndex, p, &best);
    if (point < 0)
        return found;
    // The adjacent objects' vertices at the point, in list order and ascending within each.
    int skipObject = -1;
    for (int k = m_firstSharer[point]; k < m_firstSharer[point + 1]; ++k) {
        const Sharer& s = m_sharers[k];
        if (s.object == skipObject || !IsAdjacent(s, collectedAt))
            continue;
        if (OfferNeighbours(s.object, s.index, p, &best))
            found = true;
        if (m_outline[s.object] != OUTLINE_LINE && s.index == 0)
            skipObject = s.object;
    }
    return found;
}

void GetOutlineNeighbours(DisplayObject* object, int i, int* before, int* after)
{
    const int n = object->GetVertexCount();
    *before = *after = -1;
    if (i < 0 || i >= n)
        return;
    if (!object->IsArea()) {
        GetLineNeighbours(i, n, before, after);
        return;
    }
    const DL_Area* area = static_cast<const DL_Area*>(object);
    int s = 0, m = n;
    if (area->m_nContours > 1 && area->m_pContourSizes) {
        for (int c = 0, start = 0; c < area->m_nContours; ++c) {
            const int size = (int)area->m_pContourSizes[c];
            if (i < start + size) {
                s = start;
                m = size;
                break;
            }
            start += size;
        }
    }
    GetRingNeighbours(i, s, m, before, after);
}
