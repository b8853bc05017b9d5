// The loader: checks the caller's strings and version, fills the table and makes the caller's
// instance. The layer is linked in, so nothing is loaded from a searched path; its state stays
// in its own instance.
#include "DataAccessInstance.h"

#include <cstring>

namespace {

// Reports a loader failure at level 2 with the loader's help file.
void ReportLoadFailure(const ZVDACALLERINFO* caller, UINT id, const std::string& suffix = std::string())
{
    if (!caller || !caller->message)
        return;
    ZvdaInstance strings;
    strings.caller = *caller;
    std::string help = strings.LoadMessage(IDS_ZVD_HELP_FILE);
    std::string text = strings.LoadMessage(id) + suffix;
    caller->message(2, id, text.c_str(), help.c_str());
}

bool HasString(HINSTANCE instance, UINT id)
{
    char text[8];
    return instance != NULL && LoadStringA(instance, id, text, sizeof text) > 0;
}

} // namespace

std::string CantLoadText(const ZvdaInstance& instance, const std::string& path)
{
    std::string text = instance.LoadMessage(IDS_ZVD_CANT_LOAD) + " \"" + path;
    if (text.size() >= 256)
        return instance.LoadMessage(IDS_ZVD_CANT_LOAD_LIBRARY);
    for (UINT id : { IDS_ZVD_ODBC_MISSING, IDS_ZVD_NO_DATABASE }) {
        std::string more = text + instance.LoadMessage(id);
        if (more.size() >= 256)
            break;
        text = more;
    }
    return text;
}

ZVDINSTANCE LoadDataAccessDll(HINSTANCE, const ZVDACALLERINFO* caller, DataAccessTable* table)
{
    if (!caller || !table)
        return NULL;
    memset(table, 0, sizeof *table);
    if (!HasString(caller->instance, IDS_ZVD_INCOMPATIBLE) || !HasString(caller->instance, IDS_ZVD_HELP_FILE)) {
        ReportLoadFailure(caller, IDS_ZVD_NO_STRING);
        return NULL;
    }
    ZVDINFO info = { caller->version, 0 };
    if (!ZVD_INFO(&info, table)) {
        ReportLoadFailure(caller, IDS_ZVD_INCOMPATIBLE);
        return NULL;
    }
    ZVDINSTANCE instance = table->createInstance(caller);
    if (!instance) {
        ReportLoadFailure(caller, IDS_ZVD_NO_INSTANCE);
        memset(table, 0, sizeof *table);
        return NULL;
    }
    return instance;
}

void UnloadDataAccessDll(ZVDINSTANCE library, const DataAccessTable* table)
{
    if (library && table && table->closeInstance)
        table->closeInstance(library);
}
