// Whether the drawing in progress is to stop, by the kind of drawing context.
#pragma once
#include <windows.h>

class CGDC;

// What the test needs of the application and the current map document and view; each member
// may be NULL (nothing of that kind is current).
struct DrawingAbortSource {
    BOOL (*isQuietMode)();
    // The current map view's paint-interrupted flag, reset by the view when it paints.
    BOOL* (*paintInterruptedFlag)();
    BOOL (*printAborted)();    // the current document's print-abort flag
    BOOL (*exportAborted)();   // the current document's export-abort flag
};

void SetDrawingAbortSource(const DrawingAbortSource* source);
// The installed calls (all NULL when none is).
const DrawingAbortSource& GetDrawingAbortSource();

// TRUE when the drawing on the context is to stop. Never while a synchronous paint runs or in
// quiet mode; screen and memory contexts stop at a waiting mouse-button or key press (and mark
// the current view interrupted), printer and export contexts at their abort flags, vector
// contexts never. Other context types are an internal error (thrown).
BOOL ShouldAbortDrawing(const CGDC* gdc);
