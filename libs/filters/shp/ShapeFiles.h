// Shapelib's file access. Shapefiles are named by the same paths as every other file of the
// program; those written go through the Win32 file functions, those read through the host's, which
// open and read without a call to the wine server.
#pragma once

#include <shapefil.h>

#include <cstddef>
#include <cstdint>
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
