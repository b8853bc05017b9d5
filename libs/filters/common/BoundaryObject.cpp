// Extents and identifiers of boundary objects.
#include "BoundaryObject.h"

#include <cmath>

// Extents grow point by point from the first finite one, and identifiers are cut so that they fit
// a record's field together with its terminator.
bool ExtendExtents(BoundaryHeader& header, const std::vector<tagGPOINT>& points)
{
    for (const tagGPOINT& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
        if (!header.hasExtents) {
            header.extents[0] = header.extents[2] = p.x;
            header.extents[1] = header.extents[3] = p.y;
            header.hasExtents = true;
            continue;
        }
        header.extents[0] = std::fmin(header.extents[0], p.x);
        header.extents[2] = std::fmax(header.extents[2], p.x);
        // Top is the larger y, as y runs upwards here: points (0, 0) and (2, 5) give left 0, top
        // 5, right 2, bottom 0.
        header.extents[1] = std::fmax(header.extents[1], p.y);
        header.extents[3] = std::fmin(header.extents[3], p.y);
    }
    return true;
}

std::string BoundedId(const std::string& text)
{
    return text.size() < ZVI_ID_SIZE ? text : text.substr(0, ZVI_ID_SIZE - 1);
}
