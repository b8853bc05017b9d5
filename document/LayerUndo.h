// The layer kinds of undo entries: a layer's flags, its place in its list, a layer deleted into
// the open record or created; the snapshots of the map settings and of every coordinate of a
// document.
#pragma once
#include <afx.h>
#include "undo.h"

class CPlotDoc;
class PlotLayer;
class QNWksDoc;

enum {
    UNDO_LAYER_FLAGS = 12,
    UNDO_LAYER_POSITION = 13,
    UNDO_DATA_LINK = 15,
    UNDO_DELETED_LAYER = 16,
    UNDO_CREATED_LAYER = 17
};

BOOL UndoSaveLayerFlags(PlotLayer* layer);
// A NULL position is looked up; a layer missing from its list is an internal error.
BOOL UndoSaveLayerPosition(PlotLayer* layer, POSITION position);
BOOL UndoLayerCreated(PlotLayer* layer);
// A worksheet slot of the layer (its primary or location member) with the path and sheet name
// to reopen it from; nothing recorded (TRUE) when the layer has no primary worksheet.
BOOL UndoSaveDataLink(PlotLayer* layer, QNWksDoc** slot);
// Takes the layer out of its list into the open record (destroyed at once when nothing records)
// and chooses the next current layer: the one before it when it was the top layer, else the
// one after it. TRUE when the deletion was recorded. Never called for a list's last layer.
BOOL DeleteLayerWithUndo(PlotLayer* layer, POSITION position);
// Flags, extent, page-reference and world rectangles and the four fitting pairs.
BOOL UndoSaveMapSettings(CPlotDoc* doc);
// Before an operation that moves every coordinate of the current document: each layer's bounds,
// each object's rectangle, vertices, transform, measures and label point.
BOOL UndoSaveAllGeometry();

// The replay of the layer kinds; an unknown kind is an internal error.
BOOL ReplayLayerUndoEntry(const UndoEntry& entry, BYTE* data, CPlotDoc* doc);
