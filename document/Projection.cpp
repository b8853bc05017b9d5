// The projection setting: reset values, the library handle, conversions with their clamps, UTM,
// State Plane and datum set-up, equality rules and the record conversions.
#include "Projection.h"
#include "UNITS.h"
#include <cmath>
#include <cstring>

using namespace ZVProj;

namespace {
const double kPoleLimit = 89.9999;
// Serves both as the threshold for being too close to a singular line and as the distance a point
// is moved away from it.
const double kSingularOffset = 0.0001;

// Latitudes and meridians some projections cannot take, moved in place.
void ClampForForward(const PROJPARAMS& p, PROJPOINT* points, int n)
{
    // Lets other types skip the loop. A type given a case in the switch below must be listed here
    // too, or its case is never reached.
    if (p.type != PROJTYPE_MERCATOR && p.type != PROJTYPE_STEREOGRAPHIC && p.type != PROJTYPE_MOLLWEIDE &&
        p.type != PROJTYPE_VAN_DER_GRINTEN)
        return;
    for (int i = 0; i < n; ++i) {
        PROJPOINT& pt = points[i];
        switch (p.type) {
        case PROJTYPE_MERCATOR:
        case PROJTYPE_STEREOGRAPHIC:
            if (pt.y > kPoleLimit)
                pt.y = kPoleLimit;
            else if (pt.y < -kPoleLimit)
                pt.y = -kPoleLimit;
            break;
        case PROJTYPE_MOLLWEIDE:
            // Points on either side of the equator end up north of it: -0.00003 and 0.00003 both
            // become 0.0001.
            if (std::fabs(pt.y) < kSingularOffset)
                pt.y = kSingularOffset;
            break;
        case PROJTYPE_VAN_DER_GRINTEN:
            // Moves the point to the east side of the central meridian: with a meridian of -95.5,
            // a longitude of -95.5 becomes -95.4999.
            if (std::fabs(pt.x - p.centralMeridian) < kSingularOffset)
                pt.x = p.centralMeridian + kSingularOffset;
            if (std::fabs(pt.y) < kSingularOffset)
                pt.y = kSingularOffset;
            break;
        default:
            break;
        }
    }
}

// Sets code, radius and flattening together so that they describe one ellipsoid. ProjParamsEqual
// trusts the code for the radius whenever the code is not 0.
void SetLibraryEllipsoid(PROJPARAMS& p, int code)
{
    p.ellipsoid = code;
    p.majorAxis = EllipsoidRadius(code);
    p.flattening = EllipsoidFlattening(code);
}

// The type-specific fields of ProjParamsEqual.
bool TypeFieldsEqual(const PROJPARAMS& a, const PROJPARAMS& b)
{
    // Looks only at a's type, so the caller must have found both types equal first, as
    // ProjParamsEqual does.
    switch (a.type) {
    case PROJTYPE_MERCATOR:
    case PROJTYPE_ORTHOGRAPHIC:
    case PROJTYPE_POLYCONIC:
    case PROJTYPE_CASSINI:
        return a.centralMeridian == b.centralMeridian && a.originLat == b.originLat;
    case PROJTYPE_ALBERS:
    case PROJTYPE_LAMBERT_CONFORMAL:
        return a.centralMeridian == b.centralMeridian && a.originLat == b.originLat &&
               a.stdParallel1 == b.stdParallel1 && a.stdParallel2 == b.stdParallel2;
    case PROJTYPE_MILLER:
    case PROJTYPE_MOLLWEIDE:
    case PROJTYPE_VAN_DER_GRINTEN:
    case PROJTYPE_SINUSOIDAL:
    case PROJTYPE_EQUIRECTANGULAR:
    case PROJTYPE_ECKERT_IV:
    case PROJTYPE_ECKERT_VI:
        return a.centralMeridian == b.centralMeridian;
    // Northern and southern zones share a central meridian, so the south flag is what tells them
    // apart.
    case PROJTYPE_UTM:
        return a.centralMeridian == b.centralMeridian && a.utmSouth == b.utmSouth;
    case PROJTYPE_STEREOGRAPHIC:
    case PROJTYPE_TRANSVERSE_MERCATOR:
    case PROJTYPE_GAUSS_KRUGER:
        return a.centralMeridian == b.centralMeridian && a.originLat == b.originLat &&
               a.centralScaleFactor == b.centralScaleFactor;
    case PROJTYPE_STATE_PLANE_FEET:
    case PROJTYPE_STATE_PLANE_METRES:
        return a.stateZone == b.stateZone;
    case PROJTYPE_HOTINE:
        if (a.azimuthalForm != b.azimuthalForm || a.centralScaleFactor != b.centralScaleFactor ||
            a.lonPoint1 != b.lonPoint1)
            return false;
        // The form decides which fields count. The azimuthal form ignores lonPoint2 and the
        // standard parallels, and the other form ignores originLat, azimuth and the two flags, so
        // leftovers in unused fields do not make two settings differ.
        if (a.azimuthalForm)
            return a.originLat == b.originLat && a.azimuth == b.azimuth && a.cartesian == b.cartesian &&
                   a.applyOffset == b.applyOffset;
        return a.stdParallel1 == b.stdParallel1 && a.lonPoint2 == b.lonPoint2 && a.stdParallel2 == b.stdParallel2;
    case PROJTYPE_EQUIDISTANT_CONIC:
    case PROJTYPE_LAMBERT_AZIMUTHAL:
    case PROJTYPE_BONNE:
        return a.centralMeridian == b.centralMeridian && a.stdParallel1 == b.stdParallel1;
    case PROJTYPE_OBLIQUE_MERCATOR:
        return a.lonPoint1 == b.lonPoint1 && a.stdParallel1 == b.stdParallel1 && a.lonPoint2 == b.lonPoint2 &&
               a.stdParallel2 == b.stdParallel2 && a.centralScaleFactor == b.centralScaleFactor;
    // A type without a case has no fields of its own to compare, and ProjParamsEqual still checks
    // the common ones. A new type with its own parameters needs a case here, or differences in
    // them go unnoticed.
    default:
        return true;
    }
}
} // namespace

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

