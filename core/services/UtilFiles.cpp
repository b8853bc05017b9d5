// File-name, backup, text-file and global-memory helpers.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "afxapp.h"
#include "afxexcept.h"
#include "afxfile.h"
#include "afxprompt.h"
#include "afxstr.h"

#include "error.h"
#include "utility.h"
#include "libs/zvlibw/zvlibw.h"

// The result points into path and is never NULL: "C:\dir\a.txt" gives "a.txt", and a path ending
// in a separator gives the empty string at its end.
LPCSTR GetFileNamePart(LPCSTR path)
{
    LPCSTR name = path;
    for (LPCSTR p = path; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    return name;
}

LPSTR GetFileNamePart(LPSTR path)
{
    return (LPSTR)GetFileNamePart((LPCSTR)path);
}

// Searching only the file name keeps a dot in a directory from counting: "a.b\c" gives NULL. The
// result includes the dot and starts at the last one, so "x.tar.gz" gives ".gz".
LPCSTR GetExtensionPart(LPCSTR path)
{
    return strrchr(GetFileNamePart(path), '.');
}

namespace {

// Texts of n characters equal without regard to case.
BOOL SameTextIgnoringCase(LPCSTR a, LPCSTR b, size_t n)
{
    // Explicit lengths let a pattern in the middle of a list be compared without a terminator of
    // its own.
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a, (int)n, b, (int)n) == CSTR_EQUAL;
}

} // namespace

BOOL HasFileExtension(LPCSTR path, LPCSTR extension)
{
    LPCSTR own = path ? GetExtensionPart(path) : NULL;
    // The own[1] test rejects a name that ends in a bare dot.
    return own && own[1] && extension && strlen(own) == strlen(extension) &&
           SameTextIgnoringCase(own, extension, strlen(own));
}

BOOL HasFileExtensionIn(LPCSTR path, LPCSTR patterns)
{
    LPCSTR own = path ? GetExtensionPart(path) : NULL;
    if (!own || !own[1] || !patterns)
        return FALSE;
    const size_t length = strlen(own);
    for (LPCSTR p = patterns; *p;) {
        LPCSTR end = strchr(p, ';');
        const size_t n = end ? (size_t)(end - p) : strlen(p);
        // Each pattern is "*" and the extension with its dot.
        if (n == length + 1 && p[0] == '*' && SameTextIgnoringCase(p + 1, own, length))
            return TRUE;
        // For "*.txt;*.htm" n is 5 and the step is 6, past the semicolon. The last pattern steps
        // by n alone, so p lands on the terminator and the loop ends.
        p += n + (end ? 1 : 0);
    }
    return FALSE;
}

// Edits the buffer in place. Without replace, an extension already present is kept and counts as
// success, as does an empty path; FALSE means that the new name does not fit, and path is then
// unchanged.
BOOL ChangeExtension(char* path, size_t size, LPCSTR extension, BOOL replace)
{
    if (path[0] == 0)
        return TRUE;
    char* dot = (char*)GetExtensionPart(path);
    if (dot != NULL && !replace)
        return TRUE;
    char* end = dot != NULL ? dot : path + strlen(path);
    // The final 1 is the terminator: turning "a.txt" into "a.html" needs 1 + 5 + 1 = 7 bytes.
    if ((size_t)(end - path) + strlen(extension) + 1 > size)
        return FALSE;
    strcpy(end, extension);
    return TRUE;
}

void ForceExtension(CString& path, LPCSTR extension, BOOL replace)
{
    if (path.IsEmpty())
        return;
    // text and dot point into the string's own buffer, so the offset between them must be taken
    // before path is assigned.
    LPCSTR text = path;
    LPCSTR dot = GetExtensionPart(text);
    if (dot == NULL)
        path += extension;
    else if (replace)
        path = path.Left((int)(dot - text)) + extension;
}

BOOL LocateProgramFile(LPCSTR name, char* buffer, int size)
{
    return LocateAppFile(AfxGetResourceHandle(), LoadStringStatic(7000), name, buffer, size);
}

BOOL LocateProgramFileStr(LPCSTR name, CString& path)
{
    char buffer[261];
    if (!LocateProgramFile(name, buffer, sizeof buffer))
        return FALSE;
    path = buffer;
    return TRUE;
}

BOOL MakeBackupFile(LPCSTR path)
{
    // With no file there is nothing to back up, which counts as success.
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return TRUE;
    CString backup(path);
    ForceExtension(backup, ".bak", TRUE);
    // A ".bak" file is its own backup.
    if (IsSamePath(path, backup))
        return TRUE;
    // MoveFileA does not overwrite, so an older backup has to go first. After success the file
    // exists only under its backup name, and the caller writes path anew.
    if (GetFileAttributesA(backup) != INVALID_FILE_ATTRIBUTES && !DeleteFileA(backup))
        return REPORT_ERROR(5023);
    if (!MoveFileA(path, backup))
        return REPORT_ERROR(5024);
    return TRUE;
}

// A short write counts as failure even when WriteFile itself succeeds.
BOOL WriteExact(HANDLE file, const void* data, DWORD count)
{
    DWORD written = 0;
    return WriteFile(file, data, count, &written, NULL) && written == count;
}

BOOL ReadExact(HANDLE file, void* buffer, DWORD count)
{
    DWORD read = 0;
    return ReadFile(file, buffer, count, &read, NULL) && read == count;
}

