// Imported coordinates to page coordinates: the file's projection and datum into the map's when
// the import reprojects, then the world-to-page transform.
#include "ImportConversion.h"
#include "ImportContext.h"
#include "document/DatumConverter.h"
#include "document/PlotDoc.h"
#include "document/WorldFit.h"

namespace {

// One conversion step's status: FALSE for a failure or nothing left; failed points dropped.
BOOL TakeStatus(int status, tagGPOINT* points, int* n, int* partCounts, uint16_t* parts)
{
    // A negative status fails the whole step, 0 means that some points failed and are dropped
    // here, and a positive one keeps them all. With partCounts the drop also adjusts the parts, so
    // that counts and points stay in step.
    if (status < 0)
        return FALSE;
    if (status == 0)
        return partCounts ? DropFailedRingPoints(points, n, partCounts, parts) : DropFailedPoints(points, n);
    return *n > 0;
}

BOOL Reproject(tagGPOINT* points, int* n, int* partCounts, uint16_t* parts)
{
    // The order matters: out of the file's projection, across the datum shift, into the map's
    // projection. A step whose projection type or converter is not set is skipped. Each step reads
    // *n afresh, so it sees only the points that survived the one before.
    ImportContext& context = GetImportContext();
    CProjection& mine = context.GetDocument()->m_mapSettings.projection;
    if (IsProjectionTypeSet(&context.projection.m_params) &&
        !TakeStatus(ConvertPoints(&context.projection, TRUE, NULL, points, *n), points, n, partCounts, parts))
        return FALSE;
    if (context.datumShift && !TakeStatus(context.datumShift->Convert(points, *n), points, n, partCounts, parts))
        return FALSE;
    if (IsProjectionTypeSet(&mine.m_params) &&
        !TakeStatus(ConvertPoints(&mine, FALSE, NULL, points, *n), points, n, partCounts, parts))
        return FALSE;
    return TRUE;
}

} // namespace

BOOL ImportPointsToPage(tagGPOINT* in, tagGPOINT* out, int* n)
{
    if (*n <= 0)
        return FALSE;
    if (GetImportContext().reproject) {
        // Reprojection works in the input array, so the caller's in is overwritten and *n may fall
        // even when out is another array.
        if (!Reproject(in, n, NULL, NULL))
            return FALSE;
    }
    WorldToPageDoubles(in, out, *n);
    return TRUE;
}

BOOL CopyPointsToPage(const tagGPOINT* in, tagGPOINT* out, int n)
{
    // Refused because reprojecting would write to the const input and might drop points, and n is
    // passed by value, so the caller could not learn the new count.
    if (GetImportContext().reproject)
        return FALSE;
    WorldToPageDoubles(in, out, n);
    return TRUE;
}

BOOL ImportPartsToPage(tagGPOINT* points, int* n, int* partCounts, uint16_t* parts)
{
    if (*n <= 0)
        return FALSE;
    if (GetImportContext().reproject && !Reproject(points, n, partCounts, parts))
        return FALSE;
    WorldToPageDoubles(points, points, *n);
    return TRUE;
}
