// The map window's data, analysis and report commands that the data linkage carries out:
// what each runs and when it is enabled.
#pragma once

#include <afxwin.h>

enum : UINT {
    ID_REPORT_OBJECT_DATA = 1023,
    ID_REPORT_CENTROIDS = 1045,
    ID_REPORT_MAP = 1046,
    ID_QUERY = 1120,
    ID_DATABASE_QUERY = 1121,
    ID_QUERY_WITHIN_RANGE = 1122,
    ID_REGIONS_BY_PIDS = 1128,
    ID_RECORDS_IN_REGIONS = 1129,
    ID_ADD_REGIONS = 1130,
    ID_CLEAR_REGIONS = 1131,
    ID_SQL_QUERY = 1132,
    ID_BROWSE_DATABASE = 1133,
    ID_DISTANCE_OF_TRAVEL = 1135,
    ID_RELOAD_DATABASE = 1155,
};

// FALSE for a command this file does not carry.
BOOL RunDataCommand(UINT id, CWnd* owner);
BOOL IsDataCommandEnabled(UINT id);
BOOL IsDataCommandChecked(UINT id);
