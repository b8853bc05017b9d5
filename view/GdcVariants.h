// The drawing contexts for the kinds of output. Each creates its handle through the imaging
// table; a failed creation reports 5074 and leaves a context without a handle (CDibGDC
// throws). Bad arguments are internal errors, thrown before anything is created.
#pragma once
#include <afx.h>
#include "MapGDC.h"

// A window's device context; flags are GetDCEx flags (6 for the full-screen display).
class CWndGDC : public CMapGDC {
public:
    CWndGDC(HWND hwnd, int depth, DWORD flags);
    ~CWndGDC() override;
};

// A window's client area, or the screen for window 0 (measuring).
class CScreenGDC : public CMapGDC {
public:
    explicit CScreenGDC(HWND hwnd = nullptr, int depth = 0, DWORD reserved = 0);
    ~CScreenGDC() override;
};

class CDeviceGDC : public CMapGDC {
public:
    CDeviceGDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* mode, int depth, DWORD reserved);
    ~CDeviceGDC() override;
};

// Windows-metafile recording.
class CWmfGDC : public CMapGDC {
public:
    CWmfGDC(int depth, LPCSTR file);
    ~CWmfGDC() override;
    // Ends the recording; the caller owns the metafile. NULL without a recording.
    HMETAFILE Detach();
};

// Enhanced-metafile recording; IMA_EMF_EXPORT in the flags makes an export context.
class CEmfGDC : public CMapGDC {
public:
    CEmfGDC(int depth, HDC reference, const RECT* frame, LPCSTR file, DWORD flags);
    ~CEmfGDC() override;
    HENHMETAFILE Detach();
};

class CCompatGDC : public CMapGDC {
public:
    CCompatGDC(const _GDC* source, int depth, DWORD reserved);
    ~CCompatGDC() override;
};

// A device named by text; a failed creation is not reported.
class CNamedGDC : public CMapGDC {
public:
    CNamedGDC(const DEVMODEA* mode, const char* name, int depth, DWORD reserved);
    ~CNamedGDC() override;
    const CString& GetName() const { return m_name; }

private:
    CString m_name;
};

// A memory context holding a DIB section of the given size and bit count.
class CDibGDC : public CMapGDC {
public:
    CDibGDC(int width, int height, int bitsPerPixel, DWORD reserved);
    ~CDibGDC() override;
    HBITMAP GetBitmap() const { return m_bitmap; }
    void* GetBits() const { return m_bits; }

private:
    HGDIOBJ m_oldBitmap;
    HBITMAP m_bitmap;
    void* m_bits;
};

// A context on a device context that the caller keeps; the device type 1..6 is the context
// type (the palette is selected for types 1 and 6 only).
class CHdcGDC : public CMapGDC {
public:
    CHdcGDC(HDC hdc, int deviceType, int depth, DWORD flags);
    ~CHdcGDC() override;
};
