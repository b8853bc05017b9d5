// Where a layer's data come from: choosing and opening a data file or location file for the
// layer, re-opening the recorded source when a map is loaded or an undo restores a link, and
// the layer's worksheet window.
#pragma once

#include <windows.h>

class CView;
class PlotLayer;
class QNWksDoc;

// The current layer of the current map document has its recorded source open; a data file
// that moved is looked for in the folder (the map file's, may be empty). FALSE when it cannot.
BOOL EnsureLayerDataSource(LPCSTR folder);
// Opens the source into the layer's primary worksheet, or its location worksheet. path holds
// 256 characters and receives the file found or chosen; name is the table or sheet, folder
// the alternative folder (both may be NULL).
BOOL OpenDataSource(PlotLayer* layer, HWND owner, LPSTR path, LPCSTR name, LPCSTR folder, BOOL location);
// Load Data for the current layer: asks to save its worksheet, asks for a file from
// "datFile", opens it and takes the PID column from "datPID".
BOOL ChooseAndOpenDataFile(HWND owner);
// The data-file dialog from the path (256, in and out) and the file opened as primary data.
BOOL OpenDataFileForLayer(PlotLayer* layer, HWND owner, LPSTR path);
// The same for the location worksheet, starting from "datZIPFile"; the location columns
// are then confirmed.
BOOL ChooseLocationFile(HWND owner);
// 0 cancelled or failed, 1 a location opened, 2 the layer already shows that file and sheet.
int OpenLocationFile(PlotLayer* layer, HWND owner, LPSTR path);
// The layer's worksheet shown (made when it has none); an empty one lists the layer's PID
// and SID labels from row 1.
BOOL ShowLayerWorksheet(PlotLayer* layer);
// The used cells of the source column copied to the same rows of the target column.
BOOL CopyColumn(QNWksDoc* source, QNWksDoc* target, int sourceColumn, int targetColumn);

enum { ID_LOAD_DATA = 1002, ID_LAYER_WORKSHEET = 1003 };

// Command 1002 of a map view: Load Data in one "Data File" undo step.
BOOL RunLoadDataCommand(CView* view);

// The ID column dialog (primary data) and the location columns dialog; TRUE for OK. Without
// them installed the columns stand as they are.
struct DataColumnDialogs {
    BOOL (*idColumn)(HWND owner, PlotLayer* layer);
    BOOL (*locationColumns)(HWND owner, PlotLayer* layer);
};
void SetDataColumnDialogs(const DataColumnDialogs* dialogs);
const DataColumnDialogs& GetDataColumnDialogs();
