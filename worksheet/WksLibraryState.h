// What the worksheet library knows while it runs: the engine's table, the host's instance,
// owner window, title, files and callbacks, the hidden grid, the sheet limits and the screen
// resolution. Start-up fills it; the library's services read it.
#pragma once

#include "libs/zvwks/zvwks.h"

// A help request handed to the help callback: kind 1 topic, 2 control help, 3 context menu.
struct WksHelpRequest {
    uint32_t kind;
    const char* helpFile;
    HWND window;
    uint32_t context;
    const DWORD* ids;   // pairs {control, context} ended by a zero pair
};
typedef int (*WKSHELPPROC)(const WksHelpRequest* request);

struct WksLibraryState {
    const WksFunctionTable* engine = nullptr;
    HINSTANCE instance = NULL;
    HWND owner = NULL;
    char title[40] = "";
    char helpFile[256] = "";
    char iniFile[256] = "";
    ZVMESSAGEPROC messageProc = nullptr;
    WKSNOTIFYPROC notifyProc = nullptr;
    WKSHELPPROC helpProc = nullptr;
    HWND hiddenSheet = NULL;
    int lastRow = WKS_LAST_ROW;
    int lastColumn = WKS_LAST_COLUMN;
    int pixelsX = 96, pixelsY = 96;
    UINT dataImportTemplate = 0;   // read from the INI file on first use
};

WksLibraryState& WksLibrary();
