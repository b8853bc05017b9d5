// Drawing and measuring one printed page of a sheet's cells.
#pragma once

#include "WksSheetData.h"

// Lays out the cells from the region's first row and column into its area, draws them unless
// the measure bit is set, and returns the rectangle used and the rows and columns that fitted.
bool WksDrawPage(const WksSheetData& data, WksPrintRegion& region);
