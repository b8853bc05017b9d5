// The graticule's automatic range: the map's extent in longitude/latitude (or map units) rounded
// outward to a nice increment.
#include "Graticule.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "core/geom/GeomRect.h"
#include "core/objects/DisplayObject.h"
#include "core/objects/mapobj.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"

namespace {

// Works out where graticule lines start, end and how far apart they lie. ComputeAutoGraticule
// takes a page rectangle from the custom limits, the map extent or the page. With a projection it
// turns this into longitude and latitude from object vertices or, failing that, from points along
// the rectangle's boundary; without one it converts the corners to map units. NiceIncrement then
// rounds each axis. The functions work on the current document, so it must be set before they are
// called.
const double kNoWidth = 2.220446049250313e-16;

// DBL_MAX marks a coordinate the inverse projection could not give. Such a point must be kept out
// of an extent, which it would stretch without bound.
BOOL Inverted(const tagGPOINT& p)
{
    return p.x != DBL_MAX && p.y != DBL_MAX;
}

// Objects whose drawing has no vertices of its own.
BOOL CountsVertices(DisplayObject* object)
{
    return !object->IsTextOrIDLabel() && !object->IsLegend() && !object->IsScaleBar();
}

double Mid(double a, double b)
{
    return (a + b) / 2;
}

} // namespace

void NiceIncrement(double min, double max, double* start, double* end, double* increment)
{
    const double r = std::fabs(max - min);
    // Without this exit a zero range would reach log10(0), and no usable step could come from it.
    if (r <= kNoWidth) {
        *start = min;
        *end = max;
        *increment = 1.0;
        return;
    }
    const double p = std::pow(10.0, std::floor(std::log10(r)));
    // Tried from the smallest up, so the finest step with fewer than 22 intervals wins. For -12 to
    // 33 the range is 45 and p is 10: step 2 gives 22.5 and fails, step 4 gives 11.25 and is
    // taken, so the start is -12 and the end 36.
    static const double kSteps[] = {0.05, 0.1, 0.2, 0.4, 0.5, 1.0};
    double step = p;
    for (double f : kSteps) {
        step = p * f;
        if (r / step < 22)
            break;
    }
    *start = std::floor(min / step) * step;
    *end = std::floor(max / step) * step + step;
    *increment = step;
}

// Quarter points are needed because a straight page edge may bend in longitude and latitude, where
// the corners alone could miss its extremes. A top edge from 0 to 8 gives 0, 2, 4 and 6; the 8
// begins the next side.
void GetRectBoundaryPoints(const tagGRECT* rect, tagGPOINT out[16])
{
    const double l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
    const double mx = Mid(l, r), my = Mid(t, b);
    const tagGPOINT points[16] = {{l, t},           {Mid(l, mx), t}, {mx, t},          {Mid(mx, r), t},
                                  {r, t},           {r, Mid(t, my)}, {r, my},          {r, Mid(my, b)},
                                  {r, b},           {Mid(r, mx), b}, {mx, b},          {Mid(mx, l), b},
                                  {l, b},           {l, Mid(b, my)}, {l, my},          {l, Mid(my, t)}};
    std::copy(points, points + 16, out);
}

