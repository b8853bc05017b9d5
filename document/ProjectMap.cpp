// The passes that measure and convert every object of the current document between projections.
#include "ProjectMap.h"
#include "CurrentDoc.h"
#include "DisplayList.h"
#include "Layer.h"
#include "PlotDoc.h"
#include "SeamSides.h"
#include "LayerUndo.h"
#include "WorldFit.h"
#include "undo.h"
#include "core/geom/GeomMatrix.h"
#include "core/geom/GeomSegment.h"
#include "core/objects/ProgressReport.h"
#include "core/services/Memory.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <vector>

namespace {

const double TWO_PI = 2 * M_PI;

// Inside out on both axes, with top as the larger y, so the first point included sets all four
// sides: (5, 7) gives left and right 5, top and bottom 7.
const tagGRECT EMPTY_EXTENT = {DBL_MAX, -DBL_MAX, -DBL_MAX, DBL_MAX};

// How far inside its seam a vertex on it goes before a forward projection, which would take the
// seam meridian itself to either edge.
const double SEAM_INSET = 1e-9;

// The meridian the projection is centred on.
double SeamCentre(CProjection* p)
{
    // The handle is created on first use; if that fails, the centre is taken as 0.
    if (!p->m_handle && !p->CreateHandle())
        return 0;
    return ZVProj::ProjCentralMeridian(p->m_handle);
}

// Page to map coordinates through the current document's page and world rectangles, computed
// as PageToMapGPoints does, with the rectangles read once.
class PageToWorld
{
public:
    // Takes a snapshot: changes to the map settings after construction do not reach it. It must
    // therefore be built while the settings still describe where the objects lie now.
    PageToWorld()
    {
        const MapSettings& s = GetCurrentPlotDoc(FALSE)->m_mapSettings;
        x = Axis(s.pageRef.left, s.pageRef.right, s.world.left, s.world.right);
        y = Axis(s.pageRef.top, s.pageRef.bottom, s.world.top, s.world.bottom);
    }
    void Convert(const tagGPOINT* in, tagGPOINT* out, int n) const
    {
        for (int i = 0; i < n; ++i) {
            // The point is copied first because y is computed after x is written, and callers pass
            // the same array as input and output.
            const tagGPOINT p = in[i];
            out[i] = {x.Map(p.x), y.Map(p.y)};
        }
    }

private:
    struct Range {
        double from0, span, to0, to;
        // Linear along one axis. With a page range of 100 to 300 and a world range of 10 to 20, v
        // = 150 gives 50 * 10 / 200 + 10 = 12.5. A page range without width gives 0 in place of a
        // division by zero.
        double Map(double v) const { return span == 0 ? 0 : (v - from0) * to / span + to0; }
    };
    static Range Axis(double from0, double from1, double to0, double to1)
    {
        return {from0, from1 - from0, to0, to1 - to0};
    }
    Range x, y;
};

// The object's own transform, after the document's page matrix, as one matrix.
GMAT3 GetFoldMatrix(DisplayObject* object)
{
    // Dereferences the object's transform, so callers test HasTransform first.
    GMAT3 m(GetCurrentPlotDoc(FALSE)->m_objectTransform);
    GMAT3 own;
    own.SetFromGMAT2(*object->m_pTransform);
    m.Concat(own);
    return m;
}

BOOL HasTransform(DisplayObject* object)
{
    return object->m_pTransform && !object->m_pTransform->IsIdentity();
}

// Grows a MemAlloc point block to hold n points.
void EnsureCapacity(tagGPOINT** buffer, int n)
{
    // Reallocation can move the block, which is why the buffer is passed by address and must be
    // read again after this call.
    if (MemSize(*buffer) < (size_t)n * sizeof(tagGPOINT))
        *buffer = (tagGPOINT*)MemRealloc(*buffer, (size_t)n * sizeof(tagGPOINT));
}

struct PointBuffer {
    // Room for at least three points, because an object that is not converted by its vertices
    // needs three reference points.
    explicit PointBuffer(int n) : points((tagGPOINT*)MemAlloc((size_t)std::max(n, 3) * sizeof(tagGPOINT))) {}
    ~PointBuffer() { MemFree(points); }
    tagGPOINT* points;

