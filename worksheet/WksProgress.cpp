// Progress through the notification callback, and the redraw lock.
#include "WksProgress.h"
#include "WksErrors.h"

namespace {

// Passes the progress of long operations to the library's callback and keeps a sheet's windows
// from redrawing during changes. Start or Restart sets the range, Step counts items and sends on
// only some of them, and Report lets the callback's answer cancel the operation. The redraw lock
// works through its lifetime alone: the constructor saves and switches off, the destructor
// restores.
const char* TitleOf(UINT id, char* buffer, int size)
{
    if (id == 0) {
        buffer[0] = 0;
        return buffer;
    }
    LoadLibraryString(id, buffer, size);
    return buffer;
}

// Kept outside the object because the title goes to the base constructor, which runs before any
// member exists.
char g_titleBuffer[128];

} // namespace

CWksProgress::CWksProgress(HWND sheet, UINT titleId, BOOL show)
    : ZVProgressReporter(TitleOf(titleId, g_titleBuffer, sizeof g_titleBuffer), WksLibrary().owner), m_sheet(sheet),
      m_show(show)
{
}

CWksProgress::~CWksProgress()
{
    // Ending here lets virtual calls still reach this class's Report; in the base destructor they
    // no longer would.
    if (IsRunning())
        End();
}

BOOL CWksProgress::Start(long total, long step, long, long)
{
    // Raising total and step to at least 1 protects the modulo and the division in Step.
    m_total = total > 0 ? total : 1;
    m_step = step > 0 ? step : 1;
    m_counter = 0;
    return m_show ? Begin() : TRUE;
}

BOOL CWksProgress::Restart(long total, long step)
{
    m_total = total > 0 ? total : 1;
    m_step = step > 0 ? step : 1;
    m_counter = 0;
    return m_show ? ZVProgressReporter::Restart() : TRUE;
}

BOOL CWksProgress::Step()
{
    m_counter++;
    if (!m_show)
        return TRUE;
    // With total 10 and step 4, items 4, 8 and 10 are passed on; the others only check for a
    // cancel.
    if (m_counter % m_step != 0 && m_counter != m_total)
        return !IsCancelled();
    return Advance((double)m_counter / m_total);
}

void CWksProgress::Report(ZVPROGRESS& record)
{
    record.owner = WksLibrary().owner;
    WKSNOTIFYPROC notify = WksLibrary().notifyProc;
    if (notify && notify(m_sheet, WKSN_LIBRARY_PROGRESS, &record) == 1)
        record.cancel = 1;
}

CSheetRedrawLock::CSheetRedrawLock(HWND sheet)
{
    const WksFunctionTable* e = WksLibrary().engine;
    if (!e)
        return;
    int count = e->windowsOfSheet(sheet, NULL, 0);
    if (count <= 0)
        return;
    HWND inlineWindows[10];
    HWND* windows = inlineWindows;
    if (count > 10) {
        windows = (HWND*)WksAlloc(count * sizeof(HWND));
        m_windows = (Saved*)WksAlloc(count * sizeof(Saved));
        if (!windows || !m_windows) {
            WksFree(windows);
            WksFree(m_windows);
            // Back to the inline array, so the destructor does not free the block again.
            m_windows = m_inline;
            WKS_HERE();
            ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
            return;
        }
    }
    count = e->windowsOfSheet(sheet, windows, count);
    for (int i = 0; i < count; i++) {
        // The flag must be read before redraw is switched off, or the destructor would restore the
        // wrong state.
        m_windows[i] = { windows[i], e->getRedraw(windows[i]) };
        e->setRedraw(windows[i], FALSE);
    }
    m_count = count;
    if (windows != inlineWindows)
        WksFree(windows);
}

CSheetRedrawLock::~CSheetRedrawLock()
{
    const WksFunctionTable* e = WksLibrary().engine;
    // Windows destroyed while the lock was held are passed over.
    for (int i = 0; e && i < m_count; i++)
        if (IsWindow(m_windows[i].window))
            e->setRedraw(m_windows[i].window, m_windows[i].redraw);
    if (m_windows != m_inline)
        WksFree(m_windows);
}
