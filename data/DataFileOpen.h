// Opening and merging data files into map-side worksheets: finding open worksheets and the
// layers that use a worksheet, the worksheet's Open and Merge, and the file choice of the
// thematic dialogs' column pickers.
#pragma once

#include <windows.h>

class CDataFileDialog;
class PlotLayer;
class QNWksDoc;
class QNWksView;

// The first worksheet showing the file (ignoring case); for an Excel workbook with a sheet
// name, that sheet too.
QNWksDoc* FindOpenWorksheet(LPCSTR path, LPCSTR sheetName);
// A new worksheet with one link, shown when asked.
QNWksDoc* NewLinkedWorksheet(BOOL show);
// Layers of every map document whose primary plus those whose location worksheet it is.
int CountWorksheetLinks(QNWksDoc* worksheet);
// Each map document's current layer first, then its layers in list order.
PlotLayer* FindLayerByPrimary(QNWksDoc* worksheet);
PlotLayer* FindLayerByLocation(QNWksDoc* worksheet);

// The worksheet's Open (merge FALSE) and Merge Data File commands: asks for the files, reads
// them and re-links the layers; the path is kept as "datFile".
BOOL OpenOrMergeDataFile(QNWksDoc* worksheet, HWND owner, BOOL merge);
// Reads the file (or the dialog's files) into the worksheet, or, for the layer using it, into
// a new worksheet of that layer. path holds 256 characters; dialog may be NULL.
BOOL LoadDataFiles(QNWksDoc* worksheet, HWND owner, LPSTR path, CDataFileDialog* dialog, int format, BOOL merge);
// The worksheet's Open (File Open while its view is active): a chosen data file read into it,
// its layers re-linked.
BOOL OpenDataFileIntoWorksheet(QNWksDoc* worksheet, HWND owner);
// Command 19100 of a worksheet view; one "Data File" undo when layers use the worksheet.
void MergeIntoWorksheetView(QNWksView* view);

// Asks for a data file from the path and opens it as a worksheet with one link; NULL on
// Cancel or failure. connection (two handles) and table (128) receive a database source.
QNWksDoc* OpenDataFileAsWorksheet(HWND owner, LPSTR path, DWORD* connection, LPSTR table);
// The pickers' Open Data File: the new worksheet takes the caller's slot (the old one
// released), its connection and table the caller's; the caller's open connection is closed
// unless it is keep. path (256) starts from and goes back to "datFile".
BOOL OpenDataFileForPicker(HWND owner, LPSTR path, QNWksDoc** worksheet, DWORD keep, DWORD* connection, LPSTR table);

// The worksheet Merge command and the data-source opener of a link's undo installed.
void InstallDataFileCommands();