    // A copy would free the same block twice.
    PointBuffer(const PointBuffer&) = delete;
    PointBuffer& operator=(const PointBuffer&) = delete;
};

// The points an object is measured by in the first pass, in map coordinates, written to
// points (grown as needed); their number.
int GetMeasurePoints(DisplayObject* object, const PageToWorld& toWorld, std::vector<tagGPOINT>* points)
{
    tagGPOINT* v = NULL;
    const int n = object->GetVertices(&v);
    if (n <= 0 || !v)
        return 0;
    // The vector is shared by all the objects of the pass and only grows. Two points are the
    // least, for the rectangle corners below.
    if (points->size() < (size_t)std::max(n, 2))
        points->resize((size_t)std::max(n, 2));
    tagGPOINT* to = points->data();
    const BYTE t = object->GetTypeCode();
    // Points, texts and labels are measured by the two corners of their rectangle; the vertices
    // fetched above serve here only to pass over an object that has none.
    if (t == DO_POINT || t == DO_TEXT || t == DO_PID || t == DO_SID) {
        const RECT& r = object->m_rect;
        to[0] = {(double)r.left, (double)r.top};
        to[1] = {(double)r.right, (double)r.bottom};
        toWorld.Convert(to, to, 2);
        return 2;
    }
    if (HasTransform(object)) {
        // Written into the buffer, so measuring leaves the object's own vertices and transform
        // alone.
        GetFoldMatrix(object).Transform(v, to, n);
        toWorld.Convert(to, to, n);
    } else {
        toWorld.Convert(v, to, n);
    }
    return n;
}

// One conversion step over an object's measured points: FALSE for -1; after 0 the failed
// points go, and *n becomes 0 when none is left. The measure changes no object: what the
// conversion itself removes is told by the conversion.
template <class Step>
BOOL RunMeasureStep(Step step, tagGPOINT* points, int* n)
{
    // An earlier step already lost all the points; the remaining steps are passed over without
    // counting as a failure.
    if (*n == 0)
        return TRUE;
    const int status = step(points, *n);
    if (status < 0)
        return FALSE;
    if (status == 0 && !DropFailedPoints(points, n))
        *n = 0;
    return TRUE;
}

// An area or curve whose every point converted takes its destination points now, with its
// transform folded in, so the last pass only puts them on the page.
void KeepConvertedVertices(DisplayObject* object, const tagGPOINT* converted, int n, CConversionCache* cache)
{
    tagGPOINT* v = NULL;
    if (object->GetVertices(&v) != n || !v)
        return;
    // From here until ProjectMap runs with the same cache, the object holds destination map
    // coordinates where it normally holds page coordinates.
    std::copy(converted, converted + n, v);
    if (HasTransform(object))
        object->m_pTransform->SetIdentity();
    cache->Add(object, n);
}

// What one walk over the objects shares: which steps to run, the working buffer, the progress
// count and the flags reported back. inverse and forward may be the same projection.
struct ObjectWalkState {
    CProjection* inverse;
    CProjection* forward;
    CDatumConverter* converter;
    BOOL doInverse;
    BOOL doForward;
    tagGPOINT** buffer;
    int* counter;
    int total;
    int step;
    // Set when something of the map could not be converted, and not cleared here, so the caller
    // has to initialise it.
    bool* unprojectable;
    const CConversionCache* cache;
    const PageToWorld* toWorld;
    // Set when the user stopped the walk; NULL: the walk cannot be stopped.
    bool* stopped;
    const tagGRECT* within;   // NULL, or where every point lies
};

// FALSE when the user stopped a walk that may be stopped.
BOOL CountObject(const ObjectWalkState& w)
{
    ++*w.counter;
    const ProgressReport& report = GetProgressReport();
    // The callback's answer counts only when stopped is given; otherwise the walk goes on whatever
    // it returns.
    if (report.stepProgress && !report.stepProgress(*w.counter, w.total, w.step) && w.stopped) {
        *w.stopped = true;
        return FALSE;
    }
    return TRUE;
}

// Takes one object from page to map coordinates, through the inverse, the datum shift and the
// forward projection as requested, and back to the page under the new fit. FALSE means a failed
// conversion or a stop by the user. An object that loses all its points still returns TRUE and is
// reported through deleted.
BOOL ConvertObject(const ObjectWalkState& w, DisplayObject* object, BOOL* deleted)
{
    if (deleted)
        *deleted = FALSE;
    tagGPOINT* v = NULL;
    int n = object->GetVertices(&v);
    if (n <= 0 || !v)
        return TRUE;
    const BOOL byVertices = object->IsBoundary();
    tagGPOINT reference[3];
    if (byVertices) {
        // A projection is not linear, so a matrix that fitted the old vertices would be wrong for
        // the new ones. It is worked into the vertices and reset before they are converted.
        if (HasTransform(object)) {
            GetFoldMatrix(object).Transform(v, v, n);
            object->m_pTransform->SetIdentity();
        }
    } else {
        // Other objects keep their shape and are moved by a matrix instead, worked out from what
        // happens to three points around their centre.
        GetObjectReferencePoints(object, reference);
        v = reference;
        n = 3;
    }
    // The measuring pass has already left destination coordinates in these vertices; converting
    // them again would project them twice. Only the step to the page remains.
    if (w.cache && byVertices && w.cache->Holds(object, n)) {
        WorldToPageDoubles(v, v, n);
        return CountObject(w);
    }
    EnsureCapacity(w.buffer, n);
    w.toWorld->Convert(v, *w.buffer, n);
    if (w.within && byVertices) {
        const tagGRECT& r = *w.within;
        for (int i = 0; i < n; ++i) {
            tagGPOINT& p = (*w.buffer)[i];
            // Coming back from page coordinates can leave a point a rounding error outside the
            // known rectangle. The min and max give clamp its bounds in ascending order whichever
            // way the axis runs, as with top 50 and bottom 20.
            p.x = std::clamp(p.x, std::min(r.left, r.right), std::max(r.left, r.right));
            p.y = std::clamp(p.y, std::min(r.top, r.bottom), std::max(r.top, r.bottom));
        }
    }

    int status = 1;
    // -1 ends the walk; 0 leaves what the object's clean-up keeps.
    auto settle = [&](int result) -> BOOL {
        status = result;
        if (status < 0)
            return FALSE;
        if (status == 0) {
            // An ID label goes back to its owner's label point: nothing of the map is removed.
            if (!object->IsIDLabel())
                *w.unprojectable = true;
            // May shorten the buffer and n. If enough is left, the status returns to 1 and the
            // surviving points go on to the next step.
            status = object->DropUnprojectableVertices(w.buffer, &n) ? 1 : 0;
            // Tells the walk to leave this object's ID labels alone.
            if (status == 0 && !object->IsIDLabel() && deleted)
                *deleted = TRUE;
        }
        return TRUE;
    };
    if (w.doInverse && !settle(w.inverse->Inverse(*w.buffer, n)))
        return FALSE;
    if (w.converter && status > 0 && !settle(w.converter->Convert(*w.buffer, n)))
        return FALSE;
    // Longitude/latitude now: the vertices on the seam keep their side, at -180 or 180 and
    // inside the seam of the projection that follows.
    if (status > 0 && (w.doInverse || w.converter))
        KeepObjectSeamSides(object, *w.buffer, n, 0, 0);
    if (w.doForward && status > 0) {
        // The seam lies half a turn from the centre: a projection centred on -96 has it at
        // longitude 84.
        KeepObjectSeamSides(object, *w.buffer, n, SeamCentre(w.forward), SEAM_INSET);
        if (!settle(w.forward->Forward(*w.buffer, n)))
            return FALSE;
    }

    if (status > 0) {
        if (byVertices) {
            // Fetched again because dropping vertices can change the object's own array; v may no
            // longer point at it. The write is made only when both counts agree.
            tagGPOINT* target = NULL;
            if (object->GetVertices(&target) == n && target)
                WorldToPageDoubles(*w.buffer, target, n);
        } else {
            tagGPOINT moved[3];
            WorldToPageDoubles(*w.buffer, moved, 3);
            ApplyReferenceTransform(object, reference, moved);
        }
    }
    return CountObject(w);
}

// Every object but legends and scale bars, each followed by its ID labels; objects removed on
// the way are skipped.
BOOL ConvertAllObjects(const ObjectWalkState& w)
{
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    for (POSITION lpos = doc->m_layers.GetHeadPosition(); lpos;) {
        PlotLayer* layer = doc->m_layers.GetNextLayer(lpos);
        // Makes the layer the current one while its objects are converted, and covers the early
        // return and exceptions as well.
        CCurrentLayerGuard current(&doc->m_layers, layer);
        DisplayList* list = layer->GetObjectList();
        POSITION pos = list->GetHeadPosition();
        // The list is given the address of the walk's position, so that a removal during
        // conversion does not leave it on an object that is gone.
        list->RegisterIterator(&pos, TRUE);
        BOOL ok = TRUE;
        try {
            while (ok && pos) {
                DisplayObject* object = list->GetNextObject(pos);
                // ID labels stand in the same list but are converted right after their owner, so
                // meeting them here would convert them twice.
                if (object->IsIDLabel() || object->IsLegend() || object->IsScaleBar())
                    continue;
                // Fetched before the conversion, which may remove the object; if it does, these
                // pointers are not used.
                DisplayObject* labels[2] = {object->GetPIDLabel(), object->GetSIDLabel()};
                BOOL deleted = FALSE;
                ok = ConvertObject(w, object, &deleted);
                for (DisplayObject* label : labels)
                    if (ok && !deleted && label)
                        ok = ConvertObject(w, label, NULL);
            }
        } catch (...) {
            // The list holds the address of a local variable, so it must be released before the
            // exception leaves this scope.
            list->UnregisterIterator(&pos);
            throw;
        }
        list->UnregisterIterator(&pos);
        if (!ok)
            return FALSE;
    }
    return TRUE;
}

// The world rectangle becomes target, its page rectangle target's image under the new fit.
void TakeTargetAsLimits(const tagGRECT& target)
{
    MapSettings& s = GetCurrentPlotDoc(FALSE)->m_mapSettings;
    // The corners go through the new fit before the settings are overwritten, so the page
    // rectangle matches where the objects have just been put.
    tagGPOINT corners[2] = {{target.left, target.top}, {target.right, target.bottom}};
    WorldToPageDoubles(corners, corners, 2);
    s.world = target;
    s.pageRef.SetRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

// Counts legends, scale bars and labels too. It serves as the total for progress reports, so it
// need not equal the number of objects converted.
int CountObjects(CPlotDoc* doc)
{
    int total = 0;
    for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;)
        total += (int)doc->m_layers.GetNextLayer(pos)->GetObjectList()->GetCount();
    return total;
}

double NormalizeAngle(double a)
{
    // fmod keeps the sign of its argument, so a negative remainder is lifted by a full turn: -pi/2
    // becomes 3pi/2. The result lies from 0 up to 2pi.
    a = std::fmod(a, TWO_PI);
    return a < 0 ? a + TWO_PI : a;
}

} // namespace

