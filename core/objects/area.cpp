/*
 * Draws, measures, hit-tests and stores a polygon whose contours lie one after another in a single
 * vertex array, with a second array giving the size of each. The object owns both arrays. Recalc
 * updates the rectangle and, on request, the extent and label point at once, but only marks the
 * perimeter, area and orientation as pending. EnsureMeasures computes those when needed, so code
 * that reads, stores or copies them must call it first.
 */
#include "area.h"
#include "core/services/AppSettings.h"
#include "core/settings/AttribDocument.h"
#include "DrawableHost.h"
#include "IdLabel.h"
#include "core/services/Memory.h"
#include "ObjectCommon.h"
#include "ObjectHost.h"
#include "ObjectShell.h"
#include "DocumentEvents.h"
#include "core/geom/VertexArchive.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "core/services/error.h"
#include "mapobj.h"
#include <cmath>
#include <algorithm>
#include <cstring>

IMPLEMENT_SERIAL(DL_Area, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

const int CHUNK_VERTICES = 1260;
const int STACK_CONTOURS = 25;
} // namespace

DL_Area::DL_Area()
    : CLineFillObject(DO_AREA), m_kind(0), m_worldBounds{0, 0, 0, 0}, m_nVertices(0),
      m_pVertices(NULL), m_nContours(0), m_pContourSizes(NULL), m_prismHeight(-1), m_perimeter(0.0), m_area(0.0),
      m_orientation(0), m_measuresPending(FALSE)
{
}

DL_Area::~DL_Area()
{
    MemFree(m_pVertices);
    MemFree(m_pContourSizes);
    m_pVertices = NULL;
    m_pContourSizes = NULL;
}

void DL_Area::Serialize(CArchive& ar)
{
    DisplayObject::Serialize(ar);
    if (ar.IsStoring()) {
        // The pending flag is not stored, so the three measures must be final before they are
        // written.
        EnsureMeasures();
        ar << m_kind;
        StoreLineBundle(ar, m_line);
        StoreFillBundle(ar, m_fill);
        ar << m_worldBounds.left << m_worldBounds.top << m_worldBounds.right << m_worldBounds.bottom;
        ar << (DWORD)m_nVertices;
        StoreVertexBlock(ar, m_pVertices, m_pVertices ? m_nVertices : 0);
        ar << m_nContours;
        // Left out for a single contour, whose size is the vertex count; loading tests the same
        // condition.
        if (m_nContours > 1)
            StoreCountBlock(ar, m_pContourSizes, m_nContours);
        ar << (LONG)m_prismHeight;
        SerializeLabelledFields(ar, TRUE);
        ar << m_perimeter << m_area << m_orientation;
        return;
    }
    DWORD n;
    LONG prismHeight;
    ar >> m_kind;
    LoadLineBundle(ar, m_line);
    LoadFillBundle(ar, m_fill);
    ar >> m_worldBounds.left >> m_worldBounds.top >> m_worldBounds.right >> m_worldBounds.bottom;
    ar >> n;
    // Arrays and counts are cleared together before anything that can throw, so a failed load
    // leaves an object that can still be destroyed. m_nVertices is set only once its array has
    // arrived.
    MemFree(m_pVertices);
    MemFree(m_pContourSizes);
    m_pVertices = NULL;
    m_pContourSizes = NULL;
    m_nVertices = 0;
    m_nContours = 0;
    m_pVertices = LoadVertexBlock(ar, n);
    m_nVertices = n;
    ar >> m_nContours;
    if (m_nContours > 1) {
        m_pContourSizes = LoadCountBlock(ar, m_nContours);
        // Contours that do not add up to the vertices would be drawn past the array.
        unsigned long long total = 0;
        // Summed in 64 bits, because in 32 bits sizes such as 4294967295 and 5 would wrap to 4 and
        // could match the vertex count.
        for (UINT i = 0; i < m_nContours; ++i)
            total += m_pContourSizes[i];
        if (total != m_nVertices)
            AfxThrowArchiveException(CArchiveException::badIndex);
    }
    ar >> prismHeight;
    m_prismHeight = prismHeight;
    SerializeLabelledFields(ar, TRUE);
    ar >> m_perimeter >> m_area >> m_orientation;
    // The measures just read are final, so nothing is left to compute.
    m_measuresPending = FALSE;
}

