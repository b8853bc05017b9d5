// The Import Boundary File command: the choice of files, the import of each into the current
// layer through its filter in one or two runs, and merging chosen map documents.
#pragma once
#include <afx.h>
#include <commdlg.h>
#include "ImportContext.h"
#include "ImportProgressLink.h"

class CPlotDoc;
class PlotLayer;

enum {
    IDD_IMPORT_FILES = 525,       // child template of the open dialog
    IDC_IMPORT_APPEND = 102,
    IDC_IMPORT_OPTIONS = 103,
    IDS_IMPORT_FILTER_SECTION = 14202,
    IDS_UNDO_IMPORT = 7319,
    ID_IMPORT_BOUNDARY_FILE = 1000
};

// Results of ImportBoundaryFile.
enum {
    IMPORT_DONE = 1,
    IMPORT_FAILED = 0,
    IMPORT_NOTHING = -1,      // nothing chosen, too many files
    IMPORT_NO_MEMORY = 4
};

// The dialog on the current layer of the current map document, then the import of the chosen
// files. The caller holds the undo scope.
int ImportBoundaryFile();
// Command 1000 on the current map document: ImportBoundaryFile in one undo step "Import",
// committed when files were imported.
int RunImportBoundaryFileCommand();

// Imports every file of names into the layer of a map document: names is a double-NUL-ended
// list, one full path or a folder followed by file names. Undo snapshots go into the open record
// (the caller holds the scope). 1 success, 0 failure (reported).
int ImportFilesIntoLayer(PlotLayer* layer, const char* names);
int ImportFileList(ImportProgressLink* link, PlotLayer* layer, const char* names);
// One file through its filter: 1 imported, 0 failed, -1 cancelled by the user.
int ImportFileViaFilters(ImportProgressLink* link, PlotLayer* layer, UINT sectionId, const char* path);
// The record callback of a first run: the extents pass, switching to object building in the
// same run when the header carried the extents.
int OnFirstImportRecord(ImportRecord* record, ImportContext* context);

// Opens the map file apart from any window and merges it into doc as the Paste Documents
// command does: 1 merged, 0 failed, -1 when it does not open or the user declined.
int MergeMapFile(CPlotDoc* doc, const char* path, BYTE append);

// The hook of the open dialog's child template 525.
UINT_PTR CALLBACK ImportFilesDlgHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);
