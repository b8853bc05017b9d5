// The world-to-page fit of the current document and the operations built on it.
#include "WorldFit.h"
#include "CurrentDoc.h"
#include "DisplayList.h"
#include "Layer.h"
#include "PlotDoc.h"
#include "core/services/AppSettings.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace {

// A span longer than DBL_MAX loses the excess at its far-out end. The excess is computed so
// that it does not overflow itself.
void RepairInfiniteSpan(double& a, double& b)
{
    if (!std::isfinite(a) || !std::isfinite(b) || std::isfinite(a - b))
        return;
    if (a < b) {
        // Adding DBL_MAX to the negative a first keeps the sum finite. With a = -1.5e308 and b =
        // 1e308, e is about 0.70e308; a rises to about -0.80e308 and the span becomes DBL_MAX.
        const double e = b - (DBL_MAX + a);
        if (a < -DBL_MAX / 2)
            a += e;
        else
            b -= e;
    } else {
        const double e = a - (DBL_MAX + b);
        if (a > DBL_MAX / 2)
            a -= e;
        else
            b += e;
    }
}

// Gives the fit spans it can divide by. A zero width or height grows by 10 world units: left =
// right = 5 becomes -5 to 5, and 0 becomes 0 to 10. World y grows upwards, so top ends above
// bottom.
tagGRECT RepairWorldRect(const tagGRECT& in)
{
    tagGRECT w = in;
    RepairInfiniteSpan(w.left, w.right);
    RepairInfiniteSpan(w.top, w.bottom);
    if (w.left == w.right) {
        if (w.left > 0)
            w.left -= 10;
        else
            w.right += 10;
    }
    if (w.top == w.bottom) {
        if (w.bottom > 0)
            w.bottom -= 10;
        else
            w.top += 10;
    }
    return w;
}

// The limits' page rectangle from the world limits under the new transform.
void EstablishLimits(CPlotDoc* doc, const tagGRECT& world)
{
    MapSettings& s = doc->m_mapSettings;
    s.world = world;
    // Uses the transform stored in the document, so the scale and both origins must be set first.
    // The world limits keep their orientation, while pageRef is sorted and a flat image gets one
    // page unit of size.
    tagGPOINT corners[2] = {{world.left, world.top}, {world.right, world.bottom}};
    WorldToPageDoubles(corners, corners, 2);
    s.pageRef.left = std::min(corners[0].x, corners[1].x);
    s.pageRef.right = std::max(corners[0].x, corners[1].x);
    s.pageRef.top = std::min(corners[0].y, corners[1].y);
    s.pageRef.bottom = std::max(corners[0].y, corners[1].y);
    if (s.pageRef.left == s.pageRef.right)
        s.pageRef.right += 1.0;
    if (s.pageRef.top == s.pageRef.bottom)
        s.pageRef.bottom += 1.0;
    doc->SetLimitsValid();
}

double Width(const tagGRECT& r)
{
    return r.right - r.left;
}

double Height(const tagGRECT& r)
{
    return r.bottom - r.top;
}

double NonZero(double v)
{
    return v == 0 ? 1.0 : v;
}

// A size ratio turned to be at least 1.
double Ratio(double a, double b)
{
    const double r = std::fabs(a / b);
    return r < 1 && r > 0 ? 1 / r : r;
}

} // namespace

