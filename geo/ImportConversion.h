// Every imported coordinate goes through here on its way to the page: the world-to-page
// transform of the current document (the projection decision adds reprojection in front).
#pragma once
#include <afx.h>
#include <cstdint>
#include "libs/zvgeom/GeomRecords.h"

// in and out may be the same array; n may fall when points are dropped. FALSE when nothing is left.
BOOL ImportPointsToPage(tagGPOINT* in, tagGPOINT* out, int* n);
// In place over several parts (parts entries of partCounts, which may fall as points drop).
BOOL ImportPartsToPage(tagGPOINT* points, int* n, int* partCounts, uint16_t* parts);
// When the import does not reproject: the n points written to out in page units, as
// ImportPointsToPage gives them, and TRUE. Else FALSE and nothing written.
BOOL CopyPointsToPage(const tagGPOINT* in, tagGPOINT* out, int n);
