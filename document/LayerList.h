// The ordered layers of a map document: the head is drawn first and lies at the bottom; the
// Layer Manager shows the list top first, so display index 0 is the tail. The list also names the
// current layer, on which commands work, and the layer with which the graticule is drawn.
#pragma once
#include <afx.h>

class CPlotDoc;
class PlotLayer;

class LayerList : public CObList
{
    DECLARE_SERIAL(LayerList)
public:
    // One visible layer "Layer #1", which is current.
    LayerList();
    // An empty list with no document, as undo keeps deleted layers.
    explicit LayerList(DWORD unused);
    ~LayerList() override;

    void Serialize(CArchive& ar) override;

    // Removes and deletes every layer; the current and graticule layers are left as they are.
    void DeleteAllLayers();

    PlotLayer* GetLayerAt(POSITION position) const { return (PlotLayer*)CObList::GetAt(position); }
    PlotLayer* GetNextLayer(POSITION& position) const { return (PlotLayer*)CObList::GetNext(position); }
    CPlotDoc* GetDocument() const { return m_pDocument; }
    void SetDocument(CPlotDoc* doc) { m_pDocument = doc; }
    PlotLayer* GetLastLayer() const { return IsEmpty() ? NULL : (PlotLayer*)GetTail(); }
    int CountLayers(BOOL unused = FALSE) const;
    int CountVisibleLayers() const;
    POSITION FindLayer(const PlotLayer* layer) const { return Find((CObject*)layer); }
    // 0 for the top layer; -1 for a layer of another list.
    int GetDisplayIndex(const PlotLayer* layer) const;
    // An index outside the list is an internal error.
    PlotLayer* GetLayerByDisplayIndex(int index) const;
    BOOL GetLayersByDisplayIndex(int first, int count, PlotLayer** out) const;
    // From *start (the head when NULL) towards the tail by exact name; when the search did not
    // start at the head it goes on from the head up to the start without regard to case.
    PlotLayer* FindLayerByName(const char* name, POSITION* start) const;

    POSITION InsertLayerBefore(POSITION position, PlotLayer* layer);
    POSITION InsertLayerAfter(POSITION position, PlotLayer* layer);
    POSITION AppendLayer(PlotLayer* layer) { return InsertLayerAfter(NULL, layer); }
    // Unlinks the layer without deleting it.
    void RemoveLayerAt(POSITION position);
    // Takes the layer from whatever list holds it: without a reference to the head (where -1) or
    // the tail, else before (where -1) or after the reference, which must be in this list.
    BOOL MoveLayer(PlotLayer* layer, PlotLayer* reference, int where);
    // Recorded for undo; after the given layer, or at the head when it is NULL or not here.
    BOOL MoveLayerAfter(PlotLayer* layer, PlotLayer* after);
    // A new visible layer on top, current and recorded for undo; named "Layer #n" past the highest
    // such number when no name is given.
    PlotLayer* AddNewLayer(CPlotDoc* doc, const char* name);

    CPlotDoc* m_pDocument;
    PlotLayer* m_pCurrent;
    PlotLayer* m_pGraticule;
};

// The layer displays (Layer Manager, status bar) told of a renamed, shown or hidden layer.
void NotifyLayerRenamed(PlotLayer* layer);
void NotifyLayerChanged(PlotLayer* layer);
