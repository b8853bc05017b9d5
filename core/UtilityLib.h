// Program-local versions of the few utility-library services the core needs: finding shared
// and program files, the log's configuration header and centring a window on its owner.
#pragma once

#include <windows.h>

// Finds a file beside the program, then in the current directory; TRUE with its full path.
BOOL LocateSharedFile(LPCSTR name, LPSTR buffer, int size);
// Finds a program data file in the folder named by the registry value at localDirValuePath
// ("HKEY_CURRENT_USER\...\LocalDir"), then beside the program.
BOOL LocateAppFile(HINSTANCE instance, LPCSTR localDirValuePath, LPCSTR name, LPSTR buffer, int size);
// Writes the configuration header of a new log file.
void LogConfiguration(HANDLE file);
// Puts the window's centre at the given fractions of its owner (of the screen without one),
// kept inside the work area.
void PositionChildWindow(HWND window, HWND owner, int xNum = 1, int xDen = 2, int yNum = 1, int yDen = 2);
