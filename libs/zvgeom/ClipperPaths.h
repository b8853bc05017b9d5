// The one wrapper over the Clipper polygon clipper: points to its fixed-point paths and back at one
// scale, and one run of a clip operation. The fill rule is the caller's.
#pragma once

#include "GeomRecords.h"

#include <polyclipping/clipper.hpp>

#include <vector>

namespace zvs {

// Fixed-point scale of the clipper's integer coordinates.
const double kClipperScale = 1024.0;

ClipperLib::IntPoint ToClipperPoint(const tagGPOINT& p);
tagGPOINT FromClipperPoint(const ClipperLib::IntPoint& p);
ClipperLib::Path ToClipperPath(const std::vector<tagGPOINT>& points);

// result = subject op clip under the fill rule, strictly simple when asked; false when the
// clipper fails or throws.
bool RunClipper(ClipperLib::ClipType op, const ClipperLib::Paths& subject, const ClipperLib::Paths& clip,
                ClipperLib::PolyFillType fill, bool strictlySimple, ClipperLib::Paths* result);

} // namespace zvs
