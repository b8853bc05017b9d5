// Shapelib's file hooks over Win32 file handles.
#include "ShapeFiles.h"

#include <windows.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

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

// A file read through a window of its bytes; position is where the next read starts.
struct WindowedFile
{
    enum { WINDOW = 128 * 1024 };
    HANDLE handle;
    uint64_t position;
    uint64_t windowStart;
    DWORD windowSize;
    unsigned char window[WINDOW];
};

WindowedFile* W(SAFile file)
{
    return (WindowedFile*)file;
}

// Reads up to size bytes at the file's position straight from the file; the count read.
DWORD ReadAt(WindowedFile* f, void* out, DWORD size)
{
    LARGE_INTEGER to;
    to.QuadPart = (LONGLONG)f->position;
    DWORD read = 0;
    if (!SetFilePointerEx(f->handle, to, NULL, FILE_BEGIN) || !ReadFile(f->handle, out, size, &read, NULL))
        return 0;
    return read;
}

SAFile OpenWindowed(const char* name, const char* access)
{
    if (strchr(access, 'w') != NULL || strchr(access, '+') != NULL)
        return NULL;
    HANDLE handle = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return NULL;
    WindowedFile* f = new (std::nothrow) WindowedFile;
    if (f == NULL) {
        CloseHandle(handle);
        return NULL;
    }
    f->handle = handle;
    f->position = f->windowStart = 0;
    f->windowSize = 0;
    return (SAFile)f;
}

SAOffset ReadWindowed(void* p, SAOffset size, SAOffset count, SAFile file)
{
    if (size == 0 || count > 0x7FFFFFFF / size)
        return 0;
    WindowedFile* f = W(file);
    unsigned char* out = (unsigned char*)p;
    const DWORD wanted = (DWORD)(size * count);
    DWORD done = 0;
    while (done < wanted) {
        if (f->position >= f->windowStart && f->position < f->windowStart + f->windowSize) {
            const DWORD at = (DWORD)(f->position - f->windowStart);
            const DWORD n = std::min(f->windowSize - at, wanted - done);
            memcpy(out + done, f->window + at, n);
            done += n;
            f->position += n;
            continue;
        }
        if (wanted - done >= (DWORD)WindowedFile::WINDOW) {
            const DWORD read = ReadAt(f, out + done, wanted - done);
            done += read;
            f->position += read;
            break;
        }
        f->windowStart = f->position;
        f->windowSize = ReadAt(f, f->window, WindowedFile::WINDOW);
        if (f->windowSize == 0)
            break;
    }
    return done / size;
}

SAOffset WriteNothing(void*, SAOffset, SAOffset, SAFile)
{
    return 0;
}

SAOffset SeekWindowed(SAFile file, SAOffset offset, int whence)
{
    WindowedFile* f = W(file);
    LONGLONG base = 0;
    if (whence == SEEK_CUR) {
        base = (LONGLONG)f->position;
    } else if (whence == SEEK_END) {
        LARGE_INTEGER size;
        if (!GetFileSizeEx(f->handle, &size))
            return (SAOffset)-1;
        base = size.QuadPart;
    }
    const LONGLONG to = base + (LONGLONG)offset;
    if (to < 0)
        return (SAOffset)-1;
    f->position = (uint64_t)to;
    return 0;
}

SAOffset TellWindowed(SAFile file)
{
    return (SAOffset)W(file)->position;
}

int FlushNothing(SAFile)
{
    return 0;
}

int CloseWindowed(SAFile file)
{
    WindowedFile* f = W(file);
    const BOOL closed = CloseHandle(f->handle);
    delete f;
    return closed ? 0 : -1;
}

SAHooks g_readHooks = { OpenWindowed, ReadWindowed, WriteNothing, SeekWindowed, TellWindowed,
                        FlushNothing, CloseWindowed, RemoveFile, DropError, ParseDouble };

// A file written through a buffer of the bytes that follow each other; position is where the next
// write or read starts. A write away from the buffer's end writes the buffer out first.
struct BufferedFile
{
    enum { BUFFER = 1024 * 1024 };
    HANDLE handle;
    uint64_t position;
    uint64_t bufferStart;
    DWORD bufferSize;
    unsigned char buffer[BUFFER];
};

bool g_writeFailed = false;

BufferedFile* B(SAFile file)
{
    return (BufferedFile*)file;
}

