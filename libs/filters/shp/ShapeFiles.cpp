// Shapelib's file hooks over Win32 file handles.
#include "ShapeFiles.h"

#include <windows.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" char* CDECL wine_get_unix_file_name(LPCWSTR dos);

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

// The host's name of a Win32 path, its folders and file found without regard to case as the
// Win32 functions find them; empty when the path has none.
std::string HostName(const char* name)
{
    const int n = MultiByteToWideChar(CP_ACP, 0, name, -1, NULL, 0);
    if (n <= 0)
        return std::string();
    std::vector<WCHAR> wide((size_t)n);
    if (!MultiByteToWideChar(CP_ACP, 0, name, -1, wide.data(), n))
        return std::string();
    char* host = wine_get_unix_file_name(wide.data());
    if (host == NULL)
        return std::string();
    const std::string out = host;
    HeapFree(GetProcessHeap(), 0, host);
    return out;
}

// The folder of the files a HostFolderScope finds by itself: its Win32 name as the paths give it
// and its host name as Wine resolved it.
struct HostFolder
{
    bool active = false;
    std::string win32;
    std::string host;
};

HostFolder g_folder;

// A path's folder (before its last separator) and its file's name; false without a separator.
bool SplitPath(const char* path, std::string& folder, std::string& leaf)
{
    const char* slash = strrchr(path, '\\');
    if (const char* forward = strrchr(path, '/'))
        slash = slash == NULL || forward > slash ? forward : slash;
    if (slash == NULL || slash == path)
        return false;
    folder.assign(path, slash);
    leaf = slash + 1;
    return true;
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

bool SameIgnoringAsciiCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (AsciiLower(*a) != AsciiLower(*b))
            return false;
    return *a == *b;
}

// A name that Wine finds as the host's entry of that name or one that differs from it only in
// the case of ASCII letters: ASCII letters, digits, '.', '_' and '-', not ending in a dot (Win32
// drops trailing dots) and not a DOS device's name (CON.prj is the console).
bool PlainName(const std::string& name)
{
    if (name.empty() || name.back() == '.')
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-'))
            return false;
    std::string stem = name.substr(0, name.find('.'));
    for (char& c : stem)
        c = AsciiLower(c);
    static const char* const devices[] = { "con", "prn", "aux", "nul" };
    for (const char* device : devices)
        if (stem == device)
            return false;
    return !((stem.size() == 4 && (stem.compare(0, 3, "com") == 0 || stem.compare(0, 3, "lpt") == 0) &&
              stem[3] >= '0' && stem[3] <= '9'));
}

// The host name of the file leaf in the host folder as Wine finds it: the entry of that name, else
// the first one that differs from it only in case, else the name itself (a file not there). False
// when the folder cannot be read or holds a name other than ASCII, which Wine might match otherwise.
bool FindInFolder(const std::string& folder, const std::string& leaf, std::string& host)
{
    const std::string exact = folder + "/" + leaf;
    struct stat st;
    if (stat(exact.c_str(), &st) == 0) {
        host = exact;
        return true;
    }
    DIR* dir = opendir(folder.c_str());
    if (dir == NULL)
        return false;
    std::string found;
    bool ascii = true;
    while (const dirent* entry = readdir(dir)) {
        for (const char* c = entry->d_name; *c && ascii; ++c)
            ascii = (unsigned char)*c < 0x80;
        if (!ascii)
            break;
        if (found.empty() && SameIgnoringAsciiCase(entry->d_name, leaf.c_str()))
            found = entry->d_name;
    }
    closedir(dir);
    if (!ascii)
        return false;
    host = folder + "/" + (found.empty() ? leaf : found);
    return true;
}

