// The progress report of long operations (a status-bar gauge the user may stop) and the status
// panes that follow the current document's layers and selection.
#pragma once

#include <windows.h>

// Installs the progress report and the status bar's document listener.
void InstallProgressShell();
void RemoveProgressShell();

// The least time between two gauge steps that reach the gauge; steps in between cost a clock read.
const DWORD PROGRESS_STEP_MIN_MS = 20;
