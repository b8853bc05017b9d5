// What the objects, the object lists and the undo engine ask of the map documents and their
// layers beyond their own state. The document side installs the calls it serves; a NULL member
// stands for a service that does not exist, and the caller skips it.
#pragma once
#include <afx.h>

class CPlotDoc;
class DisplayList;
class DisplayObject;
class PlotLayer;

struct ObjectShell
{
    // Calls fn for every open map document.
    void (*forEachMapDocument)(void (*fn)(CPlotDoc* doc));
    // The current document's current layer's object list, and the layer itself.
    DisplayList* (*getCurrentLayerList)();
    PlotLayer* (*getCurrentLayer)();
    CPlotDoc* (*getLayerDocument)(PlotLayer* layer);
    const char* (*getLayerName)(PlotLayer* layer);
    // A legend read into a layer's list: TRUE when the layer takes it as its legend (it has none
    // and is not a base map); FALSE drops it.
    BOOL (*adoptLegend)(PlotLayer* layer, DisplayObject* legend);
    // The layer's legend pointer member.
    DisplayObject** (*getLayerLegendSlot)(PlotLayer* layer);
    BOOL (*isGraticuleShown)(CPlotDoc* doc);
    // A prism map layer's heights, classes and extent computed again after its objects changed
    // (clean: outlines repaired too); FALSE when the layer is no prism map or it became a base map.
    BOOL (*refreshPrismMap)(PlotLayer* layer, BOOL clean);
};

// The installed calls (all NULL until the document side installs its own).
const ObjectShell& GetObjectShell();
void SetObjectShell(const ObjectShell* shell);
