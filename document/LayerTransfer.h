// Taking the selected objects of one layer into another layer of the same map: copies on top of
// the target, recorded as created, and for a move the originals deleted, as one undo step.
#pragma once
#include <afx.h>

class PlotLayer;

// FALSE (the target unchanged, nothing recorded) when the copy failed. The copies end up
// unselected; after a move the source's selection is gone.
BOOL TransferSelectionToLayer(PlotLayer* source, PlotLayer* target, BOOL move);
