// What kind of data file a path names: the database types of the data-access layer, Access
// databases, Excel workbooks and the worksheet file extensions.
#pragma once

#include <windows.h>

struct DatabaseType {
    const char* name;
    const char* extension;
};
enum { DATABASE_TYPE_COUNT = 3 };
// dBase, Access and Paradox in table order.
const DatabaseType& GetDatabaseType(int index);

#define WORKSHEET_FILE_EXTENSIONS "*.dat;*.slk;*.csv;*.xls;*.wk1;*.wk3;*.wk4;*.wks;*.wrk;*.wr1;*.bna;*.bln;*.dbf;*.mdb;*.db"
// The File Open dialog's worksheet file types, appended after the map file types.
#define WORKSHEET_OPEN_FILE_TYPES                                                                                   \
    "Excel Spreadsheet (*.xls)|*.xls|Microsoft SYLK (*.slk)|*.slk|Lotus 123 (*.wk1, *.wk3, *.wk4, *.wks)|"           \
    "*.wk1;*.wk3;*.wk4;*.wks|Lotus Symphony (*.wrk, *.wr1)|*.wrk;*.wr1|Text Data Files (*.dat, *.csv)|*.dat;*.csv|" \
    "Atlas Boundary (*.bna)|*.bna|Corvane Software Boundary (*.bln)|*.bln|"

// The row of the table whose extension equals the file's, ignoring case; -1 none.
int GetDatabaseTypeIndex(LPCSTR path);
// A database type's extension while the data-access layer is loaded.
BOOL IsDatabaseFile(LPCSTR path);
BOOL IsAccessFile(LPCSTR path);
BOOL IsExcelFile(LPCSTR path);
// The extension, in any case, is one whole pattern of WORKSHEET_FILE_EXTENSIONS.
BOOL IsWorksheetFileExtension(LPCSTR path);