DisplayObject* DL_Area::Clone(DisplayList* target)
{
    // The copy is made with nothing pending, so it must receive computed measures and not the
    // outdated ones.
    EnsureMeasures();
    DL_Area* copy = new DL_Area;
    CopyLineFillTo(copy, target);
    copy->m_kind = m_kind;
    copy->m_worldBounds = m_worldBounds;
    copy->m_nVertices = m_nVertices;
    copy->m_nContours = m_nContours;
    // Each object frees its own arrays, so the copy needs separate ones.
    copy->m_pVertices = CopyItems(m_pVertices, m_nVertices);
    copy->m_pContourSizes = CopyItems(m_pContourSizes, m_nContours);
    copy->m_prismHeight = m_prismHeight;
    copy->m_perimeter = m_perimeter;
    copy->m_area = m_area;
    copy->m_orientation = m_orientation;
    return AddClone(copy, target);
}

void DL_Area::Draw(CGDC* dc)
{
    if (IsHidden())
        return;
    DrawArea(dc, m_fill);
}

void DL_Area::DrawWithFill(CGDC* dc, const FILLBUNDLE* fill)
{
    DrawArea(dc, *fill);
}

void DL_Area::DrawArea(CGDC* dc, const FILLBUNDLE& fill)
{
    if (!m_pVertices || !m_nVertices)
        return;
    const BOOL pushed = BeginDrawing(dc, fill);
    if (m_nContours <= 1 || !m_pContourSizes) {
        DrawSinglePolygon(dc, m_pVertices, (int)m_nVertices);
    } else {
        UINT onStack[STACK_CONTOURS];
        std::vector<UINT> onHeap;
        UINT* sizes = onStack;
        // Up to 25 contours use the stack array; from 26 on the vector supplies the room. It is
        // declared outside this block because sizes points into it until the drawing is done.
        if (m_nContours > STACK_CONTOURS) {
            onHeap.resize(m_nContours);
            sizes = onHeap.data();
        }
        // PolyPolygon works on a copy, so the object's own sizes cannot be altered by the call.
        memcpy(sizes, m_pContourSizes, m_nContours * sizeof(UINT));
        dc->PolyPolygon(m_pVertices, sizes, m_nContours);
    }
    if (pushed)
        dc->PopCTM();
}

void DL_Area::DrawSinglePolygon(CGDC* dc, const tagGPOINT* points, int n)
{
    // A long outlined polygon is drawn in two passes here: first the fill with a null line, then
    // the outline in pieces. The line must be restored between the two, or the outline would be
    // invisible. Other polygons go out in one call.
    if (CAppSettings::GetPlatform() == 2 && m_line.width > 0 && n > CHUNK_VERTICES) {
        zvc::ZvcDC* z = static_cast<zvc::ZvcDC*>(dc);
        CAttribDocument& doc = GetCurrentAttribDocument();
        LINEBUNDLE none = m_line;
        none.style = zvc::ZVC_LS_NULL;
        z->SetLineBundle(none, doc.GetLineStyleTable());
        dc->Polygon(points, n);
        z->SetLineBundle(m_line, doc.GetLineStyleTable());
        DrawPolylineInChunks(dc, points, n);
        return;
    }
    dc->Polygon(points, n);
}

// Successive pieces share one vertex, so the line has no gaps. With 3000 points the calls cover 0
// to 1259, 1259 to 2518 and 2518 to 2999. Exactly 1260 points need just one call. A failed piece
// ends the drawing with FALSE.
BOOL DrawPolylineInChunks(CGDC* dc, const tagGPOINT* points, int n)
{
    while (n > CHUNK_VERTICES) {
        if (!dc->Polyline(points, CHUNK_VERTICES))
            return FALSE;
        points += CHUNK_VERTICES - 1;
        n -= CHUNK_VERTICES - 1;
    }
    return dc->Polyline(points, n);
}

