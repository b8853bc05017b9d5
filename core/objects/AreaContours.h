// Contour services on free contour sets: point classification, scan-line crossings, orientation
// normalisation, vertex reversal and reading polygon-library results back into contours.
#pragma once
#include <windows.h>
#include <vector>
#include "libs/zvgeom/GeomRecords.h"
#include "core/geom/GeomPolygon.h"

class CImaPolygon;
class DL_Area;

// Used only while normalising orientation.
struct ContourRecord
{
    double signedArea;
    UINT32 index;
    UINT32 first;
    UINT32 count;
    BYTE pending;  // orientation still free
};

// Most crossings one scan line collects.
const int MAX_SCANLINE_CROSSINGS = 100;

// The area's contour sizes: one entry of the vertex count for a single contour, none without
// vertices.
std::vector<UINT> ContourCounts(const DL_Area* area);
// Where each contour starts among the vertices.
std::vector<UINT> ContourStarts(const std::vector<UINT>& counts);
// The bounding box of each contour, of those of its vertices that lie among the first n.
std::vector<tagGRECT> ContourBoxes(const tagGPOINT* vertices, UINT n, const std::vector<UINT>& counts);
// As DL_Area::PointInArea for a free contour set, ignoring the contour at skip.
int PointInOtherContours(const tagGPOINT* vertices, int n, const UINT* counts, int contours, int skip,
                         const tagGPOINT* point);
// An area's vertices as drawn on the page, taken once for many point tests: the stored vertices
// read in place when they are drawn as stored, else one copy mapped to the page.
class AreaPageOutline
{
public:
    explicit AreaPageOutline(const DL_Area* area);
    AreaPageOutline(const AreaPageOutline&) = delete;
    AreaPageOutline& operator=(const AreaPageOutline&) = delete;
    const tagGPOINT* Vertices() const { return m_page; }
    UINT Count() const { return m_count; }
    // As DL_Area::ContainsPoints without a matrix.
    BOOL ContainsPoints(const tagGPOINT* points, int n, BOOL any, const BYTE* skip) const;
    // Sorts each contour's edges into an index for an outline asked of many points (the dots of
    // a density map): the answers stay the same. Left out when a vertex is not a finite number.
    void IndexContours();

private:
    std::vector<tagGPOINT> m_copy;
    std::vector<CRingIndex> m_indexes;
    const tagGPOINT* m_page;
    UINT m_count;
    const UINT* m_counts;
    int m_contours;
};

// Inserts the crossings of the ring with the line y into the ascending table; the new count.
int CollectScanlineCrossings(const tagGPOINT* ring, int n, double y, double* crossings, int count);
// Depth 0, 2, ... positive, 1, 3, ... negative; TRUE when a contour was reversed.
BOOL NormalizeContourOrientation(tagGPOINT* vertices, const std::vector<UINT>& counts);
void ReversePoints(tagGPOINT* points, int n);
// FALSE when the result holds no contour or fewer than 4 vertices.
BOOL ExtractPolygonContours(const CImaPolygon* polygon, std::vector<tagGPOINT>& points,
                            std::vector<UINT>& counts, BOOL dropContained);
// Keeps only the outermost contours.
void RemoveContainedContours(std::vector<tagGPOINT>& points, std::vector<UINT>& counts);
