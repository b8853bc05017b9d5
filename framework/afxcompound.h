// The structure of a compound file checked before a library follows it: every sector, chain,
// directory entry and stream size within the file, no chain or directory tree that loops.
#pragma once

#include <windows.h>

#include <cstddef>

// Whether the bytes of a whole file hold a sound compound file.
BOOL AfxIsSoundCompoundFile(const BYTE* data, size_t size);
// The same for the file at the path (read whole, up to limit bytes: larger is refused).
BOOL AfxIsSoundCompoundFileAt(LPCSTR lpszPathName, DWORD limit);
