// What the objects, the object lists and the undo engine tell the windows of the program (the
// map view, the main frame's manager bars, the status bar and the progress gauge) and ask of the
// map documents beyond their own state. The shell installs the calls it serves; a NULL member
// stands for a window or service that does not exist, and the caller skips it.
#pragma once
#include <afx.h>
#include "core/geom/geometry.h"

class CGDC;
class CPlotDoc;
class DisplayList;
class DisplayObject;

struct ObjectShell
{
    // Documents.
    // Calls fn for every open map document.
    void (*forEachMapDocument)(void (*fn)(CPlotDoc* doc));
    // The current document's current layer's object list, and the layer itself.
    DisplayList* (*getCurrentLayerList)();
    void* (*getCurrentLayer)();
    CPlotDoc* (*getLayerDocument)(void* layer);
    const char* (*getLayerName)(void* layer);
    // A legend read into a layer's list: TRUE when the layer takes it as its legend (it has none
    // and is not a base map); FALSE drops it.
    BOOL (*adoptLegend)(void* layer, DisplayObject* legend);
    // The layer's legend pointer member.
    DisplayObject** (*getLayerLegendSlot)(void* layer);
    BOOL (*isGraticuleShown)(CPlotDoc* doc);
    void (*computeAutoGraticule)(CPlotDoc* doc);
    // The union of an object's thematic symbol and posted-data label extents; FALSE when empty.
    BOOL (*getThemeSymbolExtent)(DisplayObject* object, void* layer, RECT* out);

    // Object Property Manager.
    void (*onObjectSelected)(CPlotDoc* doc, DisplayObject* object, BOOL selected, BOOL notify);
    void (*onObjectShown)(CPlotDoc* doc, DisplayObject* object, BOOL visible);
    void (*onObjectInserted)(CPlotDoc* doc, DisplayObject* object);
    // The grid row of an object of a list the bar shows with updates on, else -1.
    int (*getPropertyRow)(DisplayList* list, DisplayObject* object);
    void (*onObjectRemoved)(CPlotDoc* doc, DisplayObject* object, int row);
    void (*detachPropertyBar)(CPlotDoc* doc);
    void (*refreshPropertyBar)(CPlotDoc* doc);
    void (*rebuildPropertyBar)(CPlotDoc* doc);
    void (*onDocumentChanged)(CPlotDoc* doc);
    void (*enablePropertyUpdates)(BOOL enable);
    // The grid rebuilt when it shows the list; scrolled to an object's row.
    void (*onPropertyListChanged)(CPlotDoc* doc, DisplayList* list);
    void (*showPropertyObject)(CPlotDoc* doc, DisplayObject* object);

    // Object Data Manager.
    void (*onDataSelection)(CPlotDoc* doc, DisplayObject* object, BOOL selected);
    void (*onObjectLeftData)(CPlotDoc* doc, DisplayObject* object);
    void (*setDataBarRedraw)(BOOL redraw);
    void (*onDataLayerChanged)(CPlotDoc* doc);
    // NULL object: the whole list.
    void (*onDataListChanged)(CPlotDoc* doc, DisplayObject* object);

    // The main frame's PID edit box shows the PID of the layer's single selected object.
    void (*updatePidEdit)(void* layer);

    // Layer displays: the status bar's layer name, the Layer Manager tree.
    void (*onLayerDisplaysChanged)(CPlotDoc* doc);
    void (*updateSelectionText)();
    void (*setStatusText)(int pane, const char* text);

    // Thematic maps: every scale bar recomputed, the area to redraw added to area (may be NULL);
    // a prism map's classes and renders refreshed.
    void (*updateScaleBars)(CPlotDoc* doc, RECT* area);
    void (*refreshPrismMap)(void* layer);

    // The map view.
    // NULL rectangle: every view of the current document, whole.
    void (*invalidateDocRect)(const RECT* rect);
    void (*invalidateCurrentView)();
    BOOL (*shouldAbortDrawing)(CGDC* dc);
    BOOL (*getZoomState)(int* x, int* y, double* zoom);
    void (*setZoomState)(int x, int y, double zoom);
    // The keyboard focus to the current map view, when there is one.
    void (*focusCurrentView)();

    // Progress gauge in the status bar.
    void (*beginProgress)(const char* text);
    void (*stepProgress)(int i, int n, int every);
    void (*endProgress)();
};

// The installed calls (all NULL until the shell installs its own).
const ObjectShell& GetObjectShell();
void SetObjectShell(const ObjectShell* shell);
