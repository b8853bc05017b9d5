// The program's entry through the application object (AfxGetApp).
#pragma once
#include <windows.h>

// InitInstance, then Run (or ExitInstance when InitInstance fails); the exit code.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
