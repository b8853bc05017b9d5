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
#include <cmath>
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

// RoundToCoord with the coordinate limits read once for a run of vertices.
struct CoordRounder {
    CoordRounder() : minCoord(CAppSettings::GetMinCoord()), maxCoord(CAppSettings::GetMaxCoord()) {}
    LONG operator()(double v) const
    {
        const double r = v >= 0 ? v + 0.5 : v - 0.5;
        if (r < minCoord)
            return minCoord;
        if (!(r <= maxCoord))
            return maxCoord;
        return (LONG)r;
    }
    const int minCoord, maxCoord;
};

} // namespace

CBoundaryTracer::CBoundaryTracer(DisplayList* list)
    : m_list(list), m_snapped(NULL), m_snappedId(-1), m_snappedIndex(0), m_snappedPoint{0, 0}, m_snappedPointId(-1),
      m_adjacentOf(-1), m_marked(false), m_stamp(0), m_indexed(false), m_shift(64), m_mostShared(0)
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
    int total = 0;
    m_objects.reserve(m_list->GetCount());
    for (POSITION pos = m_list->GetHeadPosition(); pos;) {
        DisplayObject* o = m_list->GetNextObject(pos);
        if (!IsTraceable(o))
            continue;
        const DL_Area* area = o->IsArea() ? static_cast<const DL_Area*>(o) : NULL;
        const OutlineKind outline =
            !area ? OUTLINE_LINE : area->m_nContours > 1 && area->m_pContourSizes ? OUTLINE_CONTOURS : OUTLINE_RING;
        // A transformed copy keeps its place when the list of copies grows.
        std::vector<tagGPOINT> buffer;
        int n = 0;
        const tagGPOINT* v = DoubleVertices(o, &n, &buffer);
        if (!buffer.empty())
            m_transformed.push_back(std::move(buffer));
        // Filled in place, cheaper than copying a temporary in.
        m_objects.emplace_back();
        ObjectEntry& e = m_objects.back();
        e.object = o;
        e.vertices = v;
        e.bounds = o->GetBounds();
        e.first = total;
        e.count = n;
        e.outline = outline;
        e.mark = 0;
        total += n;
    }
    // Sized for half the vertices on distinct points, at most two thirds of the slots in use;
    // grown when more are.
    int bits = 4;
    while (((size_t)1 << bits) < (size_t)total * 3 / 4)
        ++bits;
    m_shift = 64 - bits;
    m_slots.assign((size_t)1 << bits, -1);
    // Each entry is written below, points up to their count.
    m_vertices.reset(new VertexEntry[total]);
    m_points.reset(new PointEntry[total]);
    VertexEntry* const vertices = m_vertices.get();
    PointEntry* const points = m_points.get();
    int* slots = m_slots.data();
    size_t mask = m_slots.size() - 1;
    size_t grow = m_slots.size() * 2 / 3;
    int pointCount = 0, mostShared = 0;
    const auto findPoint = [&](LONG x, LONG y, const tagGPOINT& exact) {
        for (size_t s = SlotOf(x, y);; s = (s + 1) & mask) {
            const int point = slots[s];
            if (point >= 0) {
                if (points[point].x == x && points[point].y == y)
                    return point;
                continue;
            }
            slots[s] = pointCount;
            points[pointCount] = {x, y, -1, 0, exact, true};
            if ((size_t)pointCount >= grow) {
                GrowSlots(pointCount + 1);
                slots = m_slots.data();
                mask = m_slots.size() - 1;
                grow = m_slots.size() * 2 / 3;
            }
            return pointCount++;
        }
    };
    // From the last vertex back, each put before the others on its point: every point's
    // vertices then follow in list order.
    const CoordRounder round;
    for (int id = (int)m_objects.size() - 1; id >= 0; --id) {
        const ObjectEntry& e = m_objects[id];
        const tagGPOINT* const exact = e.vertices;
        const int first = e.first, last = e.count - 1;
        if (last < 0)
            continue;
        // The objects' vertices are first read here: fetched two objects ahead.
        if (id >= 2)
            __builtin_prefetch(m_objects[id - 2].vertices);
        const RECT r = e.bounds;
        const auto put = [&](int i, LONG x, LONG y, int point) {
            PointEntry& at = points[point];
            if (at.exact.x != exact[i].x || at.exact.y != exact[i].y)
                at.same = false;
            const int j = first + i;
            VertexEntry& v = vertices[j];
            v.x = x;
            v.y = y;
            v.object = id;
            v.point = point;
            v.next = at.head;
            v.before = j - 1;
            v.after = j + 1;
            v.flags = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom ? IN_BOUNDS : 0;
            at.head = j;
            mostShared = std::max(mostShared, ++at.count);
        };
        for (int i = last; i > 0; --i) {
            const LONG x = round(exact[i].x), y = round(exact[i].y);
            put(i, x, y, findPoint(x, y, exact[i]));
        }
        // A first vertex on the last one's point (a closed outline) needs no look-up.
        const LONG x = round(exact[0].x), y = round(exact[0].y);
        const int closing = first + last;
        int point = last > 0 ? vertices[closing].point : -1;
        if (point < 0 || points[point].x != x || points[point].y != y)
            point = findPoint(x, y, exact[0]);
        put(0, x, y, point);
        // The outline neighbours, set above as of a curve: a single ring wraps round over its
        // closing vertex, several contours are linked on their own.
        if (e.outline == OUTLINE_LINE) {
            vertices[first].before = -1;
            vertices[closing].after = -1;
            continue;
        }
        vertices[first].flags |= AREA_START;
        if (e.outline == OUTLINE_CONTOURS) {
            LinkContours(e);
        } else if (last > 0) {
            vertices[first].before = closing - 1;
            vertices[closing].after = first + 1;
        } else {
            vertices[first].before = vertices[first].after = -1;
        }
    }
    m_mostShared = mostShared;
}

