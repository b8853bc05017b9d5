// Registry path values, menus, beeps and the shell links of the Help menu.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "afxstr.h"

#include "error.h"
#include "utility.h"

// Returns the length of the string, with 0 for a failure as well as for an empty value. In
// "HKEY_CURRENT_USER\Software\Key\Name" the last backslash separates the key "Software\Key" from
// the value "Name"; a path ending in a backslash reads the key's default value. The root name must
// match in case.
int ReadRegistryPathValue(LPCSTR fullPath, char* buffer, int size)
{
    if (fullPath == NULL || buffer == NULL || size <= 0)
        return 0;
    buffer[0] = 0;
    static const struct {
        const char* name;
        HKEY key;
    } roots[] = { { "HKEY_LOCAL_MACHINE\\", HKEY_LOCAL_MACHINE }, { "HKEY_CURRENT_USER\\", HKEY_CURRENT_USER } };
    HKEY root = NULL;
    LPCSTR rest = NULL;
    for (const auto& r : roots) {
        size_t n = strlen(r.name);
        if (strncmp(fullPath, r.name, n) == 0) {
            root = r.key;
            rest = fullPath + n;
        }
    }
    if (root == NULL)
        return 0;
    LPCSTR lastSlash = strrchr(rest, '\\');
    if (lastSlash == NULL)
        return 0;
    CString keyName(rest, (int)(lastSlash - rest));
    HKEY key;
    if (RegOpenKeyExA(root, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD type = 0, bytes = (DWORD)size;
    LONG status = RegQueryValueExA(key, lastSlash + 1, NULL, &type, (BYTE*)buffer, &bytes);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        // A value of another type may already have been copied into the buffer, so it is emptied
        // again.
        buffer[0] = 0;
        return 0;
    }
    // The stored string need not be terminated.
    if (bytes >= (DWORD)size)
        bytes = (DWORD)size - 1;
    // With size 4 and the stored bytes "abcd" lacking a terminator, bytes drops to 3 and the
    // caller gets "abc".
    buffer[bytes] = 0;
    return (int)strlen(buffer);
}

// Returns a position, not a command id, or -1. The match is exact, including any ampersand or
// shortcut text in the item, and submenus are not searched. Longer items are cut to 80 characters.
int FindMenuItemByText(HMENU menu, LPCSTR text)
{
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; i++) {
        char item[81];
        if (GetMenuStringA(menu, (UINT)i, item, sizeof item, MF_BYPOSITION) > 0 && strcmp(item, text) == 0)
            return i;
    }
    return -1;
}

namespace {

// Nonzero exactly while a series of beeps is running.
UINT_PTR g_beepTimer;
int g_beepsLeft;

VOID CALLBACK BeepTick(HWND, UINT, UINT_PTR, DWORD)
{
    MessageBeep(MB_OK);
    if (--g_beepsLeft <= 0) {
        KillTimer(NULL, g_beepTimer);
        g_beepTimer = 0;
    }
}

} // namespace

// A new call replaces a running series, and a count of 0 or less just stops it. The beeps come
// from timer messages, so the thread must dispatch messages; with interval 500 and count 3 they
// sound after about 500, 1000 and 1500 ms.
void BeepRepeatedly(UINT interval, int count)
{
    if (g_beepTimer != 0) {
        KillTimer(NULL, g_beepTimer);
        g_beepTimer = 0;
    }
    if (count <= 0)
        return;
    g_beepsLeft = count;
    // Without a window the id argument is ignored, so the returned id must be kept for KillTimer.
    g_beepTimer = SetTimer(NULL, 0, interval, BeepTick);
    if (g_beepTimer == 0)
        MessageBeep(MB_OK);
}

