/*
 * Sorts a queued message by its message code alone, except for system keys, where the virtual key
 * decides, and mouse moves, releases and characters, where the view state decides.
 */
#include "AbortMessage.h"

AbortMessageAction ClassifyAbortMessage(const MSG& msg, BOOL plotViewActive)
{
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        return ABORT_INTERRUPT;
    case WM_SYSKEYDOWN:
        // Alt+Tab, Alt+Esc and the menu key still switch applications.
        if (msg.wParam == VK_ESCAPE || msg.wParam == VK_TAB || msg.wParam == VK_MENU)
            return ABORT_DISPATCH;
        return ABORT_INTERRUPT;
    // Dropped even for Alt+Tab, whose key-down was dispatched.
    case WM_SYSKEYUP:
        return ABORT_DROP;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
    case WM_KEYUP:
    case WM_CHAR:
        return plotViewActive ? ABORT_DROP : ABORT_DISPATCH;
    default:
        return ABORT_DISPATCH;
    }
}
