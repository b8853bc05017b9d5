// Libraries the worksheet front end opens by name: those the program holds itself (the engine
// and the engine's own import and export libraries, registered in-process) and filter
// libraries loaded from the program's folder.
#pragma once

#include <windows.h>

typedef FARPROC (*WKSEXPORTLOOKUP)(const char* exportName);

// Names compare without regard to case; a second registration replaces the first.
void RegisterInProcessLibrary(const char* name, WKSEXPORTLOOKUP lookup);
void UnregisterInProcessLibrary(const char* name);
WKSEXPORTLOOKUP FindInProcessLibrary(const char* name);

// A file name without folders: not empty, no "/", "\", ":" and no "..".
BOOL IsPlainLibraryName(const char* name);
// The full path of a plain name in the program's folder, when the file is there.
BOOL LocateProgramLibrary(const char* name, char* path, int size);

// One opened library: in-process or a loaded module.
class CWksModule {
public:
    enum Status { OPENED, NOT_FOUND, NOT_LOADED };
    CWksModule() = default;
    ~CWksModule() { Close(); }

    // Registered names first; otherwise the file through the shared-file search, or with
    // programFolderOnly a plain name in the program's folder only, loaded by its full path.
    Status Open(const char* name, BOOL programFolderOnly);
    FARPROC Export(const char* exportName) const;
    void Close();
    BOOL IsOpen() const { return m_lookup != nullptr || m_module != NULL; }
    // The system's error of a failed load.
    DWORD GetLoadError() const { return m_loadError; }

private:
    WKSEXPORTLOOKUP m_lookup = nullptr;
    HMODULE m_module = NULL;
    DWORD m_loadError = 0;

    CWksModule(const CWksModule&) = delete;
    CWksModule& operator=(const CWksModule&) = delete;
};
