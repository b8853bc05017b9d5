// Fills the map views' shell calls with the application's windows: the active view record,
// the main frame, the message pump, the map template and the status bar.
#pragma once

void InstallPlotViewShell();
