/*
 * Fits a transformation from digitized source positions to projected destinations and applies it
 * to other points. Calibrate collects the digitized points, projects their destinations where the
 * projection is real, and builds m_geoRef from them. ComputeError and Transform then work on that
 * system, so a fit has to come first unless Transform can use a valid equation. Assignment does
 * not copy the system but makes a new one from the copied points.
 */
#include "CalibrationObject.h"
#include "core/services/error.h"
#include <cfloat>
#include <vector>

IMPLEMENT_SERIAL(CCalibrationObject, CObject, 0)

const char* const GEOREF_METHOD_NAMES[GEOREF_METHODS] = {"Helmert", "Affine", "1st Order Polynomial",
                                                         "2nd Order Polynomial", "3rd Order Polynomial"};
const int GEOREF_METHOD_MINIMUM[GEOREF_METHODS] = {2, 3, 4, 6, 10};

namespace {
const char* const DUPLICATE_POINTS = "Same coordinates for multiple points are not allowed";
} // namespace

tagGPOINT ProjectDestination(CProjection* projection, const tagGPOINT& dest)
{
    tagGPOINT p = dest;
    // With no real projection set, the destination passes through unchanged.
    if (!IsProjectionTypeSet(&projection->m_params))
        return p;
    // A projection that converts nothing leaves degrees behind, which are not projected values.
    if (projection->Forward(&p, 1) < 0)
        p.x = p.y = DBL_MAX;
    return p;
}

CCalibrationObject::CCalibrationObject()
    : m_pageRect{0, 0, 0, 0}, m_applyDatumConversion(0), m_allowUnknown(0), m_method(1), m_useEquation(0)
{
}

CCalibrationObject::CCalibrationObject(const CCalibrationObject& other) : CCalibrationObject()
{
    *this = other;
}

CCalibrationObject& CCalibrationObject::operator=(const CCalibrationObject& other)
{
    if (this == &other)
        return *this;
    m_pageRect = other.m_pageRect;
    m_projection = other.m_projection;
    // A defined projection that arrives without a handle gets one here, before the refit below may
    // need it to project destinations.
    if (!m_projection.m_handle && IsProjectionDefined(&m_projection.m_params))
        m_projection.CreateHandle();
    m_applyDatumConversion = other.m_applyDatumConversion;
    m_defaults = other.m_defaults;
    m_allowUnknown = other.m_allowUnknown;
    m_points.RemoveAll();
    m_points.Copy(other.m_points);
    m_method = other.m_method;
    // The refit needs the points, the projection and the method, so it comes after them. The
    // equation and its flag must follow it, because a successful Calibrate clears m_useEquation
    // and would switch off a copied equation.
    if (m_points.GetSize() >= 3)
        Calibrate(m_method);
    m_equation = other.m_equation;
    m_useEquation = other.m_useEquation;
    return *this;
}

BOOL CCalibrationObject::CheckDuplicates() const
{
    const int n = m_points.GetSize();
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const CCalibPoint& a = m_points[i];
            const CCalibPoint& b = m_points[j];
            // The comparison is exact, and x and y must both match. Points that differ in just one
            // coordinate pass, while two new points still at their all-zero start count as
            // duplicates.
            if ((a.m_source.x == b.m_source.x && a.m_source.y == b.m_source.y) ||
                (a.m_dest.x == b.m_dest.x && a.m_dest.y == b.m_dest.y))
                return REPORT_ERROR(5192, DUPLICATE_POINTS);
        }
    return TRUE;
}

BOOL CCalibrationObject::Calibrate(int method)
{
    if (!CheckDuplicates())
        return FALSE;
    std::vector<GEOREFPOINT> sources, destinations;
    const BOOL real = IsProjectionReal();
    for (int i = 0; i < m_points.GetSize(); ++i) {
        CCalibPoint point = m_points[i];
        tagGPOINT dest = point.m_dest;
        // An undigitized point stays out of the fit and gets its typed destination as m_projDest,
        // unprojected. With points 0 and 2 of three digitized, the two vectors hold two entries
        // each, in point order.
        if (point.m_digitized) {
            if (real)
                dest = ProjectDestination(&m_projection, dest);
            if (dest.x == DBL_MAX || dest.y == DBL_MAX)
                return REPORT_ERROR(5128);
            sources.push_back(point.m_source);
            destinations.push_back(dest);
        }
        point.m_projDest = dest;
        m_points[i] = point;
    }
    GEOREF request = {};
    request.method = method;
    // The request merely points into the two vectors, so they must stay alive and unchanged until
    // Create returns.
    request.source = sources.data();
    request.destination = destinations.data();
    request.count = (int32_t)sources.size();
    if (request.count < 2)
        THROW_ERROR(-1);
    if (!m_geoRef.Create(&request))
        return REPORT_ERROR(5190);
    // A new fit takes over from the equation: Transform uses the fitted system until the flag is
    // set again.
    m_useEquation = 0;
    return TRUE;
}

void CCalibrationObject::ComputeError(double* total, double* errors)
{
    if (!m_geoRef.ComputeError(total, errors))
        REPORT_ERROR(5191);
}

BOOL CCalibrationObject::Transform(tagGPOINT* points, int n)
{
    if (m_useEquation && m_equation.IsValid())
        m_equation.Forward(points, n);
    else
        m_geoRef.Forward(points, n);
    return TRUE;
}

void CCalibrationObject::SetDefaultMethod(int count)
{
    // Each choice is the highest method whose minimum the count reaches. Five points give method
    // 2, which needs 4, as method 3 needs 6; six points give method 3. Counts below 2 also give
    // method 0.
    if (count < 3)
        m_method = 0;
    else if (count == 3)
        m_method = 1;
    else if (count <= 5)
        m_method = 2;
    else if (count <= 9)
        m_method = 3;
}

int CCalibrationObject::GetDigitizedCount() const
{
    int k = 0;
    for (int i = 0; i < m_points.GetSize(); ++i)
        k += m_points[i].m_digitized ? 1 : 0;
    return k;
}
