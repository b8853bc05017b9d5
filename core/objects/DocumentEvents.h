// What the objects, the object lists and the undo engine tell the windows that follow a map
// document: the Object Property Manager, the Object Data Manager, the PID box and the layer
// displays. Any number of listeners register; GetDocumentEvents() answers one table whose
// member calls every listener that has it, and is NULL when none has.
#pragma once
#include <afx.h>

class CPlotDoc;
class DisplayList;
class DisplayObject;
class PlotLayer;

struct DocumentListener
{
    // Object Property Manager.
    void (*onObjectSelected)(CPlotDoc* doc, DisplayObject* object, BOOL selected, BOOL notify);
    void (*onObjectShown)(CPlotDoc* doc, DisplayObject* object, BOOL visible);
    void (*onObjectInserted)(CPlotDoc* doc, DisplayObject* object);
    // The grid row of an object of a list the bar shows with updates on, else -1 (the table
    // answers the first listener's row that is not -1).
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
    void (*updatePidEdit)(PlotLayer* layer);

    // Layer displays: the status bar's layer name, the Layer Manager tree.
    void (*onLayerDisplaysChanged)(CPlotDoc* doc);
};

// A listener is registered once and kept alive by its owner until it is removed; adding it
// again takes its changed members.
void AddDocumentListener(const DocumentListener* listener);
void RemoveDocumentListener(const DocumentListener* listener);
const DocumentListener& GetDocumentEvents();
