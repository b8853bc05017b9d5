/*
 * Finds files beside the program, in a registry-named folder or in the current directory, writes a
 * log file's header and places windows. Both Locate functions go through FindIn, which tests one
 * folder and fills the caller's buffer only on success, so a failed try can be followed by the
 * next.
 */
#include "UtilityLib.h"

#include <cstdio>
#include <cstring>

#include "utility.h"

namespace {

// The program's folder with a trailing backslash; FALSE when it does not fit.
BOOL ProgramFolder(char* folder, size_t size)
{
    char module[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, module, sizeof module);
    // A return equal to the buffer size means the path was cut off, so it counts as a failure like
    // 0.
    if (n == 0 || n >= sizeof module)
        return FALSE;
    *(char*)GetFileNamePart(module) = 0;
    if (strlen(module) + 1 > size)
        return FALSE;
    strcpy(folder, module);
    return TRUE;
}

BOOL FindIn(LPCSTR folder, LPCSTR name, LPSTR buffer, int size)
{
    char path[MAX_PATH];
    size_t len = strlen(folder);
    // An empty folder gets no slash, so the name stays relative and is looked up from the current
    // directory.
    BOOL needSlash = len > 0 && folder[len - 1] != '\\' && folder[len - 1] != '/';
    int n = snprintf(path, sizeof path, "%s%s%s", folder, needSlash ? "\\" : "", name);
    // snprintf returns the length it needed, so MAX_PATH or more means a truncated path.
    if (n < 0 || n >= (int)sizeof path)
        return FALSE;
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    char full[MAX_PATH];
    DWORD m = GetFullPathNameA(path, sizeof full, full, NULL);
    // On success m leaves out the terminator, so it must be less than size for the strcpy to fit.
    if (m == 0 || m >= sizeof full || (int)m >= size)
        return FALSE;
    strcpy(buffer, full);
    return TRUE;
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
    if (localDirValuePath != NULL && ReadRegistryPathValue(localDirValuePath, folder, sizeof folder) > 0 &&
        FindIn(folder, name, buffer, size))
        return TRUE;
    return ProgramFolder(folder, sizeof folder) && FindIn(folder, name, buffer, size);
}

void LogConfiguration(HANDLE file)
{
    char module[MAX_PATH] = "";
    GetModuleFileNameA(NULL, module, sizeof module);
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    SYSTEMTIME now;
    GetLocalTime(&now);
    char header[MAX_PATH + 200];
    int n = snprintf(header, sizeof header,
                     "Orrelin message log\r\nProgram: %s\r\nWindows %lu.%lu build %lu\r\n"
                     "Started: %04u-%02u-%02u %02u:%02u:%02u\r\n\r\n",
                     module, (unsigned long)version.dwMajorVersion, (unsigned long)version.dwMinorVersion,
                     (unsigned long)(version.dwBuildNumber & 0xFFFF), now.wYear, now.wMonth, now.wDay,
                     now.wHour, now.wMinute, now.wSecond);
    if (n < 0)
        return;
    // n may exceed what was stored; the clamp also leaves the terminator out of the file.
    if (n >= (int)sizeof header)
        n = (int)sizeof header - 1;
    DWORD written;
    WriteFile(file, header, (DWORD)n, &written, NULL);
}

void PositionChildWindow(HWND window, HWND owner, int xNum, int xDen, int yNum, int yDen)
{
    if (xDen == 0 || yDen == 0)
        return;
    RECT area;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0))
        SetRect(&area, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    RECT ref = area;
    // A minimized owner has no useful rectangle, so the work area serves instead.
    if (owner != NULL && !IsIconic(owner))
        GetWindowRect(owner, &ref);
    RECT r;
    GetWindowRect(window, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    // Multiplying before dividing keeps the integer fraction: an owner from 100 to 900 at 1/2 with
    // a window 200 wide gives 100 + 400 - 100 = 400.
    int x = ref.left + (ref.right - ref.left) * xNum / xDen - w / 2;
    int y = ref.top + (ref.bottom - ref.top) * yNum / yDen - h / 2;
    if (x + w > area.right)
        x = area.right - w;
    if (y + h > area.bottom)
        y = area.bottom - h;
    // Left and top are corrected last, so a window larger than the work area keeps its upper left
    // corner visible.
    if (x < area.left)
        x = area.left;
    if (y < area.top)
        y = area.top;
    SetWindowPos(window, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
