/*
 * Keeps an open run of vertices in its own coordinates and applies the optional object transform
 * only when the line is drawn, mapped or measured. Recalc derives the cached values from the
 * vertices: first the world bounds, then the page rectangle that depends on them, then the label
 * point and the length. Each cached value is handed to the host before it is overwritten. The
 * object owns its vertex array, so creation, copying, loading and destruction all have to leave
 * exactly one owner.
 */
#include "curve.h"
#include "core/services/AppSettings.h"
#include "core/settings/AttribDocument.h"
#include "DrawableHost.h"
#include "core/services/HandleGuard.h"
#include "IdLabel.h"
#include "core/services/Memory.h"
#include "ObjectCommon.h"
#include "ObjectHost.h"
#include "core/geom/VertexArchive.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "core/services/error.h"
#include "mapobj.h"
#include <cmath>
#include <vector>

IMPLEMENT_SERIAL(DL_Curve, CObject, VERSIONABLE_SCHEMA | 1)

DL_Curve::DL_Curve()
    : CLineObject(DO_CURVE), m_kind(0), m_worldBounds{0, 0, 0, 0}, m_nVertices(0), m_pVertices(NULL),
      m_lineEnds{0, 0, 1.0}, m_length(0.0)
{
}

DL_Curve::~DL_Curve()
{
    // The array is released with MemFree, so vertices given to a curve must come from the matching
    // allocator.
    MemFree(m_pVertices);
    m_pVertices = NULL;
}

void DL_Curve::Serialize(CArchive& ar)
{
    DisplayObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_kind;
        StoreLineBundle(ar, m_line);
        ar << m_worldBounds.left << m_worldBounds.top << m_worldBounds.right << m_worldBounds.bottom;
        ar << (DWORD)m_nVertices;
        StoreVertexBlock(ar, m_pVertices, m_pVertices ? m_nVertices : 0);
        // Each line end style is stored as one byte, so style numbers must stay within 0 to 255 to
        // survive saving and loading.
        ar << (BYTE)m_lineEnds.start << (BYTE)m_lineEnds.end << m_lineEnds.size;
        SerializeLabelledFields(ar, FALSE);
        ar << m_length;
        return;
    }
    DWORD n;
    BYTE start, end;
    ar >> m_kind;
    LoadLineBundle(ar, m_line);
    ar >> m_worldBounds.left >> m_worldBounds.top >> m_worldBounds.right >> m_worldBounds.bottom;
    ar >> n;
    // Pointer and count are cleared before the new block is read. If the read throws, the
    // destructor then finds an empty curve and does not free the old array a second time.
    MemFree(m_pVertices);
    m_pVertices = NULL;
    m_nVertices = 0;
    m_pVertices = LoadVertexBlock(ar, n);
    m_nVertices = n;
    ar >> start >> end >> m_lineEnds.size;
    m_lineEnds.start = start;
    m_lineEnds.end = end;
    SerializeLabelledFields(ar, FALSE);
    ar >> m_length;
}

DisplayObject* DL_Curve::Clone(DisplayList* target)
{
    DL_Curve* copy = new DL_Curve;
    CopyLabelledTo(copy);
    copy->m_kind = m_kind;
    copy->m_line = m_line;
    // The remapping works on the copy's own bundle, so it has to follow the assignment of m_line.
    RemapClonedBundles(this, target, &copy->m_line, NULL, NULL, NULL);
    copy->m_worldBounds = m_worldBounds;
    copy->m_nVertices = m_nVertices;
    copy->m_lineEnds = m_lineEnds;
    copy->m_pVertices = CopyItems(m_pVertices, m_nVertices);
    copy->m_length = m_length;
    return AddClone(copy, target);
}

void DL_Curve::Draw(CGDC* dc)
{
    if (IsHidden())
        return;
    PassObjectMetadata(this, dc);
    zvc::ZvcDC* z = static_cast<zvc::ZvcDC*>(dc);
    z->SetLineBundle(m_line, GetCurrentAttribDocument().GetLineStyleTable());
    // The line end settings belong to the context and outlive this object. They are saved and put
    // back, or later lines would get these arrowheads. A curve without arrows skips both steps.
    const BOOL arrows = m_lineEnds.start || m_lineEnds.end;
    int savedStart = 0, savedEnd = 0;
    double savedScale = 1.0;
    if (arrows) {
        savedStart = dc->GetLineEndStyle(0);
        savedEnd = dc->GetLineEndStyle(1);
        savedScale = dc->GetLineEndScale();
        dc->SetLineEndStyle(0, m_lineEnds.start);
        dc->SetLineEndStyle(1, m_lineEnds.end);
        // At 1000 page units per inch, a size of 1.5 gives a scale of 1000 * 1.5 / 1000 = 1.5.
        dc->SetLineEndScale(CAppSettings::GetLogPerInch() * m_lineEnds.size / 1000);
    }
    const BOOL pushed = PushObjectTransform(dc, this);
    if (m_pVertices && m_nVertices)
        dc->Polyline(m_pVertices, (int)m_nVertices);
    if (pushed)
        dc->PopCTM();
    if (arrows) {
        dc->SetLineEndStyle(0, savedStart);
        dc->SetLineEndStyle(1, savedEnd);
        dc->SetLineEndScale(savedScale);
    }
}

