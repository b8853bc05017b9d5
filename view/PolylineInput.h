// The modal polyline input of the map view: vertices clicked, snapped, traced along shared
// boundaries or drawn freehand, with inverting feedback on the view and, when measuring, the
// running distance in the status bar and beside the cursor.
#pragma once
#include <windows.h>

// Modes: the command of the calling tool.
enum {
    POLYLINE_AREA = 1051,
    POLYLINE_CURVE = 1052,
    POLYLINE_MEASURE = 1134
};

// From the button press at the client point (only MK_CONTROL of flags counts) until the user
// finishes: the vertex count in page units, 0 when cancelled. Above 0, *out receives a MemAlloc
// array of exactly that many vertices that the caller frees with MemFree. A second input while
// one runs is an internal error (thrown).
int TrackPolylineInput(HWND view, UINT flags, int x, int y, POINT** out, int mode);
// Draws the start marker and a trace in progress again after a paint; nothing when idle.
void RedrawPolylineFeedback(HDC dc);

// The Shift constraint of a point relative to the last vertex: horizontal, diagonal or
// vertical by the slope code 1000 dy / dx.
void ConstrainToAngleStep(POINT last, POINT* point);
// The length of a segment between page points: map units without a projection, great-circle
// distance in the document's distance unit with one; FALSE when it cannot be measured.
BOOL MeasurePageSegment(POINT a, POINT b, double* out);

// The hold in milliseconds after which a pressed button starts freehand drawing (250); tests
// lengthen it and post the view's WM_TIMER themselves.
void SetFreehandHoldDelay(UINT ms);

// Gives the map view the feedback after paints.
void InstallPolylineInput();
