// Playing pictures as the system's players do, less what a damaged picture could make of them:
// shapes (ellipses, arcs, pies, chords, rounded rectangles, polygons and lines) that would stand
// more than kFarShapeExtent device pixels wide or tall are left out, since the device builds
// regions and walks pen patterns in time and memory that grow with a shape's size; the play
// stops at the first record whose size does not fit the picture.
#pragma once

#include <windows.h>

namespace ima {

constexpr double kFarShapeExtent = 1 << 22;

// PlayEnhMetaFile into the rectangle.
BOOL PlayEnhancedMetafile(HDC dc, HENHMETAFILE metafile, const RECT* target);
// PlayMetaFile in the context's own mapping.
BOOL PlayWindowsMetafile(HDC dc, HMETAFILE metafile);

} // namespace ima
