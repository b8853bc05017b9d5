// Export progress in the status bar.
#include "ExportProgress.h"
#include "ImportProgressLink.h"
#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "core/services/utility.h"
#include <cstdio>
#include <cstring>

namespace {

// Shows the progress of an export filter and carries the user's wish to stop back to it.
// OnExportProgress sorts the calls by phase: a start opens a gauge or writes a status text,
// progress updates it, and the end removes it. Whether the run's state holds a gauge decides
// between the two ways. The state belongs to one run, while the shell functions and the clock are
// shared by all runs.
DWORD (*s_clock)() = NULL;
ExportProgressShell s_shell = {};

// Status texts come at most once per this many ticks.
const DWORD TEXT_INTERVAL = 100;

DWORD Now()
{
    return s_clock ? s_clock() : GetTickCount();
}

void SetStatusMessage(const char* text)
{
    if (s_shell.setStatusMessage)
        s_shell.setStatusMessage(text);
}

BOOL CheckUserAbort()
{
    return s_shell.checkUserAbort ? s_shell.checkUserAbort() : FALSE;
}

CString StageText(const ExportProgressArgs& args)
{
    const ExportProgressState& state = *args.state;
    const char* path = state.path;
    CString text;
    text.Format("Exporting %s.  %s", GetFileNamePart(CString(path, (int)strnlen(path, sizeof state.path))),
                args.record->stage ? args.record->stage : "");
    return text;
}

// The stop is noted twice: on the document, when there is one, and in the record, where the filter
// can read it.
void SetAbort(ExportProgressRecord* record)
{
    if (CPlotDoc* doc = GetCurrentPlotDoc(TRUE))
        doc->m_bExportAbort = 1;
    record->abort = 1;
}

// Serves both opening phases. A call while a gauge is open reports error 5000 and keeps that
// gauge, whose pointer would otherwise be overwritten and lost.
void Start(ExportProgressArgs& args)
{
    ExportProgressState& state = *args.state;
    if (state.gauge) {
        REPORT_ERROR(5000);
        return;
    }
    const CString text = StageText(args);
    if (args.record->flags & EXPORT_REPORT_AS_TEXT)
        SetStatusMessage(text);
    else
        state.gauge = OpenImportGauge(text);
}

void Progress(ExportProgressArgs& args)
{
    ExportProgressState& state = *args.state;
    if (state.gauge) {
        if (!state.gauge->SetFraction(args.record->fraction))
            SetAbort(args.record);
        return;
    }
    const DWORD now = Now();
    // Unsigned subtraction stays correct when the tick counter wraps: from 0xFFFFFFF0 to
    // 0x00000064 it gives 116, which is over 100. The user's stop is polled only beyond this test,
    // so no more often than the texts.
    if (now - state.lastText <= TEXT_INTERVAL)
        return;
    state.lastText = now;
    CString text = StageText(args);
    if (args.bytes) {
        CString bytes;
        bytes.Format(", bytes output = %d", (int)args.bytes);
        text += bytes;
    } else {
        text += ", please wait...";
    }
    SetStatusMessage(text);
    if (CheckUserAbort())
        SetAbort(args.record);
}

void End(ExportProgressArgs& args)
{
    ExportProgressState& state = *args.state;
    if (state.gauge) {
        delete state.gauge;
        // RunExportFilter deletes whatever gauge is left after the run, so the pointer must not
        // keep the deleted one.
        state.gauge = NULL;
    } else {
        SetStatusMessage("");
    }
}

} // namespace

// The return value is 1 even after a stop, which travels only in the record's abort member. Calls
// without the progress flag, or without arguments, record or state, are ignored.
int OnExportProgress(uint32_t, uint16_t flags, ExportProgressArgs* args)
{
    if (!(flags & EXPORT_CALL_PROGRESS) || !args || !args->record || !args->state)
        return 1;
    switch (args->record->phase) {
    case EXPORT_PHASE_START:
    case EXPORT_PHASE_BEGIN: Start(*args); break;
    case EXPORT_PHASE_PROGRESS: Progress(*args); break;
    case EXPORT_PHASE_END: End(*args); break;
    default: break;
    }
    return 1;
}

int OnExportConfirm(uint32_t, uint16_t)
{
    return 1;
}

// The structure is copied, so the caller's own may go away afterwards; NULL clears both functions.
void SetExportProgressShell(const ExportProgressShell* shell)
{
    s_shell = shell ? *shell : ExportProgressShell{};
}

const ExportProgressShell& GetExportProgressShell()
{
    return s_shell;
}

void SetExportProgressClock(DWORD (*clock)())
{
    s_clock = clock;
}
