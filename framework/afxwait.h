// CWaitCursor: shows the hourglass for its lifetime.
#pragma once
#include <windows.h>

class CWaitCursor
{
public:
    CWaitCursor() : m_hOldCursor(::SetCursor(::LoadCursorA(NULL, (LPCSTR)IDC_WAIT))) {}
    ~CWaitCursor() { ::SetCursor(m_hOldCursor); }
    // Shows the hourglass again, after a message box replaced it.
    void Restore() { ::SetCursor(::LoadCursorA(NULL, (LPCSTR)IDC_WAIT)); }

private:
    HCURSOR m_hOldCursor;
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
