// The projection of a shapefile, from the .prj beside it.
#pragma once

#include "libs/filters/common/BoundaryObject.h"

// Sets the header's projection and datum when the .prj beside the .shp names one that the
// program knows; leaves it without projection otherwise.
void ReadShapeProjection(const char* shpPath, BoundaryHeader& header);
