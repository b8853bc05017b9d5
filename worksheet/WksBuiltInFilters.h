// The engine's own import and export libraries, served in-process: the import library tests a
// file for a built-in format by its first bytes and answers workbook sheet queries.
#pragma once

#include "WksImportProtocol.h"

// Registers WSIDAT32.DLL and WSWDAT.DLL with the in-process library registry.
void RegisterEngineFilterLibraries();
// The built-in test of one format: WSI_ANSWER_YES, _NO or _READ_ERROR.
int TestBuiltInFormat(int format, const char* path);