BOOL FitWorldRectToPage(const tagGRECT* world, const tagGRECT* target, const tagGPOINT* scale,
                        const tagGPOINT* origin, BOOL latLon, BYTE keepAspect)
{
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    const tagGRECT w = RepairWorldRect(*world);
    const double dx = w.right - w.left, dy = w.bottom - w.top;
    const double perInch = CAppSettings::GetLogPerInch();
    const tagGPOINT p = origin ? *origin : tagGPOINT{perInch, perInch};

    tagGPOINT s, offset;
    if (!scale) {
        double tw, th;
        if (target) {
            tw = target->right - target->left;
            th = target->bottom - target->top;
        } else {
            tw = (doc->m_rcPage.right - doc->m_rcPage.left) - p.x;
            th = (doc->m_rcPage.bottom - doc->m_rcPage.top) - p.y;
        }
        s = {tw / dx, th / dy};
        if (keepAspect) {
            // The smaller magnitude wins so that both directions fit, and each axis keeps its
            // sign. A 1000 by 800 area with dx = 10 and dy = -10 gives 100 and -80, which become
            // 80 and -80.
            if (std::fabs(s.y) > std::fabs(s.x))
                s.y = std::copysign(std::fabs(s.x), s.y);
            else
                s.x = std::copysign(std::fabs(s.y), s.x);
        }
        if (latLon) {
            // A degree of longitude shrinks with the cosine of the latitude, taken at the
            // rectangle's middle. At 60 degrees, 80 and -80 become 40 and -80; f then resizes both
            // alike until the image meets the tighter side, here min(1000 / 400, 800 / 800) = 1.
            s.x *= std::fabs(std::cos((w.top + w.bottom) / 2 * M_PI / 180));
            const double f = std::min(std::fabs(tw / (dx * s.x)), std::fabs(th / (dy * s.y)));
            s.x *= f;
            s.y *= f;
        }
        // Centres the image on page position 0 in both directions.
        offset = {-dx * s.x / 2, -dy * s.y / 2};
    } else {
        // At 50 world units per inch and 1000 page units per inch, one world unit takes 20 page
        // units. The sign follows the span, so the image runs right and down from the offset.
        s = {perInch / scale->x, perInch / scale->y};
        if (dx < 0)
            s.x = -s.x;
        if (dy < 0)
            s.y = -s.y;
        const double limit = CAppSettings::GetMaxCoord();
        // The negated comparisons also refuse NaN. They come before the stores below, so a refusal
        // leaves the document's transform as it was.
        if (!(std::fabs(dx * s.x) <= limit) || !(std::fabs(dy * s.y) <= limit))
            return REPORT_ERROR(5030);
        offset = p;
    }
    if (target)
        offset = {target->left, target->top};

    doc->m_ptScale = s;
    doc->m_ptPageOrigin = offset;
    doc->m_ptWorldOrigin = {w.left, w.top};
    if (!doc->IsLimitsValid())
        EstablishLimits(doc, w);
    return TRUE;
}

void WorldToPageDoubles(const tagGPOINT* in, tagGPOINT* out, int n)
{
    const CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    const tagGPOINT o = doc->m_ptWorldOrigin, s = doc->m_ptScale, off = doc->m_ptPageOrigin;
    for (int i = 0; i < n; ++i) {
        // Both results are computed before out is written, because out may be in. With world
        // origin 10, scale 80 and page offset -400, world 15 lands at 0.
        const double x = (in[i].x - o.x) * s.x + off.x;
        const double y = (in[i].y - o.y) * s.y + off.y;
        out[i] = {x, y};
    }
}

void WorldToPagePoints(const tagGPOINT* in, POINT* out, int n)
{
    for (int i = 0; i < n; ++i) {
        tagGPOINT p;
        WorldToPageDoubles(&in[i], &p, 1);
        out[i].x = RoundToCoord(p.x);
        out[i].y = RoundToCoord(p.y);
    }
}

BOOL CheckImportScaleRatio(const tagGRECT* map, const tagGRECT* import)
{
    if (map->left == map->right || map->top == map->bottom)
        return TRUE;
    // Measuring the union makes distance count as well as size: a map from 0 to 10 and an import
    // from 300 to 310 give 310 / 10 = 31 and the warning, though both are equally wide.
    tagGRECT u;
    u.left = std::min({map->left, map->right, import->left, import->right});
    u.right = std::max({map->left, map->right, import->left, import->right});
    u.top = std::max({map->top, map->bottom, import->top, import->bottom});
    u.bottom = std::min({map->top, map->bottom, import->top, import->bottom});
    const double uw = u.right - u.left, uh = u.top - u.bottom;
    double r = std::max(Ratio(uw, map->right - map->left), Ratio(uh, map->top - map->bottom));
    if (import->left != import->right)
        r = std::max(r, Ratio(uw, import->right - import->left));
    if (import->top != import->bottom)
        r = std::max(r, Ratio(uh, import->top - import->bottom));
    if (!(r > 20))
        return TRUE;
    char text[64];
    snprintf(text, sizeof text, "%.0f", r);
    return REPORT_WARNING(5092, text) != 2;
}

