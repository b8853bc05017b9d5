// Shapelib's file hooks over Win32 file handles.
#include "ShapeFiles.h"

#include <windows.h>
#include <cstdlib>
#include <cstring>

namespace {

HANDLE H(SAFile file)
{
    return (HANDLE)file;
}

SAFile OpenFile(const char* name, const char* access)
{
    bool write = strchr(access, 'w') != NULL;
    bool update = strchr(access, '+') != NULL;
    DWORD rights = GENERIC_READ | (write || update ? GENERIC_WRITE : 0);
    HANDLE file = CreateFileA(name, rights, FILE_SHARE_READ, NULL, write ? CREATE_ALWAYS : OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    return file == INVALID_HANDLE_VALUE ? NULL : (SAFile)file;
}

SAOffset ReadFileItems(void* p, SAOffset size, SAOffset count, SAFile file)
{
    if (size == 0 || count > 0x7FFFFFFF / size)
        return 0;
    DWORD read = 0;
    if (!ReadFile(H(file), p, (DWORD)(size * count), &read, NULL))
        return 0;
    return read / size;
}

SAOffset WriteFileItems(void* p, SAOffset size, SAOffset count, SAFile file)
{
    if (size == 0 || count > 0x7FFFFFFF / size)
        return 0;
    DWORD written = 0;
    if (!WriteFile(H(file), p, (DWORD)(size * count), &written, NULL))
        return 0;
    return written / size;
}

SAOffset SeekFile(SAFile file, SAOffset offset, int whence)
{
    LARGE_INTEGER to;
    to.QuadPart = (LONGLONG)offset;
    DWORD method = whence == SEEK_END ? FILE_END : whence == SEEK_CUR ? FILE_CURRENT : FILE_BEGIN;
    return SetFilePointerEx(H(file), to, NULL, method) ? 0 : (SAOffset)-1;
}

SAOffset TellFile(SAFile file)
{
    LARGE_INTEGER zero = {}, at;
    return SetFilePointerEx(H(file), zero, &at, FILE_CURRENT) ? (SAOffset)at.QuadPart : (SAOffset)-1;
}

int FlushFile(SAFile file)
{
    return FlushFileBuffers(H(file)) ? 0 : -1;
}

int CloseFile(SAFile file)
{
    return CloseHandle(H(file)) ? 0 : -1;
}

int RemoveFile(const char* name)
{
    return DeleteFileA(name) ? 0 : -1;
}

void DropError(const char*)
{
}

double ParseDouble(const char* text)
{
    return strtod(text, NULL);
}

SAHooks g_hooks = { OpenFile, ReadFileItems, WriteFileItems, SeekFile, TellFile,
                    FlushFile, CloseFile, RemoveFile, DropError, ParseDouble };

} // namespace

SAHooks* Win32ShapeHooks()
{
    return &g_hooks;
}