BOOL LoadTextFileIntoWindow(HWND window, LPCSTR path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return REPORT_ERROR(5015, path);
    LARGE_INTEGER length;
    DWORD limit = CAppSettings::GetPlatform() == PLATFORM_WIN9X ? 65534 : 2147483647;
    // The limit also makes the narrowing of the 64-bit length to DWORD below lossless.
    if (!GetFileSizeEx(file, &length) || length.QuadPart > (LONGLONG)limit) {
        CloseHandle(file);
        return REPORT_ERROR(5069, path);
    }
    DWORD size = (DWORD)length.QuadPart;
    // The extra byte holds the terminator. For an empty file it is the whole allocation, the read
    // of 0 bytes succeeds and the window text becomes empty.
    char* text = (char*)malloc((size_t)size + 1);
    if (text == NULL) {
        CloseHandle(file);
        return REPORT_ERROR(5001);
    }
    BOOL complete = ReadExact(file, text, size);
    CloseHandle(file);
    if (!complete) {
        free(text);
        return REPORT_ERROR(5013, path);
    }
    text[size] = 0;
    BOOL shown = SetWindowTextA(window, text);
    free(text);
    if (!shown)
        return REPORT_ERROR(5069, path);
    return TRUE;
}

BOOL SaveWindowTextToFile(HWND window, LPCSTR path)
{
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite))
        return REPORT_ERROR(5012, path);
    int length = GetWindowTextLengthA(window);
    CString text;
    if (length > 0) {
        // The count given to GetWindowTextA includes the terminator, for which GetBuffer leaves
        // room beyond length. ReleaseBuffer then sets the string length from the text received.
        GetWindowTextA(window, text.GetBuffer(length), length + 1);
        text.ReleaseBuffer();
    }
    try {
        file.Write((LPCSTR)text, (UINT)text.GetLength());
        file.Close();
    } catch (CFileException* e) {
        // Abort closes the file without throwing, which a second Close could do. ReportException
        // then deletes e, so it must not be used afterwards.
        file.Abort();
        ReportException(e, TRUE);
        return REPORT_ERROR(5014, path);
    }
    return TRUE;
}

// The caller owns the returned block. NULL stands both for a NULL source and for a failed
// allocation or lock.
HGLOBAL DuplicateGlobalMemory(HGLOBAL memory)
{
    if (memory == NULL)
        return NULL;
    SIZE_T size = GlobalSize(memory);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (copy == NULL)
        return NULL;
    void* from = GlobalLock(memory);
    void* to = GlobalLock(copy);
    // Either lock may have succeeded alone, so each is undone separately before the copy is freed.
    if (from == NULL || to == NULL) {
        if (from)
            GlobalUnlock(memory);
        if (to)
            GlobalUnlock(copy);
        GlobalFree(copy);
        return NULL;
    }
    memcpy(to, from, size);
    GlobalUnlock(copy);
    GlobalUnlock(memory);
    return copy;
}

// Asks only when the file can be opened for reading; a missing file gives TRUE without a question.
BOOL ConfirmReplaceFile(LPCSTR path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return TRUE;
    CloseHandle(file);
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(path, sizeof full, full, NULL);
    // A result of sizeof full or more is the size needed, not a length written, so the path is
    // then shown as given.
    if (n == 0 || n >= sizeof full)
        StrCopyBounded(full, path, sizeof full);
    char text[MAX_PATH + 300];
    FormatStringId(text, sizeof text, 7004, full);
    return AfxMessageBox(text, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDCANCEL;
}

// Probes by really opening the file. OPEN_EXISTING leaves the contents alone, and share mode 0
// makes the probe fail while another handle to the file is open.
BOOL CanWriteFile(LPCSTR path)
{
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        // CREATE_NEW fails if the file has appeared since the check, so the delete below removes
        // only the file created here.
        HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE)
            return FALSE;
        CloseHandle(file);
        DeleteFileA(path);
        return TRUE;
    }
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    CloseHandle(file);
    return TRUE;
}

// Compares names, not files: two different links to one file count as different. When a full path
// cannot be formed in 261 bytes, only an equal spelling gives TRUE.
BOOL IsSamePath(LPCSTR a, LPCSTR b)
{
    if (lstrcmpiA(a, b) == 0)
        return TRUE;
    char fullA[261], fullB[261];
    DWORD na = GetFullPathNameA(a, sizeof fullA, fullA, NULL);
    DWORD nb = GetFullPathNameA(b, sizeof fullB, fullB, NULL);
    if (na == 0 || na >= sizeof fullA || nb == 0 || nb >= sizeof fullB)
        return FALSE;
    return lstrcmpiA(fullA, fullB) == 0;
}

BOOL MakeRelativeToCurrentDir(char* path)
{
    char current[258];
    DWORD n = GetCurrentDirectoryA(257, current);
    // At most 256 characters leaves room for the backslash at index 256 and the terminator at 257.
    if (n == 0 || n > 256)
        return FALSE;
    // The closing backslash keeps "C:\work" from matching "C:\workshop\a.txt". A root such as
    // "C:\" already has one.
    if (current[n - 1] != '\\') {
        current[n++] = '\\';
        current[n] = 0;
    }
    if (strlen(path) < n || CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path, (int)n, current, (int)n) != CSTR_EQUAL)
        return FALSE;
    // Source and target overlap, hence memmove. In "C:\work", the path "C:\work\a.txt" becomes
    // "a.txt".
    memmove(path, path + n, strlen(path + n) + 1);
    return TRUE;
}
