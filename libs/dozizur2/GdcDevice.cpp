#include "GdcDevice.h"
#include "GdcFont.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <emmintrin.h>

namespace ima {

namespace {

// std::lround without the library call for values well inside the range of long.
inline long Round(double v)
{
    if (!(std::fabs(v) < 4503599627370496.0))  // 2^52; NaN too
        return std::lround(v);
    const long t = long(v);
    const double f = v - double(t);  // exact below 2^52
    return t + long(f >= 0.5) - long(f <= -0.5);  // no branches to mispredict
}

const size_t kPrefetchBytes = 2048;

// Round of both lanes, for values of magnitude below 2^31 - 1, in the two low 32-bit lanes.
inline __m128i RoundInRange(__m128d v)
{
    const __m128i t = _mm_cvttpd_epi32(v);
    const __m128d f = _mm_sub_pd(v, _mm_cvtepi32_pd(t));
    // All-ones masks where the fraction rounds away from zero, narrowed to the two low lanes.
    const __m128i up = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(f, _mm_set1_pd(0.5))), _MM_SHUFFLE(3, 3, 2, 0));
    const __m128i down =
        _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmple_pd(f, _mm_set1_pd(-0.5))), _MM_SHUFFLE(3, 3, 2, 0));
    return _mm_add_epi32(_mm_sub_epi32(t, up), down);
}

POINT RoundPoint(double x, double y)
{
    return POINT{LONG(Round(x)), LONG(Round(y))};
}

} // namespace

static_assert(sizeof(tagGPOINT) == 2 * sizeof(double) && sizeof(POINT) == 2 * sizeof(LONG), "packed coordinates");

void ToDevice(const tagGMAT2& m, const tagGPOINT* points, size_t count, POINT* out, DeviceRows* rows)
{
    // Apply(m, p) and Round on two points at once, x of both in one register and y in another:
    // the same products and sums in the same order, so the same pixels.
    const __m128d m11 = _mm_set1_pd(m.m11), m12 = _mm_set1_pd(m.m12), m21 = _mm_set1_pd(m.m21);
    const __m128d m22 = _mm_set1_pd(m.m22), dx = _mm_set1_pd(m.dx), dy = _mm_set1_pd(m.dy);
    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
    const __m128d limit = _mm_set1_pd(2147483647.0);
    // The least and greatest y of the points within range, before rounding: Round never
    // decreases, so their rounded values are those of the rounded points.
    __m128d low = _mm_set1_pd(HUGE_VAL), high = _mm_set1_pd(-HUGE_VAL);
    bool wide = false;
    // The points of one object are rarely in the cache: ask for their first lines at once.
    const char* first = reinterpret_cast<const char*>(points);
    const char* end = reinterpret_cast<const char*>(points + count);
    for (const char* p = first; p < end && p < first + kPrefetchBytes; p += 64)
        _mm_prefetch(p, _MM_HINT_T0);
    // Both lanes through m; true when both are within range.
    const auto apply = [&](__m128d x, __m128d y, __m128d& vx, __m128d& vy) {
        vx = _mm_add_pd(_mm_add_pd(_mm_mul_pd(m11, x), _mm_mul_pd(m21, y)), dx);
        vy = _mm_add_pd(_mm_add_pd(_mm_mul_pd(m12, x), _mm_mul_pd(m22, y)), dy);
        const __m128d inside = _mm_and_pd(_mm_cmplt_pd(_mm_and_pd(vx, absMask), limit),
                                          _mm_cmplt_pd(_mm_and_pd(vy, absMask), limit));
        return _mm_movemask_pd(inside) == 3;
    };
    size_t i = 0;
    for (; i + 2 <= count; i += 2) {
        const __m128d p0 = _mm_loadu_pd(&points[i].x), p1 = _mm_loadu_pd(&points[i + 1].x);
        __m128d vx, vy;
        if (!apply(_mm_unpacklo_pd(p0, p1), _mm_unpackhi_pd(p0, p1), vx, vy)) {
            // Far off the device, or not a number: the rounding of wide values.
            out[i] = RoundPoint(_mm_cvtsd_f64(vx), _mm_cvtsd_f64(vy));
            out[i + 1] = RoundPoint(_mm_cvtsd_f64(_mm_unpackhi_pd(vx, vx)), _mm_cvtsd_f64(_mm_unpackhi_pd(vy, vy)));
            wide = true;
            continue;
        }
        low = _mm_min_pd(low, vy);
        high = _mm_max_pd(high, vy);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi32(RoundInRange(vx), RoundInRange(vy)));
    }
    if (i < count) {
        // The last point in both lanes, the first lane kept.
        const __m128d p = _mm_loadu_pd(&points[i].x);
        __m128d vx, vy;
        if (!apply(_mm_unpacklo_pd(p, p), _mm_unpackhi_pd(p, p), vx, vy)) {
            out[i] = RoundPoint(_mm_cvtsd_f64(vx), _mm_cvtsd_f64(vy));
            wide = true;
        } else {
            low = _mm_min_pd(low, vy);
            high = _mm_max_pd(high, vy);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi32(RoundInRange(vx), RoundInRange(vy)));
        }
    }
    if (!rows)
        return;
    rows->known = !wide && count > 0;
    if (rows->known) {
        // The least y and the greatest, both within range, rounded together.
        const __m128d least = _mm_min_sd(low, _mm_unpackhi_pd(low, low));
        const __m128d greatest = _mm_max_sd(high, _mm_unpackhi_pd(high, high));
        const __m128i rounded = RoundInRange(_mm_unpacklo_pd(least, greatest));
        rows->top = LONG(_mm_cvtsi128_si32(rounded));
        rows->bottom = LONG(_mm_cvtsi128_si32(_mm_shuffle_epi32(rounded, _MM_SHUFFLE(1, 1, 1, 1))));
    }
}