CString* DL_Area::GetDescription(CString* out)
{
    GetTypeName(out);
    if (m_nContours > 1) {
        CString count;
        count.Format(" of %d islands/lakes", (int)m_nContours);
        *out += count;
    }
    AppendPIDDescription(this, out);
    return out;
}

CString* DL_Area::GetTypeName(CString* out)
{
    *out = "Area";
    return out;
}

// Columns 7 to 9 may trigger the postponed computation; the vertex and contour counts are always
// at hand.
void DL_Area::GetMeasureText(int column, CString& text)
{
    switch (column) {
    case 6:
        text.Format("%d", (int)m_nVertices);
        return;
    case 7:
        EnsureMeasures();
        FormatMeasureText(text, m_perimeter, FALSE);
        return;
    case 8:
        EnsureMeasures();
        FormatMeasureText(text, m_area, TRUE);
        return;
    case 9:
        EnsureMeasures();
        text = m_orientation ? "CW" : "CCW";
        return;
    case 10:
        text.Format("%d", (int)m_nContours);
        return;
    default:
        text = "NA";
        return;
    }
}

BOOL DL_Area::GetCenter(tagGPOINT* out)
{
    // Uses the bounding rectangle, not the label point that Recalc computes, so the result can lie
    // outside a concave area.
    GetPageCentre(&m_worldBounds, m_pTransform, out);
    return TRUE;
}

// The first argument goes to the base class and the others choose the steps. The order matters:
// the page rectangle is mapped from the world bounds, and only then widened for the line and the
// theme symbol. Old values are saved before each change.
void DL_Area::Recalc(BOOL a, BOOL centre, BOOL extent, BOOL measures, BOOL symbolExtent)
{
    DisplayObject::Recalc(a, TRUE, FALSE, TRUE, TRUE);
    CDrawableHost& host = GetDrawableHost();
    host.SaveObjectRect(this);
    if (!m_pVertices || !m_nVertices) {
        // Without vertices there are no bounds to map, and the remaining steps are skipped.
        ResetBoundsRect(&m_rect);
        return;
    }
    // Without this flag the existing world bounds are taken as current, which is enough when only
    // the transform has changed.
    if (extent) {
        GetObjectHost().SaveBytes(&m_worldBounds, sizeof m_worldBounds);
        ((GRECT*)&m_worldBounds)->SetBounds(m_pVertices, (int)m_nVertices);
    }
    MapRectToPage(&m_rect, &m_worldBounds, m_pTransform);
    if (m_line.style != zvc::ZVC_LS_NULL) {
        // Width 20 at 1440 units to the inch gives 14, as MulDiv rounds 14.4 to the nearest whole
        // number.
        const short grow = (short)MulDiv(m_line.width, CAppSettings::GetLogPerInch(), 2000);
        InflateRectClamped(&m_rect, grow, grow);
    }
    if (centre) {
        GetObjectHost().SaveBytes(&m_labelPoint, sizeof m_labelPoint);
        // The bounds are passed on only when they were refreshed just above.
        ComputeCentroid(extent ? &m_worldBounds : NULL);
    }
    if (measures) {
        // Saved now although they change later: EnsureMeasures writes them without saving. Undo
        // thus restores the old measures together with the old flag.
        GetObjectHost().SaveBytes(&m_perimeter, sizeof m_perimeter);
        GetObjectHost().SaveBytes(&m_area, sizeof m_area);
        GetObjectHost().SaveBytes(&m_orientation, sizeof m_orientation);
        GetObjectHost().SaveBytes(&m_measuresPending, sizeof m_measuresPending);
        m_measuresPending = TRUE;
    }
    if (symbolExtent)
        IncludeThemeSymbolExtent(this);
}

void DL_Area::EnsureMeasures()
{
    if (!m_measuresPending)
        return;
    // Cleared first: a computation that fails or throws leaves the zeros it starts with.
    m_measuresPending = FALSE;
    // The measures can be asked for while another document is current, so the computation runs in
    // the one that owns this area.
    GetDrawableHost().RunInDocument(GetDocument(),
                                    [this] { ComputeAreaPerimeter(&m_perimeter, &m_area, &m_orientation); });
}

