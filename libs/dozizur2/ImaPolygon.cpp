// Union and intersection of even-odd contour sets on the Clipper polygon clipper.
#include "ImaPolygon.h"
#include "libs/zvgeom/ClipperPaths.h"
#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace {

struct FixedPointHash {
    size_t operator()(const ClipperLib::IntPoint& p) const
    {
        return std::hash<long long>()(p.X * 1000003LL) ^ std::hash<long long>()(p.Y);
    }
};

// Input vertices by their fixed-point position: a result vertex at such a position lies
// within half a unit of that input vertex and is put back on it exactly.
using SnapTable = std::unordered_map<ClipperLib::IntPoint, tagGPOINT, FixedPointHash>;

// Drops vertices lying exactly on the straight line through their neighbours.
void DropCollinear(ClipperLib::Path& path)
{
    bool dropped = true;
    while (dropped && path.size() > 3) {
        dropped = false;
        for (size_t i = 0; i < path.size() && path.size() > 3;) {
            const ClipperLib::IntPoint& a = path[(i + path.size() - 1) % path.size()];
            const ClipperLib::IntPoint& b = path[i];
            const ClipperLib::IntPoint& c = path[(i + 1) % path.size()];
            const __int128 cross = (__int128)(b.X - a.X) * (c.Y - a.Y) - (__int128)(b.Y - a.Y) * (c.X - a.X);
            const bool between = (b.X - a.X) * (c.X - b.X) >= 0 && (b.Y - a.Y) * (c.Y - b.Y) >= 0;
            if (cross == 0 && between) {
                path.erase(path.begin() + i);
                dropped = true;
            } else {
                ++i;
            }
        }
    }
}

// The contours as clipper paths, their vertices entered in the snap table.
template <class ContourT>
ClipperLib::Paths ToPaths(const std::vector<ContourT>& contours, SnapTable& snap)
{
    ClipperLib::Paths paths;
    for (const ContourT& c : contours) {
        ClipperLib::Path path = zvs::ToClipperPath(c.points);
        for (size_t i = 0; i < path.size(); ++i)
            snap.emplace(path[i], c.points[i]);
        paths.push_back(std::move(path));
    }
    return paths;
}

// The clipper's result as contours, vertices put back on the input vertices they came from.
template <class ContourT>
void SetContours(ClipperLib::Paths& result, const SnapTable& snap, std::vector<ContourT>& contours)
{
    contours.clear();
    for (ClipperLib::Path& path : result) {
        DropCollinear(path);
        if (path.size() < 3)
            continue;
        ContourT c;
        c.points.reserve(path.size());
        for (const ClipperLib::IntPoint& p : path) {
            const auto hit = snap.find(p);
            c.points.push_back(hit != snap.end() ? hit->second : zvs::FromClipperPoint(p));
        }
        contours.push_back(std::move(c));
    }
}

} // namespace

CImaPolygon::CImaPolygon() = default;

CImaPolygon::CImaPolygon(const RECT& r)
{
    Contour c;
    c.points = {{double(r.left), double(r.top)}, {double(r.right), double(r.top)},
                {double(r.right), double(r.bottom)}, {double(r.left), double(r.bottom)}};
    m_contours.push_back(c);
}

CImaPolygon::CImaPolygon(const tagGPOINT* vertices, unsigned count)
{
    AddContours(vertices, &count, 1);
}

CImaPolygon::CImaPolygon(const tagGPOINT* vertices, const unsigned* counts, unsigned contours)
{
    AddContours(vertices, counts, contours);
}

void CImaPolygon::SetEmpty()
{
    m_contours.clear();
}

bool CImaPolygon::AddContours(const tagGPOINT* vertices, const unsigned* counts, unsigned contours)
{
    if (contours && (!vertices || !counts))
        return false;
    for (unsigned i = 0; i < contours; ++i) {
        unsigned n = counts[i];
        const tagGPOINT* p = vertices;
        vertices += n;
        if (n > 1 && p[0].x == p[n - 1].x && p[0].y == p[n - 1].y)
            --n;
        if (n == 0)
            continue;
        Contour c;
        c.points.assign(p, p + n);
        m_contours.push_back(std::move(c));
    }
    return true;
}

