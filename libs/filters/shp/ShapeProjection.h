// The projection of a shapefile, from the .prj beside it (ESRI's WKT1 dialect), read through PROJ
// and mapped to the projection library's type, zone and datum codes.
#pragma once

#include "libs/filters/common/BoundaryObject.h"

// Longitude/latitude in degrees, UTM zones, transverse Mercator, Lambert conformal conic (two
// parallels, or one with scale 1), Albers and Mercator, in any linear unit, with the datum when
// the catalogue has it. Anything else leaves the header without projection.
bool MapEsriProjection(const char* wkt, BoundaryHeader& header);
// Reads the .prj beside the .shp, when there is one, into the header.
void ReadShapeProjection(const char* shpPath, BoundaryHeader& header);
