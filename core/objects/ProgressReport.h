// How long object operations report themselves: the progress gauge in the status bar and the
// status bar's texts. The shell installs its calls; a NULL member is skipped.
#pragma once
#include <afx.h>
#include <cstddef>

struct ProgressReport
{
    void (*beginProgress)(const char* text);
    // Step i of n (every: see CProgressGauge::SetStep); FALSE when the user chose to stop.
    BOOL (*stepProgress)(int i, int n, int every);
    void (*endProgress)();
    void (*setStatusText)(int pane, const char* text);
    // The idle text and extent of the current layer's selection.
    void (*updateSelectionText)();
    // How many gauges stand open, and the closing of those opened after that count: what a
    // command that threw between a begin and its end left open.
    size_t (*openProgressCount)();
    void (*closeProgressAbove)(size_t count);
};

// The installed calls (all NULL until the shell installs its own).
const ProgressReport& GetProgressReport();
void SetProgressReport(const ProgressReport* report);

// A gauge open for the scope's life: shown at its start, closed however the scope ends.
class CProgressScope
{
public:
    explicit CProgressScope(const char* text);
    ~CProgressScope();
    CProgressScope(const CProgressScope&) = delete;
    CProgressScope& operator=(const CProgressScope&) = delete;
    // Step i of n, as ProgressReport::stepProgress; FALSE when the user chose to stop.
    BOOL Step(int i, int n, int every) const;
};

// Closes, when a command ends, the gauges it opened and left open; the idle text then follows
// the selection again. Every command entry (the main frame's, a map view's) holds one.
class CCommandProgressScope
{
public:
    CCommandProgressScope();
    ~CCommandProgressScope();
    CCommandProgressScope(const CCommandProgressScope&) = delete;
    CCommandProgressScope& operator=(const CCommandProgressScope&) = delete;

private:
    size_t m_count;
};
