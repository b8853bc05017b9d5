// Polygon union and difference over Clipper; rectangle decomposition by horizontal bands.
#include "GPolygon.h"

#include "ClipperPaths.h"

#include <algorithm>

namespace zvs {

namespace {

ClipperLib::Paths ToPaths(const std::vector<std::vector<tagGPOINT>>& contours)
{
    ClipperLib::Paths paths;
    for (const auto& c : contours)
        paths.push_back(ToClipperPath(c));
    return paths;
}

struct VerticalEdge {
    double x, y0, y1;   // y0 < y1
};

} // namespace

GPolygon GPolygon::Rectangle(double left, double top, double right, double bottom)
{
    GPolygon p;
    // A rectangle without area gives a polygon without contours, which adds nothing to a union.
    if (left == right || top == bottom)
        return p;
    tagGPOINT corners[4] = { { left, top }, { right, top }, { right, bottom }, { left, bottom } };
    p.AddContour(corners, 4);
    return p;
}

void GPolygon::AddContour(const tagGPOINT* points, int count)
{
    if (points && count >= 3)
        m_contours.emplace_back(points, points + count);
}

// The contours are replaced only after the clipper succeeds, so a failure leaves the polygon as it
// was. Results come back on the clipper's grid of 1/1024: a coordinate of 0.3 becomes 307/1024,
// about 0.2998.
bool GPolygon::Combine(const GPolygon& other, int clipType)
{
    ClipperLib::Paths result;
    if (!RunClipper((ClipperLib::ClipType)clipType, ToPaths(m_contours), ToPaths(other.m_contours),
                    ClipperLib::pftNonZero, false, &result))
        return false;
    std::vector<std::vector<tagGPOINT>> contours;
    for (const auto& path : result) {
        if (path.size() < 3)
            continue;
        std::vector<tagGPOINT> c;
        for (const auto& p : path)
            c.push_back(FromClipperPoint(p));
        contours.push_back(std::move(c));
    }
    m_contours = std::move(contours);
    return true;
}

bool GPolygon::Union(const GPolygon& other) { return Combine(other, ClipperLib::ctUnion); }

bool GPolygon::Difference(const GPolygon& other) { return Combine(other, ClipperLib::ctDifference); }

// Cuts the polygon at each distinct vertex height and pairs the vertical edges within each band.
// An L with corners (0,0), (4,0), (4,2), (2,2), (2,4), (0,4) has bands 0 to 2 and 2 to 4, and
// gives one rectangle 4 wide and one 2 wide. A slanted edge gives false with the list empty.
bool GPolygon::Decompose(std::vector<GPolygon>& rectangles) const
{
    rectangles.clear();
    std::vector<VerticalEdge> edges;
    std::vector<double> ys;
    for (const auto& c : m_contours) {
        for (size_t i = 0; i < c.size(); i++) {
            const tagGPOINT& a = c[i];
            // The modulo joins the last point to the first, as contours are stored without a
            // closing point.
            const tagGPOINT& b = c[(i + 1) % c.size()];
            if (a.x == b.x && a.y != b.y)
                edges.push_back({ a.x, std::min(a.y, b.y), std::max(a.y, b.y) });
            else if (a.y != b.y)
                return false;
            ys.push_back(a.y);
        }
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // Rectangles of the band above that may still grow downwards: x0, x1, top.
    struct Open {
        double x0, x1, top;
    };
    std::vector<Open> open;
    auto close = [&](const Open& o, double bottom) { rectangles.push_back(Rectangle(o.x0, o.top, o.x1, bottom)); };
    for (size_t k = 0; k + 1 < ys.size(); k++) {
        double y0 = ys[k], y1 = ys[k + 1];
        std::vector<double> xs;
        // Edges start and end only at heights in ys, so an edge either spans the whole band or
        // stays out of it.
        for (const auto& e : edges)
            if (e.y0 <= y0 && e.y1 >= y1)
                xs.push_back(e.x);
        std::sort(xs.begin(), xs.end());
        std::vector<Open> next;
        // Closed contours cross a band an even number of times; from left to right, the inside
        // lies between the first and second crossing, the third and fourth, and so on.
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            if (xs[i] == xs[i + 1])
                continue;
            Open band = { xs[i], xs[i + 1], y0 };
            // The same columns in the band above: that rectangle grows instead.
            auto same = std::find_if(open.begin(), open.end(),
                                     [&](const Open& o) { return o.x0 == band.x0 && o.x1 == band.x1; });
            // The grown rectangle keeps its old top and leaves open, so the loop below does not
            // close it at y0.
            if (same != open.end()) {
                band.top = same->top;
                open.erase(same);
            }
            next.push_back(band);
        }
        for (const auto& o : open)
            close(o, y0);
        open = std::move(next);
    }
    // The last band has none below it to close its rectangles, so they end at the greatest height.
    if (!ys.empty())
        for (const auto& o : open)
            close(o, ys.back());
    return true;
}

} // namespace zvs
