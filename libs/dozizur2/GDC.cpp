/*
 * Keeps a drawing context's mapping, transformation matrix, clip and saved states, and converts
 * points between page and device. The mapping is calculated here from the context's own fields,
 * while an adopted DC is set to MM_TEXT so that GDI does not apply it a second time. Changes to
 * the mapping or clip end in ApplyClip, which rebuilds the DC's clip region in pixels. A CGDC
 * without a handle does nothing or returns a zero, FALSE or empty result.
 */
#include "GDC.h"
#include <cmath>
#include <cstring>
#include "GdcCreate.h"
#include "GdcState.h"

namespace ima {

namespace {

// Logical units per inch of the fixed mapping modes; y grows upwards in all of them.
int UnitsPerInch(int mode)
{
    // The result 0 marks the modes without a fixed scale, and callers use it as that test.
    switch (mode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    default: return 0;
    }
}

} // namespace

// Scales and shifts so that the window origin lands on the viewport origin. With window origin
// 100, extent 1000, viewport origin 20, extent 500, the scale is 0.5 and the shift 20 - 50 = -30,
// so 100 maps to 20.
tagGMAT2 DeviceMatrix(const _GDC& g)
{
    const GdcAttributes& a = g.cur;
    double sx = 1, sy = 1;
    if (const int upi = UnitsPerInch(a.mapMode)) {
        const HDC dc = MeasureDC(g);
        int dpix = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 0;
        int dpiy = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
        // Without a usable resolution 96 dpi is assumed; MM_LOENGLISH then gives 0.96 pixels per
        // unit. The minus sign turns the upward y axis into the device's downward one.
        sx = (dpix > 0 ? dpix : 96) / double(upi);
        sy = -(dpiy > 0 ? dpiy : 96) / double(upi);
    } else if (a.mapMode == MM_ANISOTROPIC || a.mapMode == MM_ISOTROPIC) {
        // The window extent must not be zero on either axis; SetWindow ignores an extent with a
        // zero side.
        sx = double(a.vpExt.x) / a.winExt.x;
        sy = double(a.vpExt.y) / a.winExt.y;
        if (a.mapMode == MM_ISOTROPIC) {
            // Both axes take the smaller scale but keep their own direction: 2 and -0.5 become 0.5
            // and -0.5.
            const double s = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
    }
    return tagGMAT2{sx, 0, 0, sy, a.vpOrg.x - a.winOrg.x * sx, a.vpOrg.y - a.winOrg.y * sy};
}

tagGMAT2 FullMatrix(const _GDC& g)
{
    const GdcAttributes& a = g.cur;
    // The fixed modes bypass the stored matrix because they depend on the measuring DC's
    // resolution, which is not among the compared inputs.
    if (UnitsPerInch(a.mapMode))
        return Multiply(a.ctm, DeviceMatrix(g));
    // Each primitive asks for it: the same inputs, bit for bit, give the same matrix.
    const _GDC::FullMatrixInputs in = {a.ctm, a.winOrg, a.winExt, a.vpOrg, a.vpExt, a.mapMode, 0};
    // The inputs are compared as raw bytes, so padding with undefined content would spoil the
    // match; a field added to the inputs must keep this true.
    static_assert(sizeof in == sizeof(tagGMAT2) + 4 * sizeof(POINT) + 2 * sizeof(int), "no padding");
    if (!g.fullMatrixKnown || std::memcmp(&in, &g.fullMatrixInputs, sizeof in) != 0) {
        g.fullMatrix = Multiply(a.ctm, DeviceMatrix(g));
        g.fullMatrixInputs = in;
        g.fullMatrixKnown = true;
    }
    return g.fullMatrix;
}

HDC MeasureDC(const _GDC& g)
{
    // A separate measuring DC takes precedence over the output DC, for the fixed mapping modes as
    // well as for GetOutputCaps.
    return g.measureDC ? g.measureDC : g.hdc;
}

// Maps the clip polygon with the device mapping only, not the CTM. That is why changing the CTM
// needs no call here, while changing the mapping mode, window or viewport does.
void ApplyClip(_GDC& g)
{
    if (!g.hdc)
        return;
    // Cleared before the early return below, as removing the clip changes the clip box too.
    g.clipBoxKnown = false;
    const CImaPolygon& clip = g.cur.clip;
    const unsigned contours = clip.GetNumContours();
    if (contours == 0) {
        SelectClipRgn(g.hdc, nullptr);
        return;
    }
    // The first call, without buffers, returns the number of points; the second fills arrays of
    // that size.
    std::vector<tagGPOINT> pts(clip.GetPolyPolygon(nullptr, nullptr, false));
    std::vector<unsigned> counts(contours);
    clip.GetPolyPolygon(pts.data(), counts.data(), false);
    const tagGMAT2 m = DeviceMatrix(g);
    std::vector<POINT> dev(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        const tagGPOINT d = Apply(m, pts[i]);
        dev[i] = POINT{LONG(std::lround(d.x)), LONG(std::lround(d.y))};
    }
    std::vector<INT> icounts(counts.begin(), counts.end());
    HRGN rgn = CreatePolyPolygonRgn(dev.data(), icounts.data(), int(contours), ALTERNATE);
    // If no region can be made, an empty one blocks all output instead of leaving the previous
    // clip in force.
    if (!rgn)
        rgn = CreateRectRgn(0, 0, 0, 0);
    SelectClipRgn(g.hdc, rgn);
    // SelectClipRgn works on a copy, so the region is still ours to delete.
    DeleteObject(rgn);
}

void AdoptDeviceMapping(_GDC& g)
{
    GdcAttributes& a = g.cur;
    const int mode = GetMapMode(g.hdc);
    if (mode == 0)
        return;  // metafile devices keep no mapping to read
    SIZE ext;
    POINT org;
    a.mapMode = mode;
    // Origins and extents must be read before the switch to MM_TEXT below, which resets the
    // extents.
    if (GetWindowOrgEx(g.hdc, &org))
        a.winOrg = org;
    if (GetViewportOrgEx(g.hdc, &org))
        a.vpOrg = org;
    if (GetWindowExtEx(g.hdc, &ext))
        a.winExt = POINT{ext.cx, ext.cy};
    if (GetViewportExtEx(g.hdc, &ext))
        a.vpExt = POINT{ext.cx, ext.cy};
    ::SetMapMode(g.hdc, MM_TEXT);
    SetWindowOrgEx(g.hdc, 0, 0, nullptr);
    SetViewportOrgEx(g.hdc, 0, 0, nullptr);
}

} // namespace ima

CGDC::CGDC() : m_hGDC(nullptr) {}

CGDC::CGDC(_GDC* handle) : m_hGDC(handle) {}

// The handle given to the constructor belongs to this object, so two objects must not hold the
// same one.
CGDC::~CGDC()
{
    ImaDeleteGDC(m_hGDC);
}

int CGDC::GetGDCType() const
{
    return m_hGDC ? m_hGDC->type : 0;
}

int CGDC::GetOutputCaps(int capability) const
{
    if (!m_hGDC)
        return 0;
    // Answered from the context itself; other capabilities go to the measuring DC.
    if (capability == IMA_CAPS_OBJECTS_ONLY)
        return m_hGDC->objectsOnly ? 1 : 0;
    const HDC dc = ima::MeasureDC(*m_hGDC);
    return dc ? GetDeviceCaps(dc, capability) : 0;
}

HDC CGDC::GetAssociatedDC() const
{
    if (!m_hGDC)
        return nullptr;
    // The kept selection and the measuring font are released before the caller gets the DC to use
    // directly.
    ima::ReleaseKeptSelection(*m_hGDC);
    ima::ReleaseMeasureFont(*m_hGDC);
    return m_hGDC->hdc;
}

void CGDC::BeginBatch()
{
    if (m_hGDC)
        ++m_hGDC->batchDepth;
}

void CGDC::EndBatch()
{
    // Batches nest, and only the outermost end releases the kept selection: two begins and two
    // ends count 1, 2, 1, 0. A surplus call does nothing, as the depth stays at 0.
    if (m_hGDC && m_hGDC->batchDepth > 0 && --m_hGDC->batchDepth == 0)
        ima::ReleaseKeptSelection(*m_hGDC);
}

int CGDC::SetMapMode(int mode)
{
    // 0 can signal failure because the valid modes start at MM_TEXT, which is 1.
    if (!m_hGDC || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    const int old = m_hGDC->cur.mapMode;
    m_hGDC->cur.mapMode = mode;
    ima::ApplyClip(*m_hGDC);
    return old;
}

int CGDC::GetMapMode() const
{
    return m_hGDC ? m_hGDC->cur.mapMode : 0;
}

void CGDC::SetWindow(const POINT* origin, const POINT* extent)
{
    if (!m_hGDC)
        return;
    if (origin)
        m_hGDC->cur.winOrg = *origin;
    // An extent with a zero side is ignored and the old one kept, though the origin given with it
    // still takes effect.
    if (extent && extent->x && extent->y)
        m_hGDC->cur.winExt = *extent;
    ima::ApplyClip(*m_hGDC);
}

void CGDC::GetWindow(POINT* origin, POINT* extent) const
{
    if (!m_hGDC)
        return;
    if (origin)
        *origin = m_hGDC->cur.winOrg;
    if (extent)
        *extent = m_hGDC->cur.winExt;
}

void CGDC::SetViewport(const POINT* origin, const POINT* extent)
{
    if (!m_hGDC)
        return;
    if (origin)
        m_hGDC->cur.vpOrg = *origin;
    // As in SetWindow, a zero side leaves the old extent; it would make the scale zero and the
    // matrix impossible to invert.
    if (extent && extent->x && extent->y)
        m_hGDC->cur.vpExt = *extent;
    ima::ApplyClip(*m_hGDC);
}

void CGDC::GetViewport(POINT* origin, POINT* extent) const
{
    if (!m_hGDC)
        return;
    if (origin)
        *origin = m_hGDC->cur.vpOrg;
    if (extent)
        *extent = m_hGDC->cur.vpExt;
}

BOOL CGDC::Eval(const tagGPOINT& page, tagGPOINT& device) const
{
    if (!m_hGDC)
        return FALSE;
    device = ima::Apply(ima::FullMatrix(*m_hGDC), page);
    return TRUE;
}

BOOL CGDC::Eval(const tagGRECT& page, tagGRECT& device) const
{
    if (!m_hGDC)
        return FALSE;
    const tagGMAT2 m = ima::FullMatrix(*m_hGDC);
    const tagGPOINT a = ima::Apply(m, tagGPOINT{page.left, page.top});
    const tagGPOINT b = ima::Apply(m, tagGPOINT{page.right, page.bottom});
    // Two corners are enough here, and they are not sorted: where y is flipped, top comes out
    // greater than bottom. The other case returns the sorted box around all four corners, so a
    // square of side 10 turned by 45 degrees gives a box about 14.14 wide.
    if (ima::IsAxisAligned(m)) {
        device = tagGRECT{a.x, a.y, b.x, b.y};
        return TRUE;
    }
    const tagGPOINT c = ima::Apply(m, tagGPOINT{page.right, page.top});
    const tagGPOINT d = ima::Apply(m, tagGPOINT{page.left, page.bottom});
    device.left = std::min(std::min(a.x, b.x), std::min(c.x, d.x));
    device.right = std::max(std::max(a.x, b.x), std::max(c.x, d.x));
    device.top = std::min(std::min(a.y, b.y), std::min(c.y, d.y));
    device.bottom = std::max(std::max(a.y, b.y), std::max(c.y, d.y));
    return TRUE;
}

BOOL CGDC::LogToDev(POINT* points, int count) const
{
    if (!m_hGDC || !points || count < 0)
        return FALSE;
    const tagGMAT2 m = ima::FullMatrix(*m_hGDC);
    for (int i = 0; i < count; ++i) {
        const tagGPOINT d = ima::Apply(m, tagGPOINT{double(points[i].x), double(points[i].y)});
        // Rounds to the nearest pixel, halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        points[i] = POINT{LONG(std::lround(d.x)), LONG(std::lround(d.y))};
    }
    return TRUE;
}

BOOL CGDC::DevToLog(POINT* points, int count) const
{
    tagGMAT2 inv;
    // A matrix without an inverse fails before any point is changed, so the array is either
    // converted whole or left alone.
    if (!m_hGDC || !points || count < 0 || !ima::Invert(ima::FullMatrix(*m_hGDC), inv))
        return FALSE;
    for (int i = 0; i < count; ++i) {
        const tagGPOINT p = ima::Apply(inv, tagGPOINT{double(points[i].x), double(points[i].y)});
        points[i] = POINT{LONG(std::lround(p.x)), LONG(std::lround(p.y))};
    }
    return TRUE;
}

BOOL CGDC::DevToLog(const tagGPOINT& device, tagGPOINT& page) const
{
    tagGMAT2 inv;
    if (!m_hGDC || !ima::Invert(ima::FullMatrix(*m_hGDC), inv))
        return FALSE;
    page = ima::Apply(inv, device);
    return TRUE;
}

BOOL CGDC::PushCTM()
{
    // The depth limits this stack and the one of PushGDC separately.
    if (!m_hGDC || m_hGDC->ctmStack.size() >= m_hGDC->depth)
        return FALSE;
    m_hGDC->ctmStack.push_back(m_hGDC->cur.ctm);
    return TRUE;
}

BOOL CGDC::SetCTM(const tagGMAT2& matrix, int mode)
{
    if (!m_hGDC)
        return FALSE;
    // Mode 1 combines the matrix with the current one, mode 0 replaces it, and other modes fail
    // with the CTM unchanged.
    if (mode == 1)
        m_hGDC->cur.ctm = ima::Multiply(matrix, m_hGDC->cur.ctm);
    else if (mode == 0)
        m_hGDC->cur.ctm = matrix;
    else
        return FALSE;
    return TRUE;
}

void CGDC::GetCTM(tagGMAT2& matrix) const
{
    matrix = m_hGDC ? m_hGDC->cur.ctm : ima::Identity();
}

BOOL CGDC::PopCTM()
{
    if (!m_hGDC || m_hGDC->ctmStack.empty())
        return FALSE;
    m_hGDC->cur.ctm = m_hGDC->ctmStack.back();
    m_hGDC->ctmStack.pop_back();
    return TRUE;
}

BOOL CGDC::PushGDC()
{
    if (!m_hGDC || m_hGDC->stateStack.size() >= m_hGDC->depth)
        return FALSE;
    // Copies all current attributes, among them CTM, mapping and clip, but not the stack of
    // PushCTM; PopGDC therefore does not undo matrices pushed in between.
    m_hGDC->stateStack.push_back(m_hGDC->cur);
    return TRUE;
}

BOOL CGDC::PopGDC()
{
    if (!m_hGDC || m_hGDC->stateStack.empty())
        return FALSE;
    m_hGDC->cur = m_hGDC->stateStack.back();
    m_hGDC->stateStack.pop_back();
    // The DC still carries the clip region of the state just left, so it is rebuilt from the
    // restored clip and mapping.
    ima::ApplyClip(*m_hGDC);
    return TRUE;
}

BOOL CGDC::SetClipRect(const tagGRECT* rect)
{
    if (!m_hGDC)
        return FALSE;
    if (!rect) {
        // An empty polygon stands for no clipping, not for an empty clip area.
        m_hGDC->cur.clip.SetEmpty();
    } else {
        // The corners go round the rectangle in order; a crosswise order would make a polygon that
        // intersects itself.
        const tagGPOINT corners[4] = {{rect->left, rect->top}, {rect->right, rect->top},
                                      {rect->right, rect->bottom}, {rect->left, rect->bottom}};
        m_hGDC->cur.clip = CImaPolygon(corners, 4u);
    }
    ima::ApplyClip(*m_hGDC);
    return TRUE;
}

BOOL CGDC::SetClipPolygon(const CImaPolygon& polygon)
{
    if (!m_hGDC)
        return FALSE;
    // A polygon without contours removes the clip, just as a null rectangle does in SetClipRect.
    m_hGDC->cur.clip = polygon;
    ima::ApplyClip(*m_hGDC);
    return TRUE;
}

void CGDC::GetClipPolygon(CImaPolygon& polygon) const
{
    if (m_hGDC)
        polygon = m_hGDC->cur.clip;
    else
        polygon.SetEmpty();
}
