// The progress callbacks handed to an export filter: the export's stage in a status-bar gauge
// or as status text ("Exporting %s.  %s"), and the user's abort passed back to the filter.
#pragma once
#include <afx.h>
#include <cstddef>
#include <cstdint>
#include "libs/zviload/ExportProtocol.h"

class ImportGauge;

// What the export command keeps for one filter run.
struct ExportProgressState
{
    ImportGauge* gauge;      // NULL when none; opened and deleted by the callback
    char path[256];          // the output file
    DWORD lastText;          // clock tick of the last status text
};

// Serves the calls with flag 0x2; always 1.
int OnExportProgress(uint32_t value, uint16_t flags, ExportProgressArgs* args);
// The family's two-argument callback: always 1.
int OnExportConfirm(uint32_t value, uint16_t flags);

// The shell's status text and user interruption; the application installs them. A NULL member
// does nothing (never interrupted).
struct ExportProgressShell
{
    // The status bar's message pane; an empty text clears it.
    void (*setStatusMessage)(const char* text);
    // TRUE when pending input led the user to stop.
    BOOL (*checkUserAbort)();
};
void SetExportProgressShell(const ExportProgressShell* shell);
const ExportProgressShell& GetExportProgressShell();

// The clock of the status texts in ticks (GetTickCount unless replaced); NULL restores it.
void SetExportProgressClock(DWORD (*clock)());
