// Waiting for a state the window system, a timer or another process brings, with a generous cap
// (a loaded two-core machine is slow), instead of a fixed delay.
#pragma once
#include <windows.h>

namespace wait {

const DWORD kCapMs = 60000;

// Dispatches whatever is waiting for this thread.
inline void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Dispatches messages for the given time.
inline void PumpFor(DWORD ms)
{
    const DWORD end = GetTickCount() + ms;
    while ((LONG)(end - GetTickCount()) > 0) {
        PumpMessages();
        Sleep(5);
    }
}

// Runs the pump until the state holds or the cap passes, sleeping on the message queue in
// between; whether the state held.
template <class State, class Pump> bool Until(State state, DWORD capMs, Pump pump)
{
    for (const DWORD start = GetTickCount();;) {
        pump();
        if (state())
            return true;
        if (GetTickCount() - start > capMs)
            return false;
        MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
}

template <class State> bool Until(State state, DWORD capMs = kCapMs)
{
    return Until(state, capMs, PumpMessages);
}

} // namespace wait
