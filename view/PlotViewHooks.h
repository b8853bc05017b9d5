// What the map view asks of the selection handles, the rulers and grid, the polyline input, the
// rubber-band tracker and the object context menu. Each of those installs its members in
// GetPlotViewHooks(); a NULL member stands for a part that is not linked, and the view skips it.
#pragma once
#include <windows.h>

class CPlotView;
class CWnd;

struct PlotViewHooks
{
    // Selection and reshape handles of the current view.
    void (*computeSelectionHandles)();
    BOOL (*showSelectionHandles)(BOOL show);
    void (*drawSelectionHandles)(HDC dc);
    BOOL (*drawReshapeHandles)(HDC dc, BOOL show);
    // Rulers and grid: the view's two ruler records from the profile, creating or destroying the
    // current view's ruler windows, the grid on a prepared context, snapping and position marks.
    void (*loadRulerSettings)(CPlotView* view);
    BOOL (*showRulers)(BOOL show);
    void (*drawGrid)(HDC dc);
    void (*snapToRuler)(POINT* point);
    void (*moveRulerMarks)(int x, int y);
    // Polyline input feedback drawn again after a paint.
    void (*redrawPolylineFeedback)(HDC dc);
    // Modal rubber-band tracking from a device point; non-zero with the logical rectangle.
    int (*trackShape)(HWND view, int x, int y, RECT* out, int mode, int penStyle, double* size);
    // The object context menu of the current layer's selection at a screen point.
    void (*showObjectContextMenu)(CWnd* view, int x, int y);
};

PlotViewHooks& GetPlotViewHooks();