std::vector<POINT> ToDevice(const tagGMAT2& m, const tagGPOINT* points, size_t count)
{
    std::vector<POINT> out(count);
    ToDevice(m, points, count, out.data());
    return out;
}

const POINT* ToDevice(_GDC& g, const tagGMAT2& m, const tagGPOINT* points, size_t count, DeviceRows* rows)
{
    if (g.devicePoints.size() < count)
        g.devicePoints.resize(count);
    ToDevice(m, points, count, g.devicePoints.data(), rows);
    return g.devicePoints.data();
}

bool ClipBox(_GDC& g, RECT& box)
{
    if (g.clipBoxKnown) {
        box = g.clipBox;
        return true;
    }
    if (GetClipBox(g.hdc, &box) == ERROR)
        return false;
    if (KeepsSelection(g)) {
        g.clipBox = box;
        g.clipBoxKnown = true;
    }
    return true;
}

namespace {

GdiPenKey PenKey(const GdcAttributes& a, double scale)
{
    GdiPenKey k;
    k.style = a.lineStyle;
    if (k.style == PS_NULL)
        return k;
    // Widths and dashes past any device's size (or not numbers) are held to it.
    const auto held = [](double v) { return v >= 0 ? Round(std::min(v, kMostPenPixels)) : 0L; };
    k.width = held(a.lineWidth * scale);
    k.color = a.lineColor;
    for (double d : a.lineDashes)
        k.dashes.push_back(DWORD(std::max(1L, held(d * scale))));
    return k;
}

HGDIOBJ MakePen(const GdiPenKey& k)
{
    if (k.style == PS_NULL)
        return nullptr;
    LOGBRUSH lb = {BS_SOLID, k.color, 0};
    if (!k.dashes.empty())
        return ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_ROUND, DWORD(std::max(1L, k.width)),
                            &lb, DWORD(k.dashes.size()), k.dashes.data());
    if (k.width <= 1)
        return CreatePen(k.style, 0, k.color);
    // Wide dots as a style of their own: the device draws only the first dot of a wide PS_DOT.
    if (k.style == PS_DOT) {
        const DWORD dots[2] = {DWORD(k.width), DWORD(k.width)};
        return ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_ROUND, DWORD(k.width), &lb, 2, dots);
    }
    return ExtCreatePen(PS_GEOMETRIC | k.style | PS_ENDCAP_ROUND | PS_JOIN_ROUND, DWORD(k.width), &lb, 0,
                        nullptr);
}

