/*
 * Both functions empty the thread's message queue from inside a long operation, so the program
 * stays responsive. A quit message is posted again for the outer loop, which would otherwise never
 * end.
 */
#include "UserAbort.h"

#include "AbortDlg.h"
#include "AbortMessage.h"

BOOL PumpWaitingMessages(BOOL (*preTranslate)(MSG*))
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage((int)msg.wParam);
            return FALSE;
        }
        if (preTranslate == NULL || !preTranslate(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    return TRUE;
}

BOOL TestUserAbort(BOOL plotViewActive)
{
    // Cheap test first: with no key or button message waiting, nothing is pumped at all.
    if (!::GetInputState())
        return FALSE;
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage((int)msg.wParam);
            return FALSE;
        }
        switch (ClassifyAbortMessage(msg, plotViewActive)) {
        case ABORT_INTERRUPT: {
            CAbortDlg dlg(AfxGetMainWnd());
            dlg.DoModal();
            if (dlg.m_bAborted)
                return TRUE;
            // The user chose to go on, so the remaining messages are still sorted.
            break;
        }
        case ABORT_DISPATCH:
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
            break;
        case ABORT_DROP:
            break;
        }
    }
    return FALSE;
}
