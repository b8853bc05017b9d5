// The loader handle, choosing the filter for a file, loading and unloading filter libraries,
// and the loader's error reports.
#include "zviload.h"

#include "ImportTypeChoice.h"
#include "libs/zvlibw/zvlibw.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Picks an import filter library for a file, loads it and reports whatever fails.
// ChooseImportFilter turns a path into a library path, LoadImportFilter turns that into an open
// filter and a filled function table, and UnloadImportFilter undoes the load. The loader handle
// carries the loaded library and the filter instance between these calls, so
// OpenImportFilterSystem has to come first and CloseImportFilterSystem last. Failures go through
// ReportLoaderError to the message hook of the utility library's caller.
const char kSourceName[] = "zviload";
const char kHelpFile[] = "SUBSYS.HLP";

// Shared by all loader handles; while it is NULL, ImportLoaderBeep falls back to MessageBeep.
void (*g_beep)(UINT) = NULL;

std::string LoadText(HZVILOAD loader, UINT id, const char* fallback)
{
    char text[256];
    // LoadStringA returns 0 for a missing string, and for an empty one too, so both give the
    // fallback.
    if (LoadStringA(loader != NULL ? loader->instance : NULL, id, text, sizeof text) > 0)
        return text;
    return fallback;
}

// A plain file name: no folder, drive or parent reference.
bool IsPlainFileName(const char* name)
{
    // The colon rules out drive prefixes, and the ".." test also turns down names such as
    // "a..b.dll".
    return name != NULL && *name && strpbrk(name, "/\\:") == NULL && strstr(name, "..") == NULL;
}

// The text after the last dot of the path when no folder or drive separator follows it.
const char* PathExtension(const char* path)
{
    const char* dot = strrchr(path, '.');
    // For "C:\dir.x\file" the last dot belongs to the folder, so there is no extension. A name
    // ending in a dot gives an empty string, not NULL.
    if (dot == NULL || strpbrk(dot, ":\\/") != NULL)
        return NULL;
    return dot + 1;
}

const char* FileNamePart(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    return name;
}

HWND OwnerWindow()
{
    const _ZVCALLERINFO* caller = ZVLIBWGetCallerInfo();
    return caller != NULL ? caller->mainWindow : NULL;
}

// Locates the chosen entry's library; reports 14303 (with the name when named) on failure.
int LocateChosen(HZVILOAD loader, const ImportFilterEntry& entry, bool nameInReport, char libraryPath[256])
{
    // 256 is the size of the array every caller passes. The results 1 and 2 are handed on
    // unchanged by ChooseImportFilter.
    if (LocateImportFilterLibrary(entry.library, libraryPath, 256))
        return 1;
    if (nameInReport) {
        std::string text = LoadText(loader, IDS_ZVI_NO_DLL, "Can't locate Import Filter DLL") + ": " + entry.library;
        ReportLoaderError(loader, IDS_ZVI_NO_DLL, __LINE__, text.c_str());
    } else {
        ReportLoaderError(loader, IDS_ZVI_NO_DLL, __LINE__);
    }
    return 2;
}

// Doesn't call the filter's close function; UnloadImportFilter does that beforehand. Clearing both
// fields makes a second call harmless.
void FreeFilterLibrary(HZVILOAD loader)
{
    if (loader->library != NULL)
        FreeLibrary(loader->library);
    loader->library = NULL;
    loader->filter = 0;
}

} // namespace

void SetImportLoaderBeep(void (*beep)(UINT type))
{
    g_beep = beep;
}

void ImportLoaderBeep(UINT type)
{
    if (g_beep != NULL)
        g_beep(type);
    else
        MessageBeep(type);
}

HZVILOAD OpenImportFilterSystem(HINSTANCE instance, const uint16_t*)
{
    // Without caller information ReportLoaderError has no hook to call, so this failure can only
    // be silent.
    if (ZVLIBWGetCallerInfo() == NULL)
        return NULL;
    // The parentheses zero the handle, so library and filter start out as "nothing loaded".
    ImportLoader* loader = new (std::nothrow) ImportLoader();
    if (loader == NULL) {
        // With no handle available, a temporary one on the stack lends its instance to the report
        // for loading the string.
        ImportLoader reporter = { instance, ZVI_INTERFACE_VERSION, NULL, 0 };
        ReportLoaderError(&reporter, IDS_ZVI_NO_LOCAL_MEMORY, __LINE__);
        return NULL;
    }
    loader->instance = instance;
    loader->version = ZVI_INTERFACE_VERSION;
    return loader;
}

void CloseImportFilterSystem(HZVILOAD loader)
{
    if (loader == NULL)
        return;
    FreeFilterLibrary(loader);
    delete loader;
}

BOOL LocateImportFilterLibrary(const char* name, char* path, size_t size)
{
    if (!IsPlainFileName(name) || path == NULL || size == 0)
        return FALSE;
    char module[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, module, sizeof module);
    // GetModuleFileNameA returns the buffer size when the path was cut off, so that counts as a
    // failure too.
    if (n == 0 || n >= sizeof module)
        return FALSE;
    // Keeps the program's folder with its trailing separator: "C:\ZV\prog.exe" and "a.dll" give
    // "C:\ZV\a.dll".
    std::string full(module, FileNamePart(module) - module);
    full += name;
    DWORD attributes = GetFileAttributesA(full.c_str());
    // The size test leaves room for the terminating NUL: a path of 11 characters needs a buffer of
    // at least 12.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) || full.size() >= size)
        return FALSE;
    strcpy(path, full.c_str());
    return TRUE;
}

