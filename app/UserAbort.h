// The message pump and the user-interruption test of long operations.
#pragma once

#include <windows.h>

// Dispatches every waiting message (each through preTranslate first when given, which takes it
// by returning TRUE); FALSE when the quit message was met, which is posted again.
BOOL PumpWaitingMessages(BOOL (*preTranslate)(MSG*));
// TRUE when the user interrupted (a key or button press among the waiting messages) and chose
// Abort in dialog 507; the sorting of the messages follows ClassifyAbortMessage.
BOOL TestUserAbort(BOOL plotViewActive);
