// The "Sort" dialog: up to three key columns of the block, each ascending or descending, case
// and the labels row.
#pragma once

#include "WksSort.h"

enum {
    IDC_SORT_KEY1 = 103,
    IDC_SORT_KEY2 = 104,
    IDC_SORT_KEY3 = 105,
    IDC_SORT_KEY1_ASCENDING = 106,
    IDC_SORT_KEY1_DESCENDING = 107,
    IDC_SORT_KEY2_ASCENDING = 108,
    IDC_SORT_KEY2_DESCENDING = 109,
    IDC_SORT_KEY3_ASCENDING = 110,
    IDC_SORT_KEY3_DESCENDING = 111,
    IDC_SORT_IGNORE_CASE = 112,
    IDC_SORT_LABELS = 113
};
#define WKS_SORT_DIALOG 19160

// Shows the settings' block, keys and flags; TRUE on OK with the confirmed keys, flags and
// labels flag written back.
BOOL RunSortDialog(HWND owner, WksSortSettings* settings);
