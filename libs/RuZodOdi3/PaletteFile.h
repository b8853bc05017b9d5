// Palette files of the attribute tables: one entry a line; blank lines and lines starting with
// ';' are comments.
#pragma once
#include <windows.h>
#include <string>

namespace zvc {

typedef BOOL (*PaletteEntryReader)(const char* text, void* table);

// addEntry gets each other line from its first non-blank character and returns FALSE for a
// malformed one, which ends the reading. FALSE when the file cannot be read, a line is malformed
// or no line holds an entry; fault (when given) then says which.
BOOL LoadPaletteFile(const char* path, PaletteEntryReader addEntry, void* table, std::string* fault = nullptr);
// The same over a text held in memory (a built-in table).
BOOL LoadPaletteText(const std::string& text, PaletteEntryReader addEntry, void* table);

}  // namespace zvc
