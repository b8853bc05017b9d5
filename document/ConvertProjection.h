// The Convert Projection command: every object of the current document moved from the map's
// projection and datum into another, the map refitted onto the page, all as one undo step.
#pragma once
#include <afx.h>
#include "Projection.h"

// Converts the current document into target. applyDatumConversion is the caller's own flag
// (the Map Projection form's): it is cleared when no shift is made or once it is done. FALSE
// when the user cancels or the conversion fails; a failed conversion leaves the map as it was.
BOOL ConvertMapProjection(CProjection* target, BYTE* applyDatumConversion);

// Runs the Map Projection form modally on a copy of the map's projection ("Unknown" not
// offered); TRUE for OK with the chosen setting and datum flag.
typedef BOOL (*MapProjectionFormRunner)(CProjection* projection, BYTE* applyDatumConversion);
void SetMapProjectionForm(MapProjectionFormRunner runner);

// Command 1098: 5094 for a map of unknown projection, else the form and, after OK, the
// conversion. FALSE when nothing was converted.
BOOL OnConvertProjection();

// Closes the open undo record and replays it at once, so that what was recorded is as it was;
// the redo stack is left as it stood before the record was opened.
void RollBackOpenUndoRecord();
