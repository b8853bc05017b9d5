/*
 * Turns an old projection record into CProjection parameters: the leading 16-bit word picks the
 * kind, and the fields after it go through Degrees or Finite, so a NaN or an infinity ends as a
 * corrupt file and never becomes a parameter.
 */
#include "OldMapProjection.h"
#include "document/Projection.h"
#include <cmath>

namespace {

const double DEGREES_PER_RADIAN = 57.29577951308232;

double Degrees(const OldRecord& r, size_t offset)
{
    const double d = r.F64(offset) * DEGREES_PER_RADIAN;
    // Tested after the multiplication, so a finite value that overflows on conversion, such as
    // 1e308 radians, is refused too.
    if (!std::isfinite(d))
        ThrowOldFileCorrupt();
    return d;
}

double Finite(const OldRecord& r, size_t offset)
{
    const double d = r.F64(offset);
    if (!std::isfinite(d))
        ThrowOldFileCorrupt();
    return d;
}

void UnitSphere(PROJPARAMS& p)
{
    p.scale = 1.0;
    p.ellipsoid = 49;
    p.majorAxis = 1.0;
    p.flattening = 0.0;
}

} // namespace

// Kind 2 takes 50 bytes from offset, kind 3 takes 26. Parallels of 45 and 45 become 45 and 45.002,
// while 90 and 90 become 90 and 89.998.
void ConvertOldProjection(const OldRecord& r, size_t offset, CProjection* projection)
{
    PROJPARAMS& p = projection->m_params;
    switch (r.I16(offset)) {
    case 1:
        p.type = 0;
        break;
    case 2:
        p.type = 2;
        p.stdParallel1 = Degrees(r, offset + 2);
        p.stdParallel2 = Degrees(r, offset + 10);
        p.originLat = Degrees(r, offset + 18);
        p.centralMeridian = Degrees(r, offset + 26);
        p.falseEasting = Finite(r, offset + 34);
        p.falseNorthing = Finite(r, offset + 42);
        UnitSphere(p);
        // Equal parallels are no conic: the second moves away by 0.002 degrees.
        if (std::fabs(p.stdParallel1 - p.stdParallel2) < 0.001)
            p.stdParallel2 += p.stdParallel2 <= 89.998 ? 0.002 : -0.002;
        break;
    case 3:
        p.type = 3;
        p.centralMeridian = Degrees(r, offset + 2);
        p.falseEasting = Finite(r, offset + 10);
        p.falseNorthing = Finite(r, offset + 18);
        UnitSphere(p);
        break;
    default:
        p.type = -1;
        break;
    }
    projection->ReleaseHandle();
}
