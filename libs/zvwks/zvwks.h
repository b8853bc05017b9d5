// The worksheet engine's interface: start-up, the table of engine functions by slot, and the
// records those functions take (cell format, file format, read, write, paste and page requests).
#pragma once

#include <windows.h>
#include <stdint.h>

#include "libs/zvlibw/zvlibw.h"

// ---- Sheet limits and codes ---------------------------------------------------------------

#define WKS_LAST_ROW 1048575        // rows 0 .. WKS_LAST_ROW
#define WKS_LAST_COLUMN 16383       // columns 0 .. WKS_LAST_COLUMN
#define WKS_GRID_CLASS "ZVWorksheet"
#define WKS_GRID_STYLE_BITS 0x3F    // all of the grid style bits below
#define WKSS_ROW_HEADINGS 0x01
#define WKSS_COLUMN_HEADINGS 0x02
#define WKSS_GRIDLINES 0x04
#define WKSS_SELECT 0x08            // the mouse and keyboard select
#define WKSS_RESIZE 0x10            // heading borders resize columns and rows
#define WKSS_EDIT 0x20              // cells are edited in place
#define WKS_ENGINE_VERSION 7

// Cell kinds (slots 9 to 11).
enum { WKS_EMPTY = 0, WKS_NUMBER = 1, WKS_TEXT = 2 };

// Format levels (slot 16): where a cell's effective format comes from.
enum { WKS_LEVEL_SHEET = 0, WKS_LEVEL_COLUMN = 1, WKS_LEVEL_ROW = 2, WKS_LEVEL_CELL = 3 };

// Block operations of slots 44 and 45: the one convention of the engine.
enum {
    WKS_INSERT_SHIFT_RIGHT = 1,
    WKS_INSERT_SHIFT_DOWN = 2,
    WKS_REMOVE_CLEAR = 3,         // contents and own formats, nothing moves
    WKS_REMOVE_SHIFT_LEFT = 4,
    WKS_REMOVE_SHIFT_UP = 5
};

// Engine error codes (slot 2). Codes from 100 on are the xls reader's: 100 + its own code.
enum {
    WKSERR_NONE = 0,
    WKSERR_INTERNAL = 1,
    WKSERR_MEMORY = 2,
    WKSERR_ARGUMENT = 3,
    WKSERR_LIMITS = 4,          // a row or column beyond the sheet
    WKSERR_OPEN = 5,            // the file cannot be opened or created
    WKSERR_READ = 6,            // reading the file failed
    WKSERR_DAMAGED = 7,         // the file's contents are damaged or truncated
    WKSERR_CANCELLED = 8,       // the user cancelled
    WKSERR_WRITE = 9,           // writing the file failed
    WKSERR_FORMAT = 10,         // unknown format, or not readable / writable by the engine
    WKSERR_NO_SHEET = 11,       // the workbook has no such sheet
    WKSERR_PUSHED_OFF = 12,     // inserting would push data off the sheet
    WKSERR_TOO_LARGE = 13,      // the data does not fit the file format
    WKSERR_NOTHING = 14,        // nothing to undo or redo
    WKSERR_OPTIONS = 15,        // an option value the format does not accept
    WKSERR_XLS_BASE = 100
};

// Built-in file format ids (slots 53 to 59).
enum {
    WKS_FORMAT_DELIMITED = 1,
    WKS_FORMAT_SYLK = 2,
    WKS_FORMAT_WORKBOOK = 5,
    WKS_FORMAT_LOTUS = 9,
    WKS_FORMAT_DBASE = 11,
    WKS_FORMAT_TEXT = 13,
    WKS_FORMAT_FIRST_FILTER = 1000   // ids given to registered filter formats
};

// Notification codes the engine sends (window, code, data).
enum {
    WKSN_BEGIN_COLUMN_WIDTH = 115,
    WKSN_BEGIN_ROW_HEIGHT = 116,
    WKSN_BEGIN_ENTRY = 117,
    WKSN_END_COLUMN_WIDTH = 120,   // data: int* the command's result
    WKSN_END_ROW_HEIGHT = 121,
    WKSN_END_ENTRY = 122,
    WKSN_UNDO_SIZE = 125,          // data: WksUndoSizeRecord*, before a large undo record
    WKSN_PROGRESS = 126,           // data: ZVPROGRESS*; answer 1 cancels
    WKSN_CREATED = 131,
    WKSN_MODIFIED = 134            // data: BOOL* the new modified flag
};

