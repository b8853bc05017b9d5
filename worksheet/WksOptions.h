// Worksheet option strings ("key=value" pairs separated by ";", keys without regard to case)
// and their INI form, one key per option in a section of the library's INI file.
#pragma once

#include <windows.h>

// Finds the whole key and copies its value (up to the next ";"), bounded by size.
BOOL GetOptionValue(LPCSTR options, LPCSTR key, LPSTR out, int size);
// Every key of the section as "key=value" joined with ";"; FALSE when it does not fit.
BOOL ReadIniSectionAsOptions(LPCSTR section, LPSTR out, int size);
// Writes each pair as a key of the section; a pair with a second "=" is reported (19016) and
// skipped; a pair without "=" ends the writing.
BOOL WriteOptionsToIniSection(LPCSTR section, LPCSTR options);
