#include "ClipperPaths.h"

#include <cmath>
#include <exception>

namespace zvs {

ClipperLib::IntPoint ToClipperPoint(const tagGPOINT& p)
{
    return ClipperLib::IntPoint((ClipperLib::cInt)std::llround(p.x * kClipperScale),
                                (ClipperLib::cInt)std::llround(p.y * kClipperScale));
}

tagGPOINT FromClipperPoint(const ClipperLib::IntPoint& p)
{
    return tagGPOINT{p.X / kClipperScale, p.Y / kClipperScale};
}

ClipperLib::Path ToClipperPath(const std::vector<tagGPOINT>& points)
{
    ClipperLib::Path path;
    path.reserve(points.size());
    for (const tagGPOINT& p : points)
        path.push_back(ToClipperPoint(p));
    return path;
}

namespace {

bool Execute(ClipperLib::ClipType op, const ClipperLib::Paths& subject, const ClipperLib::Paths& clip,
             ClipperLib::PolyFillType fill, bool strictlySimple, ClipperLib::Paths* result)
{
    try {
        ClipperLib::Clipper clipper;
        clipper.StrictlySimple(strictlySimple);
        clipper.AddPaths(subject, ClipperLib::ptSubject, true);
        clipper.AddPaths(clip, ClipperLib::ptClip, true);
        return clipper.Execute(op, *result, fill, fill);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool RunClipper(ClipperLib::ClipType op, const ClipperLib::Paths& subject, const ClipperLib::Paths& clip,
                ClipperLib::PolyFillType fill, bool strictlySimple, ClipperLib::Paths* result)
{
    if (!strictlySimple)
        return Execute(op, subject, clip, fill, false, result);
    // The clipper's strictly simple mode can leave two rings that share an edge apart, each along
    // that edge: the operation runs plainly, and its rings, which share no edge, are then split
    // where they touch themselves or each other. Its rings wind one way round outlines and the
    // other round holes.
    ClipperLib::Paths plain;
    if (!Execute(op, subject, clip, fill, false, &plain))
        return false;
    if (plain.empty()) {
        result->clear();
        return true;
    }
    return Execute(ClipperLib::ctUnion, plain, {}, ClipperLib::pftNonZero, true, result);
}

} // namespace zvs
