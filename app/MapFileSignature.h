// Recognising a map file by its content, whatever its extension.
#pragma once

#include <windows.h>

// First word of a current map file, plain or in the "Contents" stream of a compound file.
const WORD MAP_SIGNATURE = 0x2992;
// Offset of the version word of an earlier map file.
const int OLD_MAP_VERSION_OFFSET = 80;

// TRUE for a current map file (0x2992 first) or a file of an earlier version (one of the six
// version words at offset 80); FALSE for anything else, also for a file that cannot be read.
BOOL IsMapFileContent(LPCSTR path);
