// Plane geometry of the program: points, rectangles and boxes, matrices, segments, curves,
// clipping, polygons and their archive forms.
#pragma once

#include "GeomArchive.h"
#include "GeomClip.h"
#include "GeomCurve.h"
#include "GeomMatrix.h"
#include "GeomPolygon.h"
#include "GeomRect.h"
#include "GeomSegment.h"
