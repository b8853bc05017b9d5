// File kinds by extension, and the database table services seam.
#include "DataFileTypes.h"
#include "DatabaseTableServices.h"

#include "core/services/utility.h"

#include <cstring>

namespace {

const DatabaseType kDatabaseTypes[DATABASE_TYPE_COUNT] = {
    { "dBase", ".DBF" },
    { "Access", ".MDB" },
    { "Paradox", ".DB" },
};

const DatabaseTableServices* g_services = nullptr;

BOOL ExtensionIs(LPCSTR path, LPCSTR extension)
{
    LPCSTR own = path ? GetExtensionPart(path) : NULL;
    return own && lstrcmpiA(own, extension) == 0;
}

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
    return kDatabaseTypes[index >= 0 && index < DATABASE_TYPE_COUNT ? index : 0];
}

int GetDatabaseTypeIndex(LPCSTR path)
{
    for (int i = 0; i < DATABASE_TYPE_COUNT; i++)
        if (ExtensionIs(path, kDatabaseTypes[i].extension))
            return i;
    return -1;
}

BOOL IsDatabaseFile(LPCSTR path) { return IsDataAccessLibraryLoaded() && GetDatabaseTypeIndex(path) >= 0; }
BOOL IsAccessFile(LPCSTR path) { return ExtensionIs(path, ".mdb"); }
BOOL IsExcelFile(LPCSTR path) { return ExtensionIs(path, ".xls"); }

BOOL IsWorksheetFileExtension(LPCSTR path)
{
    LPCSTR extension = path ? GetExtensionPart(path) : NULL;
    if (!extension || !extension[1])
        return FALSE;
    size_t length = strlen(extension);
    for (LPCSTR p = WORKSHEET_FILE_EXTENSIONS; *p;) {
        LPCSTR end = strchr(p, ';');
        size_t n = end ? (size_t)(end - p) : strlen(p);
        // Each pattern is "*" and the extension with its dot.
        if (n == length + 1 && p[0] == '*' && strncmp(p + 1, extension, length) == 0)
            return TRUE;
        p += n + (end ? 1 : 0);
    }
    return FALSE;
}