void RemapAllLayers(CPlotDoc* doc, const tagGRECT* pageRect, const tagGRECT* worldRect)
{
    CPlotDocPin pin(doc);
    MapSettings& settings = doc->m_mapSettings;
    const tagGRECT keptWorld = settings.world, keptPage = settings.pageRef;
    const WORD keptFlags = settings.flags;
    doc->ClearLimitsValid();
    const BOOL latLon = settings.projection.m_params.IsLatLon();
    if (!FitWorldRectToPage(worldRect, NULL, NULL, NULL, latLon, TRUE)) {
        settings.world = keptWorld;
        settings.pageRef = keptPage;
        settings.flags = keptFlags;
        return;
    }
    tagGPOINT corners[2] = {{keptWorld.left, keptWorld.top}, {keptWorld.right, keptWorld.bottom}};
    WorldToPageDoubles(corners, corners, 2);
    const tagGRECT p = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    const tagGRECT n = settings.pageRef;
    const tagGRECT& o = keptPage;
    const double pw = NonZero(Width(p)), ph = NonZero(Height(p));
    // p is the old world and n the new one, both under the new transform. Their relative place and
    // size, applied to the old page rectangle, locate worldRect in the old layout: when world 0 to
    // 100 grows to 0 to 200 and the old page span is -400 to 400, t.x = 0 and sz.x = 2, so r runs
    // from -400 to 1200.
    const tagGPOINT sz = {NonZero(Width(n)) / pw, NonZero(Height(n)) / ph};
    const tagGPOINT t = {(n.left - p.left) / pw, (n.top - p.top) / ph};
    tagGRECT r;
    r.left = o.left + Width(o) * t.x;
    r.top = o.top + Height(o) * t.y;
    r.right = r.left + Width(o) * sz.x;
    r.bottom = r.top + Height(o) * sz.y;

    // The new limits served only to obtain n; the old ones return, while the document keeps the
    // new scale and origins.
    settings.world = keptWorld;
    settings.pageRef = keptPage;
    settings.flags = keptFlags;
    const tagGPOINT f = {Width(*pageRect) / NonZero(Width(r)), Height(*pageRect) / NonZero(Height(r))};

    for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;) {
        PlotLayer* layer = doc->m_layers.GetNextLayer(pos);
        CCurrentLayerGuard current(&doc->m_layers, layer);
        DisplayList* list = layer->GetObjectList();
        list->MapObjectsToRect(layer, pageRect, &r, TRUE, TRUE, FALSE, FALSE);
        list->ScaleSelectedLabels(f.x, f.y, TRUE);
    }
}

tagGRECT UnionWorldRects(const tagGRECT& a, const tagGRECT& b)
{
    // Expects left <= right and top >= bottom: tops 50 and 80 give 80, bottoms 0 and -10 give -10.
    return tagGRECT{std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
}

BOOL FitHoldsWorldRect(CPlotDoc* doc, const tagGRECT& w)
{
    if (!doc->IsLimitsValid())
        return FALSE;
    tagGPOINT s = doc->m_ptScale;
    if (doc->m_mapSettings.projection.m_params.IsLatLon()) {
        const tagGRECT& limits = doc->m_mapSettings.world;
        // FitWorldRectToPage narrows s.x by this cosine, so s.y is reduced alike before the
        // comparison: 40 and -80 at 60 degrees count as equal. The middle comes from the limits,
        // not from w.
        s.y *= std::cos((limits.top + limits.bottom) / 2 * M_PI / 180);
    }
    if (!(std::fabs(std::fabs(s.x) - std::fabs(s.y)) < std::fabs(s.y) * DBL_EPSILON))
        return FALSE;
    tagGPOINT corners[2] = {{w.left, w.top}, {w.right, w.bottom}};
    // The transform is read from the current document, so doc must be that one. Testing one side
    // per corner relies on w's image running right and down.
    WorldToPageDoubles(corners, corners, 2);
    const double lo = CAppSettings::GetMinCoord(), hi = CAppSettings::GetMaxCoord();
    return corners[0].x > lo && corners[0].y > lo && corners[1].x < hi && corners[1].y < hi;
}
