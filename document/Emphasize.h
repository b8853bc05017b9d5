// Enlarging or shrinking the selected objects of a layer by a percentage, each about its own
// middle or all about the middle of the selection, as one undo step.
#pragma once
#include <afxwin.h>

class DisplayObject;
class PlotLayer;

// Every vertex moved to (v - centre) * percent / 100 + centre in page coordinates, recorded for
// undo; a scale bar is left as it is.
void EmphasizeObject(DisplayObject* object, const POINT* centre, int percent);
// The layer's selected objects scaled in one undo record "Emphasize"; nothing for 100 %.
void EmphasizeLayerSelection(PlotLayer* layer, BOOL asGroup, int percent);
