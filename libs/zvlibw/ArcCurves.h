// Arcs, pies and chords of an ellipse as point lists: the arc record names the ellipse by its
// bounding rectangle and the ends by two points whose directions from the centre cut the
// ellipse; the points run counter-clockwise (y upwards) from the start to the end, the whole
// ellipse when both directions are the same.
#pragma once

#include <windows.h>

#include "libs/zvgeom/GeomRecords.h"

typedef tagGPOINT _VRMDPOINT;
typedef tagGRECT _VRMDRECT;

struct _VRMDARC
{
    _VRMDRECT rect;     // two opposite corners of the ellipse's bounding rectangle
    _VRMDPOINT start;
    _VRMDPOINT end;
};

// count points on the arc, both ends included; bounds (may be NULL) receives their bounding
// box, left and top the smallest x and y. FALSE for fewer than 2 points, an ellipse without
// width or height, an end on the centre or coordinates that are not finite.
BOOL gfVRMDArcToCurve(const _VRMDARC* arc, long count, _VRMDPOINT* points, _VRMDRECT* bounds);
// A closed ring: the centre, count - 2 points of the arc, the centre again (count at least 4).
BOOL gfVRMDPieToArea(const _VRMDARC* arc, long count, _VRMDPOINT* points, _VRMDRECT* bounds);
// A closed ring: count - 1 points of the arc, then its start again (count at least 4).
BOOL gfVRMDChordToArea(const _VRMDARC* arc, long count, _VRMDPOINT* points, _VRMDRECT* bounds);