CProjection::CProjection() : m_handle(NULL)
{
    ResetProjectionParameters(this);
}

// The handle must be NULL before the assignment, because operator= releases whatever m_handle
// holds.
CProjection::CProjection(const CProjection& other) : m_handle(NULL)
{
    *this = other;
}

CProjection::~CProjection()
{
    ReleaseHandle();
}

// The old handle was built from the old parameters, so it goes first. The other object's handle is
// not copied, since two owners would delete it twice; the next conversion creates a new one.
// Self-assignment costs only the handle.
CProjection& CProjection::operator=(const CProjection& other)
{
    ReleaseHandle();
    m_params = other.m_params;
    m_datumType = other.m_datumType;
    m_datum = other.m_datum;
    m_reserved = other.m_reserved;
    return *this;
}

void CProjection::ReleaseHandle()
{
    if (m_handle)
        ProjDeleteProjection(m_handle);
    m_handle = NULL;
}

// The old handle is gone even when this returns FALSE, so a failed call leaves m_handle NULL and
// the next conversion tries again.
BOOL CProjection::CreateHandle()
{
    ReleaseHandle();
    if (m_params.type == PROJ_TYPE_NONE)
        return FALSE;
    PROJDATA data;
    ProjParamsToProjData(&m_params, &data);
    m_handle = ProjCreateProjection(&data);
    return m_handle != NULL;
}

// Creates the handle on first use and keeps it for later calls. The clamp writes into the caller's
// array before the library runs, so points may have moved slightly even when the library fails and
// -1 is returned.
int CProjection::Forward(PROJPOINT* points, int n)
{
    if (!m_handle && !CreateHandle())
        return -1;
    ClampForForward(m_params, points, n);
    if (!ProjForward(m_handle, points, n))
        return -1;
    return ProjResult(m_handle) == 1 ? 0 : 1;
}

