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
#include <functional>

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

} // namespace

size_t CBoundaryTracer::KeyHash::operator()(const Key& k) const
{
    // Equal doubles hash equally; 0.0 and -0.0 compare equal, so both hash as 0.
    const double x = k.x == 0 ? 0.0 : k.x, y = k.y == 0 ? 0.0 : k.y;
    return std::hash<double>()(x) * 31u ^ std::hash<double>()(y);
}

CBoundaryTracer::CBoundaryTracer(DisplayList* list)
    : m_list(list), m_snapped(NULL), m_snappedIndex(0), m_snappedPoint{0, 0}, m_indexed(false)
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
    m_snappedIndex = index;
    m_snappedPoint = at;
    CollectAdjacentObjects();
}

void CBoundaryTracer::BuildIndex()
{
    m_indexed = true;
    if (!m_list)
        return;
    std::vector<tagGPOINT> buffer;
    for (POSITION pos = m_list->GetHeadPosition(); pos;) {
        DisplayObject* o = m_list->GetNextObject(pos);
        if (!IsTraceable(o))
            continue;
        const int id = (int)m_objects.size();
        m_objects.push_back(o);
        m_order[o] = id;
        int n = 0;
        const tagGPOINT* v = DoubleVertices(o, &n, &buffer);
        for (int i = 0; i < n; ++i)
            m_vertexObjects.emplace(Key{v[i].x, v[i].y}, id);
    }
}

void CBoundaryTracer::CollectAdjacentObjects()
{
    m_adjacent.clear();
    if (!m_snapped)
        return;
    if (!m_indexed)
        BuildIndex();
    auto self = m_order.find(m_snapped);
    const int selfId = self != m_order.end() ? self->second : -1;
    const RECT& bounds = m_snapped->GetBounds();
    std::vector<tagGPOINT> buffer;
    int n = 0;
    const tagGPOINT* v = DoubleVertices(m_snapped, &n, &buffer);
    std::vector<int> ids;
    for (int i = 0; i < n; ++i) {
        auto range = m_vertexObjects.equal_range(Key{v[i].x, v[i].y});
        for (auto it = range.first; it != range.second; ++it)
            if (it->second != selfId && RectsOverlap(m_objects[it->second]->GetBounds(), bounds))
                ids.push_back(it->second);
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if ((int)ids.size() > MAX_ADJACENT_OBJECTS) {
        ids.resize(MAX_ADJACENT_OBJECTS);
        ReportError(5115);
    }
    for (int id : ids)
        m_adjacent.push_back(m_objects[id]);
}

bool CBoundaryTracer::OfferNeighbours(DisplayObject* object, const POINT* vertices, int n, int i, POINT p,
                                      double* best)
{
    bool taken = false;
    int before, after;
    GetOutlineNeighbours(object, i, &before, &after);
    for (int k : {before, after}) {
        if (k < 0 || k >= n)
            continue;
        const double d = SquaredDistance(p, vertices[k]);
        if (d < *best) {
            *best = d;
            m_snapped = object;
            m_snappedIndex = k;
            m_snappedPoint = vertices[k];
            taken = true;
        }
    }
    return taken;
}

bool CBoundaryTracer::FindTraceNeighbour(POINT p)
{
    if (!m_snapped)
        return false;
    const POINT current = m_snappedPoint;
    double best = SquaredDistance(p, current);
    bool found = false;
    DisplayObject* start = m_snapped;
    int n = GetPageVertices(start, &m_scratch);
    if (m_snappedIndex < n)
        found = OfferNeighbours(start, m_scratch.data(), n, m_snappedIndex, p, &best);
    for (DisplayObject* o : m_adjacent) {
        n = GetPageVertices(o, &m_scratch);
        for (int i = 0; i < n; ++i) {
            if (m_scratch[i].x != current.x || m_scratch[i].y != current.y)
                continue;
            if (OfferNeighbours(o, m_scratch.data(), n, i, p, &best))
                found = true;
            if (o->IsArea() && i == 0)
                break;
        }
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