void CConversionCache::Add(DisplayObject* object, int n)
{
    m_converted.push_back({object, n});
}

// Holds uses a binary search, so this must run after the last Add and before the first lookup.
void CConversionCache::Seal()
{
    std::sort(m_converted.begin(), m_converted.end(), ByObject);
}

// The vertex count must match as well: an object whose number of points has changed since is
// converted anew.
bool CConversionCache::Holds(DisplayObject* object, int n) const
{
    auto it = std::lower_bound(m_converted.begin(), m_converted.end(), std::make_pair(object, 0), ByObject);
    return it != m_converted.end() && it->first == object && it->second == n;
}

// std::less gives pointers to unrelated objects a defined order, which the plain operator does not
// promise. The counts are ignored, so a search pair with count 0 finds its object.
bool CConversionCache::ByObject(const std::pair<DisplayObject*, int>& a, const std::pair<DisplayObject*, int>& b)
{
    return std::less<DisplayObject*>()(a.first, b.first);
}

// The first pass: finds the extents after conversion, the object count and the largest vertex
// count that ProjectMap needs. Without a cache no vertex is changed. With one, fully converted
// areas and curves already take their new vertices, so geometry to be restored later has to be
// saved before this call.
BOOL ComputeConvertedExtents(CProjection* src, CProjection* dst, CDatumConverter* converter, tagGRECT* lonLatExtent,
                             tagGRECT* dstExtent, int* objectCount, int* maxVertices, CConversionCache* cache,
                             bool* stopped)
{
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    const PageToWorld toWorld;
    *lonLatExtent = EMPTY_EXTENT;
    *dstExtent = EMPTY_EXTENT;
    *objectCount = 0;
    *maxVertices = 2;

    // A projection whose type is not set contributes no step, so its side of the conversion works
    // on plain coordinates.
    const BOOL inverse = IsProjectionTypeSet(&src->m_params), forward = IsProjectionTypeSet(&dst->m_params);
    auto inverseStep = [&](tagGPOINT* p, int n) { return src->Inverse(p, n); };
    auto shiftStep = [&](tagGPOINT* p, int n) { return converter->Convert(p, n); };
    auto forwardStep = [&](tagGPOINT* p, int n) { return dst->Forward(p, n); };
    const double dstCentre = forward ? SeamCentre(dst) : 0;
    // Object by object, so the points stay in the processor's cache from one step to the next.
    std::vector<tagGPOINT> points;
    bool anyKept = false;
    const ProgressReport& report = GetProgressReport();
    // Progress is reported in this pass only when the caller can be told of a stop; otherwise the
    // count is not needed.
    const int total = stopped ? CountObjects(doc) : 0;
    int visited = 0;
    for (POSITION lpos = doc->m_layers.GetHeadPosition(); lpos;) {
        PlotLayer* layer = doc->m_layers.GetNextLayer(lpos);
        CCurrentLayerGuard current(&doc->m_layers, layer);
        DisplayList* list = layer->GetObjectList();
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            // A stop and a failed conversion both return FALSE; the stopped flag is what tells
            // them apart.
            if (stopped && report.stepProgress && !report.stepProgress(++visited, total, total / 100)) {
                *stopped = true;
                return FALSE;
            }
            if (object->IsLegend() || object->IsScaleBar())
                continue;
            ++*objectCount;
            *maxVertices = std::max(*maxVertices, object->GetVertexCount());
            const int measured = GetMeasurePoints(object, toWorld, &points);
            int n = measured;
            if (inverse && !RunMeasureStep(inverseStep, points.data(), &n))
                return FALSE;
            if (converter && !RunMeasureStep(shiftStep, points.data(), &n))
                return FALSE;
            // The seam vertices as the conversion itself will take them.
            if (inverse || converter)
                KeepObjectSeamSides(object, points.data(), n, 0, 0);
            // Taken between the shift and the forward projection. When neither an inverse nor a
            // shift applies, these are the source's own coordinates.
            IncludeWorldPoints(lonLatExtent, points.data(), n);
            if (forward)
                KeepObjectSeamSides(object, points.data(), n, dstCentre, SEAM_INSET);
            if (forward && !RunMeasureStep(forwardStep, points.data(), &n))
                return FALSE;
            if (n == 0)
                continue;
            anyKept = true;
            IncludeWorldPoints(dstExtent, points.data(), n);
            // Only if no point was dropped: n then equals the measured count and the points still
            // match the object's vertices one for one.
            if (cache && n == measured && object->IsBoundary())
                KeepConvertedVertices(object, points.data(), n, cache);
        }
    }

    if (cache)
        cache->Seal();
    // With no object converted both extents could still be inside out, so the two corners of the
    // old world rectangle are converted in place of objects.
    if (!anyKept) {
        const tagGRECT& world = doc->m_mapSettings.world;
        tagGPOINT corners[2] = {{world.left, world.top}, {world.right, world.bottom}};
        if (!ConvertPointsWithBounds(src, dst, converter, dstExtent, lonLatExtent, corners, 2))
            return FALSE;
    }
    return TRUE;
}

