// Palette files of the attribute tables: one entry a line; blank lines and lines starting with
// ';' are comments.
#pragma once
#include <windows.h>

namespace zvc {

// addEntry gets each other line from its first non-blank character and returns FALSE for a
// malformed one, which ends the reading. FALSE when the file cannot be read or a line is malformed.
BOOL LoadPaletteFile(const char* path, BOOL (*addEntry)(const char* text, void* table), void* table);

}  // namespace zvc
