// Start-up and shut-down of the data-access layer: the caller record, the "ODBCInstalled"
// probe, and the layer's messages through the program's reporter.
#pragma once

#include <windows.h>

// The program's instance while the data-access layer is loaded; NULL when it is not loaded or
// ODBC is not usable (database features stay off; start-up goes on).
HINSTANCE LoadDataAccessDll();
void UnloadDataAccessDll(HINSTANCE library);
