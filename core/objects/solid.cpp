// The rectangle-based shapes: record, drawing, measures, outline, point test and creation.
#include "solid.h"
#include "core/services/AppSettings.h"
#include "core/settings/AttribDocument.h"
#include "core/geom/GeomCurve.h"
#include "core/geom/GeomOutline.h"
#include "core/geom/GeomPolygon.h"
#include "DrawableHost.h"
#include "IdLabel.h"
#include "core/services/Memory.h"
#include "ObjectCommon.h"
#include "ObjectHost.h"
#include "ObjectShell.h"
#include "DocumentEvents.h"
#include "ViewRequests.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "core/services/error.h"
#include "mapobj.h"
#include <algorithm>
#include <cmath>
#include <vector>

IMPLEMENT_SERIAL(DL_Solid, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

const double PI = 3.141592653589793;
const double TWO_PI = 6.283185307179586;
// Files up to this version have no shade word.
const DWORD LAST_VERSION_WITHOUT_SHADE = 0x102;

// NULL, reported 5001, when memory is short.
tagGPOINT* AllocPoints(int n)
{
    try {
        return (tagGPOINT*)MemAlloc(n * sizeof(tagGPOINT));
    } catch (CMemoryException* e) {
        // An MFC exception caught by pointer has to be deleted by its catcher.
        e->Delete();
        REPORT_ERROR(5001);
        return NULL;
    }
}

BOOL IsSolidType(BYTE type)
{
    // Relies on the five shape codes being consecutive. GetTypeName also indexes its names by the
    // distance from DO_RECTANGLE, so their order matters as well.
    return type >= DO_RECTANGLE && type <= DO_CIRCLE;
}

// The current layer's regions; the list of the new region stands for it when the shell does not
// tell the current layer.
void DeleteRegionsOfCurrentLayer(DisplayList* list)
{
    CDrawableHost& host = GetDrawableHost();
    const ObjectShell& shell = GetObjectShell();
    DisplayList* current = shell.getCurrentLayerList ? shell.getCurrentLayerList() : list;
    // A document set to add regions keeps the existing ones.
    if (!current || host.IsAddRegions(host.GetCurrentDocument()))
        return;
    std::vector<DisplayObject*> objects;
    // The objects are gathered into a separate vector first, so deleting them does not disturb the
    // list being walked.
    host.GetObjects(current, &objects);
    for (DisplayObject* object : objects)
        if (object->IsRegionObject() && !object->IsIDLabel())
            host.DeleteWithUndo(object, NULL);
}

} // namespace

DL_Solid::DL_Solid() : DL_Solid(DO_RECTANGLE) {}

DL_Solid::DL_Solid(BYTE type)
    : CLineFillObject(type), m_shadeFlags(0), m_shape{0, 0, 0, 0},
      m_cornerRadius(type == DO_ROUNDRECT ? CAppSettings::GetLogPerInch() / 8.0 : 0.0), m_perimeter(0.0),
      m_area(0.0)
{
}

void DL_Solid::Serialize(CArchive& ar)
{
    DisplayObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_shadeFlags;
        StoreLineBundle(ar, m_line);
        StoreFillBundle(ar, m_fill);
        ar << m_shape.left << m_shape.top << m_shape.right << m_shape.bottom;
        ar << m_cornerRadius;
        SerializeLabelledFields(ar, TRUE);
        ar << m_perimeter << m_area;
        return;
    }
    // Any other type code would be drawn as no known shape.
    if (!IsSolidType(m_type))
        AfxThrowArchiveException(CArchiveException::badClass);
    CBundleLoadContext* context = GetBundleLoadContext();
    m_shadeFlags = 0;
    // The word is skipped just for a document archive whose known version is 0x102 or lower, and
    // the flags then stay 0. Without a document or a load context the word is taken to be there,
    // as the storing branch writes it unconditionally.
    if (!ar.m_pDocument || !context || context->GetFileVersion() > LAST_VERSION_WITHOUT_SHADE)
        ar >> m_shadeFlags;
    LoadLineBundle(ar, m_line);
    LoadFillBundle(ar, m_fill);
    ar >> m_shape.left >> m_shape.top >> m_shape.right >> m_shape.bottom;
    ar >> m_cornerRadius;
    SerializeLabelledFields(ar, TRUE);
    ar >> m_perimeter >> m_area;
}