// Nothing undoes Forward's clamp: a pole sent through Mercator and back returns near 89.9999, not
// 90.
int CProjection::Inverse(PROJPOINT* points, int n)
{
    if (!m_handle && !CreateHandle())
        return -1;
    if (!ProjInverse(m_handle, points, n))
        return -1;
    return ProjResult(m_handle) == 1 ? 0 : 1;
}

// Fills in the zone's parameters but leaves m_params.type to the caller. Zone 75, being above 60,
// sets the south flag.
void CProjection::SetUTMZone(int zone)
{
    if (zone < 1 || zone > UTM_ZONE_COUNT)
        zone = 1;
    PROJPARAMS& p = m_params;
    p.centralMeridian = ProjUTMZoneNumberToLon(zone);
    p.utmSouth = zone > 60;
    p.centralScaleFactor = 0.9996;
    p.originLat = 0;
    p.falseEasting = 0;
    p.falseNorthing = 0;
    SetLibraryEllipsoid(p, ELLIPSOID_CLARKE_1866);
}

// Zone 0 is valid here, unlike in SetUTMZone. The type must be set before the call, because the
// scale is changed only when the type is already State Plane in feet.
void CProjection::SetStatePlaneZone(int zone)
{
    if (zone < 0 || zone >= STATE_ZONE_COUNT)
        zone = 0;
    PROJPARAMS& p = m_params;
    p.stateZone = zone;
    p.falseEasting = 0;
    p.falseNorthing = 0;
    SetLibraryEllipsoid(p, ELLIPSOID_CLARKE_1866);
    if (p.type == PROJ_TYPE_STATE_PLANE_FEET)
        p.scale = ConvertFromMetres(7, 1.0);
}

void CProjection::SetDatum(int datumCode)
{
    DATUM2WGS84 d;
    // The record is uninitialised until the catalogue call succeeds, so it is used only then.
    if (DatGetDatumParams(datumCode, &d))
        SetDatumFromWGS84(&d);
}

void CProjection::SetDatumFromWGS84(const DATUM2WGS84* d)
{
    ZVProj::CopyDatumFields(*d, &m_datum);
}

void CProjection::GetDatumWGS84(DATUM2WGS84* out) const
{
    DatumParamsToWGS84(&m_datum, out);
}

void ResetProjectionParameters(CProjection* projection)
{
    PROJPARAMS& p = projection->m_params;
    // Must come before the assignments below: it gives the fields not named there their
    // constructor values, such as scale 1.0 and the WGS 84 ellipsoid, and would wipe out anything
    // set earlier.
    p = PROJPARAMS();
    p.type = PROJ_TYPE_NONE;
    p.originLat = 21.8958;
    p.centralMeridian = -95.5;
    p.stdParallel1 = 29.5;
    p.stdParallel2 = 45.5;
    p.azimuth = 1.0;

    projection->m_datumType = DATUM_WGS_84;
    DATUMPARAMS& d = projection->m_datum;
    d.method = 3;
    d.direction = 0;
    d.ellipsoid = ELLIPSOID_WGS84;
    d.majorAxis = EllipsoidRadius(ELLIPSOID_WGS84);
    d.flattening = EllipsoidFlattening(ELLIPSOID_WGS84);
    d.pmShift = 0;
    // Zero deltas and rotations with a scale factor of 1.0 make this a shift that changes nothing.
    d.deltaX = d.deltaY = d.deltaZ = 0;
    d.rotX = d.rotY = d.rotZ = 0;
    d.scaleFactor = 1.0;
    projection->m_reserved = 0;
}

CString GetUTMZoneName(const CProjection& projection)
{
    const PROJPARAMS& p = projection.m_params;
    // The zone number is not stored, so it is worked out again from the central meridian; the
    // hemisphere comes from the flag.
    int zone = ProjUTMLonToZoneNumber(p.centralMeridian);
    char name[PROJ_NAME_LEN] = "";
    ProjUTMZoneNumberToName(zone, p.utmSouth != 0, name, PROJ_NAME_LEN, 2);
    return name;
}

