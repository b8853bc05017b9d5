// Markers of CGDC: the glyph of the marker face centred on each point, filled in the
// marker colour and outlined in the marker line colour; without a face a round dot. A negative
// marker code (as an int) draws shape -1 - code of the built-in set instead.
#include <algorithm>
#include <cmath>
#include "GDC.h"
#include "GdcDevice.h"
#include "GdcFont.h"

namespace {

// The built-in set: sixteen outlines, filled or hollow, turned in seven steps.
const int kBuiltInKinds = 16;

// Corners on a circle of the given radius; with inner above 0 a star whose inner corners lie
// on that radius.
void RegularOutline(std::vector<tagGPOINT>& out, int corners, double start, double inner, double radius = 1.0)
{
    const int n = inner > 0 ? 2 * corners : corners;
    for (int k = 0; k < n; ++k) {
        const double r = (inner > 0 && k % 2) ? inner : radius;
        const double a = start + 2 * M_PI * k / n;
        out.push_back(tagGPOINT{r * std::cos(a), r * std::sin(a)});
    }
}

void CrossOutline(std::vector<tagGPOINT>& out, double turn)
{
    const double w = 0.3;
    const tagGPOINT arm[12] = {{w, -1}, {w, -w}, {1, -w}, {1, w}, {w, w}, {w, 1},
                               {-w, 1}, {-w, w}, {-1, w}, {-1, -w}, {-w, -w}, {-w, -1}};
    const double c = std::cos(turn), s = std::sin(turn);
    for (const tagGPOINT& p : arm)
        out.push_back(tagGPOINT{p.x * c - p.y * s, p.x * s + p.y * c});
}

// The unit outline (about radius 1, y down) of a built-in shape; circleSegments for the round one.
std::vector<tagGPOINT> BuiltInOutline(int shape, int circleSegments)
{
    const double up = -M_PI / 2, turn = (shape / (2 * kBuiltInKinds)) * M_PI / 14;
    std::vector<tagGPOINT> out;
    switch (shape % kBuiltInKinds) {
    case 0: RegularOutline(out, circleSegments, 0, 0); break;
    case 1: RegularOutline(out, 4, M_PI / 4 + turn, 0, 1.25); break;
    case 2: RegularOutline(out, 4, turn, 0); break;
    case 3: RegularOutline(out, 3, up + turn, 0); break;
    case 4: RegularOutline(out, 3, -up + turn, 0); break;
    case 5: RegularOutline(out, 5, up + turn, 0); break;
    case 6: RegularOutline(out, 6, turn, 0); break;
    case 7: RegularOutline(out, 8, M_PI / 8 + turn, 0); break;
    case 8: RegularOutline(out, 4, up + turn, 0.4); break;
    case 9: RegularOutline(out, 5, up + turn, 0.45); break;
    case 10: RegularOutline(out, 6, up + turn, 0.5); break;
    case 11: RegularOutline(out, 8, up + turn, 0.5); break;
    case 12: CrossOutline(out, turn); break;
    case 13: CrossOutline(out, M_PI / 4 + turn); break;
    case 14: RegularOutline(out, 3, turn, 0); break;
    default: RegularOutline(out, 3, M_PI + turn, 0); break;
    }
    return out;
}

// The unit outline of the last shape and segment count asked for: a map's points draw one call
// each, all with the same shape.
const std::vector<tagGPOINT>& UnitOutline(int shape, int circleSegments)
{
    thread_local int lastShape = -1, lastSegments = -1;
    thread_local std::vector<tagGPOINT> last;
    if (shape != lastShape || circleSegments != lastSegments) {
        last = BuiltInOutline(shape, circleSegments);
        lastShape = shape;
        lastSegments = circleSegments;
    }
    return last;
}

// The marker's line and fill colours selected as a thin solid line and a solid fill through the
// context's own cached pen and brush, which a batch keeps selected from one marker to the next:
// a map's points draw one call each, and a pen and brush made and deleted for each cost more
// than the polygon.
class MarkerSelection
{
public:
    MarkerSelection(_GDC& g, const tagGMAT2& m) : m_saved(Swap(g)), m_selection(g, m, true)
    {
        GdcAttributes& a = g.cur;
        a.lineStyle = m_saved.lineStyle;
        a.lineWidth = m_saved.lineWidth;
        a.lineColor = m_saved.lineColor;
        a.lineDashes.swap(m_saved.lineDashes);
        a.fillStyle = m_saved.fillStyle;
        a.fillColor = m_saved.fillColor;
    }

private:
    struct Saved {
        int lineStyle;
        double lineWidth;
        COLORREF lineColor;
        std::vector<double> lineDashes;
        int fillStyle;
        COLORREF fillColor;
    };

