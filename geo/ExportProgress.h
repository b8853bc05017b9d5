// The progress callbacks handed to an export filter: the export's stage in a status-bar gauge
// or as status text ("Exporting %s.  %s"), and the user's abort passed back to the filter.
#pragma once
#include <afx.h>
#include <cstddef>
#include <cstdint>

class ImportGauge;

// Phases of the export progress record.
enum { EXPORT_PHASE_START = 1, EXPORT_PHASE_BEGIN = 2, EXPORT_PHASE_PROGRESS = 3, EXPORT_PHASE_END = 4 };
// Record flag: report as status text instead of a gauge. Call flag: the calls served.
enum { EXPORT_REPORT_AS_TEXT = 0x2, EXPORT_CALL_PROGRESS = 0x2 };

#pragma pack(push, 4)
struct ExportProgressRecord
{
    int16_t phase;
    int16_t flags;
    uint8_t reserved[12];
    double fraction;         // 0 to 1
    uint8_t reserved2[4];
    const char* stage;       // text of the current stage
    int32_t abort;           // set to 1 when the user stops the export
};
#pragma pack(pop)
static_assert(offsetof(ExportProgressRecord, fraction) == 16 && offsetof(ExportProgressRecord, stage) == 28 &&
                  offsetof(ExportProgressRecord, abort) == 36,
              "export progress record");

// What the export command keeps for one filter run.
struct ExportProgressState
{
    ImportGauge* gauge;      // NULL when none; opened and deleted by the callback
    char path[256];          // the output file
    DWORD lastText;          // clock tick of the last status text
};

struct ExportProgressArgs
{
    ExportProgressRecord* record;
    ExportProgressState* state;
    int32_t bytes;           // written so far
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

// The clock of the status texts in ticks (GetTickCount unless replaced); NULL restores it.
void SetExportProgressClock(DWORD (*clock)());
