/*
 * Reads one message; WM_QUIT is posted again, and an error also gives FALSE.
 */
#include "CaptureInput.h"

BOOL ReadCaptureMessage(HWND window, MSG* msg)
{
    const BOOL got = ::GetMessageA(msg, window, 0, 0);
    if (got > 0)
        return TRUE;
    if (got == 0)
        ::PostQuitMessage((int)msg->wParam);
    return FALSE;
}
