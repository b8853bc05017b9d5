// The map window's boundary-editing commands: what each runs and when it is enabled.
#pragma once
#include <afxwin.h>

// FALSE for a command this folder does not carry.
BOOL IsBoundaryCommand(UINT id);
void RunBoundaryCommand(UINT id, CWnd* owner);
BOOL IsBoundaryCommandEnabled(UINT id);
