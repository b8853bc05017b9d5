// Auto Buffer Zone: data-record regions around the selected areas, curves and points of the
// current layer, within a width of them, the areas themselves cut out.
#pragma once
#include <afx.h>
#include <vector>
#include "libs/zvgeom/GeomRecords.h"

class DisplayList;
class DL_Area;

const UINT ID_AUTO_BUFFER_ZONE = 1123;
// Above this many objects the property bar is frozen while the buffers are built.
const int BUFFER_BULK_THRESHOLD = 50;

// The command: the dialog, the settings, then BuildBufferZones. FALSE when cancelled.
BOOL CreateBufferZone(CWnd* owner);
// mask: 1 points, 2 areas, 4 curves; width in the document's distance units (map units without
// a projection). One undo step "Creation"; the new regions end up the only selection.
BOOL BuildBufferZones(WORD mask, double width);

// The buffer B of the scratch list replaced by one with the outermost contours of the selected
// areas of cutList that lie in its rings added as holes; the replacement.
DL_Area* CutOutSourceAreas(DisplayList* cutList, DisplayList* scratch, DL_Area* buffer);
// Appends to rings the contours of S (as drawn on the page) that become the holes of the rings.
// boxes, when given, holds the rings' bounding boxes (those missing are added) and is kept
// parallel to counts.
void AddSourceContoursAsHoles(DL_Area* source, std::vector<tagGPOINT>& rings, std::vector<UINT>& counts,
                              std::vector<tagGRECT>* boxes = NULL);
// The region look: flags 0x10 and 0x20, no fill, a red line of style 2 and width 0.
void MarkBufferRegion(DL_Area* area);
