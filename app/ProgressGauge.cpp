/*
 * Reports the progress of a long operation in the status bar and tells the caller whether to go
 * on. The constructor creates a hidden gauge and disables the bar, SetFraction shows and moves the
 * gauge, and Close, which the destructor also calls, undoes both. The clock and the abort test are
 * shared by all gauges through replaceable function pointers. Without a status bar window nothing
 * is drawn, but an interruptible gauge still polls for an abort.
 */
#include "ProgressGauge.h"

#include <cmath>

#include "mapstat.h"
#include "libs/zvlibw/zvlibw.h"

namespace {

const UINT kGaugeId = 50;

DWORD TickClock()
{
    return ::GetTickCount();
}

BOOL NoAbort()
{
    return FALSE;
}

DWORD (*g_clock)() = TickClock;
BOOL (*g_abortTest)() = NoAbort;

} // namespace

void CProgressGauge::SetClock(DWORD (*clock)())
{
    g_clock = clock != NULL ? clock : TickClock;
}

CProgressGauge::AbortTest CProgressGauge::SetAbortTest(AbortTest test)
{
    const AbortTest previous = g_abortTest;
    g_abortTest = test != NULL ? test : NoAbort;
    return previous;
}

CProgressGauge::CProgressGauge(LPCSTR caption, UINT flags, DWORD interval)
    : m_pStatusBar(CMapStatusBar::GetGlobal()), m_hGauge(NULL), m_bOpen(FALSE), m_flags(flags),
      m_interval(interval)
{
    m_start = m_lastUpdate = g_clock();
    // m_bOpen stays FALSE and the gauge NULL, which the other methods test before they touch the
    // bar.
    if (m_pStatusBar == NULL || m_pStatusBar->m_hWnd == NULL)
        return;
    RECT pane;
    m_pStatusBar->GetItemRect(STATUS_PANE_POSITION, &pane);
    InflateRect(&pane, -1, -1);
    // Created without WS_VISIBLE: SetFraction shows it after the first interval, so a short
    // operation never flashes a gauge.
    m_hGauge = ::CreateWindowExA(0, ZV_GAUGE_CLASS, "", WS_CHILD, pane.left, pane.top, pane.right - pane.left,
                                 pane.bottom - pane.top, m_pStatusBar->m_hWnd, (HMENU)(UINT_PTR)kGaugeId,
                                 AfxGetInstanceHandle(), NULL);
    if (m_hGauge != NULL) {
        ::SendMessageA(m_hGauge, ZVGM_SETCOLOR, ZVGC_BACKGROUND, ::GetSysColor(COLOR_BTNFACE));
        ::SendMessageA(m_hGauge, WM_SETFONT, (WPARAM)m_pStatusBar->SendMessage(WM_GETFONT), FALSE);
    }
    m_pStatusBar->Disable();
    m_bOpen = TRUE;
    m_pStatusBar->SetPaneText(STATUS_PANE_MESSAGE, caption, FALSE);
    m_pStatusBar->UpdateWindow();
}

CProgressGauge::~CProgressGauge()
{
    Close();
    if (m_pStatusBar != NULL && m_pStatusBar->m_hWnd != NULL)
        m_pStatusBar->UpdateWindow();
}

BOOL CProgressGauge::SetFraction(double p)
{
    DWORD now = g_clock();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms.
    if (m_hGauge != NULL && now - m_lastUpdate > m_interval) {
        if (!::IsWindowVisible(m_hGauge))
            ::ShowWindow(m_hGauge, SW_SHOWNA);
        // Written as a negation so that NaN, which fails every comparison, also becomes 0.
        if (!(p >= 0))
            p = 0;
        else if (p > 1)
            p = 1;
        ::SendMessageA(m_hGauge, ZVGM_SETPOS, (WPARAM)std::lround(p * 100), 0);
        // Painted now: the operation dispatches no messages while it runs.
        ::UpdateWindow(m_hGauge);
        if (m_flags & GAUGE_TIME_REMAINING) {
            int r = m_estimate.Update((now - m_start) / 1000.0, p);
            m_pStatusBar->SetPaneText(STATUS_PANE_MEASURE, CTimeRemainingEstimate::Format(r), FALSE);
            m_pStatusBar->UpdateWindow();
        }
        m_lastUpdate = now;
    }
    if (m_flags & GAUGE_INTERRUPTIBLE)
        return !g_abortTest();
    return TRUE;
}

BOOL CProgressGauge::SetStep(int i, int n, int every)
{
    // With every = 10 only steps 0, 10, 20 and so on go further. The others answer TRUE without
    // polling for an abort.
    if (every >= 2 && i % every != 0)
        return TRUE;
    return SetFraction(i >= 0 && i <= n && n > 0 ? (double)i / n : 0.0);
}

void CProgressGauge::SetCaption(LPCSTR caption)
{
    if (!m_bOpen)
        return;
    m_pStatusBar->SetPaneText(STATUS_PANE_MESSAGE, caption, FALSE);
    if (m_flags & GAUGE_TIME_REMAINING)
        m_pStatusBar->SetPaneText(STATUS_PANE_MEASURE, "", FALSE);
    m_pStatusBar->UpdateWindow();
}

// Starts the timing and the estimate afresh for another phase, keeping the window and caption.
void CProgressGauge::Restart()
{
    m_start = m_lastUpdate = g_clock();
    m_estimate.Reset();
    if (!m_bOpen)
        return;
    if (m_hGauge != NULL)
        ::SendMessageA(m_hGauge, ZVGM_SETPOS, 0, 0);
    if (m_flags & GAUGE_TIME_REMAINING) {
        m_pStatusBar->SetPaneText(STATUS_PANE_MEASURE, "", FALSE);
        m_pStatusBar->UpdateWindow();
    }
}

void CProgressGauge::Close()
{
    if (!m_bOpen)
        return;
    // Cleared first, so a second Close, such as the destructor's, does nothing.
    m_bOpen = FALSE;
    if (m_hGauge != NULL)
        ::DestroyWindow(m_hGauge);
    m_hGauge = NULL;
    if (m_flags & GAUGE_TIME_REMAINING)
        m_pStatusBar->SetPaneText(STATUS_PANE_MEASURE, "", FALSE);
    m_pStatusBar->Enable();
    // The idle text returns only if the bar reports itself enabled again after this gauge has let
    // go.
    if (m_pStatusBar->IsEnabled())
        m_pStatusBar->RestoreIdleText();
}
