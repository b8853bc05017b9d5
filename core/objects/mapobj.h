// Map geometry to page coordinates through the current document's page transform and an
// object's own transform, and the line and fill changes of objects with undo.
#pragma once
#include <afx.h>
#include "core/geom/geometry.h"
#include "core/settings/Attrib.h"

class DisplayObject;

// The bounds of the mapped corners: left and top rounded down, right and bottom up, clamped to
// the coordinate limits.
void MapRectToPage(RECT* out, const tagGRECT* mapRect, const tagGMAT2* transform);
// As doubles; only coordinates beyond the limits are replaced.
void MapGRectToPage(tagGRECT* out, const tagGRECT* mapRect, const tagGMAT2* transform);
void MapPointsToPage(tagGPOINT* out, const tagGPOINT* in, const tagGMAT2* transform, UINT n);
// The inverse mapping, without clamping; a transform that cannot be inverted is an internal error.
void MapPointsFromPage(tagGPOINT* out, const tagGPOINT* in, const tagGMAT2* transform, UINT n);

// Change the masked fields of an object's bundle, recorded for undo; a new line width
// recomputes the object.
void ModifyObjectLine(DisplayObject* object, LINEBUNDLE* bundle, UINT mask, const LINEBUNDLE* values);
void ModifyObjectFill(FILLBUNDLE* bundle, UINT mask, const FILLBUNDLE* values);
