// The in-process library registry and the loading of named libraries.
#include "WksLibraryModules.h"

#include "libs/zvlibw/zvlibw.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Opens libraries by name, whether they are part of the program or files on disk. CWksModule::Open
// asks the registry first and only then looks for a file to load; Export then serves both sorts
// alike, through the lookup function or the system. The registry is one list without any locking.
struct Registered {
    std::string name;
    WKSEXPORTLOOKUP lookup;
};

// Built on the first call, so libraries can register even while other static objects are being set
// up.
std::vector<Registered>& Registry()
{
    static std::vector<Registered> registry;
    return registry;
}

} // namespace

void RegisterInProcessLibrary(const char* name, WKSEXPORTLOOKUP lookup)
{
    for (auto& r : Registry())
        if (lstrcmpiA(r.name.c_str(), name) == 0) {
            r.lookup = lookup;
            return;
        }
    Registry().push_back({ name, lookup });
}

void UnregisterInProcessLibrary(const char* name)
{
    auto& registry = Registry();
    for (size_t i = 0; i < registry.size(); i++)
        if (lstrcmpiA(registry[i].name.c_str(), name) == 0) {
            // One removal is enough, since registering a known name replaces its lookup instead of
            // adding an entry.
            registry.erase(registry.begin() + i);
            return;
        }
}

WKSEXPORTLOOKUP FindInProcessLibrary(const char* name)
{
    if (!name)
        return nullptr;
    for (const auto& r : Registry())
        if (lstrcmpiA(r.name.c_str(), name) == 0)
            return r.lookup;
    return nullptr;
}

BOOL IsPlainLibraryName(const char* name)
{
    if (!name || !*name)
        return FALSE;
    if (strpbrk(name, "/\\:") || strstr(name, ".."))
        return FALSE;
    return TRUE;
}

BOOL LocateProgramLibrary(const char* name, char* path, int size)
{
    if (!IsPlainLibraryName(name) || !path || size <= 0)
        return FALSE;
    char module[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, module, sizeof module);
    // A result as large as the buffer means the path was cut short.
    if (n == 0 || n >= sizeof module)
        return FALSE;
    // Ends up behind the last separator: "C:\App\prog.exe" is cut to "C:\App\", ready for the
    // name.
    char* cut = module;
    for (char* p = module; *p; p++)
        if (*p == '\\' || *p == '/')
            cut = p + 1;
    *cut = 0;
    char full[MAX_PATH];
    int m = snprintf(full, sizeof full, "%s%s", module, name);
    // The length leaves out the closing zero, so a length equal to size would not fit the caller's
    // buffer.
    if (m < 0 || m >= (int)sizeof full || m >= size)
        return FALSE;
    DWORD attributes = GetFileAttributesA(full);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    strcpy(path, full);
    return TRUE;
}

CWksModule::Status CWksModule::Open(const char* name, BOOL programFolderOnly)
{
    // Releases an earlier library, so at most one of m_lookup and m_module is set afterwards.
    Close();
    m_loadError = 0;
    if ((m_lookup = FindInProcessLibrary(name)) != nullptr)
        return OPENED;
    char path[MAX_PATH];
    BOOL found = programFolderOnly ? LocateProgramLibrary(name, path, sizeof path)
                                   : LocateSharedFile(name, path, sizeof path);
    if (!found)
        return NOT_FOUND;
    m_module = LoadLibraryA(path);
    if (!m_module) {
        m_loadError = GetLastError();
        return NOT_LOADED;
    }
    return OPENED;
}

FARPROC CWksModule::Export(const char* exportName) const
{
    if (m_lookup)
        return m_lookup(exportName);
    return m_module ? GetProcAddress(m_module, exportName) : nullptr;
}

void CWksModule::Close()
{
    if (m_module)
        FreeLibrary(m_module);
    // Clearing both makes a second Close, such as the destructor's, do nothing.
    m_module = NULL;
    m_lookup = nullptr;
}
