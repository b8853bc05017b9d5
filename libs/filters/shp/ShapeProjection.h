// The projection of a shapefile, from the .prj beside it.
#pragma once

#include "libs/filters/common/BoundaryObject.h"

// Reads the .prj beside the .shp, when there is one and the projection library can map it, into
// the header.
void ReadShapeProjection(const char* shpPath, BoundaryHeader& header);
