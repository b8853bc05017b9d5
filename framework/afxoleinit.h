// OLE start-up for the application, and the user-control state of an OLE program.
#pragma once
#include <windows.h>

// OleInitialize for the thread, undone when the program ends; FALSE when OLE is not available.
BOOL AfxOleInit();
// Hosting OLE controls is not supported; programs call this at start-up and nothing follows from it.
void AfxEnableControlContainer();
// TRUE while the user, not an automation client, controls the program (the default).
BOOL AfxOleGetUserCtrl();
void AfxOleSetUserCtrl(BOOL bUserCtrl);