// Hit-test areas (slot 5).
enum {
    WKS_HIT_CELLS = 9,
    WKS_HIT_COLUMN_HEADING = 10,
    WKS_HIT_ROW_HEADING = 11,
    WKS_HIT_CORNER = 12,
    WKS_HIT_COLUMN_BORDER = 13,
    WKS_HIT_ROW_BORDER = 14,
    WKS_HIT_EDIT = 15,
    WKS_HIT_VSCROLL = 16,
    WKS_HIT_HSCROLL = 17
};

// ---- Records ------------------------------------------------------------------------------

// Asked before keeping a large undo record. Answer 1 keeps undo, 2 goes on without undo (the
// history is dropped), 3 cancels the operation (error 8).
struct WksUndoSizeRecord {
    int32_t answer;
    uint32_t reserved;
    uint64_t size;        // out with answer 1: the memory granted
    uint64_t estimate;    // bytes the undo record needs
    uint64_t start, end;  // the engine gives 0: the estimate decides
};

// One cell format; serves cells, rows, columns and the sheet default.
struct WksCellFormat {
    uint8_t numberType;   // 0 General, 1 Fixed, 2 Exponential, 3 Currency
    uint8_t digits;       // 0 to 18
    uint16_t flags;       // bit 0 thousands separator
    uint16_t align;       // 0 General, 1 Left, 2 Center, 3 Right
    uint16_t reserved0;
    uint32_t reserved1;
    int32_t background;   // RGB, -1 none
    uint32_t reserved2;
};
enum { WKS_NUM_GENERAL = 0, WKS_NUM_FIXED = 1, WKS_NUM_EXPONENTIAL = 2, WKS_NUM_CURRENCY = 3 };
enum { WKS_ALIGN_GENERAL = 0, WKS_ALIGN_LEFT = 1, WKS_ALIGN_CENTER = 2, WKS_ALIGN_RIGHT = 3 };
#define WKS_FMT_THOUSANDS 0x0001

// One file format's description (slot 55), 180 bytes.
struct WksFormatInfo {
    char name[40];
    char extension[16];
    uint32_t flags;          // bit 0: internal, not offered as a file type
    char importLibrary[20];
    char importEntry[40];    // clipboard names read, separated by ","
    char exportLibrary[20];
    char exportEntry[40];    // clipboard name written
};
static_assert(sizeof(WksFormatInfo) == 180, "WksFormatInfo is 180 bytes");

// A filter format to register (slot 75): the description and its option texts (may be NULL).
struct WksFilterRecord {
    WksFormatInfo info;
    const char* importOptions;
    const char* exportOptions;
};

#define WKS_OPTIONS_SIZE 512

// Reading a file into a sheet (slot 57).
struct WksReadRequest {
    uint32_t firstRow;
    uint32_t firstColumn;
    uint32_t engine[8];           // out: [0] rows read, [1] columns read
    ZVPROGRESS* progress;         // may be NULL
    const char* path;
    uint32_t reserved0;
    uint32_t reserved1;
    int32_t format;
    char options[WKS_OPTIONS_SIZE];
    // Workbook queries answer through these (options PickSheetAndStop, CountSheetsAndStop).
    int32_t sheetCount;           // out
    char sheetName[256];          // out: the sheet read or picked
};

// Writing a sheet (slot 59) or a block into memory (slot 60).
struct WksWriteRequest {
    uint32_t firstRow;
    uint32_t firstColumn;
    uint32_t endRow;              // exclusive
    uint32_t endColumn;           // exclusive
    ZVPROGRESS* progress;
    const char* path;             // slot 59
    uint32_t reserved0;
    uint32_t reserved1;
    int32_t format;
    char options[WKS_OPTIONS_SIZE];
    HGLOBAL memory;               // out of slot 60: moveable memory holding the bytes
};

// Pasting clipboard bytes into a sheet (slot 58).
struct WksPasteRequest {
    HGLOBAL data;
    uint32_t size;
    int32_t format;
    const char* options;
    ZVPROGRESS* progress;
    int32_t activeRow, activeColumn;   // out
    int32_t firstRow, firstColumn;     // out
    int32_t rows, columns;             // out
};