DisplayObject* DL_Solid::Clone(DisplayList* target)
{
    DL_Solid* copy = new DL_Solid(m_type);
    CopyLineFillTo(copy, target);
    copy->m_shadeFlags = m_shadeFlags;
    copy->m_shape = m_shape;
    copy->m_cornerRadius = m_cornerRadius;
    // The measures are copied, not computed again, so the clone carries whatever values the source
    // last had.
    copy->m_perimeter = m_perimeter;
    copy->m_area = m_area;
    return AddClone(copy, target);
}

void DL_Solid::Draw(CGDC* dc)
{
    if (IsHidden())
        return;
    // Shaded bars: the shade bit on a rectangle or square with a plain fill.
    const ViewRequests& view = GetViewRequests();
    // When the view supplies no drawShadedBar, the shape falls through to the ordinary drawing
    // below.
    if ((m_shadeFlags & SOLID_SHADED_BAR) && m_fill.pattern == zvc::ZVC_FP_SOLID &&
        (m_type == DO_RECTANGLE || m_type == DO_SQUARE) && view.drawShadedBar) {
        PassObjectMetadata(this, dc);
        RECT bar = GetShadedBarRect();
        view.drawShadedBar(dc, &bar, m_fill.fgColor, m_fill.bgColor, &m_line);
        return;
    }
    DrawShape(dc, m_fill);
}

RECT DL_Solid::GetShadedBarRect() const
{
    // Rounded inwards, so the bar stays within the shape: edges at 10.2 and 20.8 give 11 and 20.
    if (!m_pTransform)
        return {ClampToCoordLimits(std::ceil(m_shape.left)), ClampToCoordLimits(std::ceil(m_shape.top)),
                ClampToCoordLimits(std::floor(m_shape.right)), ClampToCoordLimits(std::floor(m_shape.bottom))};
    const tagGPOINT corners[2] = {{m_shape.left, m_shape.top}, {m_shape.right, m_shape.bottom}};
    POINT p[2];
    m_pTransform->TransformToPoints(corners, p, 2);
    // The transform may mirror the shape and swap its corners, so they are sorted again. Just two
    // opposite corners are mapped, so the bar is the upright rectangle between them.
    return {std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x), std::max(p[0].y, p[1].y)};
}

void DL_Solid::DrawWithFill(CGDC* dc, const FILLBUNDLE* fill)
{
    // The caller's fill replaces m_fill for this drawing alone. Neither the hidden test nor the
    // shaded bar of Draw applies on this path.
    DrawShape(dc, *fill);
}

void DL_Solid::DrawShape(CGDC* dc, const FILLBUNDLE& fill)
{
    const BOOL pushed = BeginDrawing(dc, fill);
    switch (m_type) {
    case DO_RECTANGLE:
    case DO_SQUARE:
        dc->Rectangle(m_shape);
        break;
    case DO_ROUNDRECT:
        dc->RoundRect(m_shape, tagGPOINT{m_cornerRadius, m_cornerRadius});
        break;
    case DO_ELLIPSE:
    case DO_CIRCLE:
        dc->Ellipse(m_shape);
        break;
    default:
        // The throw leaves the function, so a pushed transform has to be popped here first.
        if (pushed)
            dc->PopCTM();
        THROW_ERROR(5000);
    }
    if (pushed)
        dc->PopCTM();
}

CString* DL_Solid::GetTypeName(CString* out)
{
    static const char* const names[] = {"Rectangle", "Rounded Rectangle", "Square", "Ellipse", "Circle"};
    *out = IsSolidType(m_type) ? names[m_type - DO_RECTANGLE] : "";
    return out;
}

void DL_Solid::GetMeasureText(int column, CString& text)
{
    switch (column) {
    case 6:
        text = "4";
        return;
    case 7:
        FormatMeasureText(text, m_perimeter, FALSE);
        return;
    case 8:
        FormatMeasureText(text, m_area, TRUE);
        return;
    default:
        text = "NA";
        return;
    }
}

