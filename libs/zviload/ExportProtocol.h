// The export half of the filter protocol: a filter that can write its format puts its export
// function into slot 0x18 of the table; the system hands it the objects to write (as the records
// the filter would deliver on import, in world coordinates), the linked data columns and the
// progress callback with its record.
#pragma once

#include "ImportProtocol.h"

// Phases of the export progress record.
enum { EXPORT_PHASE_START = 1, EXPORT_PHASE_BEGIN = 2, EXPORT_PHASE_PROGRESS = 3, EXPORT_PHASE_END = 4 };
// Record flag: report as status text instead of a gauge. Call flag: the calls served.
enum { EXPORT_REPORT_AS_TEXT = 0x2, EXPORT_CALL_PROGRESS = 0x2 };

#pragma pack(push, 4)
struct ExportProgressRecord
{
    int16_t phase;
    int16_t flags;
    uint8_t reserved[12];
    double fraction;         // 0 to 1
    uint8_t reserved2[4];
    const char* stage;       // text of the current stage
    int32_t abort;           // set to 1 when the user stops the export
};
#pragma pack(pop)
static_assert(offsetof(ExportProgressRecord, fraction) == 16 && offsetof(ExportProgressRecord, stage) == 28 &&
                  offsetof(ExportProgressRecord, abort) == 36,
              "export progress record");

// What the system keeps for one export run; the filter hands it back unchanged.
struct ExportProgressState;

struct ExportProgressArgs
{
    ExportProgressRecord* record;
    ExportProgressState* state;
    int32_t bytes;           // written so far
};

typedef int (*ExportProgressProc)(uint32_t value, uint16_t flags, ExportProgressArgs* args);

// A linked data column, of the dBase field its values need (DbfFieldPlan): numbers ('N' with
// their decimals, 'F' in exponent form) or texts ('C', or 'D' for dates as "YYYYMMDD").
enum { ZVX_COLUMN_TITLE_SIZE = 64 };
struct ExportColumn
{
    char title[ZVX_COLUMN_TITLE_SIZE];
    char type;               // 'N', 'F', 'C' or 'D'
    uint8_t decimals;        // 'N' and 'F': digits after the point
    uint16_t width;          // characters the widest value takes
};

enum { ZVX_VALUE_EMPTY = 0, ZVX_VALUE_NUMBER = 1, ZVX_VALUE_TEXT = 2 };
struct ExportValue
{
    int32_t kind;
    double number;
    const char* text;
};

// One object: its record (a point, curve or area record) and its row of column values, NULL
// when the object has no linked row.
struct ExportObject
{
    const ImportRecord* record;
    const ExportValue* values;
};

struct ExportRequest
{
    const char* path;                   // the file the user chose
    const ImportHeaderRecord* header;   // extents, projection and datum of the map
    const ExportObject* objects;
    uint32_t objectCount;
    const ExportColumn* columns;
    uint32_t columnCount;
    ExportProgressProc progress;        // may be NULL
    ExportProgressState* progressState;
    // Out of a failed export: the system's error code (0 when no system call failed) and the
    // user's file it concerns ("" for path).
    uint32_t systemError;
    char errorPath[260];
};

// Slot 0x18's type; the result is a ZVI_RESULT_ code (ZVI_RESULT_STOPPED when the user stopped).
typedef int (*ZVX_EXPORT_PROC)(ImportFilterInstance filter, ExportRequest* request);
