// Records shared by the imaging library's drawing context and its function table.
#pragma once
#include <windows.h>
#include "libs/zvgeom/GeomRecords.h"

// Opaque drawing-context handle; CGDC wraps one.
struct _GDC;

// Context types answered by CGDC::GetGDCType.
enum {
    IMA_GDC_WINDOW = 1,   // window or screen
    IMA_GDC_PRINTER = 2,
    IMA_GDC_VECTOR = 3,   // Windows metafile recording
    IMA_GDC_MEMORY = 4,   // memory or screen-like
    IMA_GDC_EXPORT = 5,   // export: takes per-object metadata
    IMA_GDC_NODRAW = 6,
    IMA_GDC_VECTOR2 = 7   // enhanced metafile recording
};

// Creation flags of the enhanced-metafile recorder.
enum {
    IMA_EMF_EXPORT = 0x0001,      // export context: metadata is recorded as comments
    IMA_EMF_OBJECTS_ONLY = 0x0002 // export of map objects only (output capability 10014)
};

// Output capability: nonzero when an export wants the map objects without decorations.
enum { IMA_CAPS_OBJECTS_ONLY = 10014 };

// Line-end styles (CGDC::SetLineEndStyle).
enum { IMA_END_NONE = 0, IMA_END_ARROW = 1, IMA_END_OPENARROW = 2, IMA_END_DOT = 3 };

// Fill styles (CGDC::SetFillStyle).
enum { IMA_FILL_HOLLOW = 0, IMA_FILL_SOLID = 1, IMA_FILL_HATCH = 2, IMA_FILL_PATTERN = 3 };

// Text style word (CGDC::SetTextAttributes): a weight code (hundreds of the font weight;
// 0 normal, 4 normal, 7 bold) and style bits.
enum {
    IMA_TEXT_WEIGHT_MASK = 0x000F,
    IMA_TEXT_NORMAL = 4,
    IMA_TEXT_BOLD = 7,
    IMA_TEXT_ITALIC = 0x0010,
    IMA_TEXT_UNDERLINE = 0x0020,
    IMA_TEXT_STRIKEOUT = 0x0040,
    IMA_TEXT_SYMBOL = 0x0100   // the face's symbol character set
};

// Text alignment word: high byte horizontal, low byte vertical.
enum {
    IMA_ALIGN_LEFT = 0x100, IMA_ALIGN_CENTER = 0x200, IMA_ALIGN_RIGHT = 0x300,
    IMA_ALIGN_TOP = 0x01, IMA_ALIGN_BASELINE = 0x02, IMA_ALIGN_BOTTOM = 0x03, IMA_ALIGN_VCENTER = 0x04
};

// Metadata codes of the export context.
enum {
    IMA_META_PID = 0, IMA_META_SID = 1, IMA_META_LAYERNAME = 2, IMA_META_TEXT = 3,
    IMA_META_PROJECTION = 6, IMA_META_DATUM = 7, IMA_META_LAYER = 8
};
enum { IMA_PROJDATA_SIZE = 396, IMA_DATUM_SIZE = 153 };

// Metadata record of codes 0, 1, 2, 3 and 8.
struct IMAMETAREC {
    INT32 value;
    const char* text;
};

// Metadata record of code 7: a value and the packed datum.
struct IMADATUMREC {
    INT32 value;
    BYTE datum[IMA_DATUM_SIZE];
};

// A packed DIB (header, colour table, rows) drawn by CGDC::DrawDIB.
struct IMADIB {
    DWORD cbSize;
    const BITMAPINFOHEADER* dib;
    DWORD rop;
};

// Image record of CGDC::DrawZVBitmap: a part of a packed DIB.
enum { IMA_BMP_PALETTE = 0x1 };  // halftone stretching for palette devices
struct IMABITMAP {
    DWORD cbSize;
    POINT srcOrg;      // source origin, pixels from the top-left
    SIZE srcSize;      // source size in pixels
    DWORD flags;
    DWORD rop;
    const BITMAPINFOHEADER* image;
};

// Text metrics in page units (CGDC::GetTextMetricsA).
struct _IMAMETRICS {
    double emHeight;   // the text height asked for
    double height;     // cell height: ascent + descent
    double ascent;
    double descent;
    double internalLeading;
    double externalLeading;
    double aveCharWidth;
    double maxCharWidth;
};

// One installed font family.
struct IMAFONTREC {
    char faceName[32];
    WORD pitchAndFamily;
    WORD charSet;
};