BOOL DL_Solid::GetCenter(tagGPOINT* out)
{
    // The midpoint is taken in the object's own coordinates and then mapped. An affine transform
    // keeps midpoints, so this also holds for a rotated shape.
    const tagGPOINT centre = {(m_shape.left + m_shape.right) / 2, (m_shape.top + m_shape.bottom) / 2};
    MapPointsToPage(out, &centre, m_pTransform, 1);
    return TRUE;
}

void DL_Solid::Recalc(BOOL a, BOOL labelPoint, BOOL, BOOL measures, BOOL symbolExtent)
{
    DisplayObject::Recalc(a, TRUE, FALSE, TRUE, TRUE);
    CObjectHost& objects = GetObjectHost();
    GetDrawableHost().SaveObjectRect(this);
    MapRectToPage(&m_rect, &m_shape, m_pTransform);
    if (m_line.style != zvc::ZVC_LS_NULL) {
        // The line straddles the outline, so half its width lies outside. The width counts
        // thousandths of an inch, hence 2000: a width of 20 at 1440 units per inch grows the
        // rectangle by 14.
        const int grow = MulDiv(m_line.width, CAppSettings::GetLogPerInch(), 2000);
        InflateRectClamped(&m_rect, grow, grow);
    }
    if (labelPoint) {
        objects.SaveBytes(&m_labelPoint, sizeof m_labelPoint);
        // GetCenter writes straight into m_labelPoint, so the old value is saved just before.
        GetCenter(&m_labelPoint);
    }
    if (measures) {
        // Both measures are saved before ComputeMeasures overwrites them. Callers that pass FALSE
        // for measures keep the previous values.
        objects.SaveBytes(&m_perimeter, sizeof m_perimeter);
        objects.SaveBytes(&m_area, sizeof m_area);
        ComputeMeasures();
    }
    if (symbolExtent)
        IncludeThemeSymbolExtent(this);
}

void DL_Solid::ComputeMeasures()
{
    const tagGPOINT corners[2] = {{m_shape.left, m_shape.top}, {m_shape.right, m_shape.bottom}};
    tagGPOINT page[2], map[2];
    MapPointsToPage(page, corners, m_pTransform, 2);
    // Opposite corners go from object to page to map coordinates, and the sides are measured
    // there. The absolute values allow for axes that run the other way.
    GetDrawableHost().PageToMapOrMetres(page, map, 2);
    const double w = std::fabs(map[1].x - map[0].x), h = std::fabs(map[1].y - map[0].y);
    switch (m_type) {
    case DO_RECTANGLE:
    case DO_SQUARE:
    case DO_ROUNDRECT: {
        m_perimeter = 2 * w + 2 * h;
        m_area = std::fabs(w * h);
        const double rw = std::fabs(m_shape.right - m_shape.left), rh = std::fabs(m_shape.bottom - m_shape.top);
        // A shape without width or height would divide by zero below, so it keeps the plain
        // rectangle's values.
        if (m_type == DO_ROUNDRECT && m_area > 0 && rw != 0 && rh != 0) {
            // The radius is in the object's units and is scaled separately along each axis: a
            // shape 200 wide measuring 50 on the map turns a radius of 20 into an rx of 5.
            const double rx = w * m_cornerRadius / rw, ry = h * m_cornerRadius / rh;
            // Four quarter ellipses replace the square corners. For a 10 by 10 shape with a radius
            // of 1, the perimeter is 40 - 8 + 6.283 = 38.283 and the area 100 - 4 + 3.142 =
            // 99.142.
            m_perimeter += TWO_PI * std::sqrt((rx * rx + ry * ry) / 2) - 4 * (rx + ry);
            m_area += PI * rx * ry - 4 * rx * ry;
        }
        break;
    }
    case DO_ELLIPSE: {
        const double a = w / 2, b = h / 2;
        // The root mean square of the half axes gives an approximate perimeter, exact when they
        // are equal. The area is exact.
        m_perimeter = TWO_PI * std::sqrt((a * a + b * b) / 2);
        m_area = PI * a * b;
        break;
    }
    case DO_CIRCLE: {
        // A circle is measured by its width alone; r times the perimeter over 2 is pi r squared.
        const double r = w / 2;
        m_perimeter = TWO_PI * r;
        m_area = r * m_perimeter / 2;
        break;
    }
    default:
        m_perimeter = m_area = 0.0;
    }
}

