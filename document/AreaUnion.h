// Union and intersection of the areas of a display list through the polygon library: one area
// per connected group of overlapping or touching areas, or the part all of them share.
#pragma once
#include <afx.h>
#include <vector>
#include "libs/zvgeom/GeomRecords.h"

class CImaPolygon;
class DisplayList;
class DL_Area;

const UINT ID_UNION_AREAS = 1103;
const UINT ID_INTERSECT_AREAS = 1104;
const UINT IDS_UNDO_UNION_AREAS = 7354;
const UINT IDS_UNDO_INTERSECT_AREAS = 7355;

// Bits of the options word of both commands.
const WORD AREA_OP_KEEP_SOURCES = 0x1;
const WORD AREA_OP_KEEP_LAKES = 0x2;

struct AreaRecord
{
    DL_Area* area;
    std::vector<tagGPOINT> points;  // as drawn on the page
    std::vector<UINT> counts;
};

// Areas of at least 4 vertices, head first.
void CollectAreaRecords(DisplayList* list, std::vector<AreaRecord>& records, BOOL selectedOnly);
// The number of areas created, -1 when the polygon library failed.
int UnionAreaRecords(std::vector<AreaRecord>& records, DisplayList* list, BOOL deleteSources, BOOL dropLakes,
                     BOOL deselectUnmerged, BOOL skipOverlapTest);
int IntersectAreaRecords(std::vector<AreaRecord>& records, DisplayList* list, BOOL deleteSources, BOOL dropLakes);
// The polygon as a new selected area with the document's default line and fill; NULL when it
// holds too little.
DL_Area* CreateAreaFromPolygon(const CImaPolygon* polygon, DisplayList* list, BOOL dropLakes);

// TRUE when an area was created; failed (may be NULL) tells a polygon-library failure, after
// which the groups finished before stay merged.
BOOL UnionAreas(DisplayList* list, BOOL selectedOnly, BOOL deleteSources, BOOL dropLakes, BOOL deselectUnmerged,
                BOOL skipOverlapTest, BOOL* failed = NULL);
BOOL IntersectAreas(DisplayList* list, BOOL selectedOnly, BOOL deleteSources, BOOL dropLakes, BOOL* failed = NULL);
// Selected areas of the list: the enabling rule of both commands needs two.
int CountSelectedAreas(DisplayList* list);
