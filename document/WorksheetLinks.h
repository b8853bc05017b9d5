// What a layer asks of the worksheets it links: creating, counting links, showing, saving
// and naming them, and reopening a layer's data after an undo. The data linkage installs the
// calls; a NULL member stands for a service that does not exist, and the caller skips it.
#pragma once
#include <windows.h>

class CExportTable;
class DisplayObject;
class PlotLayer;
class QNWksDoc;

struct WorksheetLinks
{
    // A new empty worksheet with no links and no frame; NULL on failure.
    QNWksDoc* (*create)();
    void (*addLink)(QNWksDoc* sheet);
    void (*release)(QNWksDoc* sheet);
    void (*show)(QNWksDoc* sheet);
    // The frame of the worksheet's first view is visible.
    BOOL (*isShown)(QNWksDoc* sheet);
    // FALSE when the user cancelled.
    BOOL (*saveModifiedPrompt)(QNWksDoc* sheet, HWND owner, UINT buttons);
    // The sheet's file path and its sheet name as the worksheet engine reports them.
    void (*getSheetPath)(QNWksDoc* sheet, char* out, int size);
    void (*getSheetName)(QNWksDoc* sheet, char* out, int size);
    // Every frame showing the worksheet closed; the document stays.
    void (*closeFrames)(QNWksDoc* sheet);
    // The layer's data reopened from a stored path and source, as the primary worksheet or,
    // with secondary, as the location worksheet.
    BOOL (*openDataSource)(PlotLayer* layer, HWND owner, const char* path, const char* source, BOOL secondary);
    // The columns of the layer's linked worksheet and, for each object linked to a row by its
    // PID, that row's values; the table is reset for the objects first.
    void (*exportRows)(PlotLayer* layer, DisplayObject* const* objects, size_t count, CExportTable* table);
};

// The installed calls (all NULL until the data linkage installs its own).
const WorksheetLinks& GetWorksheetLinks();
void SetWorksheetLinks(const WorksheetLinks* links);