void CBoundaryTracer::GrowSlots(int pointCount)
{
    m_slots.assign(m_slots.size() * 2, -1);
    --m_shift;
    const size_t mask = m_slots.size() - 1;
    for (int point = 0; point < pointCount; ++point) {
        size_t s = SlotOf(m_points[point].x, m_points[point].y);
        while (m_slots[s] >= 0)
            s = (s + 1) & mask;
        m_slots[s] = point;
    }
}

void CBoundaryTracer::LinkContours(const ObjectEntry& e)
{
    VertexEntry* v = &m_vertices[e.first];
    const auto link = [&](int i, int before, int after) {
        v[i].before = before >= 0 && before < e.count ? e.first + before : -1;
        v[i].after = after >= 0 && after < e.count ? e.first + after : -1;
    };
    const DL_Area* area = static_cast<const DL_Area*>(e.object);
    const UINT* sizes = area->m_pContourSizes;
    int before = -1, after = -1;
    // With no size negative as an int the contours' ends ascend, and each vertex's contour is
    // the last one's or a later one.
    bool ascending = true;
    for (int c = 0; c < area->m_nContours; ++c)
        ascending = ascending && (int)sizes[c] >= 0;
    for (int i = 0, c = 0, start = 0; i < e.count; ++i) {
        before = after = -1;
        if (!ascending) {
            GetOutlineNeighbours(e.object, i, &before, &after);
        } else {
            while (c < area->m_nContours && i >= start + (int)sizes[c])
                start += (int)sizes[c++];
            if (c < area->m_nContours)
                GetRingNeighbours(i, start, (int)sizes[c], &before, &after);
            else
                GetRingNeighbours(i, 0, e.count, &before, &after);
        }
        link(i, before, after);
    }
}

int CBoundaryTracer::FindPoint(LONG x, LONG y) const
{
    if (m_slots.empty())
        return -1;
    for (size_t s = SlotOf(x, y);; s = (s + 1) & (m_slots.size() - 1)) {
        const int point = m_slots[s];
        if (point < 0 || (m_points[point].x == x && m_points[point].y == y))
            return point;
    }
}

int CBoundaryTracer::IdOf(DisplayObject* object) const
{
    for (size_t id = 0; id < m_objects.size(); ++id)
        if (m_objects[id].object == object)
            return (int)id;
    return -1;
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
    // The vertices on its points bound the count of adjacent objects: within the limit every
    // object sharing a vertex counts, and that is decided for the few at a traced point.
    const ObjectEntry& e = m_objects[m_adjacentOf];
    if ((long long)e.count * m_mostShared <= MAX_ADJACENT_OBJECTS)
        return;
    int sharers = 0;
    for (int j = e.first; j < e.first + e.count; ++j)
        sharers += m_points[m_vertices[j].point].count;
    if (sharers > MAX_ADJACENT_OBJECTS)
        MarkAdjacentObjects();
}

void CBoundaryTracer::MarkAdjacentObjects()
{
    m_marked = true;
    // Each neighbour once (marked as it is found), then in list order; past the limit the rest
    // lose their mark.
    const ObjectEntry& own = m_objects[m_adjacentOf];
    for (int i = 0; i < own.count; ++i) {
        const tagGPOINT& v = own.vertices[i];
        for (int k = m_points[m_vertices[own.first + i].point].head; k >= 0; k = m_vertices[k].next) {
            ObjectEntry& other = m_objects[m_vertices[k].object];
            if (m_vertices[k].object == m_adjacentOf || other.mark == m_stamp)
                continue;
            const tagGPOINT& o = other.vertices[k - other.first];
            if (o.x == v.x && o.y == v.y && RectsOverlap(other.bounds, own.bounds)) {
                other.mark = m_stamp;
                m_found.push_back(m_vertices[k].object);
            }
        }
    }
    std::sort(m_found.begin(), m_found.end());
    if ((int)m_found.size() > MAX_ADJACENT_OBJECTS) {
        for (size_t i = MAX_ADJACENT_OBJECTS; i < m_found.size(); ++i)
            m_objects[m_found[i]].mark = 0;
        m_found.resize(MAX_ADJACENT_OBJECTS);
        ReportError(5115);
    }
}

