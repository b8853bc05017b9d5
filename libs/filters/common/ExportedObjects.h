// The objects of an export request as the boundary filters keep them: the header and every
// point, curve and area with its identifiers and attributes.
#pragma once

#include "BoundaryObject.h"
#include "libs/zviload/ExportProtocol.h"

// Records of other types are left out.
void BoundaryFileOfRequest(const ExportRequest& request, BoundaryFile& file);

// The record's points and, for an area, its part counts; false for another record type.
bool ExportedGeometry(const ImportRecord* record, const tagGPOINT*& points, size_t& pointCount,
                      const int32_t*& partCounts, size_t& partCount);