bool WriteOut(BufferedFile* f)
{
    if (f->bufferSize == 0)
        return true;
    LARGE_INTEGER to;
    to.QuadPart = (LONGLONG)f->bufferStart;
    DWORD written = 0;
    const bool ok = SetFilePointerEx(f->handle, to, NULL, FILE_BEGIN) &&
                    WriteFile(f->handle, f->buffer, f->bufferSize, &written, NULL) && written == f->bufferSize;
    f->bufferSize = 0;
    if (!ok)
        g_writeFailed = true;
    return ok;
}

SAFile OpenBuffered(const char* name, const char* access)
{
    const bool write = strchr(access, 'w') != NULL;
    HANDLE handle = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, NULL, write ? CREATE_ALWAYS : OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return NULL;
    BufferedFile* f = new (std::nothrow) BufferedFile;
    if (f == NULL) {
        CloseHandle(handle);
        return NULL;
    }
    f->handle = handle;
    f->position = f->bufferStart = 0;
    f->bufferSize = 0;
    return (SAFile)f;
}

SAOffset WriteBuffered(void* p, SAOffset size, SAOffset count, SAFile file)
{
    if (size == 0 || count > 0x7FFFFFFF / size)
        return 0;
    BufferedFile* f = B(file);
    const unsigned char* in = (const unsigned char*)p;
    DWORD left = (DWORD)(size * count);
    if (f->bufferSize != 0 && f->position != f->bufferStart + f->bufferSize && !WriteOut(f))
        return 0;
    while (left > 0) {
        if (f->bufferSize == 0)
            f->bufferStart = f->position;
        const DWORD n = std::min<DWORD>(left, BufferedFile::BUFFER - f->bufferSize);
        memcpy(f->buffer + f->bufferSize, in, n);
        f->bufferSize += n;
        f->position += n;
        in += n;
        left -= n;
        if (f->bufferSize == BufferedFile::BUFFER && !WriteOut(f))
            return 0;
    }
    return count;
}

SAOffset ReadBuffered(void* p, SAOffset size, SAOffset count, SAFile file)
{
    if (size == 0 || count > 0x7FFFFFFF / size)
        return 0;
    BufferedFile* f = B(file);
    if (!WriteOut(f))
        return 0;
    LARGE_INTEGER to;
    to.QuadPart = (LONGLONG)f->position;
    DWORD read = 0;
    if (!SetFilePointerEx(f->handle, to, NULL, FILE_BEGIN) || !ReadFile(f->handle, p, (DWORD)(size * count), &read, NULL))
        return 0;
    f->position += read;
    return read / size;
}

SAOffset SeekBuffered(SAFile file, SAOffset offset, int whence)
{
    BufferedFile* f = B(file);
    LONGLONG base = 0;
    if (whence == SEEK_CUR) {
        base = (LONGLONG)f->position;
    } else if (whence == SEEK_END) {
        LARGE_INTEGER size;
        if (!WriteOut(f) || !GetFileSizeEx(f->handle, &size))
            return (SAOffset)-1;
        base = size.QuadPart;
    }
    const LONGLONG to = base + (LONGLONG)offset;
    if (to < 0)
        return (SAOffset)-1;
    f->position = (uint64_t)to;
    return 0;
}

SAOffset TellBuffered(SAFile file)
{
    return (SAOffset)B(file)->position;
}

int FlushBuffered(SAFile file)
{
    return WriteOut(B(file)) ? 0 : -1;
}

int CloseBuffered(SAFile file)
{
    BufferedFile* f = B(file);
    const bool written = WriteOut(f);
    const BOOL closed = CloseHandle(f->handle);
    delete f;
    if (!closed)
        g_writeFailed = true;
    return written && closed ? 0 : -1;
}

SAHooks g_writeHooks = { OpenBuffered, ReadBuffered, WriteBuffered, SeekBuffered, TellBuffered,
                         FlushBuffered, CloseBuffered, RemoveFile, DropError, ParseDouble };

} // namespace

SAHooks* Win32ShapeWriteHooks()
{
    g_writeFailed = false;
    return &g_writeHooks;
}

bool ShapeWritesFailed()
{
    return g_writeFailed;
}

SAHooks* Win32ShapeHooks()
{
    return &g_hooks;
}

SAHooks* Win32ShapeReadHooks()
{
    return &g_readHooks;
}
