// Start-up and shut-down entry points of the sibling libraries that this program does not
// contain yet: the worksheet library, the import system and the data-access library. Each
// traces that it is not available and lets start-up go on; their features stay off.
#pragma once

#include <windows.h>

BOOL StartWorksheetSubsystem();
void StopWorksheetSubsystem();
BOOL InitImportSystem();
void CloseImportSystem();
// The data-access library's handle; NULL when it is absent (database features stay off).
HINSTANCE LoadDataAccessDll();
void UnloadDataAccessDll(HINSTANCE library);