BOOL ComputeVertexLonLatExtent(const tagGRECT* pageClip, tagGRECT* out)
{
    CPlotDoc* doc = GetCurrentPlotDoc();
    CProjection& projection = doc->m_mapSettings.projection;
    GRECT& result = static_cast<GRECT&>(*out);
    result.SetEmpty();
    std::vector<tagGPOINT> points;
    BOOL contributed = FALSE;
    for (POSITION lpos = doc->m_layers.GetHeadPosition(); lpos;) {
        PlotLayer* layer = doc->m_layers.GetNextLayer(lpos);
        if (layer->IsHidden())
            continue;
        CCurrentLayerGuard current(&doc->m_layers, layer);
        DisplayList* list = layer->GetObjectList();
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            if (object->IsHidden() || !CountsVertices(object))
                continue;
            tagGPOINT* vertices = NULL;
            const int n = object->GetVertices(&vertices);
            if (n <= 0 || !vertices)
                continue;
            points.resize(n);
            // The points go into a scratch buffer, since the filter and the conversions below
            // overwrite them in place and must not alter the array that GetVertices returned.
            const GMAT2* transform = object->GetTransform();
            if (transform && !transform->IsIdentity())
                MapPointsToPage(points.data(), vertices, transform, (UINT)n);
            else
                std::copy(vertices, vertices + n, points.begin());
            int kept = n;
            // The clip rectangle is in page units, so it is applied before the conversion. Kept
            // points move to the front of the same buffer; kept never passes i, so no unread point
            // is overwritten.
            if (pageClip) {
                const GRECT& clip = static_cast<const GRECT&>(*pageClip);
                kept = 0;
                for (int i = 0; i < n; ++i)
                    if (clip.ContainsPoint(points[i]))
                        points[kept++] = points[i];
                if (kept == 0)
                    continue;
            }
            PageToMapGPoints(points.data(), points.data(), kept);
            projection.Inverse(points.data(), kept);
            for (int i = 0; i < kept; ++i)
                if (Inverted(points[i]))
                    result.Include(points[i]);
            // Set even when no point of the object could be inverted. The result is then empty and
            // the function returns FALSE instead of trying the corners.
            contributed = TRUE;
        }
    }
    // With no vertices to go by, two opposite corners of the clip or page stand for the whole, and
    // both must invert. The output is already written when this fails, so a caller must not use it
    // after FALSE.
    if (!contributed) {
        tagGRECT page = {(double)doc->m_rcPage.left, (double)doc->m_rcPage.top, (double)doc->m_rcPage.right,
                         (double)doc->m_rcPage.bottom};
        const tagGRECT& from = pageClip ? *pageClip : page;
        tagGPOINT corners[2] = {{from.left, from.top}, {from.right, from.bottom}};
        PageToMapGPoints(corners, corners, 2);
        projection.Inverse(corners, 2);
        *out = tagGRECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        if (!Inverted(corners[0]) || !Inverted(corners[1]))
            return FALSE;
    } else if (result.IsEmpty()) {
        return FALSE;
    }
    // Page corners can come out with top and bottom reversed once they are latitudes; callers pass
    // top as the minimum.
    if (out->bottom < out->top)
        result.Normalize();
    return TRUE;
}

void ComputeAutoGraticule(GraticuleParams* params)
{
    CWaitCursor wait;
    CPlotDoc* doc = GetCurrentPlotDoc();
    const BOOL custom = doc->HasCustomLimits();
    tagGRECT reference;
    if (custom) {
        // Custom limits are kept in map units, while everything below expects a page rectangle.
        const GRECT& limits = doc->m_mapSettings.customLimits;
        tagGPOINT corners[2] = {{limits.left, limits.top}, {limits.right, limits.bottom}};
        MapToPageGPoints(corners, corners, 2);
        reference = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    } else {
        RECT r = doc->m_mapSettings.extent;
        // An extent without width or height gives way to the whole page.
        if (r.left >= r.right || r.top >= r.bottom)
            r = doc->m_rcPage;
        reference = {(double)r.left, (double)r.top, (double)r.right, (double)r.bottom};
    }
    tagGRECT geo;
    const BOOL projected = IsProjectionTypeSet(&doc->m_mapSettings.projection.m_params);
    if (projected) {
        // The vertices are clipped only under custom limits; otherwise all visible ones count.
        if (!ComputeVertexLonLatExtent(custom ? &reference : NULL, &geo)) {
            GRECT& g = static_cast<GRECT&>(geo);
            g.SetEmpty();
            tagGPOINT boundary[16];
            GetRectBoundaryPoints(&reference, boundary);
            PageToMapGPoints(boundary, boundary, 16);
            doc->m_mapSettings.projection.Inverse(boundary, 16);
            for (const tagGPOINT& p : boundary)
                if (Inverted(p))
                    g.Include(p);
            // When not one boundary point inverts, the whole globe is used.
            if (g.IsEmpty())
                geo = {-180, -90, 180, 90};
        }
    } else {
        tagGPOINT corners[4] = {{reference.left, reference.top},
                                {reference.right, reference.top},
                                {reference.right, reference.bottom},
                                {reference.left, reference.bottom}};
        PageToMapGPoints(corners, corners, 4);
        // g is the same memory as geo, so including points in g fills the rectangle used below.
        GRECT& g = static_cast<GRECT&>(geo);
        g.SetEmpty();
        for (const tagGPOINT& p : corners)
            g.Include(p);
    }
    NiceIncrement(geo.left, geo.right, &params->lon.start, &params->lon.end, &params->lon.increment);
    NiceIncrement(geo.top, geo.bottom, &params->lat.start, &params->lat.end, &params->lat.increment);
    // Rounding outward can pass the poles: latitudes -90 to 90 get step 10 and end at 100, which
    // is cut back to 90.
    if (projected) {
        params->lat.start = std::max(params->lat.start, -90.0);
        params->lat.end = std::min(params->lat.end, 90.0);
    }
}

void ComputeDocumentAutoGraticule(CPlotDoc* doc)
{
    // ComputeAutoGraticule asks for the current document, so the given one is made current until
    // the pin goes out of scope.
    CPlotDocPin pin(doc);
    ComputeAutoGraticule(&doc->m_mapSettings.graticule);
}
