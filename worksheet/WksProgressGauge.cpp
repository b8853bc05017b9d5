// The library's progress gauge window.
#include "WksProgressGauge.h"
#include "WksLibraryState.h"

#include "libs/zvlibw/zvlibw.h"

namespace {

// Shows progress records in a single small window whose handles and cancel state are held in file
// statics. A begin, restart or advance record opens the window if needed and sets the bar, then
// waiting messages are pumped so that the window can paint and notice a cancel. The cancel is
// remembered and written into the record, and an end record destroys the window.
const char kGaugeFrameClass[] = "WksProgressFrame";
HWND g_frame;
HWND g_gauge;
BOOL g_cancelled;

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    // Closing only notes the cancel; the message is not passed on, so the window stays until the
    // end record.
    if (message == WM_CLOSE || (message == WM_KEYDOWN && wp == VK_ESCAPE)) {
        g_cancelled = TRUE;
        return 0;
    }
    return DefWindowProcA(window, message, wp, lp);
}

BOOL OpenFrame(const ZVPROGRESS* record)
{
    HINSTANCE instance = WksLibrary().instance ? WksLibrary().instance : GetModuleHandleA(NULL);
    WNDCLASSA wc = {};
    // The class outlives the window, so later openings find it registered and skip this.
    if (!GetClassInfoA(instance, kGaugeFrameClass, &wc)) {
        wc.lpfnWndProc = FrameProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_WAIT);
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        wc.lpszClassName = kGaugeFrameClass;
        if (!RegisterClassA(&wc))
            return FALSE;
    }
    if (!RegisterGauge(instance))
        return FALSE;
    g_frame = CreateWindowExA(WS_EX_DLGMODALFRAME, kGaugeFrameClass, record->title ? record->title : "",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 320, 90, record->owner, NULL, instance, NULL);
    if (!g_frame)
        return FALSE;
    RECT client;
    GetClientRect(g_frame, &client);
    g_gauge = CreateWindowExA(0, ZV_GAUGE_CLASS, "", WS_CHILD | WS_VISIBLE, 12, (client.bottom - 20) / 2,
                              client.right - 24, 20, g_frame, NULL, instance, NULL);
    if (!g_gauge) {
        DestroyWindow(g_frame);
        g_frame = NULL;
        return FALSE;
    }
    PositionChildWindow(g_frame, record->owner);
    ShowWindow(g_frame, SW_SHOWNOACTIVATE);
    UpdateWindow(g_frame);
    // Reset only on opening, so a cancel holds for as long as this window stays open.
    g_cancelled = FALSE;
    return TRUE;
}

void CloseFrame()
{
    if (g_frame)
        DestroyWindow(g_frame);
    g_frame = g_gauge = NULL;
}

// Lets the gauge paint and hears Escape while the operation runs.
void PumpGaugeMessages()
{
    MSG msg;
    // The frame as filter also takes in messages for its child gauge. The handle is tested each
    // time because a dispatched message may have led to the window being closed.
    while (g_frame && PeekMessageA(&msg, g_frame, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

} // namespace

BOOL ShowProgressGauge(ZVPROGRESS* record)
{
    if (!record)
        return FALSE;
    switch (record->kind) {
    case ZVPROGRESS_BEGIN:
    case ZVPROGRESS_RESTART:
        if (!g_frame && !OpenFrame(record))
            return FALSE;
        if (record->title)
            SetWindowTextA(g_frame, record->title);
        SendMessageA(g_gauge, ZVGM_SETPOS, 0, 0);
        break;
    case ZVPROGRESS_ADVANCE:
        if (!g_frame && !OpenFrame(record))
            return FALSE;
        // Adding a half rounds to the nearest percent: 0.456 becomes 46.
        SendMessageA(g_gauge, ZVGM_SETPOS, (WPARAM)(record->fraction * 100 + 0.5), 0);
        break;
    case ZVPROGRESS_END:
        CloseFrame();
        return TRUE;
    default:
        return TRUE;
    }
    PumpGaugeMessages();
    // A record that forbids interruption is left alone, but the cancel stays noted and reaches the
    // next record that allows it.
    if (g_cancelled && !(record->flags & ZVPF_NOINTERRUPT))
        record->cancel = 1;
    return TRUE;
}

HWND ProgressGaugeWindow() { return g_frame; }
