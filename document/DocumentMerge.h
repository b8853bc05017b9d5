// Merging one map document into another: the source's layers copied behind the target's, and
// with append their coordinates converted into the target's projection and fit.
#pragma once
#include <afx.h>

class CPlotDoc;

// 1 merged (or nothing to merge), 0 failed, -1 declined by the user. Without append, or into a
// document without objects, the source's objects keep their page positions; with append they
// are converted from the source's projection and datum into the target's and placed through its
// fit, the target refitted (its geometry recorded for undo) when the union no longer fits.
// changed, when given, is set once the target was refitted or got layers, also when the merge
// then fails: the caller keeps that in its undo record.
int MergeMapDocument(CPlotDoc* target, CPlotDoc* source, BOOL append, BOOL* changed = NULL);

// Records for undo the map settings, the projection, the graticule record and the layer list's
// graticule and current layers.
BOOL SavePasteUndoState(CPlotDoc* doc);
