// The import-filter loader: the installed filters listed in map.ini, the import file-open
// dialog, the choice of a filter for a file, and loading and unloading a filter library.
#pragma once

#include <windows.h>
#include <commdlg.h>
#include <string>
#include <vector>

#include "ImportProtocol.h"

// String ids of the loader.
enum {
    IDS_ZVI_FILTER_SECTION = 14202,     // "ZV Import Filters"
    IDS_ZVI_HELP_FILE = 14203,          // "SUBSYS.HLP"
    IDS_ZVX_FILTER_SECTION = 14204,     // "ZV Export Filters"
    IDS_ZVI_NO_GLOBAL_MEMORY = 14300,
    IDS_ZVI_NO_LOCAL_MEMORY = 14301,
    IDS_ZVI_NO_STRING = 14302,
    IDS_ZVI_NO_DLL = 14303,
    IDS_ZVI_LOAD_FAILED = 14304,
    IDS_ZVI_NO_ENTRY = 14305,
    IDS_ZVI_INCOMPATIBLE = 14306,
    IDS_ZVI_NO_INSTANCE = 14307,
    IDS_ZVI_NO_FILTERS = 14308,
    IDS_ZVI_COMMDLG_ERROR = 14309
};

// Dialog "ZVITYPEDLG" ("Import File Types").
enum { IDC_ZVITYPE_LIST = 101, IDC_ZVITYPE_FILE = 102 };
#define ZVITYPEDLG_NAME "ZVITYPEDLG"
enum { IDD_ZVITYPEDLG_SCRIPT = 14310 };   // the prompt seam's id for it

enum { ZVI_MAX_FILTERS = 50, ZVI_HELP_CONTEXT = 14399, ZVI_MULTI_FILE_BUFFER = 250000 };

// One installed filter, 140 bytes of NUL-terminated fields.
struct ImportFilterEntry
{
    char description[40];   // the INI key
    char library[15];       // library file name
    char extension[5];      // lower case, without the dot; "???" never matched by extension
    char extra[80];         // third field of the INI value, not interpreted
};
static_assert(sizeof(ImportFilterEntry) == 140, "140-byte entry");

// The loader handle: one per program run.
struct ImportLoader
{
    HINSTANCE instance;        // string and dialog resources
    uint16_t version;          // always ZVI_INTERFACE_VERSION
    HMODULE library;           // the filter library loaded now
    ImportFilterInstance filter;
};
typedef ImportLoader* HZVILOAD;

// NULL when the utility library has no caller (silently) or on no memory (14301).
HZVILOAD OpenImportFilterSystem(HINSTANCE instance, const uint16_t* version);
void CloseImportFilterSystem(HZVILOAD loader);

// The filters of the section named by string sectionId in the caller's INI file, at most 50;
// returns their count (0 after reporting 14302 or 14300).
int ReadImportFilterTable(HZVILOAD loader, UINT sectionId, std::vector<ImportFilterEntry>& entries);
// The open dialog's file-type list: descriptions and patterns, each ended by a NUL.
std::string BuildImportFilterString(HZVILOAD loader, const std::vector<ImportFilterEntry>& entries);
// The save dialog's file-type list: description (*.ext) and pattern of every listed entry, each
// ended by a NUL.
std::string BuildExportFilterString(const std::vector<ImportFilterEntry>& entries);
// The index of the first entry with that extension (ignoring case, "???" never), -1 when none.
int FindFilterByExtension(HZVILOAD loader, const std::vector<ImportFilterEntry>& entries, const char* extension);
// The open dialog's initial file type for the initial name: 1 ("All Recognized Types") or the
// listed position of the entry with its extension plus 2.
int InitialImportFilterIndex(HZVILOAD loader, const std::vector<ImportFilterEntry>& entries, const char* name);

// Dialog results.
enum { ZVI_DLG_CHOSEN = 1, ZVI_DLG_CANCELLED = 2, ZVI_DLG_TOO_MANY = 3, ZVI_DLG_NO_MEMORY = 4 };

// The multi-file open dialog. names holds the initial name on entry and, with result 1, the
// folder followed by the names, each NUL-terminated, and a second NUL (one chosen file: its full
// path and two NULs).
int ImportFilesOpenDialog(HZVILOAD loader, UINT sectionId, const char* title, LPOFNHOOKPROC hook,
                          UINT templateId, std::vector<char>& names);
// The same dialog on the caller's buffer, for one file and for several.
int ImportFileOpenDialog(HZVILOAD loader, UINT sectionId, const char* title, LPOFNHOOKPROC hook,
                         UINT templateId, char* buffer, size_t size);
int ImportMultiFileOpenDialog(HZVILOAD loader, UINT sectionId, const char* title, LPOFNHOOKPROC hook,
                              UINT templateId, char* buffer, size_t size);

// 1 when a filter was chosen for the path and its library found (libraryPath holds its full
// path), else 2.
int ChooseImportFilter(HZVILOAD loader, UINT sectionId, const char* path, char libraryPath[256]);
// The library's full path when name is a plain file name found in the program's folder.
BOOL LocateImportFilterLibrary(const char* name, char* path, size_t size);

// Loads the library, fills the table through ZVI_INFO and opens the filter: the filter
// instance, 0 after a reported failure (the library is freed again).
ImportFilterInstance LoadImportFilter(HZVILOAD loader, const char* libraryPath, ImportFilterTable* table);
void UnloadImportFilter(HZVILOAD loader, ImportFilterTable* table);

// Reports string id through the utility library's message hook, with extra as the text when
// given; 0 when the user cancelled the message.
int ReportLoaderError(HZVILOAD loader, UINT stringId, int line, const char* extra = NULL);

// Beeps of the loader go through here (MessageBeep by default; NULL restores it).
void SetImportLoaderBeep(void (*beep)(UINT type));
void ImportLoaderBeep(UINT type);

// The filter's information code (offset 8 of its information record), asked with version 5.
uint16_t QueryImportFilterInfo(ImportFilterTable* table);
// A file run's request: 0x0103 on the first run with 0x0040 (options asked) or 0x0004 added,
// 0x0102 on the second; 0x0100 left out when the information code is ZVI_INFO_NO_PROJECTION.
ImportRequest MakeImportFileRequest(ImportFilterTable* table, void* context, const char* path, uint16_t infoCode,
                                    bool firstRun, bool options);
// A run from memory: flags exactly 3 and an empty name.
ImportRequest MakeImportMemoryRequest(ImportFilterTable* table, void* context);
