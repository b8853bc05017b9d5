// Double points, rectangles and 3-D boxes, and the integer POINT/RECT helpers.
//
// Double rectangles come in two orientations: page (top <= bottom, page y grows downward)
// and map, marked YUp (top >= bottom). An operation without the YUp suffix uses page orientation.
#pragma once

#include <windows.h>

#include "libs/zvgeom/GeomRecords.h"

namespace zvs {

// Exact comparisons, no tolerance.
inline bool operator==(const tagGPOINT& a, const tagGPOINT& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const tagGPOINT& a, const tagGPOINT& b) { return !(a == b); }

inline bool operator==(const tagGRECT& a, const tagGRECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!=(const tagGRECT& a, const tagGRECT& b) { return !(a == b); }

} // namespace zvs

struct GPOINT : tagGPOINT {
    GPOINT() {}
    GPOINT(double px, double py)
    {
        x = px;
        y = py;
    }
    GPOINT(const tagGPOINT& p) : tagGPOINT(p) {}
    explicit GPOINT(const POINT& p)
    {
        x = p.x;
        y = p.y;
    }
};

struct GPOINT3 : tagGPOINT3 {
    GPOINT3() {}
    GPOINT3(const tagGPOINT3& p) : tagGPOINT3(p) {}
    void SetPoint(double px, double py, double pz)
    {
        x = px;
        y = py;
        z = pz;
    }
};

struct GRECT : tagGRECT {
    GRECT() {}
    GRECT(const tagGRECT& r) : tagGRECT(r) {}
    explicit GRECT(const RECT& r);

    void SetRect(double l, double t, double r, double b);
    void SetEmpty();
    void SetEmptyYUp();
    BOOL IsEmpty() const;
    BOOL IsEmptyYUp() const;
    void Normalize();

    void Include(const tagGPOINT& p);
    void IncludeYUp(const tagGPOINT& p);
    void IncludeRect(const tagGRECT& r);
    void IncludeRectYUp(const tagGRECT& r);
    void IncludeIntRect(const RECT& r);
    void IntersectRect(const tagGRECT& r);

    void Inflate(double dx, double dy);
    void InflateYUp(double dx, double dy);
    void Offset(double dx, double dy);

    BOOL ContainsPoint(const tagGPOINT& p) const;
    BOOL ContainsPointStrict(const tagGPOINT& p) const;
    BOOL ContainsRect(const tagGRECT& r) const;
    BOOL ContainsRectYUp(const tagGRECT& r) const;
    BOOL ContainsRectStrict(const tagGRECT& r) const;
    BOOL ContainsIntRect(const RECT& r) const;
    BOOL ContainsIntRectStrict(const RECT& r) const;

    void GetCorners(tagGPOINT out[4]) const;
    void SetBounds(const tagGPOINT* pts, int n);
    void SetBoundsYUp(const tagGPOINT* pts, int n);

    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
};

// 3-D bounding box; min/max paired per axis, unlike tagGRECT.
struct GBOX3 {
    double xmin, xmax, ymin, ymax, zmin, zmax;

    GBOX3() {}
    GBOX3(double x0, double x1, double y0, double y1, double z0, double z1)
        : xmin(x0), xmax(x1), ymin(y0), ymax(y1), zmin(z0), zmax(z1)
    {
    }

    void SetEmpty();
    void Include(double x, double y, double z);
    void IncludeBox(const GBOX3& b);
    BOOL ContainsPoint(double x, double y, double z) const;
    void SetBounds(const tagGPOINT3* pts, int n);
    void GetCorners(tagGPOINT3 out[8]) const;
};

// Integer rectangles in page orientation. The empty RECT is INT_MAX, INT_MAX, INT_MIN, INT_MIN.
void ResetBoundsRect(RECT* r);
void NormalizeBoundsRect(RECT* r);
void IncludeRect(RECT* dst, const RECT* src);
void IncludePointInRect(const POINT* p, RECT* r);
void GetPointsBoundsRect(const POINT* pts, int n, RECT* out);
BOOL RectsOverlap(const RECT* a, const RECT* b);
BOOL PointInRectInclusive(const POINT* p, const RECT* r);
BOOL RectContainsRect(const RECT* outer, const RECT* inner);
BOOL RectContainsRectStrict(const RECT* outer, const RECT* inner);
void GetRectCorners(const RECT* r, POINT out[4]);
// dx, dy >= 0; each side saturates at INT_MIN / INT_MAX instead of wrapping.
void InflateRectClamped(RECT* r, int dx, int dy);
