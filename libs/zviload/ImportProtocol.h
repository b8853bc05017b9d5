// The import-filter protocol shared by the loader and every filter library: the function table
// that ZVI_INFO fills, the request, progress and information records, the records a filter
// hands to the record callback, and the result codes. Filters include this header only.
#pragma once

#include <windows.h>
#include <cstddef>
#include <cstdint>

#include "libs/zvgeom/GeomRecords.h"
#include "libs/zvproj/ProjRecords.h"

enum { ZVI_INTERFACE_VERSION = 5 };

// Result codes of the run functions.
enum {
    ZVI_RESULT_OK = 1,
    ZVI_RESULT_STOPPED = 2,      // the record callback or the user asked to stop
    ZVI_RESULT_FAILED = 3,       // the file could not be opened or read
    ZVI_RESULT_NO_MEMORY = 4,
    ZVI_RESULT_BAD_FORMAT = 5    // the file is not in the filter's format
};

// Request flags.
enum {
    ZVI_REQ_FIRST_RUN = 0x0001,
    ZVI_REQ_DELIVER = 0x0002,       // hand the records to the record callback
    ZVI_REQ_NO_OPTIONS = 0x0004,    // use the filter's defaults
    ZVI_REQ_OPTIONS = 0x0040,       // ask the user for the filter's options
    ZVI_REQ_PROJECTION = 0x0100     // put the file's projection and datum into the header
};

// The information record's code for a filter whose files never carry a projection: the system
// then leaves ZVI_REQ_PROJECTION out of its requests.
enum { ZVI_INFO_NO_PROJECTION = 120 };

struct ImportFilterInfo
{
    uint16_t version;        // set to ZVI_INTERFACE_VERSION by the system before the call
    uint16_t reserved[3];
    uint16_t code;           // ZVI_INFO_NO_PROJECTION or 0
    uint16_t reserved2[3];
};

// Record types.
enum {
    ZVI_REC_HEADER = 0,
    ZVI_REC_POINT = 1,
    ZVI_REC_CURVE = 2,
    ZVI_REC_AREA = 3,
    ZVI_REC_TEXT = 4,
    ZVI_REC_ELLIPSE = 5,
    ZVI_REC_ARC = 6,
    ZVI_REC_PIE = 8,
    ZVI_REC_CHORD = 9,
    ZVI_REC_RECTANGLE = 10,
    ZVI_REC_ROUNDRECT = 11,
    ZVI_REC_BITMAP = 12,
    ZVI_REC_LAYER = 13,
    ZVI_REC_END_OF_EXTENTS = 16000
};

// Attribute flags of the common part.
enum {
    ZVI_ATTR_PID = 0x02,
    ZVI_ATTR_SID = 0x04,
    ZVI_ATTR_LINE = 0x08,
    ZVI_ATTR_FILL = 0x10
};

// Header flags.
enum {
    ZVI_HDR_EXTENTS = 0x10,
    ZVI_HDR_PROJECTION = 0x20 | 0x100,
    ZVI_HDR_DATUM = 0x80
};

enum { ZVI_ID_SIZE = 80, ZVI_MAX_DASHES = 10 };

// Colour triple: blue, green, red.
struct ImportColor
{
    uint8_t blue, green, red;
};

struct ImportLineAttr
{
    uint16_t reserved;
    ImportColor color;
    int32_t style;           // 0 to 5; -1 for a dashed style
    double width;            // file units in records, inches in the line-attribute callback
    int32_t dashCount;       // 0, or 1 to 10
    float dashes[ZVI_MAX_DASHES]; // inches
};

struct ImportFillAttr
{
    uint16_t reserved;
    ImportColor foreground;
    ImportColor background;
    int32_t mode;
    int32_t kind;            // 0 none, 2 to 7 hatches, 8 pattern bitmap, others solid
    const BITMAPINFOHEADER* pattern;   // kind 8
};

// The common part of every record.
struct ImportRecord
{
    int32_t type;
    uint32_t filePosition;   // byte position of the record in the file
    uint16_t attributeFlags;
};

struct ImportHeaderRecord : ImportRecord
{
    uint16_t headerFlags;
    uint32_t reserved;
    double extents[4];       // left, top, right, bottom (top the largest y)
    ZVProj::PROJDATA projection;   // the file's projection in the projection library's record
    int32_t datumType;             // projection library datum code
    ZVProj::DATUM2WGS84 datum;     // the file's datum shift
    char pidSource[ZVI_ID_SIZE];   // the file's field that gave the PIDs; empty when none is named
};

struct ImportIdentified : ImportRecord
{
    char pid[ZVI_ID_SIZE];
    char sid[ZVI_ID_SIZE];
    ImportLineAttr line;
};

struct ImportPointRecord : ImportIdentified
{
    ImportFillAttr fill;
    tagGPOINT position;
};

