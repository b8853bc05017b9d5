// The progress report of long operations (a status-bar gauge the user may stop) and the status
// panes that follow the current document's layers and selection.
#pragma once

#include <windows.h>

// The least time between two steps that reach the gauge and its interruption poll; the steps in
// between cost a clock read.
const DWORD kProgressStepMinMs = 20;

// Installs the progress report and the status bar's document listener.
void InstallProgressShell();
void RemoveProgressShell();
