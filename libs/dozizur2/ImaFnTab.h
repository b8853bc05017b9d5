// The imaging library's function table and start-up. Entries sit at the slots of the
// table's documented byte offsets counted in 32-bit words (slot = offset / 4), one
// pointer per slot. Creators return 0 on failure, drawing entries nonzero on success.
#pragma once
#include <cstddef>
#include "ImaTypes.h"

enum { IMA_VERSION = 0x0200 };

struct IMAINITINFO {
    DWORD cbSize;
    DWORD version;   // the library version the program was built for
};

struct IMAINFO {
    DWORD cbSize;
    DWORD version;          // in: the version asked for
    DWORD libraryVersion;   // out
};

struct tagIMAFNTAB {
    ULONG_PTR cbSize;                                                         // 0x00
    ULONG_PTR version;                                                        // 0x04
    void (*DeleteGDC)(_GDC*);                                                 // 0x08
    _GDC* (*CreateWindowGDC)(HWND, int depth, DWORD dcxFlags);                // 0x0C
    _GDC* (*CreateScreenGDC)(HWND, int depth, DWORD);                         // 0x10
    _GDC* (*CreateDeviceGDC)(LPCSTR, LPCSTR, LPCSTR, const DEVMODEA*, int depth, DWORD); // 0x14
    _GDC* (*CreateWmfGDC)(int depth, LPCSTR file);                            // 0x18
    _GDC* (*CreateCompatibleGDC)(const _GDC*, int depth, DWORD);              // 0x1C
    _GDC* (*CreateNamedGDC)(const DEVMODEA*, LPCSTR name, int depth, DWORD);  // 0x20
    HANDLE (*CloseMetafileGDC)(_GDC*);                                        // 0x24
    void* reserved1[23];
    BOOL (*Polyline)(_GDC*, const tagGPOINT*, int);                           // 0x84
    void* reserved2[2];
    BOOL (*Polygon)(_GDC*, const tagGPOINT*, int);                            // 0x90
    void* reserved3[1];
    BOOL (*PolyPolygon)(_GDC*, const tagGPOINT*, const UINT*, int);           // 0x98
    void* reserved4[1];
    BOOL (*Ellipse)(_GDC*, const tagGRECT*);                                  // 0xA0
    void* reserved5[5];
    BOOL (*PolyMarker)(_GDC*, const tagGPOINT*, int);                         // 0xB8
    void* reserved6[41];
    BOOL (*TextAt)(_GDC*, const tagGPOINT*, const char*);                     // 0x160
    void* reserved7[40];
    _GDC* (*CreateHdcGDC)(HDC, int deviceType, int depth, DWORD flags);       // 0x204
    void* reserved8[8];
    void (*SetSimulateHatch)(BOOL simulate);                                  // 0x228
    void* reserved8a[6];
    void (*SetCompatLevel)(int level);                                        // 0x244
    void* reserved8b[4];
    BOOL (*Metadata)(_GDC*, int code, const void* record);                    // 0x258
    void* reserved9[2];
    _GDC* (*CreateEmfGDC)(int depth, HDC, const RECT*, LPCSTR, DWORD flags);  // 0x264
    int (*GetFontCount)();                                                    // 0x268
    BOOL (*GetFontRecord)(int index, IMAFONTREC*);                            // 0x26C
    void* reserved10[6];
    void (*SetLogPerInch)(int logPerInch);                                    // 0x288
};

#define IMA_SLOT(member) (offsetof(tagIMAFNTAB, member) / sizeof(void*) * 4)

// Checks the version asked for; FALSE when this library cannot serve it.
BOOL ImaGetInfo(IMAINFO* info);
// Starts the library and fills the table; FALSE on failure.
BOOL ImaInit(const IMAINITINFO* init, tagIMAFNTAB* table);
void ImaTerm();

// What the program hands over at start-up through the table: the simulated-hatch option
// (default off), its compatibility level (default 2) and the logical units per inch (default
// 1000; a value below 1 is ignored), kept for the library's users to read back.
void ImaSetSimulateHatch(BOOL simulate);
BOOL ImaGetSimulateHatch();
void ImaSetCompatLevel(int level);
int ImaGetCompatLevel();
void ImaSetLogPerInch(int logPerInch);
int ImaGetLogPerInch();
