// A set of closed contours with double coordinates; a point is covered when it lies inside
// an odd number of contours. Union and intersection run on the Clipper polygon clipper.
#pragma once
#include <windows.h>
#include <vector>
#include "libs/zvgeom/GeomRecords.h"

class CImaPolygon {
public:
    CImaPolygon();
    explicit CImaPolygon(const RECT& rect);
    CImaPolygon(const tagGPOINT* vertices, unsigned count);
    CImaPolygon(const tagGPOINT* vertices, const unsigned* counts, unsigned contours);

    void SetEmpty();
    bool AddContours(const tagGPOINT* vertices, const unsigned* counts, unsigned contours);

    bool Union(const CImaPolygon& other);
    bool Intersection(const CImaPolygon& other);
    // Replaces the contours with the union of all the parts, each read even-odd, in one pass
    // of the clipper (uniting them one after another costs a pass per part).
    // Parts that are themselves results of UnionAll, their rings already wound, may say so.
    bool UnionAll(const std::vector<CImaPolygon>& parts, bool partsOriented = false);

    unsigned GetNumContours() const;
    unsigned GetTotalVertexCount() const;
    // Fills the buffers (sized by the two counts) with closed rings and returns the vertex total;
    // with both buffers null only the total is returned. With closeRings false the closing
    // vertex of each ring is left out.
    unsigned GetPolyPolygon(tagGPOINT* vertices, unsigned* counts, bool closeRings) const;
    // TRUE when the polygon is one axis-aligned rectangle, returned in page orientation.
    BOOL IsRectangle(tagGRECT* out) const;

private:
    struct Contour {
        std::vector<tagGPOINT> points;  // without the closing vertex
    };
    bool Combine(const CImaPolygon& other, int clipType);
    std::vector<Contour> m_contours;
};
