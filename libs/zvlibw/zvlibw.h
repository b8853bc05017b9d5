// The utility library: start-up and shut-down, the ruler, gauge, bit-edit and palette window
// classes, the progress reporter, locating program and shared files, placing child windows and
// expanding dialogs.
#pragma once

#include <windows.h>

// ---- Start-up and shut-down -------------------------------------------------------------

// The message record handed to the caller's message procedure: style (low four bits the level,
// 0x4000 shown, 0x8000 failure), message id (0: the text is given), two fixed words (0 and 1),
// then the module, its title, the source location, the text and a help file (none here).
struct ZVMESSAGE
{
    WORD style;
    WORD id;
    WORD reserved0;
    WORD reserved1;
    HINSTANCE module;
    LPCSTR programName;
    LPCSTR sourceFile;
    int sourceLine;
    LPCSTR text;
    LPCSTR helpFile;
};
typedef int (*ZVMESSAGEPROC)(ZVMESSAGE* message);

// What the calling program tells the library about itself.
struct _ZVCALLERINFO
{
    HINSTANCE instance;         // the caller's resources
    LPCSTR title;               // the application title
    LPCSTR iniPath;             // the program's INI file
    ZVMESSAGEPROC messageProc;  // shows the library's messages
    HWND mainWindow;            // owner of the library's windows
};

// Keeps a copy of the record. FALSE (reported through the record's procedure when it has one)
// for a record without instance, title or INI path. A second call while started answers TRUE.
BOOL ZVLIBWInitialize(const _ZVCALLERINFO* caller);
// Forgets the caller; harmless when the library was not started.
void ZVLIBWTerminate();
BOOL ZVLIBWIsStarted();
// The caller's record while started, else NULL.
const _ZVCALLERINFO* ZVLIBWGetCallerInfo();

// ---- Window classes -----------------------------------------------------------------------
// Each Register function registers its class for the instance; TRUE also when the class is
// already registered with the library's procedure, FALSE when the name is taken by another.

#define ZV_RULER_CLASS "ZV_Ruler"
#define ZV_GAUGE_CLASS "ZV_Gauge"
#define ZV_BITEDIT_CLASS "ZV_BitEdit"

BOOL RegisterRuler(HINSTANCE instance);
BOOL RegisterGauge(HINSTANCE instance);
BOOL RegisterBitEdit(HINSTANCE instance);
#define ZV_PALETTE_CLASS "ZV_Palette2"
BOOL RegisterPalette(HINSTANCE instance);

// Ruler style bits.
#define ZVRS_HORZ 0x0001
#define ZVRS_VERT 0x0002

// Ruler messages.
#define ZVRM_SETORIGINRECORD (WM_USER + 1)  // LPARAM: const ZVRULERORIGIN*
#define ZVRM_SETORIGIN (WM_USER + 3)        // LPARAM: const double*, origin in page units
#define ZVRM_SETDIVISIONS (WM_USER + 4)     // WPARAM: divisions per unit
#define ZVRM_SETMARK (WM_USER + 5)          // WPARAM: mark position in page units (signed)

struct ZVRULERORIGIN
{
    LONG origin;      // page units
    LONG unitLength;  // page units per ruler unit
    LONG reserved0;
    LONG reserved1;
    double direction; // 1.0 counting with the page axis, -1.0 against it
};

// What a ruler was last told.
struct ZVRULERSTATE
{
    ZVRULERORIGIN originRecord;
    double origin;
    int divisions;
    LONG mark;
    BOOL markShown;   // the mark is drawn (after the first WM_USER+5)
};
// FALSE when the window is no ruler.
BOOL ZVGetRulerState(HWND ruler, ZVRULERSTATE* state);

// Gauge messages.
#define ZVGM_SETPOS (WM_USER + 1)    // WPARAM: position in percent, 0 to 100 (clamped)
#define ZVGM_GETPOS (WM_USER + 2)    // result: the position
#define ZVGM_SETCOLOR (WM_USER + 4)  // WPARAM: ZVGC_BAR or ZVGC_BACKGROUND; LPARAM: COLORREF
#define ZVGC_BAR 0
#define ZVGC_BACKGROUND 1

// Bit-edit messages: a row of cells, one per bit, bit 0 leftmost; a click toggles a bit and
// sends the parent WM_COMMAND with BEN_CHANGE.
#define BEM_SETVALUE (WM_USER + 1)     // WPARAM: the bits
#define BEM_GETVALUE (WM_USER + 2)     // result: the bits
#define BEM_SETBITCOUNT (WM_USER + 3)  // WPARAM: 1 to 32 cells (default 8); extra bits are cleared
#define BEN_CHANGE 1

// Palette messages: a grid of colour swatches with one selected entry (or none) and a caret
// entry that the arrow keys move; a click or Space selects an entry and sends the parent
// WM_COMMAND with ZVPN_SELCHANGE.
#define ZVPM_SETLAYOUT (WM_USER + 1)   // LPARAM: low word the gap in pixels, high word the entries per row
#define ZVPM_SETCOLORS (WM_USER + 2)   // WPARAM: count (at most 256), LPARAM: const COLORREF*; no selection
#define ZVPM_GETCOUNT (WM_USER + 3)
#define ZVPM_SETCURSEL (WM_USER + 4)   // WPARAM: entry, -1 for none; the caret follows a selection
#define ZVPM_GETCURSEL (WM_USER + 5)   // result: the entry, -1 for none
#define ZVPM_GETCOLOR (WM_USER + 6)    // WPARAM: entry; result: its colour, CLR_INVALID out of range
#define ZVPM_GETCARET (WM_USER + 7)
#define ZVPM_SETCARET (WM_USER + 8)    // WPARAM: entry
#define ZVPN_SELCHANGE 1

// ---- Files and windows ----------------------------------------------------------------------

// Finds a file beside the program, then in the current directory; TRUE with its full path.
BOOL LocateSharedFile(LPCSTR name, LPSTR buffer, int size);
// Finds a program data file in the folder named by the registry value at localDirValuePath
// ("HKEY_CURRENT_USER\...\LocalDir"), then beside the program.
BOOL LocateAppFile(HINSTANCE instance, LPCSTR localDirValuePath, LPCSTR name, LPSTR buffer, int size);
// Puts the window's centre at the given fractions of its owner (of the work area without one),
// kept inside the work area.
void PositionChildWindow(HWND window, HWND owner, int xNum = 1, int xDen = 2, int yNum = 1, int yDen = 2);
// Shows (expand) or hides the part of a dialog beyond the marker control and sizes the dialog
// to match: below the marker when it is wider than tall, right of it otherwise. The controls
// of a hidden part are disabled as well. FALSE without the marker.
BOOL ExpandDialog(HWND dialog, int markerId, BOOL expand);

#include "ZVProgressReporter.h"