// The base class test decides first. Then the centre and corners are checked against the real
// shape: with partial one point inside is enough, otherwise all five must be inside.
int DL_Area::HitTestRect(const RECT* r, BOOL partial, BOOL extentOnly)
{
    const int hit = DisplayObject::HitTestRect(r, partial, extentOnly);
    if (!hit || extentOnly || IsCurrentLayerPrism())
        return hit;
    // Adding in double avoids integer overflow and keeps halves: 0 and 5 give 2.5.
    const tagGPOINT samples[5] = {{(r->left + (double)r->right) / 2, (r->top + (double)r->bottom) / 2},
                                  {(double)r->left, (double)r->top},
                                  {(double)r->right, (double)r->top},
                                  {(double)r->right, (double)r->bottom},
                                  {(double)r->left, (double)r->bottom}};
    for (const tagGPOINT& p : samples) {
        const BOOL outside = PointInArea(&p) == -1;
        if (!partial && outside)
            return 0;
        if (partial && !outside)
            return hit;
    }
    // Reaching this point means that no sample was inside for partial, or that all were inside
    // otherwise.
    return partial ? 0 : hit;
}

// Hands out the object's own array, not a copy; the caller must not free it.
int DL_Area::GetVertices(tagGPOINT** out)
{
    *out = m_pVertices;
    return (int)m_nVertices;
}

void DL_Area::Transform(const tagGMAT2* m, int mode, double, BOOL bake, BOOL undo)
{
    // Receives the address of the pointer, so the array itself can be replaced as well as its
    // contents.
    TransformVertices(this, &m_pVertices, m_nVertices, m, mode, bake, undo);
}

void DL_Area::AddContextMenuItems(CMenu* menu)
{
    AddReshapeMenuItem(menu);
}

// Takes over vertices and contourSizes in every case, so the caller must not use or free them
// afterwards. Both must come from the allocator that MemFree serves. Fewer than 3 vertices frees
// them and returns NULL.
DL_Area* CreateArea(DisplayList* list, WORD commandId, tagGPOINT* vertices, UINT n, UINT* contourSizes,
                    WORD contourCount, const LINEBUNDLE* line, const FILLBUNDLE* fill, UINT flags)
{
    if (n < 3) {
        MemFree(contourSizes);
        MemFree(vertices);
        return NULL;
    }
    DL_Area* area = new DL_Area;
    area->m_kind = 0;
    area->m_line = *line;
    area->m_fill = *fill;
    area->m_nVertices = n;
    area->m_pVertices = vertices;
    area->m_nContours = contourCount;
    area->m_pContourSizes = contourSizes;
    CDrawableHost& host = GetDrawableHost();
    try {
        if (commandId == ID_DEFINE_REGION_BY_AREA) {
            const ObjectShell& shell = GetObjectShell();
            DisplayList* current = shell.getCurrentLayerList ? shell.getCurrentLayerList() : NULL;
            // Unless regions are being added, the new region replaces those in the current layer's
            // list, each deleted with undo.
            if (current && !host.IsAddRegions(host.GetCurrentDocument())) {
                std::vector<DisplayObject*> objects;
                // The objects are collected first, so that deleting does not disturb the list
                // while it is walked.
                host.GetObjects(current, &objects);
                for (DisplayObject* object : objects)
                    if (object->IsRegionObject())
                        host.DeleteWithUndo(object, NULL);
            }
            // A region ignores the caller's pattern and line: it gets no fill pattern and a red
            // dotted outline.
            area->m_fill.pattern = zvc::ZVC_FP_NONE;
            zvc::InitLineBundle(area->m_line, RGB(255, 0, 0), zvc::ZVC_LS_DOT, 0);
            area->m_flags |= DOF_REGION;
        }
        if (flags & 1)
            RecalcNewObject(area, TRUE);
    } catch (...) {
        // The area already owns both arrays, so deleting it frees them too.
        delete area;
        throw;
    }
    AddCreatedObject(list, area, (flags & 2) != 0);
    return area;
}
