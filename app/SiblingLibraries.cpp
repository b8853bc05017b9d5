// The data-access layer's loading for the program: the layer is linked in and keeps its state
// in its own instance, which lives here between start-up and shut-down and serves the data
// linkage's database tables.
#include "SiblingLibraries.h"
#include "Map.h"

#include "core/services/error.h"
#include "data/DatabaseTables.h"
#include "libs/zvda/zvda.h"

namespace {

const char kSettings[] = "4\\Settings";

struct LoadedDataAccess {
    DataAccessTable table;
    ZVDINSTANCE instance;
};
LoadedDataAccess g_dataAccess;

// The layer's messages go to the program's reporter at the layer's level.
int ReportLayerMessage(WORD level, UINT id, LPCSTR text, LPCSTR helpFile)
{
    ErrorMessage message = {};
    message.style = (WORD)((level & MSG_STYLE_LEVEL_MASK) | MSG_STYLE_SHOW);
    message.id = (WORD)id;
    message.reserved1 = 1;
    message.module = AfxGetInstanceHandle();
    message.programName = AfxGetAppName();
    message.text = text;
    message.helpFile = helpFile;
    return ErrorBox(&message);
}

void Unload()
{
    InstallDatabaseTables(NULL, NULL);
    UnloadDataAccessDll(g_dataAccess.instance, &g_dataAccess.table);
    g_dataAccess = LoadedDataAccess();
}

} // namespace

HINSTANCE LoadDataAccessDll()
{
    CMapApp* app = static_cast<CMapApp*>(AfxGetApp());
    CWnd* main = AfxGetMainWnd();
    ZVDACALLERINFO caller = { ZVDA_VERSION, AfxGetInstanceHandle(), AfxGetAppName(),
                             app ? (LPCSTR)app->GetMapIniPath() : "", ReportLayerMessage,
                             main ? main->GetSafeHwnd() : NULL };
    g_dataAccess.instance = LoadDataAccessDll(AfxGetInstanceHandle(), &caller, &g_dataAccess.table);
    if (g_dataAccess.instance == NULL)
        return NULL;
    CWinApp* settings = AfxGetApp();
    if (settings->GetProfileInt(kSettings, "ODBCInstalled", 0) == 0) {
        if (!g_dataAccess.table.isOdbcInstalled(g_dataAccess.instance)) {
            if (ErrorState::GetLevel() > 3)
                ReportDiagnostic(0, "%s not available", "ODBC");
            Unload();
            return NULL;
        }
        settings->WriteProfileInt(kSettings, "ODBCInstalled", 1);
    }
    InstallDatabaseTables(&g_dataAccess.table, g_dataAccess.instance);
    return AfxGetInstanceHandle();
}

void UnloadDataAccessDll(HINSTANCE library)
{
    if (library != NULL)
        Unload();
}
