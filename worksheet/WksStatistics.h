// The Statistics command: the ticked statistics of every column of the selected block into a
// hidden results sheet, shown in the results window or copied into the worksheet.
#pragma once

#include "WksStatisticsEngine.h"

enum { WKS_STATISTICS_TO_WINDOW = 0, WKS_STATISTICS_TO_WORKSHEET = 1 };

struct WksStatisticsSettings {
    HWND sheet = NULL;
    uint32_t flags = 0;       // statistic bits 0 to 24, WKS_STAT_POPULATION
    BOOL labels = FALSE;      // the block's first row names the columns
    int output = WKS_STATISTICS_TO_WINDOW;
    int destinationRow = 0, destinationColumn = 0;
    int sheetLastRow = 0, sheetLastColumn = 0;
    int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
};

// The bits population statistics leave out: standard error, both confidence intervals, K-S.
#define WKS_STAT_SAMPLE_ONLY                                                                             \
    (WKS_STAT_BIT(WKS_STAT_STANDARD_ERROR) | WKS_STAT_BIT(WKS_STAT_CONFIDENCE_95) |                     \
     WKS_STAT_BIT(WKS_STAT_CONFIDENCE_99) | WKS_STAT_BIT(WKS_STAT_KS))

// The statistics the settings' flags put out, in bit order (bits 0 to 24, without the sample-only
// ones for population statistics).
int CountOutputStatistics(uint32_t flags);

// Fills the results sheet: labels in column 0 from row 1, block column j in column j + 1 with
// its name in row 0. Data rows from firstDataRow; labelRow -1 without labels. FALSE after a
// failure or cancel (reported).
BOOL FillStatisticsSheet(HWND results, HWND sheet, uint32_t flags, int labelRow, int firstDataRow, int lastRow,
                         int firstColumn, int lastColumn);

// The command.
BOOL ComputeStatistics(HWND sheet, HWND owner);
