// Finding a program or shared file: in a folder a registry path value names, beside the
// program, or in the current folder.
#include "zvlibw.h"

#include <cstdio>
#include <cstring>

namespace {

// The program's folder with a trailing separator; FALSE when it does not fit.
BOOL ProgramFolder(char* folder, size_t size)
{
    // GetModuleFileNameA cuts a path that is too long and returns the buffer size, so a result of
    // MAX_PATH or more counts as failure.
    char module[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, module, sizeof module);
    if (n == 0 || n >= sizeof module)
        return FALSE;
    char* cut = module;
    // cut ends up just past the last separator, so "C:\app\tool.exe" becomes "C:\app\". The
    // separator stays, and callers can append a name directly.
    for (char* p = module; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':')
            cut = p + 1;
    *cut = 0;
    if (strlen(module) + 1 > size)
        return FALSE;
    strcpy(folder, module);
    return TRUE;
}

// Joins folder and name, accepts the result only if it exists and is not a directory, and writes
// its full path. buffer is written only on success, so a failed search leaves it as it was for the
// next folder tried.
BOOL FindIn(LPCSTR folder, LPCSTR name, LPSTR buffer, int size)
{
    char path[MAX_PATH];
    size_t len = strlen(folder);
    // An empty folder gets no backslash: the name then stays relative and is looked up in the
    // current folder, where a leading backslash would send it to the drive's root.
    BOOL needSlash = len > 0 && folder[len - 1] != '\\' && folder[len - 1] != '/';
    int n = snprintf(path, sizeof path, "%s%s%s", folder, needSlash ? "\\" : "", name);
    if (n < 0 || n >= (int)sizeof path)
        return FALSE;
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    char full[MAX_PATH];
    DWORD m = GetFullPathNameA(path, sizeof full, full, NULL);
    // On success m leaves out the terminating zero, so it must stay below size: a 20 character
    // path needs a buffer of 21. When full is too small, m is the size needed, which the same test
    // refuses.
    if (m == 0 || m >= sizeof full || (int)m >= size)
        return FALSE;
    strcpy(buffer, full);
    return TRUE;
}

// A string value named by its full path "HKEY_CURRENT_USER\key\...\value"; FALSE when missing,
// empty or not a string.
BOOL ReadPathValue(LPCSTR fullPath, char* buffer, DWORD size)
{
    static const struct {
        const char* name;
        HKEY key;
    } roots[] = { { "HKEY_CURRENT_USER\\", HKEY_CURRENT_USER }, { "HKEY_LOCAL_MACHINE\\", HKEY_LOCAL_MACHINE } };
    for (const auto& r : roots) {
        size_t n = strlen(r.name);
        if (strncmp(fullPath, r.name, n) != 0)
            continue;
        LPCSTR rest = fullPath + n;
        LPCSTR last = strrchr(rest, '\\');
        // The last backslash parts the key from the value name: "Software\X\Dir" opens
        // "Software\X" and reads "Dir". A path with no backslash after the root is refused.
        if (last == NULL || last - rest >= MAX_PATH)
            return FALSE;
        char keyName[MAX_PATH];
        memcpy(keyName, rest, last - rest);
        keyName[last - rest] = 0;
        HKEY key;
        if (RegOpenKeyExA(r.key, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return FALSE;
        // One byte is held back because a registry string may be stored without its terminating
        // zero, which is added below.
        DWORD type = 0, bytes = size - 1;
        LONG status = RegQueryValueExA(key, last + 1, NULL, &type, (BYTE*)buffer, &bytes);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            return FALSE;
        buffer[bytes < size ? bytes : size - 1] = 0;
        return buffer[0] != 0;
    }
    return FALSE;
}

} // namespace

BOOL LocateSharedFile(LPCSTR name, LPSTR buffer, int size)
{
    if (name == NULL || *name == 0 || buffer == NULL || size <= 0)
        return FALSE;
    char folder[MAX_PATH];
    if (ProgramFolder(folder, sizeof folder) && FindIn(folder, name, buffer, size))
        return TRUE;
    return FindIn("", name, buffer, size);
}

BOOL LocateAppFile(HINSTANCE, LPCSTR localDirValuePath, LPCSTR name, LPSTR buffer, int size)
{
    if (name == NULL || *name == 0 || buffer == NULL || size <= 0)
        return FALSE;
    char folder[MAX_PATH];
    // A missing value, or a folder without the file, falls through to the program's folder, which
    // reuses the same array.
    if (localDirValuePath != NULL && ReadPathValue(localDirValuePath, folder, sizeof folder) &&
        FindIn(folder, name, buffer, size))
        return TRUE;
    return ProgramFolder(folder, sizeof folder) && FindIn(folder, name, buffer, size);
}