HGDIOBJ MakePatternBrush(const BYTE bits[8])
{
    WORD rows[8];
    for (int i = 0; i < 8; ++i)
        rows[i] = WORD(BYTE(~bits[i]));  // clear bits paint in the text colour
    HBITMAP bmp = CreateBitmap(8, 8, 1, 1, rows);
    if (!bmp)
        return nullptr;
    HBRUSH brush = CreatePatternBrush(bmp);
    DeleteObject(bmp);
    return brush;
}

GdiBrushKey BrushKey(const GdcAttributes& a)
{
    GdiBrushKey k;
    k.style = a.fillStyle;
    k.color = a.fillColor;
    if (k.style == IMA_FILL_HATCH)
        k.hatch = a.fillHatch;
    if (k.style == IMA_FILL_PATTERN)
        std::memcpy(k.bits, a.fillBits, 8);
    return k;
}

HGDIOBJ MakeBrush(const GdiBrushKey& k)
{
    switch (k.style) {
    case IMA_FILL_SOLID:
        return CreateSolidBrush(k.color);
    case IMA_FILL_HATCH:
        return CreateHatchBrush(k.hatch, k.color);
    case IMA_FILL_PATTERN:
        return MakePatternBrush(k.bits);
    default:
        return nullptr;
    }
}

// Sets the device colours the hatch and pattern brushes paint with; true when that changed the
// background mode.
bool PrepareBrushColours(_GDC& g)
{
    const GdcAttributes& a = g.cur;
    if (a.fillStyle == IMA_FILL_HATCH) {
        SetBkColor(g.hdc, a.fillBackColor);
        SetBkMode(g.hdc, a.fillBkMode);
        return true;
    }
    if (a.fillStyle == IMA_FILL_PATTERN) {
        ::SetTextColor(g.hdc, a.fillColor);
        SetBkColor(g.hdc, a.fillBackColor);
    }
    return false;
}

// Replaces a cached pen or brush; a kept selection moves to the new object before the old one goes.
void ReplaceCached(_GDC& g, HGDIOBJ& cached, HGDIOBJ made, HGDIOBJ& kept, int stock)
{
    HGDIOBJ old = cached;
    cached = made;
    if (!old)
        return;
    if (g.kept && kept == old) {
        kept = made ? made : GetStockObject(stock);
        SelectObject(g.hdc, kept);
    }
    DeleteObject(old);
}

// The pen of the current attributes through m, made again only when its key changed. A pen
// with neither width nor dashes, the usual outline, needs no scale: its key is the same at any.
HGDIOBJ CachedPen(_GDC& g, const tagGMAT2& m)
{
    const GdcAttributes& a = g.cur;
    if (g.pen && a.lineDashes.empty() && a.lineWidth == 0) {
        const GdiPenKey& k = g.penKey;
        const bool none = a.lineStyle == PS_NULL;
        if (k.style == a.lineStyle && k.width == 0 && k.color == (none ? 0 : a.lineColor) && k.dashes.empty())
            return g.pen;
    }
    GdiPenKey k = PenKey(a, LinearScale(m));
    if (!g.pen || !(k == g.penKey)) {
        ReplaceCached(g, g.pen, MakePen(k), g.keptPen, NULL_PEN);
        g.penKey = std::move(k);
    }
    return g.pen;
}

// Within a batch the brushes of the last few fills stay made, for a map of a few classes
// changes its fill from one area to the next.
const size_t kSpareBrushes = 15;

