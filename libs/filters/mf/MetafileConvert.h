// An enhanced metafile's drawing records as import records: polygons and filled paths become
// areas, polylines, lines, Bezier curves (flattened) and stroked paths curves, and texts,
// ellipses, rectangles, rounded rectangles, arcs, pies and chords their own records, with the
// pen, brush, font and colours selected when they were drawn.
// Coordinates are those of the metafile's reference device (its mapping modes and world
// transform applied) with y turned upwards; lengths likewise.
#pragma once

#include <windows.h>

#include "libs/zviload/ImportProtocol.h"

// A header without extents, the records, the end-of-extents record; the run's result
// (ZVI_RESULT_STOPPED when the record callback or the user stopped it).
int DeliverMetafile(HENHMETAFILE metafile, ImportRequest* request);
