// Point-array conversions between projections and datums: the datum converter, the combined
// inverse/shift/forward call with its common status, and the removal of failed points.
// Status: -1 nothing converted, 0 some points hold DBL_MAX in x or y, 1 all converted.
#pragma once
#include <afx.h>
#include "Projection.h"

class CDatumConverter
{
public:
    // The request zero-filled, no handle.
    CDatumConverter();
    virtual ~CDatumConverter();

    // A new handle for the request; FALSE when the library cannot make one.
    BOOL Create();
    int Convert(tagGPOINT* points, int n);
    BOOL HasHandle() const { return m_handle != NULL; }

    DATUMXFORM m_request;
    ZVProj::DATUMHANDLE m_handle;

private:
    CDatumConverter(const CDatumConverter&) = delete;
    CDatumConverter& operator=(const CDatumConverter&) = delete;
};

// The request from the two settings' datum codes (a custom datum's record when its code is 0).
BOOL SetupDatumConverter(CDatumConverter* converter, const CProjection* src, const CProjection* dst);

// inverse TRUE: through p's inverse to longitude/latitude, then the datum shift; FALSE: the shift,
// then p's forward. A longitude/latitude p only shifts.
int ConvertPoints(CProjection* p, BOOL inverse, CDatumConverter* converter, tagGPOINT* points, int n);
// src inverse, shift, dst forward, each of which must convert every point; the bounds (world
// orientation, top above bottom) of the longitudes/latitudes and of the results.
BOOL ConvertPointsWithBounds(CProjection* src, CProjection* dst, CDatumConverter* converter, tagGRECT* dstBounds,
                             tagGRECT* lonLatBounds, tagGPOINT* points, int n);

// Compacts out the points holding DBL_MAX; FALSE, n unchanged, when none is left.
BOOL DropFailedPoints(tagGPOINT* points, int* n);
// The same part by part (one part of n points when partCount is 0 or 1): parts left with fewer
// than 4 points go, open rings are closed again (which needs room for one more point per
// part). FALSE when no point is left.
BOOL DropFailedRingPoints(tagGPOINT* points, int* n, int* partCounts, uint16_t* partCount);

// Bounds of points in world orientation (top is the largest y).
tagGRECT GetWorldBounds(const tagGPOINT* points, int n);
// Grows world-oriented bounds (begun as GetWorldBounds of no point) by points, so that bounds
// grown array by array equal the bounds of the arrays taken together.
void IncludeWorldPoints(tagGRECT* bounds, const tagGPOINT* points, int n);
