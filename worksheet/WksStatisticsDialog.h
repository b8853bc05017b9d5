// The "Statistics" dialog: the statistics to compute as a list of flat check boxes, sample or
// population, the labels row, and where the results go.
#pragma once

#include "WksStatistics.h"

enum {
    IDC_STATISTICS_LIST = 102,
    IDC_STATISTICS_SAMPLE = 103,
    IDC_STATISTICS_POPULATION = 104,
    IDC_STATISTICS_LABELS = 105,
    IDC_STATISTICS_WINDOW = 106,
    IDC_STATISTICS_WORKSHEET = 107,
    IDC_STATISTICS_CELL_LABEL = 108,
    IDC_STATISTICS_CELL = 109
};
#define WKS_STATISTICS_DIALOG 19161
#define WKS_HELP_OVERWRITE_RESULTS 19261
#define WKS_HELP_STATISTICS_LIST 19350
#define WKS_HELP_STATISTICS_ENTRY 19360

// TRUE on OK with the flags, labels flag, output and destination written back.
BOOL RunStatisticsDialog(HWND owner, WksStatisticsSettings* settings);

// "E5" style: up to 9 letters and blanks, then the one-based row; blanks before it are skipped.
// FALSE when the column or row is outside the sheet's limits.
BOOL ParseCellReference(LPCSTR text, int lastRow, int lastColumn, int* row, int* column);
