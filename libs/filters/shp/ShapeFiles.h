// Shapelib's file access. Shapefiles are named by the same paths as every other file of the
// program; those written go through the Win32 file functions, those read through the host's, which
// open and read without a call to the wine server.
#pragma once

#include <shapefil.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Hooks for SHPOpenLL, SHPCreateLL, DBFOpenLL and DBFCreateLL; errors are dropped.
SAHooks* Win32ShapeHooks();
// Hooks for opening shapefiles to read only ("rb"): reads come from a window of the file that
// is refilled when a read leaves it, so record after record costs a few large reads instead of a
// seek and a read each.
SAHooks* ShapeReadHooks();
// The host's descriptor of a plain file opened to read, found by its Win32 path; -1 when it cannot
// be opened. The caller closes it.
int OpenHostFileToRead(const char* path);
// While one lives, OpenHostFileToRead keeps the host's folder of the last file it opened through
// Wine's resolution of the whole path, and finds other files of that folder there by itself, as
// Wine would find them: the file of that name, else the first whose name differs only in case.
// Wine's resolution takes some 8 us for a file that is there and 60 for one that is not (it reads
// the folder to find the name in another case); a run of the filter opens the .shp, .shx and .dbf
// and looks for a .prj in one folder. Names that Wine might read otherwise (other than plain
// ASCII, a DOS device's) and folders holding such names still go through Wine.
class HostFolderScope
{
public:
    HostFolderScope();
    ~HostFolderScope();

private:
    bool m_wasActive;
    HostFolderScope(const HostFolderScope&) = delete;
    HostFolderScope& operator=(const HostFolderScope&) = delete;
};
// The bytes of a plain file of at most limit bytes, read through the host's file functions;
// false when it cannot be opened or read, or is longer.
bool ReadSmallHostFile(const char* path, size_t limit, std::vector<uint8_t>& bytes);
// Hooks for creating shapefiles: writes that follow each other are gathered into large ones.
// Taking them starts a new account of failed writes, which ShapeWritesFailed gives, since shapelib
// does not see a write that fails once the buffer goes out (at the latest when the file closes).
SAHooks* Win32ShapeWriteHooks();
bool ShapeWritesFailed();
// The system's error code of the first failed open or write since then, 0 when none failed.
uint32_t ShapeWriteError();
