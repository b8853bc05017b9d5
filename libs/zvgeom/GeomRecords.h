// The geometry library's plain value records: double points, rectangles and matrices.
#pragma once

namespace zvs {

struct tagGPOINT {
    double x, y;
};

struct tagGPOINT3 {
    double x, y, z;
};

// Used in page orientation (top <= bottom) and map orientation (top >= bottom).
struct tagGRECT {
    double left, top, right, bottom;
};

// Affine 2-D matrix acting on row vectors: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct tagGMAT2 {
    double m11, m12, m21, m22, dx, dy;
};

// 4x4 matrix acting on row vectors (x, y, z, 1); column 3 is the perspective column.
struct tagGMAT3 {
    double m[4][4];
};

} // namespace zvs

using zvs::tagGMAT2;
using zvs::tagGMAT3;
using zvs::tagGPOINT;
using zvs::tagGPOINT3;
using zvs::tagGRECT;
