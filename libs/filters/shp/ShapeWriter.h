// Writing ESRI shapefiles through shapelib: areas as polygons whose islands and lakes are rings in
// the shapefile's winding, curves as arcs, points as points; one file set (.shp, .shx, .dbf) per
// kind of object, the .dbf holding PID, SID and the linked data columns.
#pragma once

#include <string>
#include <vector>

#include "libs/zviload/ExportProtocol.h"

// The .dbf field names: "PID", "SID", then each column's title cut to ten characters of letters,
// digits and "_", kept apart from each other.
std::vector<std::string> ShapeFieldNames(const ExportColumn* columns, size_t count);

// The stems of the file sets, in the order areas, curves, points: the chosen file's own stem for
// the first kind present, the stem with "_curves" or "_points" for the others. Empty for a kind
// the request does not hold.
struct ShapeFileSets
{
    std::string stems[3];
};
ShapeFileSets PlanShapeFileSets(const ExportRequest& request);

// ZVI_RESULT_OK, ZVI_RESULT_FAILED, ZVI_RESULT_STOPPED; nothing is left at the targets unless
// every set was written.
int ExportShapeFiles(ExportRequest* request);