// The last pass: p is inverted when toLatLon is set and applied forward otherwise; if its type is
// not set, the objects are only shifted and refitted. objectCount and maxVertices come from the
// measuring pass, as does the cache.
BOOL ProjectMap(CProjection* p, BOOL toLatLon, CDatumConverter* converter, const tagGRECT* target, int objectCount,
                int maxVertices, bool* unprojectable, const CConversionCache* cache, bool* stopped,
                const tagGRECT* within)
{
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    MapSettings& s = doc->m_mapSettings;
    const BOOL projected = IsProjectionTypeSet(&p->m_params);
    const tagGRECT savedPage = s.pageRef, savedWorld = s.world;
    const BOOL fitted = FitWorldRectToPage(target, NULL, NULL, NULL, toLatLon, TRUE);
    // The fit has prepared the new map-to-page conversion, but the objects still lie by the old
    // rectangles. These go back before toWorld is built, which would otherwise read the page
    // coordinates wrongly, and also when the fit has failed.
    s.pageRef = savedPage;
    s.world = savedWorld;
    if (!fitted)
        return FALSE;

    PointBuffer buffer(maxVertices);
    int counter = 0;
    const PageToWorld toWorld;
    const ObjectWalkState w = {p,       p,        converter, projected && toLatLon, projected && !toLatLon,
                               &buffer.points, &counter, objectCount, objectCount / 100, unprojectable, cache,
                               &toWorld, stopped, within};
    if (!ConvertAllObjects(w))
        return FALSE;
    // The limits change only after the whole walk succeeded; a failure or a stop leaves the old
    // rectangles in the settings.
    TakeTargetAsLimits(*target);
    return TRUE;
}