// Gives the two corners of m_shape in place, relying on its doubles lying as two x, y pairs. The
// pointer belongs to the object, unlike the buffer from GetOutlinePoints.
int DL_Solid::GetVertices(tagGPOINT** out)
{
    *out = reinterpret_cast<tagGPOINT*>(&m_shape);
    return 2;
}

// Gives a newly allocated, unclosed outline in the object's own coordinates, to be released with
// MemFree. A type without an outline or a shortage of memory gives 0 and a NULL pointer.
int DL_Solid::GetOutlinePoints(tagGPOINT** out)
{
    *out = NULL;
    int n;
    switch (m_type) {
    case DO_RECTANGLE:
    case DO_SQUARE:
        n = 4;
        break;
    case DO_ROUNDRECT:
        n = 4 * OUTLINE_ARC_POINTS;
        break;
    case DO_ELLIPSE:
    case DO_CIRCLE:
        n = OUTLINE_ELLIPSE_POINTS;
        break;
    default:
        return 0;
    }
    tagGPOINT* points = AllocPoints(n);
    if (!points)
        return 0;
    const tagGRECT& r = m_shape;
    if (n == 4) {
        points[0] = {r.left, r.top};
        points[1] = {r.right, r.top};
        points[2] = {r.right, r.bottom};
        points[3] = {r.left, r.bottom};
    } else if (m_type == DO_ROUNDRECT) {
        RoundRectOutline(r, m_cornerRadius, points);
    } else {
        EllipseOutline(r, points);
    }
    *out = points;
    return n;
}

BOOL DL_Solid::TestPoints(const tagGMAT2* xform, const tagGPOINT* pts, int n, BOOL any)
{
    // With any set, one point inside is enough; otherwise all must be inside. No points therefore
    // give FALSE for any and TRUE for all.
    if (n <= 0)
        return !any;
    // The caller's points are copied because xform may move them; without xform they are taken as
    // already being in page coordinates.
    std::vector<tagGPOINT> tested(pts, pts + n);
    if (xform)
        MapPointsToPage(tested.data(), pts, xform, (UINT)n);
    if (m_type == DO_CIRCLE) {
        const tagGRECT& r = m_shape;
        const double mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
        // Two opposite corners, the centre, and the middles of the right and bottom edges. Once
        // mapped, the corners give the centre on the page, and the edge middles give the half
        // axes.
        tagGPOINT key[5] = {{r.left, r.top}, {r.right, r.bottom}, {mx, my}, {r.right, my}, {mx, r.bottom}};
        if (m_pTransform)
            MapPointsToPage(key, key, m_pTransform, 5);
        const tagGPOINT c = {(key[0].x + key[1].x) / 2, (key[0].y + key[1].y) / 2};
        const double ax = key[3].x - key[2].x, ay = key[4].y - key[2].y;
        for (const tagGPOINT& p : tested) {
            // Scales the offset by the half axes, so inside means within a unit circle. With the
            // circle in 0 to 10, the point (8, 8) gives 0.6 and 0.6, a sum of 0.72. A zero half
            // axis gives infinity, so no point counts as inside.
            const double u = ax ? (p.x - c.x) / ax : INFINITY, v = ay ? (p.y - c.y) / ay : INFINITY;
            const BOOL inside = u * u + v * v <= 1.0;
            if (any && inside)
                return TRUE;
            if (!any && !inside)
                return FALSE;
        }
        // Reached when no point settled the answer early: none was inside for any, or none was
        // outside for all.
        return !any;
    }
    tagGPOINT* outline;
    const int count = GetOutlinePoints(&outline);
    // Without an outline the answer is FALSE in both modes.
    if (!count)
        return FALSE;
    // Closed for the ring tests.
    std::vector<tagGPOINT> ring(outline, outline + count);
    MemFree(outline);
    ring.push_back(ring[0]);
    if (m_pTransform)
        MapPointsToPage(ring.data(), ring.data(), m_pTransform, (UINT)ring.size());
    return PointsInPolygonAllOrAny(tested.data(), n, ring.data(), (int)ring.size(), any);
}

