// Reading the .prj beside a shapefile.
#include "ShapeProjection.h"

void ReadShapeProjection(const char*, BoundaryHeader&)
{
}
