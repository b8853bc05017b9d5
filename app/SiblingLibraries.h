// Start-up and shut-down entry points of the data-access library, which this program does not
// contain yet: it traces that it is not available and lets start-up go on; database features
// stay off.
#pragma once

#include <windows.h>

// The data-access library's handle; NULL when it is absent (database features stay off).
HINSTANCE LoadDataAccessDll();
void UnloadDataAccessDll(HINSTANCE library);
