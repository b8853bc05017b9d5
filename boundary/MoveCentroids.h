// Move Centroids: the label points of the selected areas, curves, points and solid shapes of the
// current layer dragged by one common offset with inverting crosses, as one undo step.
#pragma once
#include <windows.h>

const UINT ID_MOVE_CENTROIDS = 1108;
const UINT IDS_UNDO_CENTROID = 7322;
const UINT IDC_MOVE_CENTROIDS_CURSOR = 206;

// The number of selected objects of the current layer whose label points move.
int CountMovableCentroids();
// TRUE when the drag ended with the button released and was applied; FALSE when nothing was
// selected, or the loop ended with Esc (nothing changed), Enter or the quit message (the
// rounded points written back without the offset).
BOOL MoveCentroids();
// Inverted crosses at every point + (dx, dy); without a context the current view's own.
void DrawCentroidCrosses(HDC dc, const POINT* points, int count, int dx, int dy, int halfWidth, int halfHeight);
// One cross at the point snapped to the rulers and to a device pixel.
void DrawCentroidCross(HDC dc, int x, int y, int halfWidth, int halfHeight);
