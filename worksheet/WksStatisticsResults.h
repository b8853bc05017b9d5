// The "Statistics Results" window: a copy of the results sheet in a grid, and copying it.
#pragma once

#include "WksLibraryState.h"

enum { IDC_RESULTS_GRID = 100, IDC_RESULTS_COPY = 101 };
#define WKS_STATISTICS_RESULTS_DIALOG 19162

void ShowStatisticsResults(HWND results, HWND owner);
