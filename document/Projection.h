// A map's projection and datum setting as the document holds and stores it, its conversions
// through the projection library, and the records the library exchanges.
#pragma once
#include <afx.h>
#include <cstdint>
#include "libs/zvproj/zvproj.h"

using ZVProj::DATUM2WGS84;
using ZVProj::DATUMXFORM;
using ZVProj::PROJDATA;
using ZVProj::PROJPOINT;

// Projection type codes the program gives a meaning of its own.
enum {
    PROJ_TYPE_NONE = -1,      // unknown coordinates
    PROJ_TYPE_LATLON = 0,     // unprojected longitude/latitude
    PROJ_TYPE_STATE_PLANE_FEET = 9
};

// Ellipsoid code of projected maps whose units are multiples of the earth's radius.
const int32_t ELLIPSOID_UNIT_RADIUS = 49;
const int32_t ELLIPSOID_WGS84 = 47;
const double WGS84_MAJOR_AXIS = 6378137.0;
const double WGS84_FLATTENING = 1 / 298.257223563;

// The projection as the document holds it: the library record's fields (ZVPROJ_PROJECTION_FIELDS
// in libs/zvproj/ProjRecords.h) naturally aligned; the map file stores them one by one.
struct PROJPARAMS {
    ZVPROJ_PROJECTION_FIELDS(ZVPROJ_DECLARE_FIELD)

    // Type 0 on the WGS 84 ellipsoid, scale factors 1.0, everything else 0.
    PROJPARAMS();

    BOOL IsLatLon() const { return type == PROJ_TYPE_LATLON; }
    // A real projection whose units are multiples of the earth's radius.
    BOOL IsProjectedInMeters() const;

    // The stored per-type defaults of the projection type given (not of this record's type).
    void LoadDefaults(int projectionType);
    void SaveDefaults(int projectionType) const;
};

// The datum shift as the document holds it: the fields of ZVPROJ_DATUM_FIELDS (deltas and
// rotations from WGS 84, pmShift in decimal degrees).
struct DATUMPARAMS {
    ZVPROJ_DATUM_FIELDS(ZVPROJ_DECLARE_FIELD)
};

// Members 1 to 4 are the parameter part; copies and assignments never carry the handle.
class CProjection
{
public:
    // The reset values (ResetProjectionParameters).
    CProjection();
    CProjection(const CProjection& other);
    virtual ~CProjection();
    CProjection& operator=(const CProjection& other);

    // A new library handle for the current parameters; FALSE for type -1 or refused parameters.
    BOOL CreateHandle();
    // Drops the handle after the parameters were written directly; the next conversion makes one.
    void ReleaseHandle();
    // In place, longitude/latitude to projected and back: -1 nothing converted, 0 some points
    // hold DBL_MAX, 1 all converted. Forward first clamps the latitudes some types cannot take.
    int Forward(PROJPOINT* points, int n);
    int Inverse(PROJPOINT* points, int n);

    // UTM zone 1 to 120 (61 to 120 southern), State Plane zone 0 to 141; outside: 1 and 0.
    void SetUTMZone(int zone);
    void SetStatePlaneZone(int zone);
    // The datum's shift from the library's catalogue (an unknown code changes nothing);
    // m_datumType is left to the caller.
    void SetDatum(int datumCode);
    void SetDatumFromWGS84(const DATUM2WGS84* datum);
    void GetDatumWGS84(DATUM2WGS84* out) const;

    PROJPARAMS m_params;
    int32_t m_datumType;
    DATUMPARAMS m_datum;
    uint32_t m_reserved;
    ZVProj::PROJHANDLE m_handle;
};

// Type -1 with the program's standard parameters and datum 3; the handle is not touched.
void ResetProjectionParameters(CProjection* projection);

// The UTM zone's name ("format 2") from the central meridian and the south flag.
CString GetUTMZoneName(const CProjection& projection);

// Equality of the fields each type uses; DatumParamsEqual and IsSameProjection compare parameter
// parts, IsSameProjection the datum too except for types -1, 4, 9 and 10.
bool ProjParamsEqual(const PROJPARAMS* a, const PROJPARAMS* b);
bool DatumParamsEqual(const CProjection* a, const CProjection* b);
bool IsSameProjection(const CProjection* a, const CProjection* b);

// Into the library's records and back (CopyProjectionFields, CopyDatumFields); each zero-fills its
// output first.
void ProjParamsToProjData(const PROJPARAMS* p, PROJDATA* out);
void ProjDataToProjParams(const PROJDATA* d, PROJPARAMS* out);
void DatumParamsToWGS84(const DATUMPARAMS* p, DATUM2WGS84* out);
void WGS84ToDatumParams(const DATUM2WGS84* d, DATUMPARAMS* out);

inline BOOL IsProjectionDefined(const PROJPARAMS* p)
{
    return p->type != PROJ_TYPE_NONE;
}
// Neither unknown nor longitude/latitude.
inline BOOL IsProjectionTypeSet(const PROJPARAMS* p)
{
    return p->type != PROJ_TYPE_NONE && p->type != PROJ_TYPE_LATLON;
}
