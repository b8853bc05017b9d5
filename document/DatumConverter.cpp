// The datum converter and the point-array conversions of a map conversion.
#include "DatumConverter.h"
#include <algorithm>
#include <cfloat>
#include <cstring>
#include <vector>

namespace {

// Converts arrays of points in place between projections and datums, always by way of longitude
// and latitude, and repairs arrays in which some points failed. SetupDatumConverter fills the
// converter's request and creates its handle, which must exist before Convert can do anything.
// ConvertPoints and ConvertPointsWithBounds chain projection and shift, the second accepting full
// success only. A failed point is marked by DBL_MAX, and the two Drop functions remove such points
// afterwards.
BOOL IsFailed(const tagGPOINT& p)
{
    return p.x == DBL_MAX || p.y == DBL_MAX;
}

} // namespace

CDatumConverter::CDatumConverter() : m_handle(NULL)
{
    memset(&m_request, 0, sizeof m_request);
}

CDatumConverter::~CDatumConverter()
{
    if (m_handle)
        ZVProj::DatDeleteDatum(m_handle);
}

// Uses the request as it stands, so it must be filled first. An earlier handle is deleted, so the
// same converter can be set up again.
BOOL CDatumConverter::Create()
{
    if (m_handle) {
        ZVProj::DatDeleteDatum(m_handle);
        m_handle = NULL;
    }
    m_handle = ZVProj::DatCreateDatum(&m_request);
    return m_handle != NULL;
}

int CDatumConverter::Convert(tagGPOINT* points, int n)
{
    // Without a handle the result is -1, the same as when the library refuses the whole array.
    if (!m_handle || !ZVProj::DatConvertDatum(m_handle, points, n))
        return -1;
    return ZVProj::DatHadUnplottables(m_handle) ? 0 : 1;
}

BOOL SetupDatumConverter(CDatumConverter* converter, const CProjection* src, const CProjection* dst)
{
    DATUMXFORM& r = converter->m_request;
    r.sourceDatum = src->m_datumType;
    // Code 0 stands for a custom datum, whose parameters must be put into the request. Other codes
    // need no record. The source gets direction 0 and the destination direction 1.
    if (r.sourceDatum == 0) {
        DatumParamsToWGS84(&src->m_datum, &r.source);
        r.source.direction = 0;
    }
    r.destinationDatum = dst->m_datumType;
    if (r.destinationDatum == 0) {
        DatumParamsToWGS84(&dst->m_datum, &r.destination);
        r.destination.direction = 1;
    }
    return converter->Create();
}

int ConvertPoints(CProjection* p, BOOL inverse, CDatumConverter* converter, tagGPOINT* points, int n)
{
    int status = 1;
    const BOOL projected = IsProjectionTypeSet(&p->m_params);
    if (projected && inverse) {
        status = p->Inverse(points, n);
        // A status of 0 or less returns at once, here and after the shift, so a later step runs
        // only when every point has converted.
        if (status <= 0)
            return status;
    }
    if (converter) {
        status = converter->Convert(points, n);
        if (status <= 0)
            return status;
    }
    if (projected && !inverse)
        status = p->Forward(points, n);
    return status;
}

tagGRECT GetWorldBounds(const tagGPOINT* points, int n)
{
    // Starts inside out, so that the first point sets all four sides. (2,5) and (7,1) give left 2,
    // right 7, top 5, bottom 1; no points leave the bounds inside out.
    tagGRECT r = {DBL_MAX, -DBL_MAX, -DBL_MAX, DBL_MAX};
    IncludeWorldPoints(&r, points, n);
    return r;
}

// A point holding DBL_MAX would stretch the bounds without limit, so failed points must be removed
// first.
void IncludeWorldPoints(tagGRECT* bounds, const tagGPOINT* points, int n)
{
    tagGRECT r = *bounds;
    for (int i = 0; i < n; ++i) {
        r.left = std::min(r.left, points[i].x);
        r.right = std::max(r.right, points[i].x);
        r.top = std::max(r.top, points[i].y);
        r.bottom = std::min(r.bottom, points[i].y);
    }
    *bounds = r;
}

BOOL ConvertPointsWithBounds(CProjection* src, CProjection* dst, CDatumConverter* converter, tagGRECT* dstBounds,
                             tagGRECT* lonLatBounds, tagGPOINT* points, int n)
{
    // Partial success (0) is refused too, because one failed point would spoil the bounds. After a
    // FALSE the points may already be partly converted.
    if (IsProjectionTypeSet(&src->m_params) && src->Inverse(points, n) != 1)
        return FALSE;
    if (converter && converter->Convert(points, n) != 1)
        return FALSE;
    *lonLatBounds = GetWorldBounds(points, n);
    if (dst->Forward(points, n) != 1)
        return FALSE;
    *dstBounds = GetWorldBounds(points, n);
    return TRUE;
}

BOOL DropFailedPoints(tagGPOINT* points, int* n)
{
    // kept never runs ahead of i, so no unread point is overwritten. If all points fail, nothing
    // is written.
    int kept = 0;
    for (int i = 0; i < *n; ++i)
        if (!IsFailed(points[i]))
            points[kept++] = points[i];
    if (kept == 0)
        return FALSE;
    *n = kept;
    return TRUE;
}

BOOL DropFailedRingPoints(tagGPOINT* points, int* n, int* partCounts, uint16_t* partCount)
{
    std::vector<int> parts;
    // With a single part the size comes from n, so partCounts is not read and may be NULL.
    if (*partCount <= 1)
        parts.push_back(*n);
    else
        parts.assign(partCounts, partCounts + *partCount);
    // Built apart from the input, because closing a ring can add a point and would overwrite ones
    // not yet read.
    std::vector<tagGPOINT> kept;
    std::vector<int> keptParts;
    const tagGPOINT* in = points;
    for (int size : parts) {
        const size_t start = kept.size();
        for (int i = 0; i < size; ++i, ++in)
            if (!IsFailed(*in))
                kept.push_back(*in);
        size_t left = kept.size() - start;
        // Counted before closing. A, B, C, D, A without A leaves three points and is dropped; A,
        // B, C, D, E, A without A leaves B, C, D, E and is closed with B to make five.
        if (left < 4) {
            kept.resize(start);
            continue;
        }
        if (kept[start].x != kept.back().x || kept[start].y != kept.back().y) {
            const tagGPOINT first = kept[start];
            kept.push_back(first);
            ++left;
        }
        keptParts.push_back((int)left);
    }
    if (kept.empty())
        return FALSE;
    // Nothing is written back before this, so a FALSE leaves the points and both counts as they
    // were.
    std::copy(kept.begin(), kept.end(), points);
    *n = (int)kept.size();
    // A part count of 0 stays 0, and then only n tells the new size.
    if (*partCount >= 1) {
        if (partCounts)
            std::copy(keptParts.begin(), keptParts.end(), partCounts);
        *partCount = (uint16_t)keptParts.size();
    }
    return TRUE;
}
