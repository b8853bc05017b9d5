// Sets the main frame's help prompt context (and, when given, the application's help file) for
// its lifetime, so that F1 in a common dialog or the message dialog opens the right topic.
#pragma once

#include <afxwin.h>

class CHelpContextGuard
{
public:
    CHelpContextGuard(DWORD base, DWORD offset, LPCSTR helpFile = NULL);
    ~CHelpContextGuard();

private:
    CFrameWnd* m_pFrame;
    DWORD m_dwSavedContext;
    char* m_pszSavedHelpFile;   // malloc'd copy; NULL when there was none

    CHelpContextGuard(const CHelpContextGuard&) = delete;
    CHelpContextGuard& operator=(const CHelpContextGuard&) = delete;
};
