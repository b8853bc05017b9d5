// PROJ definitions of our projection and datum records.
#pragma once
#include "ProjRecords.h"
#include <string>

namespace ZVProj {

// 0 when the record's parameters are in range; otherwise a check code with its reason.
int CheckProjectionData(const PROJDATA& data, const char** reason);

// The operation from longitude/latitude in radians to projected metres, before scale; empty for
// type 0 (nothing to convert) and for a type that has no definition.
std::string ProjectionDefinition(const PROJDATA& data);

// The pipeline steps from a datum's longitude/latitude in radians to WGS 84's (toWgs84) or
// back; empty when the datum coincides with WGS 84.
std::string DatumSteps(const DATUM2WGS84& datum, bool toWgs84);

} // namespace ZVProj
