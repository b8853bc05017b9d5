// Registration shared by the library's window classes.
#pragma once

#include <windows.h>

// Registers the class, or accepts an existing registration with the same procedure.
BOOL RegisterZvClass(HINSTANCE instance, LPCSTR name, WNDPROC proc, UINT style, HBRUSH background);