// Unlike ProjectMap, goes from one projection straight into another and can aim at a given page
// rectangle. There is no measuring pass before it, so it counts the objects itself and offers
// neither a cache nor a stop.
BOOL ProjectLayersIntoRect(CProjection* src, CProjection* dst, CDatumConverter* converter, const tagGRECT* target,
                           const tagGRECT* pageTarget, bool* unprojectable)
{
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    MapSettings& s = doc->m_mapSettings;
    const tagGRECT savedPage = s.pageRef, savedWorld = s.world;
    const BOOL fitted = FitWorldRectToPage(target, pageTarget, NULL, NULL, dst->m_params.IsLatLon(), TRUE);
    s.pageRef = savedPage;
    s.world = savedWorld;
    if (!fitted)
        return FALSE;
    // Starts at the smallest size; ConvertObject enlarges it when an object has more vertices.
    PointBuffer buffer(3);
    int counter = 0;
    const int total = CountObjects(doc);
    const PageToWorld toWorld;
    const ObjectWalkState w = {src,     dst,      converter, IsProjectionTypeSet(&src->m_params),
                               IsProjectionTypeSet(&dst->m_params), &buffer.points, &counter, total, total / 100,
                               unprojectable, NULL, &toWorld, NULL, NULL};
    if (!ConvertAllObjects(w))
        return FALSE;
    TakeTargetAsLimits(*target);
    return TRUE;
}

