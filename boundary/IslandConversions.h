// The Boundary menu's restructuring of the selected objects of the current layer: splitting
// multi-contour areas, combining areas, curves to areas and back, and reversing contours. Each
// runs in an undo record of its own.
#pragma once
#include <afx.h>

enum : UINT {
    ID_SPLIT_ISLANDS = 1101,
    ID_COMBINE_ISLANDS = 1102,
    ID_CURVES_TO_AREAS = 1111,
    ID_AREAS_TO_CURVES = 1112,
    ID_REVERSE_ISLANDS = 1113,
};

enum : UINT {
    IDS_UNDO_COMBINE = 7310,
    IDS_UNDO_SPLIT = 7311,
    IDS_UNDO_AREA_TO_CURVE = 7323,
    IDS_UNDO_CURVE_TO_AREA = 7324,
    IDS_UNDO_REVERSE_AREA = 7330,
};

// Above this many selected objects the property bar is frozen for the command.
const int CONVERSION_BULK_THRESHOLD = 200;

// Each contour of a selected multi-contour area becomes an area of its own.
BOOL SplitIslands();
// The selected areas become one area; FALSE (5058 or 5039 reported, nothing changed) past the
// contour or vertex limit; TRUE with fewer than two.
BOOL CombineIslands();
// Selected curves of 3 or more vertices become closed areas.
BOOL CurvesToAreas();
// Every contour of a selected area becomes a closed curve.
BOOL AreasToCurves();
// The vertex order of every contour of the selected areas reversed, the orientation toggled.
BOOL ReverseIslandsLakes();
