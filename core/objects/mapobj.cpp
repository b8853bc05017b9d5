/*
 * Maps object coordinates to the page and back with one matrix, composed afresh on each call from
 * the current document's page transform and the object's own. Results on the page are clamped to
 * the coordinate range of the settings, while the way back is not clamped. The mapping throws when
 * there is no page transform. The two bundle functions edit in place: they save the old bytes,
 * change them and then mark the document modified.
 */
#include "mapobj.h"
#include "core/services/AppSettings.h"
#include "DisplayObject.h"
#include "ObjectHost.h"
#include "core/services/error.h"
#include <algorithm>
#include <cmath>

namespace {

// The current document's page transform, preceded by the object's transform when there is one.
GMAT3 ComposePageTransform(const tagGMAT2* transform)
{
    GMAT3 m;
    if (!GetObjectHost().GetPageTransform(&m))
        THROW_ERROR(-1);
    if (transform) {
        GMAT3 object;
        object.SetFromGMAT2(*transform);
        m.Concat(object);
    }
    return m;
}

double ClampCoord(double v)
{
    double lo = CAppSettings::GetMinCoord();
    double hi = CAppSettings::GetMaxCoord();
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

LONG ClampToLong(double v)
{
    double lo = CAppSettings::GetMinCoord();
    double hi = CAppSettings::GetMaxCoord();
    // Written as a negated comparison so that a NaN also ends at the lower limit, since converting
    // it to LONG would be undefined.
    if (!(v >= lo))
        return (LONG)lo;
    if (v > hi)
        return (LONG)hi;
    return (LONG)v;
}

void MappedBounds(const tagGRECT* mapRect, const tagGMAT2* transform, tagGRECT* out)
{
    GMAT3 m = ComposePageTransform(transform);
    // All four corners are mapped, because under a rotation two opposite ones do not give the
    // extent. A square from 0 to 10 turned by 45 degrees spans about -7.07 to 7.07 in x and 0 to
    // 14.14 in y.
    tagGPOINT corners[4];
    ((const GRECT*)mapRect)->GetCorners(corners);
    m.Transform(corners, corners, 4);
    out->left = out->right = corners[0].x;
    out->top = out->bottom = corners[0].y;
    for (int i = 1; i < 4; ++i) {
        out->left = std::min(out->left, corners[i].x);
        out->right = std::max(out->right, corners[i].x);
        out->top = std::min(out->top, corners[i].y);
        out->bottom = std::max(out->bottom, corners[i].y);
    }
}

} // namespace

void MapRectToPage(RECT* out, const tagGRECT* mapRect, const tagGMAT2* transform)
{
    tagGRECT r;
    MappedBounds(mapRect, transform, &r);
    // Rounding goes outwards so the integer rectangle covers the whole shape: 10.2 to 19.5 becomes
    // 10 to 20.
    out->left = ClampToLong(std::floor(r.left));
    out->top = ClampToLong(std::floor(r.top));
    out->right = ClampToLong(std::ceil(r.right));
    out->bottom = ClampToLong(std::ceil(r.bottom));
}

void MapGRectToPage(tagGRECT* out, const tagGRECT* mapRect, const tagGMAT2* transform)
{
    tagGRECT r;
    MappedBounds(mapRect, transform, &r);
    out->left = ClampCoord(r.left);
    out->top = ClampCoord(r.top);
    out->right = ClampCoord(r.right);
    out->bottom = ClampCoord(r.bottom);
}

void MapPointsToPage(tagGPOINT* out, const tagGPOINT* in, const tagGMAT2* transform, UINT n)
{
    GMAT3 m = ComposePageTransform(transform);
    m.Transform(in, out, (int)n);
    for (UINT i = 0; i < n; ++i) {
        out[i].x = ClampCoord(out[i].x);
        out[i].y = ClampCoord(out[i].y);
    }
}

void MapPointsFromPage(tagGPOINT* out, const tagGPOINT* in, const tagGMAT2* transform, UINT n)
{
    GMAT3 m = ComposePageTransform(transform);
    GMAT3 inverse;
    // A transform that flattens the plane, such as a scale of 0, has no inverse. The function then
    // throws before writing to out.
    if (!m.InvertAffine(&inverse))
        THROW_ERROR(-1);
    inverse.Transform(in, out, (int)n);
}

void ModifyObjectLine(DisplayObject* object, LINEBUNDLE* bundle, UINT mask, const LINEBUNDLE* values)
{
    GetObjectHost().SaveBytes(bundle, sizeof(LINEBUNDLE));
    ModifyLineBundle(*bundle, mask, *values);
    // The width enters the margin that DL_Curve::Recalc puts around the page rectangle, so that
    // must be rebuilt. The vertices are unchanged, hence FALSE for the bounds.
    if (mask & zvc::ZVC_LM_WIDTH)
        object->Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);
    GetObjectHost().MarkCurrentDocModified();
}

void ModifyObjectFill(FILLBUNDLE* bundle, UINT mask, const FILLBUNDLE* values)
{
    // A fill affects no rectangle or measure, so saving the old bytes and marking the document is
    // enough, without a Recalc.
    GetObjectHost().SaveBytes(bundle, sizeof(FILLBUNDLE));
    ModifyFillBundle(*bundle, mask, *values);
    GetObjectHost().MarkCurrentDocModified();
}
