// Keeping the vertices on a seam on the side of their ring.
#include "SeamSides.h"
#include "core/objects/area.h"
#include <cfloat>
#include <cmath>

namespace {

// The offset of the longitude from the centre, from -180 to 180.
double Offset(double longitude, double centre)
{
    return std::remainder(longitude - centre, 360.0);
}

bool OnSeam(double offset)
{
    return std::fabs(offset) > 180 - SEAM_TOLERANCE;
}

bool Usable(const tagGPOINT& p)
{
    return p.x != DBL_MAX && p.y != DBL_MAX;
}

// The side (-1 west, 1 east) of the nearest vertex of the run off the seam, 0 when there is none.
// A closed ring's first and last vertices are one, and the search wraps past them.
int SideOfRun(const tagGPOINT* run, int n, int at, double centre)
{
    const bool closed = n > 3 && run[0].x == run[n - 1].x && run[0].y == run[n - 1].y;
    const int ring = closed ? n - 1 : n;
    for (int step = 1; step < ring; ++step)
        for (int k : {at - step, at + step}) {
            if (!closed && (k < 0 || k >= n))
                continue;
            const tagGPOINT& p = run[((k % ring) + ring) % ring];
            const double offset = Offset(p.x, centre);
            if (Usable(p) && !OnSeam(offset))
                return offset < 0 ? -1 : 1;
        }
    return 0;
}

void KeepRunSides(tagGPOINT* run, int n, double centre, double inset)
{
    for (int i = 0; i < n; ++i) {
        // Most vertices lie well inside, without a remainder to take.
        if (std::fabs(run[i].x - centre) < 180 - SEAM_TOLERANCE || !Usable(run[i]))
            continue;
        const double offset = Offset(run[i].x, centre);
        if (!OnSeam(offset))
            continue;
        const int side = SideOfRun(run, n, i, centre);
        if (side != 0 && ((offset < 0) != (side < 0) || std::fabs(offset) > 180 - inset))
            run[i].x = centre + side * (180 - inset);
    }
}

} // namespace

void KeepSeamSides(tagGPOINT* points, int n, const UINT* runs, int runCount, double centre, double inset)
{
    if (!runs) {
        KeepRunSides(points, n, centre, inset);
        return;
    }
    int start = 0;
    for (int r = 0; r < runCount && start < n; ++r) {
        const int count = (int)runs[r] < n - start ? (int)runs[r] : n - start;
        KeepRunSides(points + start, count, centre, inset);
        start += count;
    }
}

void KeepObjectSeamSides(DisplayObject* object, tagGPOINT* points, int n, double centre, double inset)
{
    const DL_Area* area = object->IsArea() ? dynamic_cast<const DL_Area*>(object) : NULL;
    const bool contours = area && area->m_nContours > 1 && area->m_pContourSizes && (int)area->m_nVertices == n;
    KeepSeamSides(points, n, contours ? area->m_pContourSizes : NULL, contours ? area->m_nContours : 0, centre,
                  inset);
}