// Converts a single object with one projection and a buffer the caller owns, which may be moved as
// it grows. The page and world rectangles are read anew on each call, so they must still be the
// old ones, while the fit must already be the new one.
BOOL ConvertObjectPoints(CProjection* p, CDatumConverter* converter, DisplayObject* object, tagGPOINT** buffer,
                         int* counter, int total, int step, BOOL doInverse, BOOL doForward, bool* unprojectable,
                         BOOL* deleted)
{
    const PageToWorld toWorld;
    const ObjectWalkState w = {p,    p,    converter,     doInverse, doForward, buffer, counter,
                               total, step, unprojectable, NULL,      &toWorld, NULL, NULL};
    return ConvertObject(w, object, deleted);
}

// Works like ConvertObjectPoints, but with separate source and destination projections and a
// buffer of its own, sized for this object.
BOOL ConvertObjectPointsBetween(CProjection* src, CProjection* dst, CDatumConverter* converter, DisplayObject* object,
                                int* counter, int total, int step, BOOL doInverse, BOOL doForward, bool* unprojectable,
                                BOOL* deleted)
{
    PointBuffer buffer(object->GetVertexCount());
    const PageToWorld toWorld;
    const ObjectWalkState w = {src,     dst,   converter, doInverse,     doForward, &buffer.points,
                               counter, total, step,      unprojectable, NULL,      &toWorld, NULL, NULL};
    return ConvertObject(w, object, deleted);
}

