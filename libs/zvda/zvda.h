// The data-access layer: database sources (ODBC data sources, SQLite ".DB" files, dBase ".DBF"
// files) reached through one table of entries, and its loader. Every entry takes the layer's
// instance first, then the connection pair (c1, c2) that the open entry gives.
#pragma once

#include <windows.h>

#define ZVDA_VERSION 3

typedef struct ZvdaInstance* ZVDINSTANCE;

// The caller's message output: level (1 error, 2 warning), the string id or 0, the text and the
// help file (NULL for none). Answers what the caller's reporter answers.
typedef int (*ZVDMESSAGEPROC)(WORD level, UINT id, LPCSTR text, LPCSTR helpFile);

// The data-access caller record (the utility library keeps its own, without a version).
struct ZVDACALLERINFO {
    WORD version;                 // ZVDA_VERSION
    HINSTANCE instance;           // holds the message strings
    LPCSTR title;
    LPCSTR iniPath;
    ZVDMESSAGEPROC message;
    HWND mainWindow;
};

// What the loader hands the library's info entry.
struct ZVDINFO {
    WORD version;
    WORD reserved;                // 0
};

// Field types of a delivered record.
enum {
    DBFIELD_TEXT = 1,
    DBFIELD_NUMBER = 2,           // a double in the first 8 bytes of the value
    DBFIELD_OTHER = 3             // text the program shows neither as a number nor as text
};

enum { DBFIELD_NULL = -1 };
enum { DBFIELD_VALUE_SIZE = 128 };
// The longest table name the layer lists and takes, with its closing zero.
enum { DBTABLE_NAME_SIZE = 256 };

// One field of one record; a record is an array of them in field order.
struct DatabaseFieldRecord {
    INT16 type;
    INT16 reserved;
    INT32 indicator;              // DBFIELD_NULL when the field has no data
    char value[DBFIELD_VALUE_SIZE];
};
static_assert(sizeof(DatabaseFieldRecord) == 136, "stored layout");

// Information kinds of the info entry.
enum {
    ZVD_INFO_RECORD_COUNT = 1,
    ZVD_INFO_FIELD_COUNT = 2,
    ZVD_INFO_FIELD_NAME = 3,
    ZVD_INFO_SOURCE_PATH = 5,
    ZVD_INFO_STATEMENT_VALID = 6
};

// Browse operations.
enum {
    ZVD_BROWSE_OPEN = 0,          // opens the cursor and delivers the record at the index
    ZVD_BROWSE_FETCH = 1,
    ZVD_BROWSE_CLOSE = 2
};

// List kinds of the list fillers.
enum {
    ZVD_LIST_BOX = 4,
    ZVD_COMBO_BOX = 5
};

// Each record of a statement; answer 0 to stop.
typedef int (*ZVDRECORDPROC)(const DatabaseFieldRecord* records, void* user, int fieldCount);
// Each row of a statement with the caller's extra argument; answer 0 to stop.
typedef int (*ZVDROWPROC)(const DatabaseFieldRecord* records, void* user, void* extra, int fieldCount);
// The browsed record: every field as text "name\tvalue" (just "name\t" for no data); nameWidth is
// the length of the longest field name.
typedef int (*ZVDBROWSEPROC)(const DatabaseFieldRecord* records, int nameWidth, int fieldCount);

// The entries. Results are TRUE (1) for success unless said otherwise.
struct DataAccessTable {
    ZVDINSTANCE (*createInstance)(const ZVDACALLERINFO* caller);                                   // slot 0
    BOOL (*closeInstance)(ZVDINSTANCE instance);                                                  // slot 4
    // TRUE when ODBC has at least one driver.
    BOOL (*isOdbcInstalled)(ZVDINSTANCE instance);                                                // slot 24
    // A ".DB" (SQLite) or ".DBF" (dBase) file path, or "DSN=" and an ODBC data source name.
    BOOL (*openSource)(HWND owner, ZVDINSTANCE instance, DWORD* c1, DWORD* c2, LPCSTR path);      // slot 28
    BOOL (*closeSource)(ZVDINSTANCE instance, DWORD* c1, DWORD* c2);                              // slot 32
    // A header record of the field names as texts first, then each record.
    BOOL (*readRecords)(ZVDINSTANCE instance, DWORD c1, DWORD c2, LPCSTR statement, ZVDRECORDPROC callback,
                        void* user);                                                              // slot 36
    // TRUE when the whole result was delivered.
    BOOL (*readRows)(ZVDINSTANCE instance, DWORD c1, DWORD c2, LPCSTR statement, ZVDROWPROC callback, void* user,
                     void* extra);                                                                // slot 56
    // The name is a table (kinds 1 to 3) or a statement (kind 6); kind 5 needs none.
    BOOL (*getInfo)(ZVDINSTANCE instance, DWORD c1, DWORD c2, LPCSTR name, int kind, WORD index, INT32* count,
                    LPSTR text, int size);                                                        // slot 76
    BOOL (*isTable)(ZVDINSTANCE instance, DWORD c1, DWORD c2, LPCSTR name);                       // slot 80
    // Shows the statement's result in a report-style list view; *changed tells whether it
    // changed data.
    BOOL (*runIntoListView)(ZVDINSTANCE instance, DWORD c1, DWORD c2, HWND listView, LPCSTR statement,
                            BOOL* changed);                                                       // slot 88
    // The buffer holds fieldCount records; the cursor id is the library's.
    BOOL (*browse)(ZVDINSTANCE instance, DWORD c1, DWORD c2, LPCSTR table, int operation, INT32 index,
                   INT32 fieldCount, DWORD* cursor, DatabaseFieldRecord* buffer, ZVDBROWSEPROC callback); // slot 92
    BOOL (*fillTableNames)(ZVDINSTANCE instance, DWORD c1, DWORD c2, HWND control, int kind);    // slot 96
    BOOL (*fillFieldNames)(ZVDINSTANCE instance, DWORD c1, DWORD c2, HWND list, int kind, LPCSTR table); // slot 100
    BOOL (*isAcceptableTable)(ZVDINSTANCE instance, DWORD c1, DWORD c2, LPCSTR name);             // slot 104
    // Each row of "SELECT field FROM table", with " WHERE " and the condition when it is not
    // empty, read-only: the field and the table must be the source's own and are quoted, and
    // the whole must be one statement. Without a callback the statement is only checked.
    BOOL (*readFieldRows)(ZVDINSTANCE instance, DWORD c1, DWORD c2, LPCSTR table, LPCSTR field, LPCSTR where,
                          ZVDROWPROC callback, void* user, void* extra);                         // slot 108
};

// The library's info entry: fills the table for a caller of a compatible version.
BOOL ZVD_INFO(const ZVDINFO* info, DataAccessTable* table);

// Fills the table and makes the caller's instance; failures are reported through the caller
// record's message output at level 2 and give NULL.
ZVDINSTANCE LoadDataAccessDll(HINSTANCE instance, const ZVDACALLERINFO* caller, DataAccessTable* table);
void UnloadDataAccessDll(ZVDINSTANCE library, const DataAccessTable* table);
