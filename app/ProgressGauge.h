// The status-bar progress gauge of a long operation: a "ZV_Gauge" window over the position
// pane, the caption in the message pane and, when asked, the time remaining in pane 2. It
// touches the screen at most once per interval and, when the user may interrupt, polls for
// the interruption on every update call.
#pragma once

#include <afx.h>
#include "TimeRemaining.h"

class CMapStatusBar;

enum {
    GAUGE_INTERRUPTIBLE = 0x1,
    GAUGE_TIME_REMAINING = 0x2
};

class CProgressGauge
{
public:
    CProgressGauge(LPCSTR caption, UINT flags, DWORD interval);
    ~CProgressGauge();

    // FALSE when the user chose to abort.
    BOOL SetFraction(double fraction);
    // Fraction i / n (0 unless 0 <= i <= n and n > 0) when every < 2 or i is a multiple of
    // every; otherwise TRUE at once.
    BOOL SetStep(int i, int n, int every);
    void SetCaption(LPCSTR caption);
    void Restart();
    void Close();

    HWND GetGaugeWindow() const { return m_hGauge; }

    // The clock in milliseconds (GetTickCount unless replaced); NULL restores it.
    static void SetClock(DWORD (*clock)());
    // The interruption test; the application installs its own. NULL: never interrupted. Answers
    // the test it replaces.
    typedef BOOL (*AbortTest)();
    static AbortTest SetAbortTest(AbortTest test);

private:
    CMapStatusBar* m_pStatusBar;
    HWND m_hGauge;
    BOOL m_bOpen;   // the status bar is disabled by this gauge
    UINT m_flags;
    DWORD m_interval;
    DWORD m_start;
    DWORD m_lastUpdate;
    CTimeRemainingEstimate m_estimate;

    CProgressGauge(const CProgressGauge&) = delete;
    CProgressGauge& operator=(const CProgressGauge&) = delete;
};
