// What the map views ask of the program's shell: the active view record, the main frame's
// active view, the message pump, the map documents, the idle-time painter, the map-only
// controls, the status bar and the Preferences. The shell installs its calls at start-up; a NULL member stands
// for a part that does not exist, and the view skips it.
#pragma once
#include <afxwin.h>

struct PlotViewShell
{
    // The view activated last (the views record themselves when activated; NULL: none).
    CView* (*getActiveView)();
    void (*setActiveMapView)(CView* view);
    // The view of the main frame's active child window.
    CView* (*getFrameActiveView)();
    // Dispatches every waiting message; FALSE when the quit message was met.
    BOOL (*pumpMessages)();
    // The template of the map documents, whose documents hold every map view.
    CDocTemplate* (*getMapTemplate)();
    // Performs the deferred map-view paints at idle time.
    void (*setDeferredPainter)(BOOL (*painter)());
    // The controls only a map view uses (manager bars, PID boxes) shown or hidden.
    void (*showMapControls)(BOOL show);

    // The status bar.
    void (*showCursorPosition)(int x, int y);
    // NULL: the current layer's selection.
    void (*showExtent)(const RECT* rect);
    void (*showDelta)(int dx, int dy);
    void (*showRadius)(const RECT* rect, double radius, WORD unit);
    // Pane 0 for ms milliseconds, then the idle text.
    void (*showMessage)(UINT ms, LPCSTR text);
    void (*showSelection)();
    void (*showLayerName)();
    void (*clearStatus)();
    // Pane 2: a distance in the unit, an angle in degrees; a pane emptied; a pane's text.
    void (*showDistance)(double distance, WORD unit);
    void (*showAngle)(double degrees);
    void (*clearPane)(int pane);
    void (*setPaneText)(int pane, LPCSTR text);

    // The Preferences at a page (0 the first, 1 rulers and grid); NULL: the command is disabled.
    BOOL (*runPreferences)(int page);
};

// The installed calls (all NULL until the shell installs its own).
const PlotViewShell& GetPlotViewShell();
void SetPlotViewShell(const PlotViewShell* shell);
