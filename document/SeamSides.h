// Longitudes on a seam, the meridian opposite a centre, where a ring that touches it from one
// side must stay on that side: a projection centred there wraps the meridian itself, and a
// longitude/latitude map holds it as -180 or 180.
#pragma once
#include <windows.h>
#include "libs/zvgeom/GeomRecords.h"

class DisplayObject;

// How far off the seam, in degrees, a vertex still lies on it: the page gives seam vertices back
// a little off, on either side (maps on whole page units some hundredths of a degree).
const double SEAM_TOLERANCE = 0.36;

// Each vertex of the runs (NULL: one run of all n) that lies on the seam of centre within the
// tolerance and on the other side from the nearest vertex of its run off the seam, or nearer the
// seam than inset, is put inset degrees inside the seam on that vertex's side. Runs wholly on the
// seam stay as they are.
void KeepSeamSides(tagGPOINT* points, int n, const UINT* runs, int runCount, double centre, double inset);
// The same over the vertices of the object's contours, or the object's n points as one run.
void KeepObjectSeamSides(DisplayObject* object, tagGPOINT* points, int n, double centre, double inset);