bool CImaPolygon::Combine(const CImaPolygon& other, int clipType)
{
    SnapTable snap;
    // This polygon's vertices enter the snap table first.
    const ClipperLib::Paths subject = ToPaths(m_contours, snap);
    const ClipperLib::Paths clip = ToPaths(other.m_contours, snap);
    ClipperLib::Paths result;
    if (!zvs::RunClipper(static_cast<ClipperLib::ClipType>(clipType), subject, clip, ClipperLib::pftEvenOdd, true,
                         &result))
        return false;
    SetContours(result, snap, m_contours);
    return true;
}

bool CImaPolygon::UnionAll(const std::vector<CImaPolygon>& parts, bool partsOriented)
{
    SnapTable snap;
    // Each part alone comes out with its outer rings one way round and its holes the other, so
    // one non-zero union of them all covers what any part covers.
    ClipperLib::Paths all, result;
    for (const CImaPolygon& part : parts) {
        ClipperLib::Paths oriented = ToPaths(part.m_contours, snap);
        if (!partsOriented && !zvs::RunClipper(ClipperLib::ctUnion, ClipperLib::Paths(std::move(oriented)), {},
                                               ClipperLib::pftEvenOdd, false, &oriented))
            return false;
        all.insert(all.end(), std::make_move_iterator(oriented.begin()), std::make_move_iterator(oriented.end()));
    }
    if (!zvs::RunClipper(ClipperLib::ctUnion, all, {}, ClipperLib::pftNonZero, true, &result))
        return false;
    SetContours(result, snap, m_contours);
    return true;
}

bool CImaPolygon::Union(const CImaPolygon& other)
{
    return Combine(other, ClipperLib::ctUnion);
}

bool CImaPolygon::Intersection(const CImaPolygon& other)
{
    return Combine(other, ClipperLib::ctIntersection);
}

unsigned CImaPolygon::GetNumContours() const
{
    return static_cast<unsigned>(m_contours.size());
}

unsigned CImaPolygon::GetTotalVertexCount() const
{
    return GetPolyPolygon(nullptr, nullptr, true);
}

unsigned CImaPolygon::GetPolyPolygon(tagGPOINT* vertices, unsigned* counts, bool closeRings) const
{
    unsigned total = 0;
    for (size_t i = 0; i < m_contours.size(); ++i) {
        const std::vector<tagGPOINT>& pts = m_contours[i].points;
        const unsigned n = static_cast<unsigned>(pts.size()) + (closeRings ? 1 : 0);
        if (vertices) {
            std::copy(pts.begin(), pts.end(), vertices + total);
            if (closeRings)
                vertices[total + n - 1] = pts.front();
        }
        if (counts)
            counts[i] = n;
        total += n;
    }
    return total;
}

BOOL CImaPolygon::IsRectangle(tagGRECT* out) const
{
    if (m_contours.size() != 1)
        return FALSE;
    const std::vector<tagGPOINT>& p = m_contours[0].points;
    if (p.size() != 4)
        return FALSE;
    // Consecutive edges alternate between horizontal and vertical.
    for (int start = 0; start < 2; ++start) {
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i) {
            const tagGPOINT& a = p[i];
            const tagGPOINT& b = p[(i + 1) % 4];
            const bool horizontal = ((i + start) % 2) == 0;
            ok = horizontal ? (a.y == b.y && a.x != b.x) : (a.x == b.x && a.y != b.y);
        }
        if (ok) {
            if (out) {
                out->left = std::min(p[0].x, p[2].x);
                out->right = std::max(p[0].x, p[2].x);
                out->top = std::min(p[0].y, p[2].y);
                out->bottom = std::max(p[0].y, p[2].y);
            }
            return TRUE;
        }
    }
    return FALSE;
}
