// A plane transform record: a 4x4 homogeneous matrix or six affine coefficients.
#pragma once
#include <afx.h>
#include <cstdint>
#include "libs/zvgeom/GeomRecords.h"

enum {
    GEO_EQUATION_NONE = 0,
    GEO_EQUATION_MATRIX = 1,
    GEO_EQUATION_AFFINE = 2
};

class CGeoEquation : public CObject
{
    DECLARE_SERIAL(CGeoEquation)
public:
    // Identity matrix, zero coefficients, type none, not valid.
    CGeoEquation();
    explicit CGeoEquation(const tagGMAT3& matrix);
    // x' = a x + b y + c, y' = d x + e y + f.
    CGeoEquation(double a, double b, double c, double d, double e, double f);
    CGeoEquation(const CGeoEquation& other);
    CGeoEquation& operator=(const CGeoEquation& other);

    // The 16 matrix doubles row by row, the type, a to f, the valid flag.
    void Serialize(CArchive& ar) override;

    // In place; a matrix divides by W as the geometry routines do; type none leaves the points.
    BOOL Forward(tagGPOINT* points, int n) const;

    BOOL IsValid() const { return m_valid != 0; }

    tagGMAT3 m_matrix;
    double m_coef[6];
    int32_t m_type;
    int32_t m_valid;
};