int ChooseImportFilter(HZVILOAD loader, UINT sectionId, const char* path, char libraryPath[256])
{
    std::vector<ImportFilterEntry> entries;
    if (ReadImportFilterTable(loader, sectionId, entries) == 0) {
        ReportLoaderError(loader, IDS_ZVI_NO_FILTERS, __LINE__);
        return 2;
    }
    // A NULL path skips the extension match and goes straight to the dialog.
    const char* extension = path != NULL ? PathExtension(path) : NULL;
    if (extension != NULL) {
        int match = -1, matches = 0;
        for (size_t i = 0; i < entries.size(); i++)
            if (strcmp(entries[i].extension, "???") != 0 && lstrcmpiA(entries[i].extension, extension) == 0) {
                match = (int)i;
                matches++;
            }
        // Only a single match decides by itself. With two filters for the same extension, or none,
        // the user is asked.
        if (matches == 1)
            return LocateChosen(loader, entries[match], true, libraryPath);
    }
    ImportLoaderBeep(MB_ICONEXCLAMATION);
    CImportTypeChoice choice(entries, path != NULL ? FileNamePart(path) : "");
    // Leaving the dialog without a choice returns 2 with no error report.
    if (!RunImportTypeDialog(loader->instance, OwnerWindow(), choice))
        return 2;
    return LocateChosen(loader, entries[choice.GetChosen()], false, libraryPath);
}

// The new library is checked and its filter opened before the loader's current library is
// released, so a failure leaves the handle as it was. The table is cleared on failures after the
// library has loaded, but left untouched when LoadLibraryA itself fails.
ImportFilterInstance LoadImportFilter(HZVILOAD loader, const char* libraryPath, ImportFilterTable* table)
{
    HMODULE library = LoadLibraryA(libraryPath);
    if (library == NULL) {
        // Read at once, because the string loading below can overwrite the thread's last error.
        DWORD code = GetLastError();
        char text[600];
        snprintf(text, sizeof text, "%s (Code %u): %s",
                 LoadText(loader, IDS_ZVI_LOAD_FAILED, "Can't load Import Filter DLL").c_str(), (unsigned)code,
                 libraryPath);
        ReportLoaderError(loader, IDS_ZVI_LOAD_FAILED, __LINE__, text);
        return 0;
    }
    UINT failure = 0;
    int line = 0;
    ImportFilterInstance filter = 0;
    ZVI_INFO_PROC info = (ZVI_INFO_PROC)(void*)GetProcAddress(library, ZVI_INFO_NAME);
    const uint16_t version[3] = { ZVI_INTERFACE_VERSION, 0, 0 };
    if (info == NULL) {
        // The line is stored where the fault is found, since the report is made later from one
        // shared place.
        failure = IDS_ZVI_NO_ENTRY, line = __LINE__;
    } else if (!info(version, table) || table->open == NULL || table->close == NULL || table->info == NULL ||
               table->run == NULL) {
        // The table's entries are tested only after info has succeeded, as that call is what fills
        // them.
        failure = IDS_ZVI_INCOMPATIBLE, line = __LINE__;
    } else {
        const uint16_t open = ZVI_INTERFACE_VERSION;
        filter = table->open(&open);
        if (filter == 0)
            failure = IDS_ZVI_NO_INSTANCE, line = __LINE__;
    }
    if (failure != 0) {
        ReportLoaderError(loader, failure, line);
        FreeLibrary(library);
        // The entries may point into the library just freed, so none may stay callable.
        memset(table, 0, sizeof *table);
        return 0;
    }
    // Windows counts loads per library, so even when the same file was loaded already, this drops
    // only the older reference.
    FreeFilterLibrary(loader);
    loader->library = library;
    loader->filter = filter;
    return filter;
}

void UnloadImportFilter(HZVILOAD loader, ImportFilterTable* table)
{
    if (loader == NULL)
        return;
    // Must come before the library is freed, because the close function's code lives in it.
    if (table != NULL && table->close != NULL && loader->filter != 0)
        table->close(loader->filter);
    FreeFilterLibrary(loader);
    // The filter's entries point into the freed library.
    if (table != NULL)
        memset(table, 0, sizeof *table);
}

// Returns 0 only when the hook answers 3. A missing caller or hook gives 1, the same as any other
// answer.
int ReportLoaderError(HZVILOAD loader, UINT stringId, int line, const char* extra)
{
    const _ZVCALLERINFO* caller = ZVLIBWGetCallerInfo();
    if (caller == NULL || caller->messageProc == NULL)
        return 1;
    char missing[64];
    snprintf(missing, sizeof missing, "Unable to load error message %u", stringId);
    // A given extra replaces the string resource entirely. Otherwise the placeholder with the id
    // stands in when the resource can't be loaded.
    std::string text = extra != NULL ? std::string(extra) : LoadText(loader, stringId, missing);
    ZVMESSAGE message = {};
    // Gives 0x4003 for the common dialog error and 0xC001 for the other ids.
    message.style = (stringId == IDS_ZVI_COMMDLG_ERROR ? 0x0003 : 0x8001) | 0x4000;
    message.id = (WORD)stringId;
    message.reserved1 = 1;
    message.module = loader != NULL ? loader->instance : caller->instance;
    message.programName = kSourceName;
    message.sourceFile = kSourceName;
    message.sourceLine = line;
    // Points into the local string, so it is valid only during the hook call.
    message.text = text.c_str();
    message.helpFile = kHelpFile;
    return caller->messageProc(&message) == 3 ? 0 : 1;
}
