/*
 * Runs the message loop around one registered thread object. Run alternates idle work with
 * PumpMessage, which fetches into m_msgCur, offers the message to PreTranslateMessage and
 * dispatches it if that returns FALSE. Run then tests the same m_msgCur to decide whether idle
 * work starts over. A file-level pointer, set by the constructor, lets the free functions reach
 * the object.
 */
#include "afxthread.h"
#include "afxexcept.h"
#include "afxwnd.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {

CWinThread* g_pThread = NULL;

LRESULT DefaultWndProcException(CException* e, const MSG* pMsg)
{
    if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
        e->ReportError(MB_ICONSTOP);
    if (pMsg == NULL)
        return 0;
    if (pMsg->message == WM_CREATE)
        return -1;
    // Without this the update region stays, and Windows would send WM_PAINT again and again,
    // repeating the error report.
    if (pMsg->message == WM_PAINT)
        ::ValidateRect(pMsg->hwnd, NULL);
    return 0;
}

} // namespace

CWinThread::CWinThread() : m_pMainWnd(NULL), m_msgCur(), m_ptCursorLast(), m_nMsgLast(0)
{
    g_pThread = this;
}

CWinThread::~CWinThread()
{
    // A later object may have taken the slot, so only the registered one clears it.
    if (g_pThread == this)
        g_pThread = NULL;
}

CWinThread* AfxGetThread()
{
    return g_pThread;
}

CWnd* AfxGetMainWnd()
{
    return g_pThread != NULL ? g_pThread->GetMainWnd() : NULL;
}

LRESULT AfxProcessWndProcException(CException* e, const MSG* pMsg)
{
    if (g_pThread != NULL)
        return g_pThread->ProcessWndProcException(e, pMsg);
    return DefaultWndProcException(e, pMsg);
}

BOOL CWinThread::InitInstance()
{
    return FALSE;
}

int CWinThread::ExitInstance()
{
    return (int)m_msgCur.wParam;
}

int CWinThread::Run()
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;) {
        // PM_NOREMOVE leaves the message for PumpMessage. With the base OnIdle an empty queue
        // gives calls 0 (TRUE) and 1 (FALSE), then idling stops.
        while (bIdle && !::PeekMessageA(&m_msgCur, NULL, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        // Pumping at least once lets GetMessage block when idle work is done, so the loop does not
        // spin.
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&m_msgCur, NULL, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage()
{
    if (!::GetMessageA(&m_msgCur, NULL, 0, 0))
        return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    CWnd* pMainWnd = GetMainWnd();
    if (CWnd::WalkPreTranslateTree(pMainWnd->GetSafeHwnd(), pMsg))
        return TRUE;
    // Messages of other top-level windows (modeless dialogs, floating bars) still get the main
    // window's accelerators.
    if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL && pMsg->hwnd != NULL) {
        HWND hTop = pMsg->hwnd;
        // The WS_CHILD test stops the climb at a popup, for which GetParent would return the
        // owner.
        while ((::GetWindowLongPtrA(hTop, GWL_STYLE) & WS_CHILD) && ::GetParent(hTop) != NULL)
            hTop = ::GetParent(hTop);
        if (hTop != pMainWnd->m_hWnd)
            return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        CWnd* pMainWnd = GetMainWnd();
        if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL && pMainWnd->IsWindowVisible()) {
            AfxCallWndProc(pMainWnd, pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    } else if (lCount == 1) {
        AfxDeleteTempMaps();
    }
    return lCount < 1;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // A second move at (10, 10) right after the first returns FALSE; another message in
        // between changes m_nMsgLast, so the next move there counts again.
        if (m_nMsgLast == pMsg->message && m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y)
            return FALSE;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    m_nMsgLast = pMsg->message;
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118; // WM_SYSTIMER: caret blink
}

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG* pMsg)
{
    return DefaultWndProcException(e, pMsg);
}
