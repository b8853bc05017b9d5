// What the objects, the object lists and the undo engine ask of the map view: repaints, the
// drawing-abort test, the zoom state and the keyboard focus. The view installs its calls; a
// NULL member stands for a view that does not exist, and the caller skips it.
#pragma once
#include <afx.h>

class CGDC;

struct ViewRequests
{
    // NULL rectangle: every view of the current document, whole.
    void (*invalidateDocRect)(const RECT* rect);
    void (*invalidateCurrentView)();
    BOOL (*shouldAbortDrawing)(CGDC* dc);
    BOOL (*getZoomState)(int* x, int* y, double* zoom);
    void (*setZoomState)(int x, int y, double zoom);
    // The keyboard focus to the current map view, when there is one.
    void (*focusCurrentView)();
};

// The installed calls (all NULL until the view installs its own).
const ViewRequests& GetViewRequests();
void SetViewRequests(const ViewRequests* requests);
