// Mouse emulation by keyboard in the interactive loops.
#include "utility.h"

namespace {

// Pixels the next arrow key-down moves the pointer. Auto-repeat raises it, so three key-downs of a
// held key move 1 + 2 + 3 = 6 pixels; releasing an arrow key resets it.
int g_arrowStep = 1;
LONG g_lastSpaceTime;

BOOL IsArrowKey(WPARAM key)
{
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

} // namespace

void PostMouseMessage(HWND window, UINT message)
{
    POINT screen;
    GetCursorPos(&screen);
    // The casts to short keep negative coordinates, as on a monitor left of the primary one, in 16
    // bits each.
    LPARAM screenPos = MAKELPARAM((WORD)(short)screen.x, (WORD)(short)screen.y);
    // The hit code chooses the message kind: client messages carry key flags and client
    // coordinates, non-client ones the hit code and screen coordinates.
    LRESULT hit = SendMessageA(window, WM_NCHITTEST, 0, screenPos);
    if (hit == HTCLIENT) {
        POINT client = screen;
        ScreenToClient(window, &client);
        WPARAM keys = 0;
        if (GetKeyState(VK_CONTROL) < 0)
            keys |= MK_CONTROL;
        if (GetKeyState(VK_SHIFT) < 0)
            keys |= MK_SHIFT;
        PostMessageA(window, message, keys, MAKELPARAM((WORD)(short)client.x, (WORD)(short)client.y));
    } else {
        // WM_LBUTTONDOWN - 352 is WM_NCLBUTTONDOWN, and so on.
        PostMessageA(window, message - 352, (WPARAM)hit, screenPos);
    }
}

void KeyboardMouseHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN) {
        if (wParam == VK_SPACE) {
            // Bit 30 is set when the key was already down, so auto-repeat of a held space bar
            // posts no further presses.
            if (lParam & (1 << 30))
                return;
            LONG now = GetMessageTime();
            BOOL doubleClick = g_lastSpaceTime != 0 && now > g_lastSpaceTime &&
                               (DWORD)(now - g_lastSpaceTime) < GetDoubleClickTime();
            PostMouseMessage(window, doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
            g_lastSpaceTime = now;
        } else if (IsArrowKey(wParam)) {
            POINT p;
            GetCursorPos(&p);
            if (wParam == VK_LEFT)
                p.x -= g_arrowStep;
            else if (wParam == VK_RIGHT)
                p.x += g_arrowStep;
            else if (wParam == VK_UP)
                p.y -= g_arrowStep;
            else
                p.y += g_arrowStep;
            // Moving the real pointer makes the system produce the mouse-move messages itself.
            SetCursorPos(p.x, p.y);
            g_arrowStep++;
        }
    } else if (message == WM_KEYUP) {
        if (wParam == VK_SPACE)
            PostMouseMessage(window, WM_LBUTTONUP);
        else if (IsArrowKey(wParam))
            g_arrowStep = 1;
    }
}
