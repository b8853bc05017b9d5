// The program's shell file types in the user's classes (HKCU\Software\Classes): an extension is
// taken only when it is free or already ours, and no key of another program is removed.
#pragma once

#include <afxwin.h>

extern const char MAP_FILE_TYPE[];   // "Orrelin.Map"

// The templates' file types with their open commands; withExtensions also takes each
// template's extension.
void RegisterUserShellTypes(CWinApp* app, BOOL withExtensions);
// The extension's file type (HKEY_CLASSES_ROOT) is the map type.
BOOL IsExtensionAssociated(LPCSTR extension);
// Points the extension at the map type when it is free or ours; FALSE when another program has it.
BOOL TakeExtension(LPCSTR extension);