namespace {

BOOL StartsWithNoCase(LPCSTR text, LPCSTR prefix)
{
    // The comparison stops at the terminator, so text may be shorter than prefix.
    return strncasecmp(text, prefix, strlen(prefix)) == 0;
}

// An address the shell may be given: printable, no blanks or quotes that could reach a
// handler's command line as further arguments.
BOOL IsPlainAddress(LPCSTR text)
{
    for (LPCSTR p = text; *p; p++)
        if ((unsigned char)*p <= ' ' || (unsigned char)*p >= 0x7F || *p == '"')
            return FALSE;
    return TRUE;
}

BOOL IsWebAddress(LPCSTR target)
{
    return (StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://")) && IsPlainAddress(target);
}

BOOL IsMailAddress(LPCSTR target)
{
    return StartsWithNoCase(target, "mailto:") && IsPlainAddress(target);
}

// Documents the Help menu may open: never programs or scripts.
BOOL IsKnownDocument(LPCSTR target)
{
    static const char* const kTypes[] = { ".htm", ".html", ".txt", ".pdf", ".rtf", ".hlp", ".chm",
                                          ".zvm", ".zvb", ".zvi", ".dat" };
    // The target must exist as a file; a directory named "x.txt" is refused before its extension
    // is looked at.
    DWORD attributes = GetFileAttributesA(target);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    for (const char* type : kTypes)
        if (HasFileExtension(target, type))
            return TRUE;
    return FALSE;
}

} // namespace

// Returns -1 without a message for a target that is empty or of no accepted kind. Values up to 32
// are ShellExecute failures and are reported; larger ones mean success.
INT_PTR OpenUrlOrFile(HWND owner, LPCSTR target)
{
    if (target == NULL || *target == 0)
        return -1;
    // The address tests come first, so the file system is asked only about targets that are not
    // addresses.
    if (!IsWebAddress(target) && !IsMailAddress(target) && !IsKnownDocument(target))
        return -1;
    INT_PTR result = (INT_PTR)ShellExecuteA(owner, NULL, target, NULL, NULL, SW_HIDE);
    if (result <= 32)
        REPORT_ERROR(5141);
    return result;
}

// Accepts mailto addresses only, with the same result ranges as OpenUrlOrFile.
INT_PTR OpenMailLink(LPCSTR target)
{
    if (target == NULL || !IsMailAddress(target))
        return -1;
    INT_PTR result = (INT_PTR)ShellExecuteA(NULL, "open", target, NULL, NULL, SW_SHOWNORMAL);
    if (result <= 32)
        REPORT_ERROR(5140);
    return result;
}

// Builds one sentence, in which 4 and 2 print as "4.02". If the system version is unavailable or
// of another platform, only the first half is returned.
CString BuildSupportMailText()
{
    CString text;
    text.Format("I am using Orrelin %d.%02d, ", 4, 2);
    OSVERSIONINFOA version = {};
    // GetVersionExA fails unless the size is set before the call.
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version))
        return text;
    CString system;
    DWORD build;
    if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        system.Format(version.dwMinorVersion != 0 ? "Win98, V%u.%u" : "Win95, V%u.%u",
                      (unsigned)version.dwMajorVersion, (unsigned)version.dwMinorVersion);
        // On Windows 95 and 98 the high word repeats the version number; only the low word is the
        // build.
        build = version.dwBuildNumber & 0xFFFF;
    } else if (version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        system.Format(version.dwMajorVersion <= 4 ? "WinNT, V%u.%u" : "Win2000, V%u.%u",
                      (unsigned)version.dwMajorVersion, (unsigned)version.dwMinorVersion);
        build = version.dwBuildNumber;
    } else {
        return text;
    }
    CString sentence;
    char servicePack[sizeof version.szCSDVersion + 1];
    StrCopyBounded(servicePack, version.szCSDVersion, sizeof servicePack);
    if (servicePack[0])
        sentence.Format("%s, %s, build %u.", (LPCSTR)system, servicePack, (unsigned)build);
    else
        sentence.Format("%s, build %u.", (LPCSTR)system, (unsigned)build);
    return text + sentence;
}
