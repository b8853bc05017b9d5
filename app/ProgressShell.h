// The progress report of long operations (a status-bar gauge the user may stop) and the status
// panes that follow the current document's layers and selection.
#pragma once

// Installs the progress report and the status bar's document listener.
void InstallProgressShell();
void RemoveProgressShell();
