// The program-wide state of a boundary import: the import state word, the file's extents, the
// rectangle fitted onto the page, the target object list and the loaded filter's table. Its
// address is the context pointer the filters hand back to the callbacks.
#pragma once
#include <afx.h>
#include "document/DatumConverter.h"
#include "document/Projection.h"
#include "libs/zviload/ImportProtocol.h"

class CPlotDoc;
class DisplayList;

// Import states.
enum {
    IMPORT_RUNNING = -1,
    IMPORT_EXTENTS_COMPLETE = -2,
    IMPORT_OBJECT_FAILED = -3,
    IMPORT_PROJECTION_CANCELLED = -4
};

// top is the largest y, bottom the smallest.
struct ImportExtents
{
    double left, top, right, bottom;
};

struct ImportContext
{
    ImportContext();
    ~ImportContext();

    // The document the filter's table names (slot 0x58).
    CPlotDoc* GetDocument() const { return (CPlotDoc*)table.document; }

    int32_t state;
    ImportExtents extents;
    ImportExtents world;
    BYTE badRingWarningsOff;
    char path[256];
    DisplayList* target;
    ImportFilterTable table;
    CProjection projection;
    CDatumConverter* datumShift;
    BYTE reproject;
    // Where layer records go on searching the document's layers; NULL from the head.
    POSITION layerSearch;
    // Set when a record met an internal error (5000, reported): the import command is abandoned.
    BOOL abandoned;
    // The field the file's PIDs came from, as the filter's header names it; empty when none.
    char pidSource[ZVI_ID_SIZE];

private:
    ImportContext(const ImportContext&) = delete;
    ImportContext& operator=(const ImportContext&) = delete;
};

ImportContext& GetImportContext();