DL_Solid* CreateSolid(DisplayList* list, BYTE type, WORD command, double, const tagGRECT* rect,
                      const LINEBUNDLE* line, const FILLBUNDLE* fill, double angle, WORD shadeFlags, UINT flags)
{
    // Tested before anything is allocated, so the throw leaves nothing behind.
    if (!IsSolidType(type))
        THROW_ERROR(5000);
    DL_Solid* solid = new DL_Solid(type);
    solid->m_shadeFlags = shadeFlags;
    solid->m_line = *line;
    solid->m_fill = *fill;
    solid->m_shape = *rect;
    // Relies on the region commands being numbered consecutively from ID_REGION_BY_CIRCLE to
    // ID_REGION_BY_RECTANGLE.
    const BOOL region = command >= ID_REGION_BY_CIRCLE && command <= ID_REGION_BY_RECTANGLE;
    try {
        if (region) {
            // Runs before the new shape joins the list at the end of this function, so the new
            // region is not among those deleted.
            DeleteRegionsOfCurrentLayer(list);
            // A region ignores the line and fill passed in: it gets no fill and a dotted red line.
            solid->m_fill.pattern = zvc::ZVC_FP_NONE;
            zvc::InitLineBundle(solid->m_line, RGB(255, 0, 0), zvc::ZVC_LS_DOT, 0);
            solid->m_flags |= DOF_REGION;
            solid->m_dataRow = 0.0;
        }
        if (angle != 0.0) {
            const tagGPOINT centre = {(rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2};
            // The rotation must precede the recalculation, because bounds, label point and
            // measures are all mapped through the transform.
            RotateAbout(solid, &centre, angle);
        }
        if (flags & 1)
            solid->Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);
    } catch (...) {
        delete solid;
        throw;
    }
    AddCreatedObject(list, solid, (flags & 2) != 0);
    return solid;
}

int ShapeToPolygon(BYTE type, const tagGRECT* rect, tagGPOINT** out)
{
    *out = NULL;
    tagGPOINT* points = NULL;
    int n = 0;
    switch (type) {
    case DO_RECTANGLE:
    case DO_SQUARE:
        points = AllocPoints(5);
        if (!points)
            return 0;
        points[0] = {rect->left, rect->top};
        points[1] = {rect->right, rect->top};
        points[2] = {rect->right, rect->bottom};
        points[3] = {rect->left, rect->bottom};
        // The first corner is repeated, so five points make a closed ring.
        points[4] = points[0];
        n = 5;
        break;
    case DO_ROUNDRECT: {
        // Just a type and a rectangle are passed in, so the default radius is used, not one an
        // object may have been given.
        const double r = CAppSettings::GetLogPerInch() / 8.0;
        tagGPOINT radii = {r, r};
        n = RoundRectToPolygon(rect, &radii, &points);
        break;
    }
    case DO_ELLIPSE:
    case DO_CIRCLE:
        n = EllipseToBezier(rect, &points);
        break;
    default:
        THROW_ERROR(5000);
    }
    if (!n || !points) {
        MemFree(points);
        return 0;
    }
    const double area = GetPolygonSignedArea(points, n);
    // A flat shape, such as one with left equal to right, has no area and is refused with an
    // error. The finite test also catches coordinates that overflowed.
    if (area == 0.0 || !std::isfinite(area)) {
        MemFree(points);
        REPORT_ERROR(5116);
        return 0;
    }
    // Turns the ring so that its signed area is positive whichever way the rectangle was given.
    // Reversing A B C D A gives A D C B A, so a closed ring stays closed. The caller receives the
    // buffer and must free it.
    if (area < 0)
        for (int i = 0, j = n - 1; i < j; ++i, --j)
            std::swap(points[i], points[j]);
    *out = points;
    return n;
}
