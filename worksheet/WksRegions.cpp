// Region arithmetic over GPolygon union, difference and decomposition.
#include "WksRegions.h"
#include "WksErrors.h"

#include "libs/zvgeom/GPolygon.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Builds, combines and copies region blocks, each a single allocation with a header followed by
// its rectangles. CombineRegions turns both inputs into polygons, applies the operation, splits
// the result and rounds the pieces back to integer rectangles. Blocks returned belong to the
// caller, who releases them with FreeRegion; failures to build one are reported and give NULL.
RGNDATA* NewRegion(DWORD count)
{
    RGNDATA* r = (RGNDATA*)WksAlloc(sizeof(RGNDATAHEADER) + count * sizeof(RECT));
    if (!r) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
        return NULL;
    }
    r->rdh.dwSize = sizeof(RGNDATAHEADER);
    r->rdh.iType = RDH_RECTANGLES;
    r->rdh.nCount = 0;
    r->rdh.nRgnSize = 0;
    SetRectEmpty(&r->rdh.rcBound);
    return r;
}

GPolygon ToPolygon(const RGNDATA* region)
{
    GPolygon p;
    const RECT* rects = (const RECT*)region->Buffer;
    // Joining the rectangles one by one merges any overlap, so the input rectangles need not be
    // disjoint.
    for (DWORD i = 0; i < region->rdh.nCount; i++)
        p.Union(GPolygon::Rectangle(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom));
    return p;
}

// A growing array of rectangles; capacity doubles, at least by one.
struct RectList {
    RECT* items = nullptr;
    DWORD count = 0, capacity = 0;
    ~RectList() { WksFree(items); }
    bool Add(const RECT& r)
    {
        if (count == capacity) {
            // Capacity runs 0, 1, 2, 4, 8; the plus one is what gets it off zero.
            DWORD grown = std::max<DWORD>(capacity * 2, capacity + 1);
            RECT* bigger = (RECT*)WksRealloc(items, grown * sizeof(RECT));
            if (!bigger)
                return false;
            // Replaced only after success, so on failure the list still holds its old pointer for
            // the destructor.
            items = bigger;
            capacity = grown;
        }
        items[count++] = r;
        return true;
    }
};

} // namespace

RGNDATA* MakeRectRegion(int left, int top, int right, int bottom)
{
    RGNDATA* r = NewRegion(1);
    // A rectangle without width or height gives a valid block with no rectangles, not NULL, so
    // callers can tell empty from failed.
    if (!r || left >= right || top >= bottom)
        return r;
    RECT rect = { left, top, right, bottom };
    memcpy(r->Buffer, &rect, sizeof rect);
    r->rdh.nCount = 1;
    r->rdh.nRgnSize = sizeof(RECT);
    r->rdh.rcBound = rect;
    return r;
}

RGNDATA* CombineRegions(const RGNDATA* a, const RGNDATA* b, int operation)
{
    if (!a || !b || (operation != RGN_OR && operation != RGN_DIFF)) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
        return NULL;
    }
    GPolygon result = ToPolygon(a);
    GPolygon other = ToPolygon(b);
    std::vector<GPolygon> parts;
    // The order matters for RGN_DIFF, which takes b away from a.
    if (!(operation == RGN_OR ? result.Union(other) : result.Difference(other)) || !result.Decompose(parts)) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
        return NULL;
    }
    RectList list;
    for (const GPolygon& part : parts) {
        const auto& c = part.Contour(0);
        if (part.ContourCount() != 1 || c.size() < 4 || c.size() % 2 != 0) {
            WKS_HERE();
            ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
            return NULL;
        }
        // The contour's bounding box becomes the rectangle, so extra points along an edge change
        // nothing.
        double l = c[0].x, r = c[0].x, t = c[0].y, btm = c[0].y;
        for (const auto& p : c) {
            l = std::min(l, p.x);
            r = std::max(r, p.x);
            t = std::min(t, p.y);
            btm = std::max(btm, p.y);
        }
        // Rounding rather than cutting off keeps a coordinate computed as 9.9999 at 10.
        RECT rect = { (LONG)std::lround(l), (LONG)std::lround(t), (LONG)std::lround(r), (LONG)std::lround(btm) };
        if (!list.Add(rect)) {
            WKS_HERE();
            ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
            return NULL;
        }
    }
    // When nothing remains, for example after subtracting a region from itself, this yields an
    // empty block.
    RGNDATA* out = NewRegion(list.count);
    if (!out)
        return NULL;
    if (list.count)
        memcpy(out->Buffer, list.items, list.count * sizeof(RECT));
    out->rdh.nCount = list.count;
    out->rdh.nRgnSize = list.count * sizeof(RECT);
    for (DWORD i = 0; i < list.count; i++) {
        // The first rectangle seeds the bounds and the rest widen them.
        if (i == 0)
            out->rdh.rcBound = list.items[0];
        else
            UnionRect(&out->rdh.rcBound, &out->rdh.rcBound, &list.items[i]);
    }
    return out;
}

size_t RegionSize(const RGNDATA* region)
{
    // Computed from the rectangle count, not from nRgnSize; a null region counts as 0 bytes.
    return region ? sizeof(RGNDATAHEADER) + region->rdh.nCount * sizeof(RECT) : 0;
}

void CopyRegion(RGNDATA* target, const RGNDATA* source)
{
    // The target must have room for RegionSize(source) bytes; its own header is overwritten and
    // cannot be consulted for its size.
    if (target && source)
        memcpy(target, source, RegionSize(source));
}

RGNDATA* DuplicateRegion(const RGNDATA* source)
{
    if (!source)
        return NULL;
    RGNDATA* copy = NewRegion(source->rdh.nCount);
    if (copy)
        CopyRegion(copy, source);
    return copy;
}

void FreeRegion(RGNDATA* region) { WksFree(region); }

RGNDATA* RegionFromHandle(HRGN handle)
{
    // Called without a buffer, GetRegionData returns the bytes needed. A null handle or a failed
    // call gives 0, which the header size test below catches.
    DWORD size = handle ? GetRegionData(handle, 0, NULL) : 0;
    if (size < sizeof(RGNDATAHEADER)) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
        return NULL;
    }
    RGNDATA* r = (RGNDATA*)WksAlloc(size);
    if (!r) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
        return NULL;
    }
    // On success the call returns the size it was given, so any other value means the block was
    // not filled.
    if (GetRegionData(handle, size, r) != size) {
        WksFree(r);
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
        return NULL;
    }
    // Gives a region without rectangles the same empty bounds that NewRegion sets.
    if (r->rdh.nCount == 0)
        SetRectEmpty(&r->rdh.rcBound);
    return r;
}
