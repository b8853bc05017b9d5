// CWinThread: the message loop of the program's one thread, with idle work and message
// pre-translation; CWinApp derives from it.
#pragma once
#include "afxcmd.h"

class CException;
class CWnd;

class CWinThread : public CCmdTarget
{
    DECLARE_DYNAMIC(CWinThread)
public:
    // Becomes the thread object returned by AfxGetThread.
    CWinThread();
    ~CWinThread() override;

    CWnd* m_pMainWnd;
    MSG m_msgCur;   // the message being pumped

    virtual BOOL InitInstance();
    // The program's exit code (the WM_QUIT code unless overridden).
    virtual int ExitInstance();
    // Pumps messages until WM_QUIT, calling OnIdle while the queue is empty; returns ExitInstance().
    virtual int Run();
    // Walks the message's window and its parents up to the main window, then the main window.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Gets, pre-translates and dispatches one message; FALSE on WM_QUIT.
    virtual BOOL PumpMessage();
    // Count 0 updates the main window's bars; count 1 frees temporary objects. TRUE asks for more
    // idle calls.
    virtual BOOL OnIdle(LONG lCount);
    // Mouse moves in place and the caret blink do not restart idle processing.
    virtual BOOL IsIdleMessage(MSG* pMsg);
    // An exception that escaped a window procedure: reported (user exceptions were already);
    // WM_CREATE gives -1 so the window is not created, WM_PAINT validates the window; else 0.
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }

private:
    POINT m_ptCursorLast;
    UINT m_nMsgLast;
};

// The thread object, or NULL.
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
// The thread object's ProcessWndProcException, or the same default handling without one.
LRESULT AfxProcessWndProcException(CException* e, const MSG* pMsg);
