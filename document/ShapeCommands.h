// Conversion of the selected solid shapes of the current layer into areas.
#pragma once
#include <afx.h>

const UINT ID_SHAPES_TO_AREAS = 1117;
const UINT IDS_UNDO_SHAPE_TO_AREA = 7368;

// Replaces each selected rectangle, rounded rectangle, square, ellipse and circle by an area
// in its place in the drawing order, in one undo record; FALSE when a shape gave no polygon,
// the shapes converted before it staying converted and recorded.
BOOL ConvertShapesToAreas();
