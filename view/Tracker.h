// Rubber-band tracking of a rectangle, rounded rectangle, ellipse, square or circle dragged out
// in a map view after a left-button press, in a modal loop of its own.
#pragma once
#include <windows.h>

// Shape kinds; 4 to 7 are constrained to a square about the pressed point.
enum {
    TRACK_RECTANGLE = 1,
    TRACK_ROUNDRECT = 2,
    TRACK_ELLIPSE = 3,
    TRACK_CIRCLE = 4,
    TRACK_SQUARE = 5,
    TRACK_REGION_CIRCLE = 6,   // with the radius shown
    TRACK_REGION_SQUARE = 7
};

// From the device point of the press until the button goes up (1) or Escape or a quit message
// (0). out receives the last rectangle in page units, normalised, in either case; for the region
// kinds on a map with a projection a given radius receives the radius in the document's
// distance unit.
int TrackShape(HWND view, int x, int y, RECT* out, int kind, int penStyle, double* radius);
// The shape over a normalised copy of the rectangle grown by one device pixel to the right and
// bottom.
void DrawTrackedShape(HDC dc, const RECT* rect, int kind);

// Gives the map view the tracker.
void InstallShapeTracker();
