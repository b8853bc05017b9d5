/*
 * Connects progress reports and document events to the status bar. kReport is a table of functions
 * working on a stack of gauges: a begin pushes one, steps go to the top one and an end pops it. A
 * separate listener refreshes the layer and selection panes. InstallProgressShell connects both;
 * RemoveProgressShell disconnects them before it drops the gauges still open.
 */
#include "ProgressShell.h"

#include <windows.h>

#include <memory>
#include <vector>

#include "ProgressGauge.h"
#include "mapstat.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/ProgressReport.h"
#include "document/CurrentDoc.h"

namespace {

const DWORD GAUGE_INTERVAL_MS = 100;

// One gauge per open report; reports nest (a delete inside a conversion opens its own).
struct OpenGauge {
    std::unique_ptr<CProgressGauge> gauge;
    DWORD lastStep;
};
std::vector<OpenGauge> g_gauges;

void BeginProgress(const char* text)
{
    g_gauges.push_back({std::make_unique<CProgressGauge>(text, GAUGE_INTERRUPTIBLE, GAUGE_INTERVAL_MS), 0});
    g_gauges.back().lastStep = ::GetTickCount();
}

BOOL StepProgress(int i, int n, int every)
{
    if (g_gauges.empty())
        return TRUE;
    OpenGauge& open = g_gauges.back();
    // Tested before the clock is read, so skipped steps cost almost nothing. SetStep is then
    // passed 1, as the filtering is already done.
    if (every >= 2 && i % every != 0)
        return TRUE;
    const DWORD now = ::GetTickCount();
    // The final step passes whatever the time: 5 ms after the last one, step 3 of 10 is dropped
    // but step 10 of 10 gets through.
    if (now - open.lastStep < kProgressStepMinMs && i < n)
        return TRUE;
    open.lastStep = now;
    return open.gauge->SetStep(i, n, 1);
}

void UpdateSelectionText();

// The last gauge gone, the idle text is the selection as the operation left it.
void EndProgress()
{
    if (g_gauges.empty())
        return;
    // Destroying the gauge closes it.
    g_gauges.pop_back();
    if (g_gauges.empty())
        UpdateSelectionText();
}

void SetStatusText(int pane, const char* text)
{
    if (CMapStatusBar* bar = CMapStatusBar::GetGlobal())
        if (bar->m_hWnd != NULL)
            bar->SetText(pane, text);
}

void UpdateSelectionText()
{
    if (CMapStatusBar* bar = CMapStatusBar::GetGlobal())
        if (bar->m_hWnd != NULL && GetCurrentPlotDoc(TRUE) != NULL)
            bar->UpdateSelection();
}

size_t OpenProgressCount()
{
    return g_gauges.size();
}

// Unwinds to a count noted earlier with OpenProgressCount: with three reports open, a count of 1
// ends two.
void CloseProgressAbove(size_t count)
{
    while (g_gauges.size() > count)
        EndProgress();
}

const ProgressReport kReport = {BeginProgress,       StepProgress,      EndProgress,       SetStatusText,
                                UpdateSelectionText, OpenProgressCount, CloseProgressAbove};

// The layer pane and the selection text follow the current document's layer changes.
DocumentListener MakeStatusListener()
{
    DocumentListener l = {};
    l.onLayerDisplaysChanged = [](CPlotDoc* doc) {
        CMapStatusBar* bar = CMapStatusBar::GetGlobal();
        if (bar == NULL || bar->m_hWnd == NULL || doc == NULL || doc != GetCurrentPlotDoc(TRUE))
            return;
        bar->UpdateLayerName();
        bar->UpdateSelection();
    };
    return l;
}

// Registered by address, so it must outlive its registration.
const DocumentListener g_statusListener = MakeStatusListener();

} // namespace

void InstallProgressShell()
{
    SetProgressReport(&kReport);
    AddDocumentListener(&g_statusListener);
}

void RemoveProgressShell()
{
    SetProgressReport(NULL);
    RemoveDocumentListener(&g_statusListener);
    g_gauges.clear();
}
