// Operations on the selected objects of a layer as a group: deleting them, changing their
// drawing order, selecting by rectangle and inverting, finding an object by its PID across the
// layers, and the PID typed into the main frame's PID box.
#pragma once
#include <afxwin.h>

class DisplayList;
class DisplayObject;
class PlotLayer;

// In the caller's undo record; the number that was selected.
int DeleteSelectedObjects(PlotLayer* layer);
void ResetSelectionCounts(PlotLayer* layer);
// Adds what lies inside (partly inside with the PartialSel setting); the number selected.
int SelectObjectsInRect(DisplayList* list, const RECT* rect);
int InvertCurrentSelection(DisplayList* list);

// Drawing-order commands on the current layer, each in an undo record of its own that is kept
// only when something moved.
void MoveSelectionToFront();
void MoveSelectionToBack();
void MoveSelectionForward();
void MoveSelectionBackward();
// The selected objects in their order behind the anchor (the head without one); the number moved.
int MoveSelectionAfter(DisplayList* list, DisplayObject* anchor);
// Each selected object past the next visible unselected one (+1 forward, -1 backward); FALSE
// when one cannot move, which ends the walk.
BOOL MoveSelectionOneStep(DisplayList* list, int direction);

// The visible layers of the current document (only the current layer unless allLayers).
DisplayObject* FindObjectByPIDInLayers(const char* pid, BOOL allLayers);
// The edit box's text becomes the PID of the current layer's single selected object.
void ApplyPidEditText(CWnd* edit);