// One printed page (slot 61). Area in tenths of a millimetre from the printable origin.
struct WksPrintRegion {
    HDC dc;
    HDC attributeDC;
    RECT area;
    int32_t scaleX, scaleY;        // percent
    uint32_t flags;                // WKS_PRINT_...
    int32_t firstRow, firstColumn;
    int32_t lastRow;
    int32_t rowsLeft, columnsLeft;
    RECT used;                     // out
    int32_t rowsFitted, columnsFitted;   // out
};
#define WKS_PRINT_GRIDLINES 0x1000
#define WKS_PRINT_ROW_HEADINGS 0x2000
#define WKS_PRINT_COLUMN_HEADINGS 0x4000
#define WKS_PRINT_COLOR 0x8000
#define WKS_PRINT_MEASURE 0x80000000u

// ---- Start-up -----------------------------------------------------------------------------

typedef int (*WKSNOTIFYPROC)(HWND window, int code, void* data);

struct WksInfo {
    uint16_t version;
    uint16_t reserved;
};

struct WksEngineRecord {
    uint16_t version;
    HINSTANCE instance;
    const char* title;
    const char* helpFile;
    ZVMESSAGEPROC messageProc;
    WKSNOTIFYPROC notifyProc;
    uint32_t flags;
};

// endCommand's result for a command the user stopped: what it changed is taken back and nothing is
// recorded (a failed command, result 0, keeps its changes as one undoable step).
#define WKS_COMMAND_STOPPED (-1)