HGDIOBJ CachedBrush(_GDC& g)
{
    const GdiBrushKey k = BrushKey(g.cur);
    if (g.brush && k == g.brushKey)
        return g.brush;
    if (!KeepsSelection(g) || !g.brush) {
        ReplaceCached(g, g.brush, MakeBrush(k), g.keptBrush, NULL_BRUSH);
        g.brushKey = k;
        return g.brush;
    }
    // The brush in use, which may still be selected, becomes the newest spare; the oldest goes.
    std::vector<SpareBrush>& spares = g.spareBrushes;
    auto found = std::find_if(spares.begin(), spares.end(), [&](const SpareBrush& s) { return s.key == k; });
    HGDIOBJ made = nullptr;
    if (found != spares.end()) {
        made = found->brush;
        spares.erase(found);
    } else {
        made = MakeBrush(k);
    }
    spares.push_back({g.brushKey, g.brush});
    if (spares.size() > kSpareBrushes) {
        DeleteObject(spares.front().brush);
        spares.erase(spares.begin());
    }
    g.brush = made;
    g.brushKey = k;
    return g.brush;
}

} // namespace

bool IsRecording(HDC hdc)
{
    const DWORD type = GetObjectType(hdc);
    return type == OBJ_METADC || type == OBJ_ENHMETADC;
}

bool DeviceSurface(HDC hdc, RECT& surface)
{
    if (IsRecording(hdc))
        return false;
    if (GetObjectType(hdc) == OBJ_MEMDC) {
        BITMAP bm = {};
        HGDIOBJ bitmap = GetCurrentObject(hdc, OBJ_BITMAP);
        if (!bitmap || !GetObject(bitmap, sizeof bm, &bm))
            return false;
        surface = RECT{0, 0, bm.bmWidth, bm.bmHeight};
        return true;
    }
    if (HWND window = WindowFromDC(hdc))
        return GetClientRect(window, &surface) != FALSE;
    surface = RECT{0, 0, GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES)};
    return true;
}

bool GlyphFitsDevice(const _GDC& g, double devicePixels)
{
    const double alwaysDrawn = 1024, recorded = 32767, surfaces = 4;
    if (devicePixels <= alwaysDrawn)
        return true;
    if (IsRecording(g.hdc))
        return devicePixels <= recorded;
    RECT r;
    return DeviceSurface(g.hdc, r) && devicePixels <= surfaces * std::max(r.right - r.left, r.bottom - r.top);
}

bool KeepsSelection(const _GDC& g)
{
    return g.batchDepth > 0 && (g.type == IMA_GDC_WINDOW || g.type == IMA_GDC_MEMORY);
}

void ReleaseKeptSelection(_GDC& g)
{
    g.clipBoxKnown = false;
    ReleaseKeptFonts(g);
    if (g.kept) {
        g.kept = false;
        SelectObject(g.hdc, g.keptOldPen);
        SelectObject(g.hdc, g.keptOldBrush);
    }
    if (g.dcBrushColor != CLR_INVALID) {
        SetDCBrushColor(g.hdc, g.oldDCBrushColor);
        g.dcBrushColor = CLR_INVALID;
    }
    for (const SpareBrush& s : g.spareBrushes)
        DeleteObject(s.brush);
    g.spareBrushes.clear();
}

