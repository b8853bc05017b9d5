// The Export command: the current layer's boundaries (or its selected ones) written to a file
// through the export filter of the chosen format, with the export's progress in the status bar.
#pragma once
#include <afx.h>
#include <string>
#include <vector>
#include "libs/zviload/zviload.h"

class CExportObjects;
class PlotLayer;

enum {
    ID_EXPORT_BOUNDARY_FILE = 1001,
    IDS_EXPORT_FAILED = 5175,       // "Unable to export to %s"
    IDS_EXPORT_STOPPED = 5176,      // "Export stopped.  %s was not written"
    IDS_ZVX_NO_FILTERS = 14311      // "No Export Filters available"
};

// Results of ExportBoundaryFile.
enum { EXPORT_DONE = 1, EXPORT_FAILED = 0, EXPORT_NOTHING = -1 };

// The save dialog's title: what is exported.
CString ExportDialogTitle(PlotLayer* layer, size_t count, BOOL selected);

// The command on the current layer of the current map document: 5067 when it holds nothing to
// export, else the save dialog over the installed export formats and the export.
int ExportBoundaryFile();
// The objects written to path through the filter library of the entry; the failure reported.
int ExportObjectsToFile(PlotLayer* layer, CExportObjects& objects, const ImportFilterEntry& entry,
                        const char* path);