// A file read through a window of its bytes; position is where the next read starts.
struct WindowedFile
{
    enum { WINDOW = 128 * 1024 };
    int fd;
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
    DWORD done = 0;
    while (done < size) {
        const ssize_t n = pread(f->fd, (unsigned char*)out + done, size - done, (off_t)(f->position + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += (DWORD)n;
    }
    return done;
}

// The shapefile's code page (.cpg) is not used: attribute texts are taken as they are, so
// shapelib's look for one (two names, a folder search each) is answered at once.
bool IsCodePageName(const char* name)
{
    const char* dot = strrchr(name, '.');
    return dot != NULL && lstrcmpiA(dot, ".cpg") == 0;
}

SAFile OpenWindowed(const char* name, const char* access)
{
    if (strchr(access, 'w') != NULL || strchr(access, '+') != NULL || IsCodePageName(name))
        return NULL;
    const int fd = OpenHostFileToRead(name);
    if (fd < 0)
        return NULL;
    WindowedFile* f = new (std::nothrow) WindowedFile;
    if (f == NULL) {
        close(fd);
        return NULL;
    }
    f->fd = fd;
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
        struct stat st;
        if (fstat(f->fd, &st) != 0)
            return (SAOffset)-1;
        base = (LONGLONG)st.st_size;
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
    const int closed = close(f->fd);
    delete f;
    return closed == 0 ? 0 : -1;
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
DWORD g_writeError = 0; // the system's code of the first failure

void NoteWriteFailure(DWORD error)
{
    if (!g_writeFailed)
        g_writeError = error ? error : ERROR_DISK_FULL;
    g_writeFailed = true;
}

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
        NoteWriteFailure(GetLastError());
    return ok;
}

SAFile OpenBuffered(const char* name, const char* access)
{
    const bool write = strchr(access, 'w') != NULL;
    HANDLE handle = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, NULL, write ? CREATE_ALWAYS : OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, NULL);
    if (handle == INVALID_HANDLE_VALUE) {
        NoteWriteFailure(GetLastError());
        return NULL;
    }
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
    if (!closed)
        NoteWriteFailure(GetLastError());
    delete f;
    return written && closed ? 0 : -1;
}

SAHooks g_writeHooks = { OpenBuffered, ReadBuffered, WriteBuffered, SeekBuffered, TellBuffered,
                         FlushBuffered, CloseBuffered, RemoveFile, DropError, ParseDouble };

} // namespace

SAHooks* Win32ShapeWriteHooks()
{
    g_writeFailed = false;
    g_writeError = 0;
    return &g_writeHooks;
}

bool ShapeWritesFailed()
{
    return g_writeFailed;
}

uint32_t ShapeWriteError()
{
    return g_writeFailed ? g_writeError : 0;
}

SAHooks* Win32ShapeHooks()
{
    return &g_hooks;
}

SAHooks* ShapeReadHooks()
{
    return &g_readHooks;
}

HostFolderScope::HostFolderScope() : m_wasActive(g_folder.active)
{
    g_folder = HostFolder();
    g_folder.active = true;
}

HostFolderScope::~HostFolderScope()
{
    g_folder = HostFolder();
    g_folder.active = m_wasActive;
}

int OpenHostFileToRead(const char* path)
{
    std::string folder, leaf, host;
    const bool split = SplitPath(path, folder, leaf);
    const bool inFolder = g_folder.active && split && !g_folder.host.empty() && folder == g_folder.win32 &&
                          PlainName(leaf) && FindInFolder(g_folder.host, leaf, host);
    if (!inFolder)
        host = HostName(path);
    if (host.empty())
        return -1;
    int fd;
    do
        fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        return -1;
    }
    if (fd >= 0 && !inFolder && g_folder.active && split) {
        g_folder.win32 = folder;
        g_folder.host = host.substr(0, host.find_last_of('/'));
    }
    return fd;
}

bool ReadSmallHostFile(const char* path, size_t limit, std::vector<uint8_t>& bytes)
{
    const int fd = OpenHostFileToRead(path);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && st.st_size >= 0 && (uint64_t)st.st_size <= limit;
    if (ok) {
        bytes.resize((size_t)st.st_size);
        size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t n = pread(fd, bytes.data() + done, bytes.size() - done, (off_t)done);
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            done += ok ? (size_t)n : 0;
        }
    }
    close(fd);
    return ok;
}
