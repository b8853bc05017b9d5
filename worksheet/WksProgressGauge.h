// The progress gauge the library shows for progress records: a small captioned window over
// the record's owner with a gauge bar; Escape or closing it cancels.
#pragma once

#include "libs/zvlibw/ZVProgressReporter.h"

// Begin opens the window, advance moves the bar, end closes it. FALSE when the window cannot
// be made; the record's cancel flag is set once the user cancelled.
BOOL ShowProgressGauge(ZVPROGRESS* record);
// The open gauge window, NULL when none.
HWND ProgressGaugeWindow();
