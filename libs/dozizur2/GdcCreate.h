// Creating and releasing drawing-context handles. A negative stack depth fails;
// depth 0 takes the default. Every creator returns null on failure.
#pragma once
#include "ImaTypes.h"

// A window's device context taken with GetDCEx and the given DCX_ flags.
_GDC* ImaCreateWindowGDC(HWND hwnd, int depth, DWORD dcxFlags);
// The client area of a window; for window 0 a context that measures like the screen and
// shows nothing it draws.
_GDC* ImaCreateScreenGDC(HWND hwnd, int depth, DWORD reserved);
// A device named by driver, device and port (CreateDC); printers are type 2.
_GDC* ImaCreateDeviceGDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* mode,
                         int depth, DWORD reserved);
// Windows-metafile recording into a file, or in memory for a null name (type 3).
_GDC* ImaCreateWmfGDC(int depth, LPCSTR file);
// Enhanced-metafile recording (type 7, or 5 with IMA_EMF_EXPORT); frame in 0.01 mm or null.
_GDC* ImaCreateEmfGDC(int depth, HDC reference, const RECT* frame, LPCSTR file, DWORD flags);
// A memory context compatible with another context's device (type 4).
_GDC* ImaCreateCompatibleGDC(const _GDC* source, int depth, DWORD reserved);
// A device named by text alone, e.g. "DISPLAY" or a printer name.
_GDC* ImaCreateNamedGDC(const DEVMODEA* mode, LPCSTR name, int depth, DWORD reserved);
// A context on a device context the caller keeps; the device type 1..6 is the context type.
// Type 5 takes IMA_EMF_EXPORT's metadata and IMA_EMF_OBJECTS_ONLY from the flags.
_GDC* ImaCreateHdcGDC(HDC hdc, int deviceType, int depth, DWORD flags);

// Closes a metafile recording and frees the handle; returns the HMETAFILE or HENHMETAFILE.
HANDLE ImaCloseMetafileGDC(_GDC* gdc);
// Frees a handle; a recording still open is closed and its metafile deleted.
void ImaDeleteGDC(_GDC* gdc);