GdiSelection::GdiSelection(_GDC& g, const tagGMAT2& m, bool fill)
    : m_hdc(g.hdc), m_owned(false), m_kept(KeepsSelection(g)), m_resetBkMode(true)
{
    m_pen = CachedPen(g, m);
    m_brush = nullptr;
    bool bkModeChanged = false;
    if (fill) {
        bkModeChanged = PrepareBrushColours(g);
        // A batch's solid fills paint with the device's DC brush in their colour: setting a colour
        // costs half a selection, and a map of a few classes changes fill from one area to the next.
        static const HGDIOBJ dcBrush = GetStockObject(DC_BRUSH);
        if (m_kept && g.cur.fillStyle == IMA_FILL_SOLID) {
            m_brush = dcBrush;
            if (g.dcBrushColor != g.cur.fillColor) {
                const COLORREF old = SetDCBrushColor(m_hdc, g.cur.fillColor);
                if (g.dcBrushColor == CLR_INVALID)
                    g.oldDCBrushColor = old;
                g.dcBrushColor = g.cur.fillColor;
            }
        } else {
            m_brush = CachedBrush(g);
        }
    }
    const HGDIOBJ pen = m_pen ? m_pen : GetStockObject(NULL_PEN);
    const HGDIOBJ brush = m_brush ? m_brush : GetStockObject(NULL_BRUSH);
    POINT org = {0, 0};
    if (m_brush) {
        const tagGPOINT o = Apply(m, g.cur.fillOrg);
        org = POINT{int(Round(o.x)), int(Round(o.y))};
    }
    if (!m_kept) {
        if (m_brush)
            SetBrushOrgEx(m_hdc, org.x, org.y, nullptr);
        m_oldPen = SelectObject(m_hdc, pen);
        m_oldBrush = SelectObject(m_hdc, brush);
        return;
    }
    // The device was left as the last primitive of the batch left it, unless it was handed out.
    m_resetBkMode = bkModeChanged || !g.kept;
    if (m_brush && (!g.kept || org.x != g.keptBrushOrg.x || org.y != g.keptBrushOrg.y)) {
        SetBrushOrgEx(m_hdc, org.x, org.y, nullptr);
        g.keptBrushOrg = org;
    }
    if (!g.kept) {
        g.keptOldPen = SelectObject(m_hdc, pen);
        g.keptOldBrush = SelectObject(m_hdc, brush);
        g.keptPen = pen;
        g.keptBrush = brush;
        g.kept = true;
        if (!m_brush)
            g.keptBrushOrg = POINT{INT_MIN, INT_MIN};  // not set: the next brush sets it
        return;
    }
    if (g.keptPen != pen)
        SelectObject(m_hdc, g.keptPen = pen);
    if (g.keptBrush != brush)
        SelectObject(m_hdc, g.keptBrush = brush);
}

GdiSelection::GdiSelection(_GDC& g, COLORREF pen, COLORREF brush)
    : m_hdc(g.hdc), m_owned(true), m_kept(false), m_resetBkMode(true)
{
    m_pen = CreatePen(PS_SOLID, 0, pen);
    m_brush = CreateSolidBrush(brush);
    m_oldPen = SelectObject(m_hdc, m_pen);
    m_oldBrush = SelectObject(m_hdc, m_brush);
}

GdiSelection::~GdiSelection()
{
    if (!m_kept) {
        SelectObject(m_hdc, m_oldPen);
        SelectObject(m_hdc, m_oldBrush);
    }
    if (m_owned) {
        DeleteObject(m_pen);
        DeleteObject(m_brush);
    }
    if (m_resetBkMode)
        SetBkMode(m_hdc, TRANSPARENT);
}

WorldTransform::WorldTransform(_GDC& g, const tagGMAT2& m, bool wanted) : m_hdc(g.hdc), m_active(false)
{
    if (!g.worldTransform || !wanted)
        return;
    const XFORM x = {FLOAT(m.m11), FLOAT(m.m12), FLOAT(m.m21), FLOAT(m.m22), FLOAT(m.dx), FLOAT(m.dy)};
    m_active = SetWorldTransform(m_hdc, &x) != 0;
}

WorldTransform::~WorldTransform()
{
    if (m_active)
        ModifyWorldTransform(m_hdc, nullptr, MWT_IDENTITY);
}

int CurveSegments(double devicePerimeter)
{
    return std::clamp(int(devicePerimeter / 3), 24, 720);
}

} // namespace ima
