// Database tables for layers and worksheets: opening a source, choosing its table, loading
// every record into a worksheet row by row, and the table-list fillers; over the data-access
// layer once it is installed.
#pragma once

#include <afxwin.h>

#include "DatabaseTableServices.h"
#include "libs/zvda/zvda.h"

class CComboBox;
class CListBox;
class PlotLayer;
class QNWksDoc;

// A table or field name as a statement writes it: in brackets, or in double quotes with inner
// ones doubled when the name holds "]", which brackets cannot.
CString QuotedSqlName(LPCSTR name);
// The name as it stands when it is letters, digits and "_" only and starts with no digit,
// else quoted.
CString SqlNameInText(LPCSTR name);

// The loaded data-access layer: its table and instance (NULL uninstalls). Installs the
// database table services of the data files.
void InstallDatabaseTables(const DataAccessTable* table, ZVDINSTANCE instance);
// NULL while not loaded.
const DataAccessTable* GetDataAccessTable();
ZVDINSTANCE GetDataAccessInstance();

BOOL OpenLayerDatabaseTable(HWND owner, PlotLayer* layer, LPCSTR path, LPCSTR table, int firstRow);
BOOL OpenDatabaseTable(PlotLayer* layer, HWND owner, LPCSTR path, LPSTR table, HWND sheet, BOOL keepConnection,
                       int firstRow);
QNWksDoc* OpenDatabaseTableAsWorksheet(HWND owner, DWORD* connection, LPCSTR path, LPSTR table, int firstRow);
BOOL LoadTableIntoWorksheet(PlotLayer* layer, LPCSTR table, int firstRow);
QNWksDoc* LoadTableIntoNewWorksheet(DWORD* connection, LPCSTR table, int firstRow);
BOOL LoadTableWithConnection(PlotLayer* layer, DWORD* connection, LPCSTR table, HWND sheet, BOOL primary,
                             int firstRow);
// The current layer's table again over its connection, from row 0; FALSE without the
// data-access layer or a connection.
BOOL ReloadCurrentLayerTable();
// One record into the sheet's next row; always 1.
int LoadRecordCallback(const DatabaseFieldRecord* records, void* sheet, int fieldCount);
int GetLoadRowCounter();

// The source's tables without empty, "MSys" and unacceptable names; the current one (or the
// first) selected. TRUE.
BOOL FillTableCombo(CComboBox* combo, const DWORD* connection, LPCSTR current);
BOOL FillTableList(CListBox* list, const DWORD* connection, LPCSTR current);
