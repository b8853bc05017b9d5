// A map's projection and datum setting as the document holds and stores it. The conversions
// through the projection library belong to the projection code.
#pragma once
#include <windows.h>
#include <cstdint>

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

struct PROJPARAMS {
    int32_t type;
    double scale;
    double falseEasting;
    double falseNorthing;
    double originLat;
    double centralMeridian;
    double stdParallel1;
    double stdParallel2;
    double reserved1;
    double lonPoint1;
    double lonPoint2;
    double reserved2;
    double centralScaleFactor;
    uint8_t utmSouth;
    int32_t stateZone;
    uint8_t azimuthalForm;
    double azimuth;
    uint8_t cartesian;
    uint8_t applyOffset;
    int32_t ellipsoid;
    double majorAxis;
    double flattening;

    // Type 0 on the WGS 84 ellipsoid, scale factors 1.0, everything else 0.
    PROJPARAMS();

    BOOL IsLatLon() const { return type == PROJ_TYPE_LATLON; }
    // A real projection whose units are multiples of the earth's radius.
    BOOL IsProjectedInMeters() const;
};

struct DATUMPARAMS {
    int32_t method;      // 0 none, 2 Bursa-Wolf, 3 Molodensky
    uint8_t direction;
    int32_t ellipsoid;
    double majorAxis;
    double flattening;
    double pmShift;      // decimal degrees
    double deltaX, deltaY, deltaZ;   // metres from WGS 84
    double rotX, rotY, rotZ;         // arc seconds from WGS 84
    double scaleFactor;
};

class CProjection
{
public:
    // The reset values (ResetProjectionParameters).
    CProjection();
    virtual ~CProjection() = default;

    PROJPARAMS m_params;
    int32_t m_datumType;
    DATUMPARAMS m_datum;
    uint32_t m_reserved;
};

// Type -1 with the program's standard parameters and datum 3.
void ResetProjectionParameters(CProjection* projection);

inline BOOL IsProjectionDefined(const PROJPARAMS* p)
{
    return p->type != PROJ_TYPE_NONE;
}
// Neither unknown nor longitude/latitude.
inline BOOL IsProjectionTypeSet(const PROJPARAMS* p)
{
    return p->type != PROJ_TYPE_NONE && p->type != PROJ_TYPE_LATLON;
}
