// The worksheet import-filter protocol shared by the front end and every worksheet filter
// library: WSI_INFO fills the function block, the start record, run requests and the sheet record.
#pragma once

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

#include "libs/zvlibw/zvlibw.h"

enum { WSI_VERSION = 7 };

// Run request kinds and the answers of a test.
enum { WSI_REQUEST_TEST = 1, WSI_REQUEST_READ = 3 };
enum { WSI_ANSWER_YES = 1, WSI_ANSWER_NO = 5, WSI_ANSWER_READ_ERROR = 7 };

// The front end names the format first in every request's option string ("FormatId=5;...");
// a library serving one format passes over it.
#define WSI_OPTION_FORMAT "FormatId"

enum { WSI_RECORD_SHEET = 6 };
#define WSI_SHEET_SEVERAL 0x01   // the workbook has more than one sheet

struct WsiInfo {
    uint16_t version;
    uint16_t reserved;
};

struct WsiStartRecord {
    uint16_t version;
    HINSTANCE resourceInstance;
    const char* title;
    const char* helpText;
    ZVMESSAGEPROC messageProc;
    HWND owner;
};

typedef void* WSIINSTANCE;
struct WsiFunctionBlock;

struct WsiRequest {
    uint16_t kind;
    uint16_t reserved0;
    HWND owner;
    const char* path;
    WsiFunctionBlock* block;
    void* callerData;
    const char* options;
    uint32_t reserved1;
};

typedef int(WINAPI* WSIRECORDPROC)(const void* record, void* callerData);

// Entries 0 start, 1 stop, 3 run, 5 the caller's record callback; the others are not used.
struct WsiFunctionBlock {
    WSIINSTANCE(WINAPI* start)(const WsiStartRecord* caller);
    void(WINAPI* stop)(WSIINSTANCE filter);
    void* unused2;
    int(WINAPI* run)(WSIINSTANCE filter, const WsiRequest* request);
    void* unused4;
    WSIRECORDPROC recordProc;
    void* unused6;
    void* unused7;
};

typedef int(WINAPI* WSIINFOPROC)(const WsiInfo* info, WsiFunctionBlock* block);

// Record type 6: a workbook's sheet.
struct WsiSheetRecord {
    uint32_t type;
    uint8_t reserved0[48];
    uint8_t flags;
    uint8_t reserved1;
    char name[256];
};
static_assert(offsetof(WsiSheetRecord, flags) == 52, "flags at 52");
static_assert(offsetof(WsiSheetRecord, name) == 54, "name at 54");
