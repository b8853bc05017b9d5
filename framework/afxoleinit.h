// OLE start-up for the application, and the user-control state of an OLE program.
#pragma once
#include <windows.h>

// OleInitialize for the thread, once; FALSE when OLE is not available.
BOOL AfxOleInit();
// Undoes AfxOleInit; the program's entry calls it when the application has ended.
void AfxOleTerm();
// Hosting OLE controls is not supported; programs call this at start-up and nothing follows from it.
void AfxEnableControlContainer();
// TRUE while the user, not an automation client, controls the program (the default).
BOOL AfxOleGetUserCtrl();
void AfxOleSetUserCtrl(BOOL bUserCtrl);