bool ProjParamsEqual(const PROJPARAMS* a, const PROJPARAMS* b)
{
    if (a->type != b->type)
        return false;
    // No other field counts for these types, so two longitude/latitude settings with different
    // ellipsoids are equal here. IsSameProjection then separates them by datum.
    if (a->type == PROJ_TYPE_NONE || a->type == PROJ_TYPE_LATLON)
        return true;
    if (!TypeFieldsEqual(*a, *b))
        return false;
    // Values are compared exactly, without a tolerance. The radius counts only under ellipsoid
    // code 0: two records with code 47 match whatever their majorAxis, while two with code 0 need
    // the same one.
    return a->falseEasting == b->falseEasting && a->falseNorthing == b->falseNorthing && a->scale == b->scale &&
           a->ellipsoid == b->ellipsoid && (a->ellipsoid != 0 || a->majorAxis == b->majorAxis) &&
           a->flattening == b->flattening;
}

bool DatumParamsEqual(const CProjection* a, const CProjection* b)
{
    const DATUMPARAMS& x = a->m_datum;
    const DATUMPARAMS& y = b->m_datum;
    if (a->m_datumType != b->m_datumType || x.method != y.method || x.direction != y.direction)
        return false;
    // Only methods 2 and 3 have their shift values compared; for any other, equal datum type,
    // method and direction are enough.
    if (x.method != 2 && x.method != 3)
        return true;
    if (x.ellipsoid != y.ellipsoid || x.deltaX != y.deltaX || x.deltaY != y.deltaY || x.deltaZ != y.deltaZ ||
        x.pmShift != y.pmShift || (x.ellipsoid == 0 && x.majorAxis != y.majorAxis) || x.flattening != y.flattening)
        return false;
    // Rotations and scale factor matter only to method 2, so two method 3 datums with rotX 0 and 5
    // are still equal.
    return x.method != 2 ||
           (x.rotX == y.rotX && x.rotY == y.rotY && x.rotZ == y.rotZ && x.scaleFactor == y.scaleFactor);
}

bool IsSameProjection(const CProjection* a, const CProjection* b)
{
    if (!ProjParamsEqual(&a->m_params, &b->m_params))
        return false;
    // One type is enough to look at, since ProjParamsEqual has found both the same. Two UTM
    // settings with equal parameters match whatever their datums; two Mercator settings must agree
    // in datum as well.
    switch (a->m_params.type) {
    case PROJ_TYPE_NONE:
    case PROJTYPE_UTM:
    case PROJTYPE_STATE_PLANE_FEET:
    case PROJTYPE_STATE_PLANE_METRES:
        return true;
    default:
        return DatumParamsEqual(a, b);
    }
}

void ProjParamsToProjData(const PROJPARAMS* p, PROJDATA* out)
{
    std::memset(out, 0, sizeof *out);
    ZVProj::CopyProjectionFields(*p, out);
}

void ProjDataToProjParams(const PROJDATA* d, PROJPARAMS* out)
{
    // The cast is there because PROJPARAMS has a constructor, and compilers may warn about
    // clearing such a type bytewise. This holds only while the record has plain fields: a virtual
    // function or a CString member would be destroyed by it.
    std::memset(static_cast<void*>(out), 0, sizeof *out);
    ZVProj::CopyProjectionFields(*d, out);
}

void DatumParamsToWGS84(const DATUMPARAMS* p, DATUM2WGS84* out)
{
    std::memset(out, 0, sizeof *out);
    ZVProj::CopyDatumFields(*p, out);
}

void WGS84ToDatumParams(const DATUM2WGS84* d, DATUMPARAMS* out)
{
    std::memset(static_cast<void*>(out), 0, sizeof *out);
    ZVProj::CopyDatumFields(*d, out);
}
