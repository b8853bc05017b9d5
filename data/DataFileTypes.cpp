// File kinds by extension, and the database table services seam.
#include "DataFileTypes.h"
#include "DatabaseTableServices.h"

#include "core/services/utility.h"

#include <cstring>

namespace {

// Sorts paths by extension alone and keeps the pointer to the installed database services. The
// order of this table is the index that GetDatabaseTypeIndex returns and GetDatabaseType takes.
// While no services are installed IsDatabaseFile answers FALSE even for a .dbf path, whereas
// IsAccessFile goes on looking at the extension.
const DatabaseType kDatabaseTypes[DATABASE_TYPE_COUNT] = {
    { "dBase", ".DBF" },
    { "Access", ".MDB" },
    { "Paradox", ".DB" },
};

const DatabaseTableServices* g_services = nullptr;

} // namespace

void SetDatabaseTableServices(const DatabaseTableServices* services) { g_services = services; }
const DatabaseTableServices* GetDatabaseTableServices() { return g_services; }
BOOL IsDataAccessLibraryLoaded() { return g_services != nullptr; }

void CloseDatabaseConnection(DWORD* connection)
{
    if (g_services && connection && connection[0] != 0)
        g_services->closeConnection(connection);
}

const DatabaseType& GetDatabaseType(int index)
{
    // An index outside 0 to 2 yields the dBase row, so a caller must test for -1 first.
    return kDatabaseTypes[index >= 0 && index < DATABASE_TYPE_COUNT ? index : 0];
}

int GetDatabaseTypeIndex(LPCSTR path)
{
    for (int i = 0; i < DATABASE_TYPE_COUNT; i++)
        if (HasFileExtension(path, kDatabaseTypes[i].extension))
            return i;
    return -1;
}

BOOL IsDatabaseFile(LPCSTR path) { return IsDataAccessLibraryLoaded() && GetDatabaseTypeIndex(path) >= 0; }
BOOL IsAccessFile(LPCSTR path) { return HasFileExtension(path, ".mdb"); }
BOOL IsExcelFile(LPCSTR path) { return HasFileExtension(path, ".xls"); }

BOOL IsWorksheetFileExtension(LPCSTR path) { return HasFileExtensionIn(path, WORKSHEET_FILE_EXTENSIONS); }
