// The one place the interactive boundary loops (Move Centroids, Reshape) take their input from:
// the messages queued for the view window, read without dispatching them.
#pragma once
#include <windows.h>

// FALSE on the quit message, which is posted again for the main loop.
BOOL ReadCaptureMessage(HWND window, MSG* msg);
