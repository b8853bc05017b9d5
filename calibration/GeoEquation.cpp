/*
 * Holds a plane transform in one of two forms and applies it to points. The constructor used fixes
 * m_type, Forward branches on that tag, and the form not in use stays at its neutral value,
 * identity or zeros. Copying and archiving carry both forms whatever the type.
 */
#include "GeoEquation.h"
#include "core/geom/GeomArchive.h"
#include "core/geom/GeomMatrix.h"
#include <cstring>

IMPLEMENT_SERIAL(CGeoEquation, CObject, 0)

CGeoEquation::CGeoEquation() : m_coef{}, m_type(GEO_EQUATION_NONE), m_valid(0)
{
    static_cast<GMAT3*>(&m_matrix)->SetIdentity();
}

CGeoEquation::CGeoEquation(const tagGMAT3& matrix)
    : m_matrix(matrix), m_coef{}, m_type(GEO_EQUATION_MATRIX), m_valid(1)
{
}

CGeoEquation::CGeoEquation(double a, double b, double c, double d, double e, double f)
    : m_coef{a, b, c, d, e, f}, m_type(GEO_EQUATION_AFFINE), m_valid(1)
{
    static_cast<GMAT3*>(&m_matrix)->SetIdentity();
}

CGeoEquation::CGeoEquation(const CGeoEquation& other) : CObject()
{
    *this = other;
}

CGeoEquation& CGeoEquation::operator=(const CGeoEquation& other)
{
    m_matrix = other.m_matrix;
    std::memcpy(m_coef, other.m_coef, sizeof m_coef);
    m_type = other.m_type;
    m_valid = other.m_valid;
    return *this;
}

void CGeoEquation::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreGMat3(ar, m_matrix);
        ar << (DWORD)m_type;
        for (double c : m_coef)
            ar << c;
        ar << (DWORD)m_valid;
    } else {
        // The fields carry no tags in the stream, so these reads must follow the order of the
        // writes above.
        LoadGMat3(ar, m_matrix);
        DWORD type, valid;
        ar >> type;
        for (double& c : m_coef)
            ar >> c;
        ar >> valid;
        m_type = (int32_t)type;
        m_valid = (int32_t)valid;
    }
}

BOOL CGeoEquation::Forward(tagGPOINT* points, int n) const
{
    if (m_type == GEO_EQUATION_MATRIX) {
        static_cast<const GMAT3*>(&m_matrix)->Transform(points, points, n);
    } else if (m_type == GEO_EQUATION_AFFINE) {
        const double* k = m_coef;
        for (int i = 0; i < n; ++i) {
            // Both inputs are saved first, because points[i].x is overwritten before the new y is
            // computed from the old x.
            const double x = points[i].x, y = points[i].y;
            points[i].x = k[0] * x + k[1] * y + k[2];
            points[i].y = k[3] * x + k[4] * y + k[5];
        }
    }
    return TRUE;
}
