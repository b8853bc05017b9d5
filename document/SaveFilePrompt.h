// The Save dialog the map document asks for a file name: the shell installs it at start-up.
#pragma once
#include <afx.h>

class CWnd;

// TRUE with the chosen path; path holds the proposed name on entry.
typedef BOOL (*SaveFilePrompt)(CWnd* owner, UINT filterStringId, const char* defaultExtension, CString& path);

// NULL restores the framework's own dialog.
void SetSaveFilePrompt(SaveFilePrompt prompt);
SaveFilePrompt GetSaveFilePrompt();

// The map file filter of the Save dialog.
const UINT IDS_MAP_FILE_FILTER = 7074;