// The centre, a point an eighth of the size up and left of it, and one level with that point below
// or above the centre. A rectangle from (0, 0) to (80, 40) gives (40, 20), (30, 15) and (40, 15).
// Points two and three form a level line whose conversion shows the local turn and scale.
void GetObjectReferencePoints(DisplayObject* object, tagGPOINT points[3])
{
    const RECT& r = object->m_rect;
    const tagGPOINT c = {(r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0};
    points[0] = c;
    points[1] = {c.x - (r.right - r.left) / 8.0, c.y - (r.bottom - r.top) / 8.0};
    points[2] = {c.x, points[1].y};
}

void ApplyReferenceTransform(DisplayObject* object, const tagGPOINT oldPoints[2], const tagGPOINT newPoints[3])
{
    // The old line is level, so its length is just the difference in x: 10 for an object 80 wide.
    // If the new one has dx 12 and dy 16, its length is 20 and the scale becomes 2.
    const double oldLength = oldPoints[0].x - oldPoints[1].x;
    const double dx = newPoints[2].x - newPoints[1].x, dy = newPoints[2].y - newPoints[1].y;
    const BYTE type = object->GetTypeCode();
    double angle = 0;
    // Point symbols, bitmaps and metafiles are moved and scaled but keep their direction.
    if (type != DO_POINT && type != DO_BITMAP && type != DO_METAFILE) {
        angle = GetVectorAngle(dx, dy);
        if (object->IsTextOrIDLabel()) {
            // The page turns counter-clockwise with the angle; the matrix the other way.
            const double rotation = object->m_pTransform ? -((GMAT2*)object->m_pTransform)->GetRotation() : 0;
            const double beyond = NormalizeAngle(angle - rotation);
            // Keeps text from ending upside down by adding half a turn. Unrotated text turned by
            // 170 degrees is set at 350 instead, which reads as a slight tilt.
            if (beyond > M_PI / 2 && beyond < 3 * M_PI / 2)
                angle += M_PI;
        }
    }
    const double newLength = std::fabs(std::hypot(dx, dy));
    // An object without width, or one whose line shrank to nothing, keeps its size; a scale of 0
    // would collapse it for good.
    const double scale = oldLength == 0 || newLength == 0 ? 1.0 : newLength / oldLength;
    const BOOL moved = newPoints[0].x != oldPoints[0].x || newPoints[0].y != oldPoints[0].y;
    if (!moved && scale == 1.0 && angle == 0)
        return;
    GMAT2 m;
    m.SetIdentity();
    // The old centre goes to the origin first, so that scaling and turning happen about it, and
    // the last step sets it on its new place. In another order the scale and turn would also shift
    // the object.
    m.Translate(-oldPoints[0].x, -oldPoints[0].y);
    m.Scale(scale, scale);
    m.Rotate(-angle);
    m.Translate(newPoints[0].x, newPoints[0].y);
    object->Transform(&m, DOT_AFTER, object->IsTextOrIDLabel() ? scale : 1.0, FALSE, TRUE);
}

void RecomputeDocumentExtent(CPlotDoc* doc)
{
    // Recomputing extents is not a step of its own for the user to undo. Recording is resumed on
    // the exception path too, as it would otherwise stay off. The layers come before the document
    // as a whole.
    SuspendUndo();
    try {
        for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;) {
            PlotLayer* layer = doc->m_layers.GetNextLayer(pos);
            CCurrentLayerGuard current(&doc->m_layers, layer);
            layer->RecomputeExtent(TRUE, TRUE, TRUE);
        }
        doc->ComputeExtent(FALSE, FALSE, FALSE, TRUE, TRUE, TRUE, FALSE);
    } catch (...) {
        ResumeUndo();
        throw;
    }
    ResumeUndo();
}

BOOL RefitExistingObjects(CPlotDoc* doc, const tagGRECT& world, bool* unprojectable)
{
    // Saved before anything moves, so that undo restores the positions from before the refit.
    UndoSaveAllGeometry();
    // One reset projection stands on both sides and no datum shift is given, so the objects are
    // only refitted to the new world rectangle.
    CProjection same;
    ResetProjectionParameters(&same);
    tagGRECT lonLat, extent;
    int count = 0, maxVertices = 0;
    // Called here for the object count and the largest vertex count; the two extents are not used.
    // No cache is passed, so this pass moves nothing.
    if (!ComputeConvertedExtents(&same, &same, NULL, &lonLat, &extent, &count, &maxVertices))
        return FALSE;
    if (!ProjectMap(&same, doc->m_mapSettings.projection.m_params.IsLatLon(), NULL, &world, count, maxVertices,
                    unprojectable))
        return FALSE;
    // Runs last, when the objects already have their new positions.
    doc->ApplyPendingRescale();
    return TRUE;
}
