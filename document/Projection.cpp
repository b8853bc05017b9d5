#include "Projection.h"

PROJPARAMS::PROJPARAMS()
    : type(PROJ_TYPE_LATLON), scale(1.0), falseEasting(0), falseNorthing(0), originLat(0), centralMeridian(0),
      stdParallel1(0), stdParallel2(0), reserved1(0), lonPoint1(0), lonPoint2(0), reserved2(0),
      centralScaleFactor(1.0), utmSouth(0), stateZone(0), azimuthalForm(0), azimuth(0), cartesian(0),
      applyOffset(0), ellipsoid(ELLIPSOID_WGS84), majorAxis(WGS84_MAJOR_AXIS), flattening(WGS84_FLATTENING)
{
}

BOOL PROJPARAMS::IsProjectedInMeters() const
{
    return IsProjectionTypeSet(this) && ellipsoid == ELLIPSOID_UNIT_RADIUS;
}

CProjection::CProjection()
{
    ResetProjectionParameters(this);
}

void ResetProjectionParameters(CProjection* projection)
{
    PROJPARAMS& p = projection->m_params;
    p = PROJPARAMS();
    p.type = PROJ_TYPE_NONE;
    p.originLat = 21.8958;
    p.centralMeridian = -95.5;
    p.stdParallel1 = 29.5;
    p.stdParallel2 = 45.5;
    p.azimuth = 1.0;

    projection->m_datumType = 3;
    DATUMPARAMS& d = projection->m_datum;
    d.method = 3;
    d.direction = 0;
    d.ellipsoid = ELLIPSOID_WGS84;
    d.majorAxis = WGS84_MAJOR_AXIS;
    d.flattening = WGS84_FLATTENING;
    d.pmShift = 0;
    d.deltaX = d.deltaY = d.deltaZ = 0;
    d.rotX = d.rotY = d.rotZ = 0;
    d.scaleFactor = 1.0;
    projection->m_reserved = 0;
}
