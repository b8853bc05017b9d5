// The cross that marks a calibration position on the map view: drawn in device pixels with a
// solid red pen of width 0, its half-length a fraction of an inch on the screen.
#pragma once
#include <windows.h>

class CPlotView;

// Half-lengths of the corner and point markers, thousandths of an inch.
const int CALIB_MARKER_MILS = 50;

// The marker's half-sizes in screen pixels.
SIZE MarkerHalfSize(int mils);
// dc has the view's mapping; logical is a page position.
void DrawMarker(HDC dc, POINT logical, int mils);
// The device rectangle the marker covers, grown by one pixel, in the view's client pixels.
RECT MarkerRect(CPlotView* view, POINT logical, int mils);