    static Saved Swap(_GDC& g)
    {
        GdcAttributes& a = g.cur;
        Saved saved = {a.lineStyle, a.lineWidth, a.lineColor, {}, a.fillStyle, a.fillColor};
        saved.lineDashes.swap(a.lineDashes);
        a.lineStyle = PS_SOLID;
        a.lineWidth = 0;
        a.lineColor = a.markerLineColor;
        a.fillStyle = IMA_FILL_SOLID;
        a.fillColor = a.markerColor;
        return saved;
    }

    Saved m_saved;
    ima::GdiSelection m_selection;
};

// shape -1: the round dot of a marker without a face.
BOOL DrawShapes(_GDC& g, const tagGPOINT* points, int count, int shape)
{
    const double r = g.cur.markerSize / 2;
    const tagGMAT2 m = ima::FullMatrix(g);
    const double across = 2 * r * ima::LinearScale(m);
    if (!ima::GlyphFitsDevice(g, across))
        return TRUE;
    const int segments = std::max(8, ima::CurveSegments(M_PI * across));
    const std::vector<tagGPOINT>& unit = UnitOutline(shape < 0 ? 0 : shape, segments);
    const bool hollow = shape >= 0 && (shape / kBuiltInKinds) % 2 == 1;
    MarkerSelection sel(g, m);
    HGDIOBJ brush = hollow ? SelectObject(g.hdc, GetStockObject(NULL_BRUSH)) : NULL;
    BOOL ok = TRUE;
    thread_local std::vector<tagGPOINT> ring;
    ring.resize(unit.size());
    for (int i = 0; i < count; ++i) {
        for (size_t k = 0; k < unit.size(); ++k)
            ring[k] = tagGPOINT{points[i].x + r * unit[k].x, points[i].y + r * unit[k].y};
        const POINT* dev = ima::ToDevice(g, m, ring.data(), ring.size());
        ok = ::Polygon(g.hdc, dev, (int)ring.size()) && ok;
    }
    if (brush)
        SelectObject(g.hdc, brush);
    return ok;
}

} // namespace

BOOL CGDC::PolyMarker(const tagGPOINT* points, int count)
{
    if (!m_hGDC || !m_hGDC->hdc || !points || count < 0)
        return FALSE;
    _GDC& g = *m_hGDC;
    const GdcAttributes& a = g.cur;
    if ((int)a.markerCode < 0)
        return DrawShapes(g, points, count, -1 - (int)a.markerCode);
    if (!a.markerFace[0])
        return DrawShapes(g, points, count, -1);

    const char glyph = char(a.markerCode & 0xFF);
    // Offset from the glyph's black-box centre to its origin, local frame (y down).
    double cx = 0, cy = 0;
    {
        const HDC dc = ima::MeasureDC(g);
        ima::FontSelection font(dc, a.markerFace, a.markerSize, 0, 0);
        GLYPHMETRICS gm;
        const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
        if (!font.ok() || GetGlyphOutlineA(dc, BYTE(glyph), GGO_METRICS, &gm, 0, nullptr, &identity) == GDI_ERROR)
            return FALSE;
        cx = gm.gmptGlyphOrigin.x + gm.gmBlackBoxX / 2.0;
        cy = gm.gmptGlyphOrigin.y - gm.gmBlackBoxY / 2.0;
    }
    SetTextAlign(g.hdc, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
    SetBkMode(g.hdc, TRANSPARENT);
    BOOL ok = TRUE;
    for (int i = 0; i < count; ++i) {
        const tagGMAT2 frame = ima::TextFrame(g, points[i]);
        if (!ima::GlyphFitsDevice(g, a.markerSize * ima::LongestStretch(frame)))
            continue;
        bool path = false;
        {
            ima::WorldTransform world(g, frame);
            const double height = world.active() ? a.markerSize : a.markerSize * ima::LinearScale(frame);
            ima::FontSelection font(g.hdc, a.markerFace, height, 0, 0);
            if (!font.ok())
                return FALSE;
            const tagGPOINT at = world.active() ? tagGPOINT{-cx, cy} : ima::Apply(frame, tagGPOINT{-cx, cy});
            path = BeginPath(g.hdc) != 0;
            if (!path)
                ::SetTextColor(g.hdc, a.markerColor);
            ok = ::TextOutA(g.hdc, int(std::lround(at.x)), int(std::lround(at.y)), &glyph, 1) && ok;
            if (path)
                path = EndPath(g.hdc) != 0;
        }
        if (path) {
            ima::GdiSelection sel(g, a.markerLineColor, a.markerColor);
            ok = StrokeAndFillPath(g.hdc) && ok;
        }
    }
    return ok;
}
