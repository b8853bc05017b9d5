// Aligning and rotating the selected objects of the current layer: the Align and Rotate dialogs
// and the rotation dragged with the mouse.
#pragma once
#include <windows.h>

class DisplayList;

enum {
    ID_ROTATE = 1074,
    ID_FREE_ROTATE = 1075,
    ID_ALIGN_OBJECTS = 1076
};

// Fewer than two selected objects show nothing; TRUE when an object moved.
BOOL AlignSelectedObjects();
// 1075 rotates with the mouse, any other command asks the angle; TRUE when an object turned.
BOOL RotateSelectedObjects(DisplayList* list, UINT command);
// The modal rotation of the selection's outline; TRUE with 0 <= angle < 360 when finished.
BOOL TrackRotation(HWND view, double* angle);
// The direction of the point from the centre in degrees, 0 <= a < 360.
double AngleToPoint(int cx, int cy, int x, int y);
// The rectangle's corners turned about the centre, closed (five points); FALSE, out untouched,
// when a corner would leave the coordinate range.
BOOL RotateRectCorners(const RECT* rect, int cx, int cy, double angle, POINT* out);
