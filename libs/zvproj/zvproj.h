// The projection library: projections, datum shifts, the catalogues and georeference fitting,
// over PROJ. Names are written into buffers of PROJ_NAME_LEN characters.
#pragma once
#include "Catalogue.h"
#include "ProjRecords.h"

namespace ZVProj {

const int PROJ_NAME_LEN = 80;

struct ProjectionSystem;
struct DatumSystem;
struct GeoRefSystem;
typedef ProjectionSystem* PROJHANDLE;
typedef DatumSystem* DATUMHANDLE;
typedef GeoRefSystem* GEOREFHANDLE;

// Projections. Points are converted in place, degrees on the longitude/latitude side.
PROJHANDLE ProjCreateProjection(const PROJDATA* data);   // NULL: the parameters are refused
void ProjDeleteProjection(PROJHANDLE handle);
bool ProjForward(PROJHANDLE handle, PROJPOINT* points, int count);   // false: nothing done
bool ProjInverse(PROJHANDLE handle, PROJPOINT* points, int count);
int ProjResult(PROJHANDLE handle);   // 1: some points of the last call hold DBL_MAX
// The meridian the projection is centred on, whose antimeridian is its seam; 0 for
// longitude/latitude.
double ProjCentralMeridian(PROJHANDLE handle);
// 0 when valid; otherwise a code, and the reason into message (may be NULL). withLibrary also
// has PROJ build the projection.
int ProjCheckParams(const PROJDATA* data, char* message, bool withLibrary);
bool ProjGetProjectionInfo(int type, char* name);
// The zone's name; its defining parameters into entry when not NULL.
bool ProjGetStateZoneInfo(int zone, char* name, StateZoneEntry* entry);
// format 0 "10N", 1 "Zone 10 North", 2 "UTM Zone 10 North (126W to 120W)"; zone and
// zone + 60 name the same zone, the south flag picks the hemisphere.
bool ProjUTMZoneNumberToName(int zone, bool south, char* name, int size, int format);
int ProjUTMLonToZoneNumber(double longitude);   // 1 to 60
double ProjUTMZoneNumberToLon(int zone);        // central meridian

// Ellipsoids 1 to 49.
bool EllipsoidInfo(int code, char* name, double* majorAxis, double* flattening);
double EllipsoidRadius(int code);       // 0 for an unknown code
double EllipsoidFlattening(int code);

// Datums 1 to 236 and transforms between two of them.
bool DatGetDatumName(int code, char* name);
bool DatGetDatumParams(int code, DATUM2WGS84* datum);
bool DatReversible(int code);
DATUMHANDLE DatCreateDatum(const DATUMXFORM* transform);   // NULL: impossible
bool DatConvertDatum(DATUMHANDLE handle, DATUMPOINT* points, int count);
bool DatHadUnplottables(DATUMHANDLE handle);
void DatDeleteDatum(DATUMHANDLE handle);

// Georeference systems fitted by least squares to control points.
GEOREFHANDLE RefCreateSystem(const GEOREF* request);   // NULL: too few or degenerate points
bool RefForward(GEOREFHANDLE handle, GEOREFPOINT* points, int count);
// The request as fitted; the point arrays belong to the system.
bool RefGetHandleInfo(GEOREFHANDLE handle, GEOREF* request);
// RMS of the residual distances into total, one residual distance per point into errors.
bool RefComputeError(GEOREFHANDLE handle, double* total, double* errors);
void RefDeleteSystem(GEOREFHANDLE handle);

} // namespace ZVProj
