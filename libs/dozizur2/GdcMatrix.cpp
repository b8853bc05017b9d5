/*
 * Combines, inverts and applies affine matrices and reduces them to single scale figures, in
 * functions that share no state.
 */
#include "GdcMatrix.h"
#include <algorithm>
#include <cmath>

namespace ima {

tagGMAT2 Identity()
{
    return tagGMAT2{1, 0, 0, 1, 0, 0};
}

tagGMAT2 Multiply(const tagGMAT2& a, const tagGMAT2& b)
{
    tagGMAT2 r;
    r.m11 = a.m11 * b.m11 + a.m12 * b.m21;
    r.m12 = a.m11 * b.m12 + a.m12 * b.m22;
    r.m21 = a.m21 * b.m11 + a.m22 * b.m21;
    r.m22 = a.m21 * b.m12 + a.m22 * b.m22;
    r.dx = a.dx * b.m11 + a.dy * b.m21 + b.dx;
    r.dy = a.dx * b.m12 + a.dy * b.m22 + b.dy;
    return r;
}

// Leaves out untouched on failure. It must not be the same object as m, whose elements are still
// read after the first results are written.
bool Invert(const tagGMAT2& m, tagGMAT2& out)
{
    const double det = m.m11 * m.m22 - m.m12 * m.m21;
    if (det == 0 || !std::isfinite(det))
        return false;
    out.m11 = m.m22 / det;
    out.m12 = -m.m12 / det;
    out.m21 = -m.m21 / det;
    out.m22 = m.m11 / det;
    out.dx = -(m.dx * out.m11 + m.dy * out.m21);
    out.dy = -(m.dx * out.m12 + m.dy * out.m22);
    return true;
}

tagGPOINT Apply(const tagGMAT2& m, const tagGPOINT& p)
{
    return tagGPOINT{m.m11 * p.x + m.m21 * p.y + m.dx, m.m12 * p.x + m.m22 * p.y + m.dy};
}

bool IsAxisAligned(const tagGMAT2& m)
{
    return m.m12 == 0 && m.m21 == 0;
}

// Scales of 2 and 8 give 4; a mirrored axis does not change the result.
double LinearScale(const tagGMAT2& m)
{
    return std::sqrt(std::fabs(m.m11 * m.m22 - m.m12 * m.m21));
}

// Scales of 2 and 8 give 8 here, where LinearScale gives their geometric mean.
double LongestStretch(const tagGMAT2& m)
{
    return std::max(std::hypot(m.m11, m.m12), std::hypot(m.m21, m.m22));
}

} // namespace ima
