// The state of one caller of the layer: its record, ODBC environment, open sources by their
// connection pair, and browse cursors.
#pragma once

#include "DataSource.h"
#include "OdbcSource.h"

#include <map>

// Message ids of the layer's texts, in the caller's string table.
enum {
    IDS_ZVD_CANT_LOAD = 17701,
    IDS_ZVD_NO_STRING = 17702,
    IDS_ZVD_CANT_LOCATE = 17703,
    IDS_ZVD_CANT_LOAD_LIBRARY = 17704,
    IDS_ZVD_NO_INFO_ENTRY = 17705,
    IDS_ZVD_INCOMPATIBLE = 17706,
    IDS_ZVD_NO_INSTANCE = 17707,
    IDS_ZVD_ODBC_MISSING = 17708,
    IDS_ZVD_NO_DATABASE = 17709,
    IDS_ZVD_HELP_FILE = 17603,
    IDS_ZVD_OPEN_FAILED = 17720,
    IDS_ZVD_PATH_UNUSABLE = 17721,
    IDS_ZVD_NO_ACCESS_DRIVER = 17722,
    IDS_ZVD_UNKNOWN_TYPE = 17723,
    IDS_ZVD_ONE_STATEMENT = 17725,
    IDS_ZVD_DATABASE_ERROR = 17726
};

struct ZvdaInstance
{
    struct Cursor
    {
        DWORD c1;
        std::unique_ptr<RecordReader> reader;
        int position;   // the index of the next record the reader gives
    };

    ZVDACALLERINFO caller;
    DWORD serial;
    OdbcEnvironment odbc;
    std::map<DWORD, std::unique_ptr<DataSource>> sources;
    DWORD nextConnection = 1;
    std::map<DWORD, Cursor> cursors;
    DWORD nextCursor = 1;

    // The source of a pair; NULL when the pair is not open here.
    DataSource* Find(DWORD c1, DWORD c2);
    // A string of the caller's table, or "ZVDLOAD: Error #id".
    std::string LoadMessage(UINT id) const;
    // Formats the message id with printf arguments and hands it to the caller.
    void Report(WORD level, UINT id, ...) const;
    void ReportText(WORD level, UINT id, const std::string& text) const;
};

// "Can't load \"path" and the ODBC lines while under 256 characters; the short text when the
// path alone is too long.
std::string CantLoadText(const ZvdaInstance& instance, const std::string& path);

// Fills a table with the layer's entries.
void FillDataAccessTable(DataAccessTable* table);
