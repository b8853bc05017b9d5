#include "SiblingLibraries.h"

#include "core/services/error.h"
#include "libs/zvlibw/zvlibw.h"
#include "worksheet/WksDoc.h"
#include "worksheet/WksStartup.h"

#include <cstdio>
#include <cstring>

namespace {
void TraceNotAvailable(LPCSTR what)
{
    if (ErrorState::GetLevel() > 3)
        ReportDiagnostic(0, "%s not available", what);
}

int g_worksheetResult;
} // namespace

// The default start-up record of the worksheet library over the utility library's caller.
BOOL StartWorksheetSubsystem()
{
    const _ZVCALLERINFO* caller = ZVLIBWGetCallerInfo();
    WksInitInfo info;
    InitWksInitInfo(&info);
    char module[MAX_PATH] = "";
    DWORD n = GetModuleFileNameA(NULL, module, sizeof module);
    char* cut = module;
    for (char* p = module; p < module + n && *p; p++)
        if (*p == '\\' || *p == '/')
            cut = p + 1;
    *cut = 0;
    if (strlen(module) + sizeof "subsys.hlp" <= sizeof info.engineHelpFile)
        snprintf(info.engineHelpFile, sizeof info.engineHelpFile, "%.*ssubsys.hlp", (int)(sizeof info.engineHelpFile - 11), module);
    if (caller) {
        info.instance = caller->instance;
        info.owner = caller->mainWindow;
        lstrcpynA(info.title, caller->title ? caller->title : "", sizeof info.title);
        lstrcpynA(info.iniFile, caller->iniPath ? caller->iniPath : "", sizeof info.iniFile);
        info.messageProc = caller->messageProc;
    } else {
        info.instance = GetModuleHandleA(NULL);
    }
    info.notifyProc = AfxSheetNotification;
    g_worksheetResult = InitWorksheetLibrary(&info);
    return g_worksheetResult != 0;
}

void StopWorksheetSubsystem()
{
    if (IsWorksheetLibraryStarted())
        ExitWorksheetLibrary(g_worksheetResult);
    g_worksheetResult = 0;
}

HINSTANCE LoadDataAccessDll()
{
    TraceNotAvailable("ZV Data Access system");
    return NULL;
}

void UnloadDataAccessDll(HINSTANCE library)
{
    if (library != NULL)
        ::FreeLibrary(library);
}
