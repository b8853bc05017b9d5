// The record bridge: each record of an object-building run becomes a map object in the import
// context's target list, with its attributes and its PID and SID labels; layer records switch
// the target list. Every record is checked before use: counts, identifiers, faces, names and
// texts never make the bridge read past what the record holds.
#pragma once
#include <afx.h>
#include "ImportContext.h"
#include "libs/zvlibw/ArcCurves.h"

class DisplayObject;

// Nonzero to go on, 0 to stop the filter (state -3 when an object could not be created; the
// context's abandoned flag after an internal error).
int OnImportRecord(ImportRecord* record, ImportContext* context);
// The same as the filter table's record slot.
int OnImportRecordSlot(ImportRecord* record, void* context);
// Runs a pass's record handler with the context's document current; a memory failure is
// reported (5001), any other exception abandons the run; both stop the filter.
int RunRecordHandler(ImportRecord* record, ImportContext* context,
                     int (*handler)(ImportRecord* record, ImportContext* context));

int ImportCurve(ImportCurveRecord* record, ImportContext* context);
int ImportArea(ImportAreaRecord* record, ImportContext* context);
int ImportBitmap(ImportBitmapRecord* record, ImportContext* context);
// Arcs become curves, pies and chords one-ring areas, of IMPORT_ARC_POINTS points; they get no
// ID labels. A record whose centre lies on its start or end point is skipped.
int ImportArc(ImportArcRecord* record, ImportContext* context);
int ImportPie(ImportArcRecord* record, ImportContext* context);
int ImportChord(ImportArcRecord* record, ImportContext* context);

// Points of an arc, pie or chord record.
const int IMPORT_ARC_POINTS = 300;
// The record's rectangle, start and end as the arc converters take them.
_VRMDARC ImportArcOf(const ImportArcRecord* record);
// FALSE when the rectangle's centre equals the start or the end point.
BOOL IsImportArcDrawable(const _VRMDARC& arc);
// IMPORT_ARC_POINTS points of the record type's shape (6 arc, 8 pie, 9 chord); FALSE when the
// converter refuses the arc.
BOOL ImportArcPoints(int type, const _VRMDARC& arc, tagGPOINT* points);

// Curves need 2 vertices and areas 3 (fewer: refused silently); both must stay below the
// vertex limit (warnings 5099 with the PID, else 5100 with the byte position). Other records pass.
BOOL CheckImportVertexCount(long long n, const ImportRecord* record, const char* path);
// Warning 5118 for a skipped ring, unless switched off for the file (OK switches it off).
void WarnBadImportArea(const ImportIdentified* record, ImportContext* context);
// The record's PID (flag 0x02) and SID (flag 0x04) as labels of the object.
BOOL AttachImportedIds(DisplayList* list, const ImportIdentified* record, DisplayObject* object);

// A record's identifier field, cut at its end when the filter left no terminator.
CString BoundedImportId(const char (&field)[ZVI_ID_SIZE]);
// Longest text and layer name taken from a record.
const size_t IMPORT_MAX_TEXT = 32767;
const size_t IMPORT_MAX_LAYER_NAME = 255;
