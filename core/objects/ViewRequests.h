// What the objects, the object lists and the undo engine ask of the map view: repaints, the
// drawing-abort test, the zoom state, the keyboard focus and the shaded-bar painter. The view installs its calls; a
// NULL member stands for a view that does not exist, and the caller skips it.
#pragma once
#include <afx.h>
#include "core/settings/Attrib.h"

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
    // A colour ramp from colour 1 at the edges to colour 2 one third across, then the outline.
    void (*drawShadedBar)(CGDC* dc, const RECT* rect, COLORREF color1, COLORREF color2, const LINEBUNDLE* line);
};

// The installed calls (all NULL until the view installs its own).
const ViewRequests& GetViewRequests();
void SetViewRequests(const ViewRequests* requests);
