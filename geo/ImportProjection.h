// The projection decision of an import: which projection and datum a file's coordinates are in
// (from its header, or asked), whether the map adopts it or the new data are converted into the
// map's, and whether a datum shift is needed.
#pragma once
#include <afx.h>
#include "ImportContext.h"

// On the file's header; FALSE abandons the file.
BOOL DecideImportProjection(ImportContext* context, const ImportHeaderRecord* header);

// What the question remembers between imports: the last projection chosen (the importing
// document's at first) and the last state of "Apply datum &conversion".
struct LastImportProjection
{
    CProjection projection;
    BOOL set;
    BYTE applyDatumConversion;
};
LastImportProjection& GetLastImportProjection();
// Forgets the choice and releases its library handle (at exit).
void ResetLastImportProjection();

// The extents the fit recorded for the current file; empty at the start of every file.
ImportExtents& GetRecordedImportExtents();
// Empty extents were never widened: left beyond right and bottom beyond top.
BOOL AreImportExtentsEmpty(const ImportExtents& extents);
