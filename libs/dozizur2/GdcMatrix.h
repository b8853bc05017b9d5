// Small affine-matrix arithmetic of the drawing context (row vectors, A * B = A first).
#pragma once
#include "libs/zvgeom/GeomRecords.h"

namespace ima {

tagGMAT2 Identity();
tagGMAT2 Multiply(const tagGMAT2& a, const tagGMAT2& b);
// False when the matrix cannot be inverted.
bool Invert(const tagGMAT2& m, tagGMAT2& out);
tagGPOINT Apply(const tagGMAT2& m, const tagGPOINT& p);
bool IsAxisAligned(const tagGMAT2& m);
// Length scale of the matrix: square root of the absolute determinant.
double LinearScale(const tagGMAT2& m);
// How far the matrix stretches a unit length at most along its axes: the longer of its rows.
double LongestStretch(const tagGMAT2& m);

} // namespace ima