CString* DL_Curve::GetTypeName(CString* out)
{
    *out = "Curve";
    return out;
}

int DL_Curve::GetPropertyText(int column, CString& text, LINEBUNDLE* line, FILLBUNDLE*, FONTBUNDLE*, SymbolSpec*)
{
    if (GetNameColumnText(column, text))
        return 0;
    switch (column) {
    // The line column answers with the bundle and result 1, while the text columns return 0. A
    // caller that passes no bundle still gets the 1.
    case 3:
        if (line)
            *line = m_line;
        return 1;
    case 6:
        text.Format("%d", (int)m_nVertices);
        return 0;
    case 7:
        FormatMeasureText(text, m_length, FALSE);
        return 0;
    default:
        text = "NA";
        return 0;
    }
}

BOOL DL_Curve::GetCenter(tagGPOINT* out)
{
    // This is the middle of the bounds, which need not lie on the line, unlike the label point
    // half-way along it.
    GetPageCentre(&m_worldBounds, m_pTransform, out);
    return TRUE;
}

void DL_Curve::Recalc(BOOL a, BOOL centre, BOOL extent, BOOL measures, BOOL symbolExtent)
{
    DisplayObject::Recalc(a, TRUE, FALSE, TRUE, TRUE);
    GetDrawableHost().SaveObjectRect(this);
    // The extent flag governs only the stored world bounds. The page rectangle below is rebuilt on
    // every call, so the flag may stay FALSE while the vertices are unchanged.
    if (extent && m_pVertices && m_nVertices) {
        GetObjectHost().SaveBytes(&m_worldBounds, sizeof m_worldBounds);
        ((GRECT*)&m_worldBounds)->SetBounds(m_pVertices, (int)m_nVertices);
    }
    if (m_pVertices && m_nVertices) {
        MapRectToPage(&m_rect, &m_worldBounds, m_pTransform);
        const int logPerInch = CAppSettings::GetLogPerInch();
        // Half the line width is added on each side: a width of 30 at 1000 units per inch gives 30
        // * 1000 / 2000 = 15. A null line style needs no margin.
        int grow = m_line.style == zvc::ZVC_LS_NULL ? 0 : MulDiv(m_line.width, logPerInch, 2000);
        if (m_lineEnds.start || m_lineEnds.end) {
            // Arrowheads reach beyond the end vertices, so they widen the margin: size 1.0 at 1000
            // units per inch adds 50. The limit is applied while the value is still a double,
            // because a huge one would not fit the int.
            const double arrow = std::round(logPerInch * m_lineEnds.size / 20);
            const double limit = CAppSettings::GetMaxCoord();
            grow += (int)(arrow > limit ? limit : arrow < -limit ? -limit : arrow);
        }
        InflateRectClamped(&m_rect, (short)grow, (short)grow);
    } else {
        ResetBoundsRect(&m_rect);
    }
    if (centre) {
        GetObjectHost().SaveBytes(&m_labelPoint, sizeof m_labelPoint);
        ComputeLabelPoint();
    }
    // When the vertices cannot be unprojected, ComputeLength leaves 0 in m_length, so no outdated
    // length remains.
    if (measures) {
        GetObjectHost().SaveBytes(&m_length, sizeof m_length);
        ComputeLength(&m_length);
    }
    if (symbolExtent)
        IncludeThemeSymbolExtent(this);
}

