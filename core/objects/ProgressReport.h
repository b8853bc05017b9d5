// How long object operations report themselves: the progress gauge in the status bar and the
// status bar's texts. The shell installs its calls; a NULL member is skipped.
#pragma once
#include <afx.h>

struct ProgressReport
{
    void (*beginProgress)(const char* text);
    // Step i of n (every: see CProgressGauge::SetStep); FALSE when the user chose to stop.
    BOOL (*stepProgress)(int i, int n, int every);
    void (*endProgress)();
    void (*setStatusText)(int pane, const char* text);
    // The idle text and extent of the current layer's selection.
    void (*updateSelectionText)();
};

// The installed calls (all NULL until the shell installs its own).
const ProgressReport& GetProgressReport();
void SetProgressReport(const ProgressReport* report);
