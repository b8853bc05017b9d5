// Polygons as sets of closed contours: union and difference over the Clipper polygon clipper,
// and the decomposition of an axis-parallel polygon into non-overlapping rectangles.
#pragma once

#include "GeomRecords.h"

#include <vector>

namespace zvs {

class GPolygon {
public:
    GPolygon() = default;
    // A one-contour rectangle; empty when it has no width or height.
    static GPolygon Rectangle(double left, double top, double right, double bottom);

    void AddContour(const tagGPOINT* points, int count);
    int ContourCount() const { return (int)m_contours.size(); }
    const std::vector<tagGPOINT>& Contour(int index) const { return m_contours[index]; }
    bool IsEmpty() const { return m_contours.empty(); }
    void Clear() { m_contours.clear(); }

    // This polygon becomes its union with, or its difference from, the other; FALSE (this
    // polygon unchanged) when the clipper fails.
    bool Union(const GPolygon& other);
    bool Difference(const GPolygon& other);

    // Non-overlapping rectangles covering the polygon (even-odd filling), each a polygon of
    // four corners; FALSE when an edge is neither horizontal nor vertical.
    bool Decompose(std::vector<GPolygon>& rectangles) const;

private:
    bool Combine(const GPolygon& other, int clipType);

    std::vector<std::vector<tagGPOINT>> m_contours;
};

} // namespace zvs

using zvs::GPolygon;
