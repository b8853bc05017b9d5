// What the boundary commands share: the current layer and its list, the bulk threshold of the
// property bar, and placing a new object after its source with the source's labels.
#pragma once
#include <afx.h>

class CPlotDoc;
class DisplayList;
class DisplayObject;
class PlotLayer;

class CPlotView;

PlotLayer* EditLayer();
DisplayList* EditList();
// The current map view: the guarded one, else the active view of the current document, else
// its first view.
CPlotView* EditView();
// The list's document, else the current one.
CPlotDoc* EditDocument(DisplayList* list);
void InvalidatePage(const RECT* rect);
void RefreshSelectionText();

// Above the threshold the property bar stops updating until End, which records the freeze for
// undo and refreshes the bar once; at or below it End tells the bar the list changed.
class CBulkEdit
{
public:
    CBulkEdit(DisplayList* list, int count, int threshold);
    void End();

private:
    DisplayList* m_list;
    BOOL m_frozen;
};

// The source's own transform given to a new object (which has none).
void CopyTransform(const DisplayObject* from, DisplayObject* to);
// Copies of the PID and SID texts (none made for an empty text).
void CopyIdTexts(DisplayObject* from, DisplayObject* to);
// The new object moves from the list's end to just after the source, selected, with copies of
// the source's PID and SID texts.
void PlaceAfterSource(DisplayList* list, POSITION source, DisplayObject* from, DisplayObject* object);
