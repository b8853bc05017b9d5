// The extents pass: the record callback of a file's first run. It hands the header to the
// projection decision, then takes the extents from the header or widens them record by record
// until the end-of-pass record, in the file's own coordinates.
#pragma once
#include <afx.h>
#include "ImportContext.h"
#include "core/settings/Attrib.h"

// Nonzero to go on, 0 to stop (state -4 when the projection decision was refused).
int OnExtentsRecord(ImportRecord* record, ImportContext* context);
int OnExtentsRecordSlot(ImportRecord* record, void* context);

// The projection decision on the header; FALSE abandons the file. Until one is installed every
// header is accepted.
typedef BOOL (*ImportProjectionDecider)(ImportContext* context, const ImportHeaderRecord* header);
void SetImportProjectionDecider(ImportProjectionDecider decider);

// left = bottom = DBL_MAX, right = top = -DBL_MAX.
void SetEmptyExtents(ImportExtents* extents);
// TRUE once every side has been widened.
BOOL AreExtentsComplete(const ImportExtents& extents);
void AddPointsToExtents(ImportExtents* extents, const tagGPOINT* points, int n);
// out: left and top the smallest x and y, right and bottom the largest.
void PointsBoundingBox(tagGRECT* out, const tagGPOINT* points, int n);
// The box becomes the bounding box of its four corners turned by angle (radians) about centre.
void AddRotatedBoxToExtents(tagGRECT* box, const tagGPOINT* centre, double angle);
// The text's box at its position by the record's alignment (and angle); FALSE when it cannot be
// measured.
BOOL AddTextToExtents(CPlotDoc* doc, ImportExtents* extents, const ImportTextRecord* record,
                      const FONTBUNDLE* font, tagGRECT* box);
// The box of the 300-point shape (the centre on its start or end adds nothing); 0 when no
// memory was left (5001 reported by the pass).
int AddArcToExtents(const ImportArcRecord* record, ImportContext* context);
int AddPieToExtents(const ImportArcRecord* record, ImportContext* context);
int AddChordToExtents(const ImportArcRecord* record, ImportContext* context);
