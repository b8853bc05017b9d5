// The start-up the shapefile benchmarks share: the program's coordinate settings, the import
// system on a filter list of their own, and the shared folder of real files.
#pragma once
#include "BenchFiles.h"
#include "core/services/AppSettings.h"
#include "document/DrawableDocHost.h"
#include "geo/ImportSystem.h"
#include "libs/zvlibw/zvlibw.h"
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

inline int PrintFilterMessage(ZVMESSAGE* message)
{
    printf("filter message: %s\n", message->text ? message->text : "");
    return 2;
}

// Starts the import system on the filter list filters, written to the temporary file iniName, and
// keeps the shapefile filter loaded across the runs, so that they time the work and not the
// loading. The filter's module; NULL when the system did not start.
inline HMODULE StartImportSystem(const char* iniName, const char* filters)
{
    CAppSettings::SetLogPerInch(1000);
    CAppSettings::SetMinCoord(-120000);
    CAppSettings::SetMaxCoord(120000);
    CAppSettings::SetMaxVertexCount(0x40000);
    InstallDrawableHost();
    static std::string ini;
    ini = TempPath(iniName);
    WriteText(ini, filters);
    static _ZVCALLERINFO caller;
    caller = {GetModuleHandleA(NULL), "Orrelin", ini.c_str(), PrintFilterMessage, NULL};
    if (!ZVLIBWInitialize(&caller) || !InitImportSystem()) {
        printf("the import system did not start\n");
        return NULL;
    }
    return LoadLibraryA("zvishp.dll");
}

inline void StopImportSystem(HMODULE filter)
{
    CloseImportSystem();
    ZVLIBWTerminate();
    FreeLibrary(filter);
}

// The host's name of a file: shapelib's default access opens files through the host's C library.
inline std::string HostPath(const std::string& path)
{
    typedef char*(CDECL * UnixName)(LPCWSTR);
    const UnixName unixName = (UnixName)GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    WCHAR wide[MAX_PATH];
    if (!unixName || !MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH))
        return path;
    char* name = unixName(wide);
    if (!name)
        return path;
    const std::string host = name;
    HeapFree(GetProcessHeap(), 0, name);
    return host;
}

// The shared data folder (the one holding probe), from the working folder or the repository
// named by ORRELIN_ROOT; an empty string, said, when it is not found.
inline std::string PublicData(const char* probe)
{
    std::vector<std::string> roots = {".", "..", "../.."};
    if (const char* root = getenv("ORRELIN_ROOT"))
        roots.insert(roots.begin(), root);
    for (const std::string& root : roots) {
        const std::string folder = root + "/../shared/data/public/";
        char full[MAX_PATH];
        if (GetFileAttributesA((folder + probe).c_str()) != INVALID_FILE_ATTRIBUTES &&
            GetFullPathNameA(folder.c_str(), sizeof full, full, NULL))
            return full;
    }
    printf("../shared/data/public not found: run from the repository or set ORRELIN_ROOT\n");
    return "";
}

} // namespace bench
