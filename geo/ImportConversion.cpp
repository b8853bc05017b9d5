// Imported coordinates to page coordinates.
#include "ImportConversion.h"
#include "document/WorldFit.h"

BOOL ImportPointsToPage(tagGPOINT* in, tagGPOINT* out, int* n)
{
    if (*n <= 0)
        return FALSE;
    WorldToPageDoubles(in, out, *n);
    return TRUE;
}

BOOL ImportPartsToPage(tagGPOINT* points, int* n, int*, uint16_t*)
{
    return ImportPointsToPage(points, points, n);
}
