// The worksheet library's progress reporter (notification 10000 for the sheet window) and the
// redraw lock that switches off painting of every window showing a sheet.
#pragma once

#include "WksLibraryState.h"

#include "libs/zvlibw/ZVProgressReporter.h"

#define WKSN_LIBRARY_PROGRESS 10000

class CWksProgress : public ZVProgressReporter {
public:
    // Title from the library's string; with show FALSE nothing is reported.
    CWksProgress(HWND sheet, UINT titleId, BOOL show = TRUE);
    ~CWksProgress() override;

    // Resets the counter and begins; a and b are passed over.
    BOOL Start(long total, long step, long a = 0, long b = 0);
    BOOL Restart(long total, long step);
    // Counts one item; every step-th reports the share done. FALSE once the user cancelled.
    BOOL Step();
    long GetCounter() const { return m_counter; }

protected:
    void Report(ZVPROGRESS& record) override;

private:
    HWND m_sheet;
    BOOL m_show;
    long m_step = 1, m_counter = 0, m_total = 1;
};

// Saves the redraw flag of every window showing the sheet and switches redraw off; the
// destructor puts the flags back. Out of memory reports 19001 and locks nothing.
class CSheetRedrawLock {
public:
    explicit CSheetRedrawLock(HWND sheet);
    ~CSheetRedrawLock();
    int GetCount() const { return m_count; }

private:
    struct Saved {
        HWND window;
        int redraw;
    };
    Saved m_inline[10];
    Saved* m_windows = m_inline;
    int m_count = 0;

    CSheetRedrawLock(const CSheetRedrawLock&) = delete;
    CSheetRedrawLock& operator=(const CSheetRedrawLock&) = delete;
};
