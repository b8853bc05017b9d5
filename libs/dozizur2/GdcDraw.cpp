// Geometric primitives of CGDC. Curves are turned into polygons in page units, so that
// every transform (rotations included) applies to them alike.
#include <cmath>
#include <vector>
#include "GDC.h"
#include "GdcDevice.h"

namespace {

bool Ready(const _GDC* g)
{
    return g && g->hdc;
}

// Contours reaching more than twice this far above or below the clip box are cut to the band
// of the box widened by it: the device's fill takes time with the contour's height, and the
// new corners lie out of sight. Their width costs nothing, so they keep it.
constexpr double kFarMargin = 1 << 20;

// One contour cut to the band top <= y <= bottom. Inside the band the winding number about
// every point is that of the contour, so either fill rule is kept.
void CutContour(const POINT* pts, size_t count, double top, double bottom, std::vector<POINT>& out)
{
    std::vector<tagGPOINT> ring(count), next;
    for (size_t i = 0; i < count; ++i)
        ring[i] = tagGPOINT{double(pts[i].x), double(pts[i].y)};
    for (const double edge : {top, bottom}) {
        auto inside = [&](const tagGPOINT& p) { return edge == top ? p.y >= edge : p.y <= edge; };
        next.clear();
        for (size_t i = 0; i < ring.size(); ++i) {
            const tagGPOINT& a = ring[i];
            const tagGPOINT& b = ring[(i + 1) % ring.size()];
            if (inside(a))
                next.push_back(a);
            if (inside(a) != inside(b))
                next.push_back(tagGPOINT{a.x + (edge - a.y) / (b.y - a.y) * (b.x - a.x), edge});
        }
        ring.swap(next);
    }
    for (const tagGPOINT& p : ring)
        out.push_back(POINT{LONG(std::lround(p.x)), LONG(std::lround(p.y))});
}

// The band the contours are cut to when one reaches far (see kFarMargin); false when the
// device has no clip box.
bool FarBand(_GDC& g, double& top, double& bottom)
{
    RECT clip;
    if (!ima::ClipBox(g, clip))
        return false;
    top = clip.top - kFarMargin;
    bottom = clip.bottom + kFarMargin;
    return true;
}

// Whether some of the total device points lie more than kFarMargin beyond the band; rows are
// the rows they span when known.
bool ReachesFar(_GDC& g, const POINT* dev, size_t total, const ima::DeviceRows& rows, double& top, double& bottom)
{
    if (!FarBand(g, top, bottom))
        return false;
    if (rows.known)
        return rows.top < top - kFarMargin || rows.bottom > bottom + kFarMargin;
    for (size_t i = 0; i < total; ++i)
        if (dev[i].y < top - kFarMargin || dev[i].y > bottom + kFarMargin)
            return true;
    return false;
}

// The contours cut to the band, those left empty dropped from counts.
const POINT* CutFarContours(const POINT* dev, double top, double bottom, std::vector<INT>& counts,
                            std::vector<POINT>& store)
{
    std::vector<INT> kept;
    size_t at = 0;
    for (INT n : counts) {
        const size_t before = store.size();
        CutContour(dev + at, size_t(n), top, bottom, store);
        at += size_t(n);
        if (store.size() - before >= 3)
            kept.push_back(INT(store.size() - before));
        else
            store.resize(before);
    }
    counts.swap(kept);
    return store.data();
}

// Contours whose patterned outline reaches far off the device: filled without the pen, then
// the outline's parts within reach drawn. False when the outline is drawn with the fill.
bool DrawFarOutline(_GDC& g, const POINT* dev, const INT* counts, int contours, BOOL& ok)
{
    if (!ima::Patterned(g))
        return false;
    std::vector<std::vector<POINT>> runs, pieces;
    size_t at = 0;
    int reaching = 0;
    for (; reaching < contours; at += size_t(counts[reaching]), ++reaching)
        if (ima::CutPatternedLine(g, dev + at, size_t(counts[reaching]), true, pieces))
            break;
    if (reaching == contours)
        return false;
    // The contours before the first that reaches are drawn whole; its pieces are at hand.
    at = 0;
    for (int c = 0; c < contours; at += size_t(counts[c]), ++c) {
        if (c == reaching || (c > reaching && ima::CutPatternedLine(g, dev + at, size_t(counts[c]), true, pieces))) {
            runs.insert(runs.end(), pieces.begin(), pieces.end());
        } else {
            runs.emplace_back(dev + at, dev + at + counts[c]);
            runs.back().push_back(dev[at]);
        }
    }
    const HGDIOBJ pen = SelectObject(g.hdc, GetStockObject(NULL_PEN));
    ok = ::PolyPolygon(g.hdc, dev, counts, contours);
    SelectObject(g.hdc, pen);
    for (const std::vector<POINT>& run : runs)
        ok = ::Polyline(g.hdc, run.data(), int(run.size())) && ok;
    return true;
}

BOOL FillShape(_GDC& g, const tagGPOINT* pts, size_t count)
{
    const tagGMAT2 m = ima::FullMatrix(g);
    ima::DeviceRows rows;
    const POINT* dev = ima::ToDevice(g, m, pts, count, &rows);
    INT n = INT(count);
    const INT* counts = &n;
    std::vector<INT> kept;
    std::vector<POINT> cut;
    double top, bottom;
    if (ReachesFar(g, dev, count, rows, top, bottom)) {
        kept.assign(1, n);
        dev = CutFarContours(dev, top, bottom, kept, cut);
        if (kept.empty())
            return TRUE;
        counts = kept.data();
    }
    ima::GdiSelection sel(g, m, true);
    BOOL ok;
    if (DrawFarOutline(g, dev, counts, 1, ok))
        return ok;
    return ::Polygon(g.hdc, dev, counts[0]);
}

// Points of the elliptic arc about c with radii rx, ry from angle a0 to a1 (radians, y down).
void AppendArc(std::vector<tagGPOINT>& out, const tagGPOINT& c, double rx, double ry, double a0, double a1,
               int segments)
{
    for (int i = 0; i <= segments; ++i) {
        const double a = a0 + (a1 - a0) * i / segments;
        out.push_back(tagGPOINT{c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
}

// The closed arc's points of AppendArc about the origin, the last (the first again) left out;
// kept for the last radii and segment count, so that many ellipses of one size cost one set of
// sines and cosines. Added to a centre, they are the very points AppendArc gives about it.
const std::vector<tagGPOINT>& EllipseOutline(double rx, double ry, int segments)
{
    static thread_local double keptRx = NAN, keptRy = NAN;
    static thread_local int keptSegments = 0;
    static thread_local std::vector<tagGPOINT> kept;
    if (!(rx == keptRx && ry == keptRy && segments == keptSegments)) {
        kept.clear();
        for (int i = 0; i < segments; ++i) {
            const double a = 0 + (2 * M_PI - 0) * i / segments;
            kept.push_back(tagGPOINT{rx * std::cos(a), ry * std::sin(a)});
        }
        keptRx = rx;
        keptRy = ry;
        keptSegments = segments;
    }
    return kept;
}

int SegmentsFor(const _GDC& g, double rx, double ry, double fraction)
{
    const double perimeter = 2 * M_PI * std::sqrt((rx * rx + ry * ry) / 2) * ima::LinearScale(ima::FullMatrix(g));
    return std::max(4, int(ima::CurveSegments(perimeter) * fraction));
}

tagGPOINT Centre(const tagGRECT& r)
{
    return tagGPOINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Length of the arrowheads in page units.
double LineEndLength(const _GDC& g)
{
    const double scale = ima::LinearScale(ima::FullMatrix(g));
    const double minimum = scale > 0 ? 8 / scale : 8;
    return std::max(4 * g.cur.lineWidth, minimum) * g.cur.lineEndScale;
}

// Unit direction of the line at its start or end, pointing out of the line (repeated points
// skipped); false when all points coincide.
bool EndDirection(const tagGPOINT* p, int count, bool atStart, tagGPOINT& dir)
{
    const tagGPOINT& tip = atStart ? p[0] : p[count - 1];
    for (int k = 1; k < count; ++k) {
        const tagGPOINT& q = atStart ? p[k] : p[count - 1 - k];
        const double dx = tip.x - q.x, dy = tip.y - q.y;
        const double len = std::hypot(dx, dy);
        if (len > 0) {
            dir = tagGPOINT{dx / len, dy / len};
            return true;
        }
    }
    return false;
}

void DrawLineEnd(_GDC& g, int style, const tagGPOINT& tip, const tagGPOINT& dir, double len)
{
    const tagGMAT2 m = ima::FullMatrix(g);
    const tagGPOINT base = {tip.x - dir.x * len, tip.y - dir.y * len};
    const tagGPOINT normal = {-dir.y * len / 3, dir.x * len / 3};
    const tagGPOINT wings[3] = {{base.x + normal.x, base.y + normal.y}, tip, {base.x - normal.x, base.y - normal.y}};
    if (style == IMA_END_OPENARROW) {
        std::vector<POINT> dev = ima::ToDevice(m, wings, 3);
        ima::GdiSelection sel(g, m, false);
        ::Polyline(g.hdc, dev.data(), 3);
        return;
    }
    std::vector<tagGPOINT> shape;
    if (style == IMA_END_ARROW)
        shape.assign(wings, wings + 3);
    else
        AppendArc(shape, tip, len * 0.3, len * 0.3, 0, 2 * M_PI, SegmentsFor(g, len * 0.3, len * 0.3, 1));
    std::vector<POINT> dev = ima::ToDevice(m, shape.data(), shape.size());
    ima::GdiSelection sel(g, g.cur.lineColor, g.cur.lineColor);
    ::Polygon(g.hdc, dev.data(), int(dev.size()));
}

} // namespace

BOOL CGDC::Rectangle(const tagGRECT& r)
{
    if (!Ready(m_hGDC))
        return FALSE;
    const tagGPOINT corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    return FillShape(*m_hGDC, corners, 4);
}

BOOL CGDC::RoundRect(const tagGRECT& r, const tagGPOINT& corner)
{
    if (!Ready(m_hGDC))
        return FALSE;
    const double l = std::min(r.left, r.right), rt = std::max(r.left, r.right);
    const double t = std::min(r.top, r.bottom), b = std::max(r.top, r.bottom);
    const double rx = std::min(std::fabs(corner.x), (rt - l) / 2);
    const double ry = std::min(std::fabs(corner.y), (b - t) / 2);
    if (rx <= 0 || ry <= 0)
        return Rectangle(tagGRECT{l, t, rt, b});
    const int n = SegmentsFor(*m_hGDC, rx, ry, 0.25);
    std::vector<tagGPOINT> pts;
    AppendArc(pts, {rt - rx, t + ry}, rx, ry, -M_PI / 2, 0, n);
    AppendArc(pts, {rt - rx, b - ry}, rx, ry, 0, M_PI / 2, n);
    AppendArc(pts, {l + rx, b - ry}, rx, ry, M_PI / 2, M_PI, n);
    AppendArc(pts, {l + rx, t + ry}, rx, ry, M_PI, 1.5 * M_PI, n);
    return FillShape(*m_hGDC, pts.data(), pts.size());
}

BOOL CGDC::Ellipse(const tagGRECT& r)
{
    if (!Ready(m_hGDC))
        return FALSE;
    const double rx = std::fabs(r.right - r.left) / 2, ry = std::fabs(r.bottom - r.top) / 2;
    const std::vector<tagGPOINT>& outline = EllipseOutline(rx, ry, SegmentsFor(*m_hGDC, rx, ry, 1));
    const tagGPOINT c = Centre(r);
    std::vector<tagGPOINT> pts(outline.size());
    for (size_t i = 0; i < pts.size(); ++i)
        pts[i] = tagGPOINT{c.x + outline[i].x, c.y + outline[i].y};
    return FillShape(*m_hGDC, pts.data(), pts.size());
}

BOOL CGDC::Pie(const tagGRECT& box, const tagGPOINT& start, const tagGPOINT& end)
{
    if (!Ready(m_hGDC))
        return FALSE;
    const tagGPOINT c = Centre(box);
    const double rx = std::fabs(box.right - box.left) / 2, ry = std::fabs(box.bottom - box.top) / 2;
    if (rx <= 0 || ry <= 0)
        return FALSE;
    // Angles of the ellipse parameter; with y down, counter-clockwise on the page runs to
    // decreasing angles.
    const double a0 = std::atan2((start.y - c.y) / ry, (start.x - c.x) / rx);
    double a1 = std::atan2((end.y - c.y) / ry, (end.x - c.x) / rx);
    while (a1 >= a0)
        a1 -= 2 * M_PI;
    std::vector<tagGPOINT> pts{c};
    AppendArc(pts, c, rx, ry, a0, a1, SegmentsFor(*m_hGDC, rx, ry, (a0 - a1) / (2 * M_PI)));
    return FillShape(*m_hGDC, pts.data(), pts.size());
}

BOOL CGDC::Polyline(const tagGPOINT* points, int count)
{
    if (!Ready(m_hGDC) || !points || count < 2)
        return FALSE;
    _GDC& g = *m_hGDC;
    std::vector<tagGPOINT> pts(points, points + count);
    const double len = LineEndLength(g);
    tagGPOINT dir[2];
    bool end[2] = {false, false};
    for (int e = 0; e < 2; ++e) {
        end[e] = g.cur.lineEnd[e] != IMA_END_NONE && EndDirection(points, count, e == 0, dir[e]);
        if (end[e] && g.cur.lineEnd[e] == IMA_END_ARROW) {
            // The line stops inside the filled head, so that a wide pen does not pass the tip.
            tagGPOINT& p = e == 0 ? pts.front() : pts.back();
            p.x -= dir[e].x * len / 2;
            p.y -= dir[e].y * len / 2;
        }
    }
    const tagGMAT2 m = ima::FullMatrix(g);
    std::vector<POINT> dev = ima::ToDevice(m, pts.data(), pts.size());
    BOOL ok;
    {
        ima::GdiSelection sel(g, m, false);
        std::vector<std::vector<POINT>> runs;
        if (ima::CutPatternedLine(g, dev.data(), dev.size(), false, runs)) {
            ok = TRUE;
            for (const std::vector<POINT>& run : runs)
                ok = ::Polyline(g.hdc, run.data(), int(run.size())) && ok;
        } else {
            ok = ::Polyline(g.hdc, dev.data(), count);
        }
    }
    if (ok && g.cur.lineStyle != PS_NULL)
        for (int e = 0; e < 2; ++e)
            if (end[e])
                DrawLineEnd(g, g.cur.lineEnd[e], e == 0 ? points[0] : points[count - 1], dir[e], len);
    return ok;
}

BOOL CGDC::PolylineLog(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    std::vector<tagGPOINT> pts(count);
    for (int i = 0; i < count; ++i)
        pts[i] = tagGPOINT{double(points[i].x), double(points[i].y)};
    return Polyline(pts.data(), count);
}

BOOL CGDC::Polygon(const tagGPOINT* points, int count)
{
    if (!Ready(m_hGDC) || !points || count < 2)
        return FALSE;
    return FillShape(*m_hGDC, points, size_t(count));
}

BOOL CGDC::PolyPolygon(const tagGPOINT* points, const UINT* counts, int contours)
{
    if (!Ready(m_hGDC) || !points || !counts || contours <= 0)
        return FALSE;
    std::vector<INT> icounts(contours);
    size_t total = 0;
    for (int i = 0; i < contours; ++i) {
        if (counts[i] < 2 || counts[i] > 0x7FFFFFFF)
            return FALSE;
        icounts[i] = INT(counts[i]);
        total += counts[i];
    }
    _GDC& g = *m_hGDC;
    const tagGMAT2 m = ima::FullMatrix(g);
    ima::DeviceRows rows;
    const POINT* dev = ima::ToDevice(g, m, points, total, &rows);
    std::vector<POINT> cut;
    double top, bottom;
    if (ReachesFar(g, dev, total, rows, top, bottom)) {
        dev = CutFarContours(dev, top, bottom, icounts, cut);
        if (icounts.empty())
            return TRUE;
    }
    ima::GdiSelection sel(g, m, true);
    BOOL ok;
    if (DrawFarOutline(g, dev, icounts.data(), int(icounts.size()), ok))
        return ok;
    return ::PolyPolygon(g.hdc, dev, icounts.data(), int(icounts.size()));
}