void DL_Curve::ComputeLabelPoint()
{
    if (!m_pVertices || !m_nVertices) {
        m_labelPoint = tagGPOINT{0, 0};
        return;
    }
    if (m_nVertices == 1) {
        m_labelPoint = m_pVertices[0];
        return;
    }
    // Walks the segments until the running sum reaches half the length, then steps back within
    // that segment. For (0,0), (10,0), (10,30) half is 20. The second segment brings the sum to
    // 40, so t = 20 / 30 and the point is (10,10).
    const double half = GetPolylineLength(m_pVertices, (int)m_nVertices) / 2;
    double sum = 0;
    tagGPOINT p = m_pVertices[m_nVertices - 1];
    for (UINT i = 0; i + 1 < m_nVertices; ++i) {
        const tagGPOINT& a = m_pVertices[i];
        const tagGPOINT& b = m_pVertices[i + 1];
        const double s = std::hypot(b.x - a.x, b.y - a.y);
        sum += s;
        if (sum >= half) {
            // When all vertices coincide, the first segment already meets a half of 0 with s = 0.
            // The test avoids dividing 0 by 0.
            const double t = s != 0 ? (sum - half) / s : 0;
            p.x = b.x - (b.x - a.x) * t;
            p.y = b.y - (b.y - a.y) * t;
            break;
        }
    }
    MapPointsToPage(&m_labelPoint, &p, m_pTransform, 1);
}

BOOL DL_Curve::ComputeLength(double* out)
{
    *out = 0;
    if (!m_pVertices || !m_nVertices)
        return TRUE;
    CDrawableHost& host = GetDrawableHost();
    // The vertices go through page coordinates to map coordinates in a scratch array, so the
    // object transform counts in the length and the stored vertices stay untouched.
    std::vector<tagGPOINT> points(m_nVertices);
    MapPointsToPage(points.data(), m_pVertices, m_pTransform, m_nVertices);
    host.PageToMap(points.data(), points.data(), (int)points.size());
    // Without a projection the length is planar. In the other states it is a great-circle length,
    // and points that are not projected are taken as longitude and latitude already.
    const int state = host.GetProjectionState(host.GetCurrentDocument());
    if (state == DHP_NONE) {
        *out = GetPolylineLength(points.data(), (int)points.size());
        return TRUE;
    }
    // Projected points go back to longitude and latitude first.
    if (state == DHP_PROJECTED && !host.MapToLonLat(points.data(), (int)points.size()))
        return FALSE;
    *out = host.GetGreatCircleLength(points.data(), (int)points.size());
    return TRUE;
}

int DL_Curve::GetVertices(tagGPOINT** out)
{
    *out = m_pVertices;
    return (int)m_nVertices;
}

void DL_Curve::Transform(const tagGMAT2* m, int mode, double, BOOL bake, BOOL undo)
{
    // The helper receives the address of the array pointer and can replace the array, so a pointer
    // from GetVertices should not be kept across this call.
    TransformVertices(this, &m_pVertices, m_nVertices, m, mode, bake, undo);
}

BOOL DL_Curve::Edit()
{
    // The dialog edits local copies, and a zero mask leaves the object unchanged. The dirty
    // rectangle starts as the old one and grows by each new one, so that the redraw covers both
    // the old and the new picture.
    LINEBUNDLE line = m_line;
    LINEENDSTYLE ends = m_lineEnds;
    const UINT mask = GetDrawableHost().EditLine(&line, &ends);
    RECT dirty = m_rect;
    CSelectionHandlesGuard guard(TRUE);
    if (mask & zvc::ZVC_LM_LINEENDS) {
        GetObjectHost().SaveBytes(&m_lineEnds, sizeof m_lineEnds);
        m_lineEnds = ends;
        // New arrowheads change the margin of the page rectangle but neither the label point nor
        // the world bounds, so those two flags are FALSE.
        Recalc(FALSE, FALSE, FALSE, TRUE, TRUE);
        IncludeRect(&dirty, &m_rect);
    }
    if (mask) {
        if (SetLineAttrib(line, mask))
            IncludeRect(&dirty, &m_rect);
        ShowChangedAttributes(&dirty);
    }
    return TRUE;
}

void DL_Curve::AddContextMenuItems(CMenu* menu)
{
    AddReshapeMenuItem(menu);
}

DL_Curve* CreateCurve(DisplayList* list, tagGPOINT* vertices, UINT n, const LINEBUNDLE* line,
                      const LINEENDSTYLE* lineEnds, UINT flags)
{
    // Ownership of the vertices passes in at the call, even when the curve is refused, so the
    // caller must not free them in either case.
    if (n < 2) {
        MemFree(vertices);
        return NULL;
    }
    DL_Curve* curve = new DL_Curve;
    curve->m_line = *line;
    curve->m_nVertices = n;
    curve->m_pVertices = vertices;
    if (lineEnds)
        curve->m_lineEnds = *lineEnds;
    // The curve already holds the vertices, so deleting it after a failed recalculation frees them
    // as well.
    try {
        if (flags & 1)
            RecalcNewObject(curve, TRUE);
    } catch (...) {
        delete curve;
        throw;
    }
    AddCreatedObject(list, curve, (flags & 2) != 0);
    return curve;
}
