// The world-to-page transform of the current document: fitting a world rectangle onto the page,
// a target rectangle or a map scale; world points to page points; the scale-ratio warning of an
// import and re-mapping every layer onto a new world rectangle.
#pragma once
#include <afx.h>
#include "libs/zvgeom/GeomRecords.h"

class CPlotDoc;

// Rectangles are x0 = left, y0 = top, x1 = right, y1 = bottom. target (page units), scale (world
// units per inch) and origin (a page position) may be NULL. The first fit of a document also
// establishes its limits. FALSE, with 5030 and nothing changed, when the scale overflows the
// logical coordinates.
BOOL FitWorldRectToPage(const tagGRECT* world, const tagGRECT* target, const tagGPOINT* scale,
                        const tagGPOINT* origin, BOOL latLon, BYTE keepAspect);
// in and out may be the same array.
void WorldToPageDoubles(const tagGPOINT* in, tagGPOINT* out, int n);
// Rounded half away from zero and clamped to the logical coordinates.
void WorldToPagePoints(const tagGPOINT* in, POINT* out, int n);
// Warning 5092 when the import is more than 20 times larger or smaller than the map; FALSE when
// the user cancels.
BOOL CheckImportScaleRatio(const tagGRECT* map, const tagGRECT* import);
// The smallest world rectangle holding both.
tagGRECT UnionWorldRects(const tagGRECT& a, const tagGRECT& b);
// The document's present fit holds w: limits established, one scale both ways, w's page image
// inside the logical coordinates.
BOOL FitHoldsWorldRect(CPlotDoc* doc, const tagGRECT& w);
// Refits the document's world limits onto the page and maps every layer from pageRect onto
// where worldRect now falls, scaling the selected ID labels with it.
void RemapAllLayers(CPlotDoc* doc, const tagGRECT* pageRect, const tagGRECT* worldRect);