struct ImportCurveRecord : ImportIdentified
{
    int32_t pointCount;
    const tagGPOINT* points;
};

struct ImportAreaRecord : ImportIdentified
{
    ImportFillAttr fill;
    int32_t partCount;
    const int32_t* partCounts;
    const tagGPOINT* points;  // all parts, part after part
};

struct ImportTextRecord : ImportRecord
{
    tagGPOINT position;
    double height;           // file units
    double angle;            // radians
    char faceName[32];
    int16_t style;
    int16_t fontWord2;
    ImportColor color;
    ImportColor background;
    uint16_t alignment;      // high byte horizontal (1 left, 2 centre, 3 right), low byte vertical
    const char* text;
};

struct ImportEllipseRecord : ImportIdentified
{
    ImportFillAttr fill;
    tagGPOINT corners[2];
    double angle;
};

// Arc, pie and chord: the bounding rectangle of the full ellipse, then start and end points.
struct ImportArcRecord : ImportIdentified
{
    ImportFillAttr fill;     // pie and chord
    tagGPOINT cornerA;
    tagGPOINT cornerB;
    tagGPOINT start;
    tagGPOINT end;
};

struct ImportRectRecord : ImportIdentified
{
    ImportFillAttr fill;
    tagGPOINT corners[2];
    double angle;
    double radius;           // rounded rectangle: corner radius along x in file units
};

struct ImportBitmapRecord : ImportRecord
{
    const void* image;
    tagGPOINT corners[2];
};

struct ImportLayerRecord : ImportRecord
{
    const char* name;
};

// Handed to the progress callback with kind 0.
struct ImportProgressRecord
{
    uint8_t reserved[16];
    double fraction;         // 0 to 1
    uint8_t reserved2[12];
    int32_t abort;           // written by the system: 1 the user asked to stop
};

struct ImportFilterTable;
struct ExportRequest;

struct ImportRequest
{
    uint16_t flags;
    uint16_t reserved;
    const char* path;        // full path; empty for a run from memory
    ImportFilterTable* table;
    void* context;           // handed back unchanged to the record and progress callbacks
    uint32_t zero;
};

typedef UINT_PTR ImportFilterInstance;

// 23 slots, slot = the protocol's byte offset / 4.
struct ImportFilterTable
{
    ImportFilterInstance (*open)(const uint16_t* version);                         // 0x00
    void (*close)(ImportFilterInstance filter);                                    // 0x04
    int (*info)(ImportFilterInfo* info, UINT_PTR zero);                            // 0x08
    int (*run)(ImportFilterInstance filter, ImportRequest* request);               // 0x0C
    int (*runFromMemory)(ImportFilterInstance filter, ImportRequest* request,
                         const void* bytes, uint32_t size);                        // 0x10
    int (*record)(ImportRecord* record, void* context);                            // 0x14
    // NULL when the filter cannot write its format (ExportProtocol.h).
    int (*exportFile)(ImportFilterInstance filter, ExportRequest* request);        // 0x18
    void* filterReserved1;                                                         // 0x1C
    int (*lineAttributes)(uint32_t value, ImportLineAttr* line);                   // 0x20
    int (*pickColor)(uint32_t value, ImportColor* color);                          // 0x24
    void* filterReserved2[3];                                                      // 0x28
    int (*lineSample)(int action, HDC create, HDC draw, RECT* rect,
                      ImportLineAttr* line);                                       // 0x34
    int (*progress)(uint32_t value, void* context, int kind,
                    ImportProgressRecord* record);                                 // 0x38
    void* filterReserved3[6];                                                      // 0x3C
    void* userValue;                                                               // 0x54
    void* document;                                                                // 0x58
};

#define ZVI_SLOT(member) (offsetof(ImportFilterTable, member) / sizeof(void*) * 4)
static_assert(sizeof(ImportFilterTable) == 23 * sizeof(void*), "23 slots");
static_assert(ZVI_SLOT(exportFile) == 0x18 && ZVI_SLOT(lineSample) == 0x34 && ZVI_SLOT(progress) == 0x38, "slot offsets");
static_assert(ZVI_SLOT(userValue) == 0x54 && ZVI_SLOT(document) == 0x58, "slot offsets");
static_assert(offsetof(ImportLineAttr, style) == 8 && offsetof(ImportLineAttr, dashes) == 28, "line block");
static_assert(offsetof(ImportFillAttr, mode) == 8 && offsetof(ImportFillAttr, pattern) == 16, "fill block");

// The one export of a filter library: fills the filter's slots of the table; 0 when it cannot
// serve the interface version (version[0]).
typedef int(WINAPI* ZVI_INFO_PROC)(const uint16_t version[3], ImportFilterTable* table);
#define ZVI_INFO_NAME "ZVI_INFO"
