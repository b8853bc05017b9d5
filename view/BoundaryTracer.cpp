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
    : m_list(list), m_snapped(NULL), m_snappedId(-1), m_snappedIndex(0), m_snappedPoint{0, 0}, m_indexed(false), m_mask(0), m_stamp(0)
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
    CollectAdjacentObjects();
}

void CBoundaryTracer::BuildIndex()
{
    m_indexed = true;
    if (!m_list)
        return;
    size_t total = 0;
    for (POSITION pos = m_list->GetHeadPosition(); pos;) {
        DisplayObject* o = m_list->GetNextObject(pos);
        if (IsTraceable(o)) {
            m_objects.push_back(o);
            total += (size_t)std::max(0, o->GetVertexCount());
        }
    }
    size_t slots = 16;
    while (slots < 2 * total)
        slots *= 2;
    m_mask = slots - 1;
    m_slots.assign(slots, -1);
    m_adjacentMark.assign(m_objects.size(), 0);
    m_bounds.reserve(m_objects.size());
    m_firstOf.reserve(m_objects.size() + 1);
    m_occurrences.reserve(total);
    for (int id = 0; id < (int)m_objects.size(); ++id) {
        m_bounds.push_back(m_objects[id]->GetBounds());
        m_firstOf.push_back((int)m_occurrences.size());
        int n = 0;
        const tagGPOINT* v = DoubleVertices(m_objects[id], &n, &m_buffer);
        for (int i = 0; i < n; ++i) {
            const LONG px = RoundToCoord(v[i].x), py = RoundToCoord(v[i].y);
            int& slot = m_slots[HashPoint(px, py) & m_mask];
            m_occurrences.push_back({v[i].x, v[i].y, px, py, id, i, slot});
            slot = (int)m_occurrences.size() - 1;
        }
    }
    m_firstOf.push_back((int)m_occurrences.size());
}

int CBoundaryTracer::IdOf(DisplayObject* object) const
{
    const auto found = std::find(m_objects.begin(), m_objects.end(), object);
    return found == m_objects.end() ? -1 : (int)(found - m_objects.begin());
}

int CBoundaryTracer::FirstOccurrence(LONG x, LONG y) const
{
    return m_slots.empty() ? -1 : m_slots[HashPoint(x, y) & m_mask];
}

void CBoundaryTracer::CollectAdjacentObjects()
{
    m_adjacent.clear();
    ++m_stamp;
    if (!m_snapped)
        return;
    if (!m_indexed)
        BuildIndex();
    if (m_snappedId < 0)
        m_snappedId = IdOf(m_snapped);
    m_found.clear();
    if (m_snappedId < 0)
        return;
    // Each neighbour once (marked as it is found), then in list order; past the limit the rest
    // lose their mark.
    const RECT& bounds = m_bounds[m_snappedId];
    for (int j = m_firstOf[m_snappedId]; j < m_firstOf[m_snappedId + 1]; ++j) {
        const Occurrence& v = m_occurrences[j];
        for (int k = FirstOccurrence(v.px, v.py); k >= 0; k = m_occurrences[k].next) {
            const Occurrence& o = m_occurrences[k];
            if (o.x == v.x && o.y == v.y && o.object != m_snappedId && m_adjacentMark[o.object] != m_stamp &&
                RectsOverlap(m_bounds[o.object], bounds)) {
                m_adjacentMark[o.object] = m_stamp;
                m_found.push_back(o.object);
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
    for (int id : m_found)
        m_adjacent.push_back(m_objects[id]);
}

bool CBoundaryTracer::OfferNeighbours(int id, int i, POINT p, double* best)
{
    bool taken = false;
    int before, after;
    GetOutlineNeighbours(m_objects[id], i, &before, &after);
    const int first = m_firstOf[id], count = m_firstOf[id + 1] - first;
    for (int k : {before, after}) {
        if (k < 0 || k >= count)
            continue;
        const Occurrence& o = m_occurrences[first + k];
        const POINT q = {o.px, o.py};
        const double d = SquaredDistance(p, q);
        if (d < *best) {
            *best = d;
            m_snapped = m_objects[id];
            m_snappedId = id;
            m_snappedIndex = k;
            m_snappedPoint = q;
            taken = true;
        }
    }
    return taken;
}

bool CBoundaryTracer::FindTraceNeighbour(POINT p)
{
    if (!m_snapped || m_snappedId < 0)
        return false;
    const POINT current = m_snappedPoint;
    double best = SquaredDistance(p, current);
    bool found = OfferNeighbours(m_snappedId, m_snappedIndex, p, &best);
    // The adjacent objects' vertices at the point, in list order and ascending within each.
    m_candidates.clear();
    for (int k = FirstOccurrence(current.x, current.y); k >= 0; k = m_occurrences[k].next) {
        const Occurrence& o = m_occurrences[k];
        if (o.px == current.x && o.py == current.y && m_adjacentMark[o.object] == m_stamp)
            m_candidates.push_back({o.object, o.index});
    }
    std::sort(m_candidates.begin(), m_candidates.end());
    int skipObject = -1;
    for (const std::pair<int, int>& c : m_candidates) {
        if (c.first == skipObject)
            continue;
        if (OfferNeighbours(c.first, c.second, p, &best))
            found = true;
        if (m_objects[c.first]->IsArea() && c.second == 0)
            skipObject = c.first;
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
        *before = i - 1;
        *after = i + 1 < n ? i + 1 : -1;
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
    if (m < 2)
        return;
    *before = i == s ? s + m - 2 : i - 1;
    *after = i == s + m - 1 ? s + 1 : i + 1;
}
