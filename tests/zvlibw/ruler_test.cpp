/*
 * Checks the ruler by reading back the pixels it paints on the screen. A test parent answers the
 * ruler's mapping request on the ruler's own device context, so logical units turn into known
 * pixel positions. The test sets origin and divisions by message, forces a paint and then probes
 * ticks, number and position mark. Requests are collected in a static list, which the test clears
 * before the double click it wants to isolate.
 */
#include <catch2/catch.hpp>

#include "afxdc.h"
#include "libs/zvlibw/zvlibw.h"
#include <vector>

namespace {

// The ruler gets this value as its child id and sends its requests to the parent as that message.
// It is known only at run time, so the procedure compares it with an if and not a switch case.
const UINT RULER_MESSAGE = RegisterWindowMessageA("ZvlibwTestRuler");

// A parent that maps ten page units to a pixel when a ruler asks for it, and records the
// ruler's requests.
struct MappingParent
{
    HWND hwnd;
    // Static because the window procedure has no object to reach; the constructor empties it for
    // each new parent.
    static inline std::vector<WPARAM> requests;

    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp)
    {
        if (m == RULER_MESSAGE) {
            requests.push_back(wp);
            // For request 4 lp carries the CDC to be mapped. 1000 units over 100 pixels gives ten
            // units to a pixel, so unit 1500 lands on pixel 150.
            if (wp == 4) {
                HDC dc = ((CDC*)lp)->m_hDC;
                // The mode must come first: the extent calls have no effect in the fixed mapping
                // modes.
                SetMapMode(dc, MM_ANISOTROPIC);
                SetWindowExtEx(dc, 1000, 1000, NULL);
                SetViewportExtEx(dc, 100, 100, NULL);
            }
            return 0;
        }
        return DefWindowProcA(h, m, wp, lp);
    }
    MappingParent()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "ZvlibwRulerParent";
        // A repeated registration fails, but the result can be ignored because the class already
        // exists with this procedure.
        RegisterClassA(&wc);
        hwnd = CreateWindowA("ZvlibwRulerParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, NULL, NULL,
                             GetModuleHandleA(NULL), NULL);
        requests.clear();
    }
    // Destroying the parent also destroys child windows that are still alive.
    ~MappingParent() { DestroyWindow(hwnd); }
};

// Reads what is really on the screen, so the window must be visible and already painted; outside
// the clipping region GetPixel gives CLR_INVALID.
COLORREF ScreenPixel(HWND hwnd, int x, int y)
{
    HDC dc = GetDC(hwnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

} // namespace

TEST_CASE("The ruler draws its ticks through the parent's mapping and inverts the position mark")
{
    REQUIRE(RegisterRuler(GetModuleHandleA(NULL)));
    MappingParent parent;
    HWND ruler = CreateWindowA(ZV_RULER_CLASS, "", WS_CHILD | WS_VISIBLE | ZVRS_HORZ, 0, 0, 300, 25, parent.hwnd,
                               (HMENU)(UINT_PTR)RULER_MESSAGE, GetModuleHandleA(NULL), NULL);
    REQUIRE(ruler != NULL);
    ZVRULERORIGIN record = {0, 1000, 0, 0, 1.0};
    // Record and origin are passed by address, so both variables must live until SendMessageA
    // returns, which it does only after the ruler has handled the message.
    SendMessageA(ruler, ZVRM_SETORIGINRECORD, 0, (LPARAM)&record);
    double origin = 0;
    SendMessageA(ruler, ZVRM_SETORIGIN, 0, (LPARAM)&origin);
    SendMessageA(ruler, ZVRM_SETDIVISIONS, 4, 0);
    // Paints at once instead of waiting for a message loop, so the mapping request and the pixels
    // exist for the checks below.
    UpdateWindow(ruler);
    CHECK(std::count(parent.requests.begin(), parent.requests.end(), 4) >= 1);

    const COLORREF face = GetSysColor(COLOR_BTNFACE), black = RGB(0, 0, 0);
    // Unit ticks every 100 pixels, half way up; quarter ticks short, the half tick between.
    CHECK(ScreenPixel(ruler, 100, 14) == black);
    CHECK(ScreenPixel(ruler, 200, 14) == black);
    CHECK(ScreenPixel(ruler, 110, 20) == face);
    // A quarter of 1000 units is 250, or pixel 25. Its tick has ink at height 21 but not at 17,
    // while the half tick at pixel 50 reaches 17.
    CHECK(ScreenPixel(ruler, 25, 21) == black);
    CHECK(ScreenPixel(ruler, 25, 17) == face);
    CHECK(ScreenPixel(ruler, 50, 17) == black);
    // The unit number beside its tick.
    bool ink = false;
    // Searches a small box right of the tick at pixel 100 for any ink, since the exact shape of
    // the digit depends on the font.
    for (int y = 0; y < 12; ++y)
        for (int x = 102; x < 112; ++x)
            ink = ink || ScreenPixel(ruler, x, y) != face;
    CHECK(ink);

    // The mark follows, each position inverted once.
    SendMessageA(ruler, ZVRM_SETMARK, 1500, 0);
    CHECK(ScreenPixel(ruler, 150, 5) != face);
    SendMessageA(ruler, ZVRM_SETMARK, 1600, 0);
    // Inverting a pixel twice restores it, so the face colour here shows that the old mark was
    // removed when the new one was drawn.
    CHECK(ScreenPixel(ruler, 150, 5) == face);
    CHECK(ScreenPixel(ruler, 160, 5) != face);
    ZVRULERSTATE state;
    REQUIRE(ZVGetRulerState(ruler, &state));
    CHECK(state.mark == 1600);
    // Repainting keeps the mark.
    RedrawWindow(ruler, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    // The repaint covers the old inversion, so the mark has to be applied again exactly once; a
    // second inversion would make it vanish.
    CHECK(ScreenPixel(ruler, 160, 5) != face);
    CHECK(ScreenPixel(ruler, 150, 5) == face);

    // A double click asks for the settings.
    parent.requests.clear();
    SendMessageA(ruler, WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
    // The list was emptied just before, so request 3 must be the only one the double click causes.
    CHECK(parent.requests == std::vector<WPARAM>{3});
    DestroyWindow(ruler);
}
