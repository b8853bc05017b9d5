// The data-access layer's database tables as the data-file and data-source code reach them.
// While no services are installed the data-access layer counts as not loaded: database file
// extensions are then read by the worksheet filters like any other file.
#pragma once

#include <windows.h>

class PlotLayer;
class QNWksDoc;

// The size of a table name buffer, with its closing zero.
enum { DATABASE_TABLE_NAME_SIZE = 256 };

struct DatabaseTableServices {
    // Loads a table of the database file from the first row on: into the sheet when one is
    // given, else into a new worksheet of the layer. The table name (DATABASE_TABLE_NAME_SIZE) in and out: empty
    // lets the table be chosen. keepConnection keeps the connection in the layer.
    BOOL (*openTable)(PlotLayer* layer, HWND owner, LPCSTR path, LPSTR table, HWND sheet, BOOL keepConnection,
                      int firstRow);
    // The row counter of the last load: the last row written.
    int (*loadRowCounter)();
    // Loads into a new primary worksheet of the layer and keeps the connection in the layer.
    BOOL (*openLayerTable)(HWND owner, PlotLayer* layer, LPCSTR path, LPCSTR table, int firstRow);
    // Loads into a new hidden worksheet with one link; the connection (two handles) out.
    QNWksDoc* (*openTableAsWorksheet)(HWND owner, DWORD* connection, LPCSTR path, LPSTR table, int firstRow);
    // Closes an open connection and clears both handles.
    void (*closeConnection)(DWORD* connection);
    // The database file of the connection's table (256).
    BOOL (*sourceFileName)(const DWORD* connection, LPCSTR table, LPSTR out, int size);
};

// NULL uninstalls; the services must outlive their installation.
void SetDatabaseTableServices(const DatabaseTableServices* services);
const DatabaseTableServices* GetDatabaseTableServices();
BOOL IsDataAccessLibraryLoaded();
// Closes the connection when it is open and the data-access layer is loaded.
void CloseDatabaseConnection(DWORD* connection);
