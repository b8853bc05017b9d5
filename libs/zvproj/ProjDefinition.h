// PROJ definitions of our projection and datum records.
#pragma once
#include "ProjRecords.h"
#include <string>

namespace ZVProj {

// The ellipsoid of a record's code, majorAxis and flattening as the definitions take it: a library
// code's axes, code 0 the record's own; false when they are unusable.
bool EllipsoidAxes(int32_t code, double majorAxis, double flattening, double* a, double* f);

// 0 when the record's parameters are in range; otherwise a check code with its reason.
int CheckProjectionData(const PROJDATA& data, const char** reason);

// The operation from longitude/latitude in radians to projected metres, before scale; empty for
// type 0 (nothing to convert) and for a type that has no definition.
std::string ProjectionDefinition(const PROJDATA& data);

// The radius of the sphere PROJ puts a WKT text's Miller and Van der Grinten on: the authalic
// radius of the text's ellipsoid, by PROJ's series.
double AuthalicRadius(double majorAxis, double flattening);

// The pipeline steps from a datum's longitude/latitude in radians to WGS 84's (toWgs84) or
// back; empty when the datum coincides with WGS 84.
std::string DatumSteps(const DATUM2WGS84& datum, bool toWgs84);

} // namespace ZVProj