bool CBoundaryTracer::SharesVertex(int object, int with) const
{
    const ObjectEntry& own = m_objects[with];
    const ObjectEntry& other = m_objects[object];
    for (int i = 0; i < own.count; ++i) {
        const tagGPOINT& v = own.vertices[i];
        for (int k = m_points[m_vertices[own.first + i].point].head; k >= 0; k = m_vertices[k].next) {
            if (m_vertices[k].object != object)
                continue;
            const tagGPOINT& o = other.vertices[k - other.first];
            if (o.x == v.x && o.y == v.y)
                return true;
        }
    }
    return false;
}

bool CBoundaryTracer::IsAdjacent(int j, const tagGPOINT* collectedAt) const
{
    if (m_adjacentOf < 0)
        return false;
    const int object = m_vertices[j].object;
    const ObjectEntry& e = m_objects[object];
    if (m_marked)
        return e.mark == m_stamp;
    if (object == m_adjacentOf || !RectsOverlap(e.bounds, m_objects[m_adjacentOf].bounds))
        return false;
    // Lying exactly on a vertex of the collected object is sharing one.
    const tagGPOINT& o = e.vertices[j - e.first];
    if (collectedAt && o.x == collectedAt->x && o.y == collectedAt->y)
        return true;
    return SharesVertex(object, m_adjacentOf);
}

bool CBoundaryTracer::FindTraceNeighbour(POINT p)
{
    if (!m_snapped || m_snappedId < 0)
        return false;
    const VertexEntry* const vertices = m_vertices.get();
    const int point = m_snappedPointId;
    const ObjectEntry& snapped = m_objects[m_snappedId];
    const bool onVertex = m_snappedIndex >= 0 && m_snappedIndex < snapped.count;
    const tagGPOINT* collectedAt = m_snappedId == m_adjacentOf && onVertex ? &snapped.vertices[m_snappedIndex] : NULL;
    double best = SquaredDistance(p, m_snappedPoint);
    int chosen = -1;
    // Vertex j's outline neighbours nearer than the best so far, the nearer of the two (the
    // one before on a tie) taken without a branch: which is nearer is seldom predictable, and
    // one comparison with the best keeps the chain of them short.
    const auto distanceTo = [&](int k) {
        return k < 0 ? HUGE_VAL : SquaredDistance(p, {vertices[k].x, vertices[k].y});
    };
    const auto offer = [&](int j) {
        const int before = vertices[j].before, after = vertices[j].after;
        const double toBefore = distanceTo(before), toAfter = distanceTo(after);
        const bool afterNearer = toAfter < toBefore;
        const double d = afterNearer ? toAfter : toBefore;
        const bool nearer = d < best;
        best = nearer ? d : best;
        chosen = nearer ? (afterNearer ? after : before) : chosen;
    };
    if (onVertex)
        offer(snapped.first + m_snappedIndex);
    if (point < 0)
        return Take(chosen);
    // The adjacent objects' vertices at the point, in list order and ascending within each. When
    // the point is one double point, that of the collected vertex, an object there is adjacent
    // when its bounds overlap the collected one's, as they do when both hold the point.
    const VertexEntry* collected = collectedAt ? &vertices[snapped.first + m_snappedIndex] : NULL;
    const bool samePoint = !m_marked && collected && collected->point == point && m_points[point].same;
    const bool inBounds = samePoint && (collected->flags & IN_BOUNDS);
    int skipObject = -1;
    for (int j = m_points[point].head; j >= 0; j = vertices[j].next) {
        const VertexEntry& v = vertices[j];
        if (v.object == skipObject)
            continue;
        if (!samePoint) {
            if (!IsAdjacent(j, collectedAt))
                continue;
        } else if (v.object == m_adjacentOf || (!(inBounds && (v.flags & IN_BOUNDS)) &&
                                                !RectsOverlap(m_objects[v.object].bounds, snapped.bounds))) {
            continue;
        }
        offer(j);
        if (v.flags & AREA_START)
            skipObject = v.object;
    }
    return Take(chosen);
}

bool CBoundaryTracer::Take(int j)
{
    if (j < 0)
        return false;
    const VertexEntry& v = m_vertices[j];
    m_snappedId = v.object;
    m_snapped = m_objects[v.object].object;
    m_snappedIndex = j - m_objects[v.object].first;
    m_snappedPointId = v.point;
    m_snappedPoint = {v.x, v.y};
    return true;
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