// The engine's functions; the slot number stands beside each. A "sheet" is a grid window.
struct WksFunctionTable {
    /*  0 */ void (*terminate)(int result);
    /*  1 */ void* (*storeOfWindow)(HWND window);
    /*  2 */ int (*lastError)(HWND sheet);
    /*  3 */ int (*setModified)(HWND sheet, BOOL modified);
    /*  4 */ void* unused4;
    /*  5 */ int (*hitTest)(HWND window, int screenX, int screenY);
    /*  6 */ int (*allSheets)(HWND window, HWND* array, int capacity);
    /*  7 */ int (*windowsOfSheet)(HWND sheet, HWND* array, int capacity);
    /*  8 */ int (*attach)(HWND sheet, HWND window);
    /*  9 */ int (*cellContent)(HWND sheet, int row, int column, void* buffer, int size);
    /* 10 */ int (*setContent)(HWND sheet, int row, int column, const void* value, int kind);
    /* 11 */ int (*cellKind)(HWND sheet, int row, int column);
    /* 12 */ int (*contentSize)(HWND sheet, int row, int column);
    /* 13 */ int (*formattedText)(HWND sheet, int row, int column, char* buffer, int size);
    /* 14 */ int (*getCellFormat)(HWND sheet, int row, int column, WksCellFormat* format);
    /* 15 */ int (*setCellFormat)(HWND sheet, int row, int column, const WksCellFormat* format);
    /* 16 */ int (*formatLevel)(HWND sheet, int row, int column);
    /* 17 */ int (*getRowFormat)(HWND sheet, int row, WksCellFormat* format);
    /* 18 */ int (*setRowFormat)(HWND sheet, int row, const WksCellFormat* format);   // NULL removes
    /* 19 */ int (*hasRowFormat)(HWND sheet, int row);
    /* 20 */ int (*getColumnFormat)(HWND sheet, int column, WksCellFormat* format);
    /* 21 */ int (*setColumnFormat)(HWND sheet, int column, const WksCellFormat* format);
    /* 22 */ int (*hasColumnFormat)(HWND sheet, int column);
    /* 23 */ int (*getSheetFormat)(HWND sheet, WksCellFormat* format);
    /* 24 */ int (*setSheetFormat)(HWND sheet, const WksCellFormat* format);
    /* 25 */ int (*getColumnWidth)(HWND sheet, int column, int* twips);
    /* 26 */ int (*setColumnWidth)(HWND sheet, int column, int twips);   // below 0 removes
    /* 27 */ int (*hasColumnWidth)(HWND sheet, int column);
    /* 28 */ int (*getRowHeight)(HWND sheet, int row, int* twips);
    /* 29 */ int (*setRowHeight)(HWND sheet, int row, int twips);
    /* 30 */ int (*hasRowHeight)(HWND sheet, int row);
    /* 31 */ int (*getDefaultColumnWidth)(HWND sheet, int* twips);
    /* 32 */ int (*setDefaultColumnWidth)(HWND sheet, int twips);
    /* 33 */ int (*getDefaultRowHeight)(HWND sheet, int* twips);
    /* 34 */ int (*setDefaultRowHeight)(HWND sheet, int twips);
    /* 35 */ int (*columnExtent)(HWND sheet, int column, int* firstRow, int* lastRow);
    /* 36 */ int (*reorderRows)(HWND sheet, int r1, int c1, int r2, int c2, const int32_t* order);   // order[i] moves to r1 + i
    /* 37 */ int (*usedRange)(HWND sheet, int* firstRow, int* firstColumn, int* lastRow, int* lastColumn);
    /* 38 */ int (*beginCommand)(HWND sheet, const char* label);
    /* 39 */ int (*endCommand)(HWND sheet, int result);   // WKS_COMMAND_STOPPED takes the command back
    /* 40 */ int (*undoLabel)(HWND sheet, char* buffer, int size);
    /* 41 */ int (*redoLabel)(HWND sheet, char* buffer, int size);
    /* 42 */ int (*undo)(HWND sheet);
    /* 43 */ int (*redo)(HWND sheet);
    /* 44 */ int (*insertCells)(HWND sheet, int r1, int c1, int r2, int c2, int mode);
    /* 45 */ int (*removeCells)(HWND sheet, int r1, int c1, int r2, int c2, int mode);
    /* 46 */ int (*insertColumns)(HWND sheet, int first, int last);
    /* 47 */ int (*deleteColumns)(HWND sheet, int first, int last);
    /* 48 */ int (*insertRows)(HWND sheet, int first, int last);
    /* 49 */ int (*deleteRows)(HWND sheet, int first, int last);
    /* 50 */ int (*emptySheet)(HWND sheet);
    /* 51 */ int (*getPath)(HWND sheet, char* buffer, int size);
    /* 52 */ int (*setPath)(HWND sheet, const char* path);
    /* 53 */ int (*getFormatId)(HWND sheet);
    /* 54 */ int (*setFormatId)(HWND sheet, int format);
    /* 55 */ int (*formatInfo)(int format, WksFormatInfo* info);
    /* 56 */ int (*formatIds)(int* array);
    /* 57 */ int (*readFile)(HWND sheet, WksReadRequest* request);
    /* 58 */ int (*paste)(HWND sheet, WksPasteRequest* request);
    /* 59 */ int (*writeFile)(HWND sheet, WksWriteRequest* request);
    /* 60 */ int (*writeSelection)(HWND sheet, WksWriteRequest* request);
    /* 61 */ int (*drawPage)(HWND sheet, WksPrintRegion* region);
    /* 62 */ int (*getActiveCell)(HWND sheet, int* row, int* column);
    /* 63 */ int (*setActiveCell)(HWND sheet, int row, int column);
    /* 64 */ int (*showActiveCell)(HWND sheet);
    /* 65 */ int (*topLeftCell)(HWND sheet, int* row, int* column);
    /* 66 */ int (*selectedRanges)(HWND sheet);
    /* 67 */ int (*range)(HWND sheet, int index, int* r1, int* c1, int* r2, int* c2);
    /* 68 */ int (*clearSelection)(HWND sheet);
    /* 69 */ int (*addRange)(HWND sheet, int r1, int c1, int r2, int c2);
    /* 70 */ int (*getRedraw)(HWND sheet);
    /* 71 */ int (*setRedraw)(HWND sheet, BOOL redraw);
    /* 72 */ void* unused72;
    /* 73 */ int (*sheetName)(HWND sheet, char* buffer, int size);
    /* 74 */ void* unused74;
    /* 75 */ int (*registerFilter)(const WksFilterRecord* record);
    // Moves on whenever the column's cells or the formats they show in may have changed; never the
    // same for two sheets' columns; 0 for no sheet.
    /* 76 */ uint64_t (*columnVersion)(HWND sheet, int column);
};

extern "C" {
// Nonzero when the engine serves that interface version (1 to 7).
int wksGetInfo(const WksInfo* info);
// Fills the table and registers the grid class; the result goes back to slot 0 at the end.
int wksInitialize(const WksEngineRecord* record, WksFunctionTable* table);
}
