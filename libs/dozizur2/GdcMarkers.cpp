// Markers of CGDC: the glyph of the marker face centred on each point, filled in the
// marker colour and outlined in the marker line colour; without a face a round dot.
#include <cmath>
#include "GDC.h"
#include "GdcDevice.h"
#include "GdcFont.h"

namespace {

BOOL DrawDots(_GDC& g, const tagGPOINT* points, int count)
{
    const double r = g.cur.markerSize / 2;
    const tagGMAT2 m = ima::FullMatrix(g);
    const int n = ima::CurveSegments(2 * M_PI * r * ima::LinearScale(m));
    ima::GdiSelection sel(g, g.cur.markerLineColor, g.cur.markerColor);
    BOOL ok = TRUE;
    for (int i = 0; i < count; ++i) {
        std::vector<tagGPOINT> ring(n);
        for (int k = 0; k < n; ++k)
            ring[k] = tagGPOINT{points[i].x + r * std::cos(2 * M_PI * k / n), points[i].y + r * std::sin(2 * M_PI * k / n)};
        std::vector<POINT> dev = ima::ToDevice(m, ring.data(), ring.size());
        ok = ::Polygon(g.hdc, dev.data(), n) && ok;
    }
    return ok;
}

} // namespace

BOOL CGDC::PolyMarker(const tagGPOINT* points, int count)
{
    if (!m_hGDC || !m_hGDC->hdc || !points || count < 0)
        return FALSE;
    _GDC& g = *m_hGDC;
    const GdcAttributes& a = g.cur;
    if (!a.markerFace[0])
        return DrawDots(g, points, count);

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
