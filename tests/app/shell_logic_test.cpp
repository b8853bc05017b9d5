/*
 * Shell rules that need no main window are checked against tables of inputs and expected results:
 * palette colours, time estimates and their texts, and what to do with a waiting message. The
 * three tests share no state, so they can run in any order.
 */
#include <catch2/catch.hpp>

#include <afx.h>
#include "app/AbortMessage.h"
#include "app/MapPalette.h"
#include "app/TimeRemaining.h"

// Cube entries sit at 36r + 6g + b, each level being a step of 51: levels 2, 3, 4 give entry 94
// with 102, 153, 204. Greys start at 216 and spread 0 to 255 over 19 steps, rounded down, so entry
// 225 is 9 * 255 / 19 = 120.
TEST_CASE("The application palette is the colour cube and twenty greys")
{
    PALETTEENTRY e[APP_PALETTE_SIZE];
    FillAppPaletteEntries(e);
    struct { int index; BYTE r, g, b; } cases[] = {
        { 0, 0, 0, 0 },          { 1, 0, 0, 51 },         { 6, 0, 51, 0 },      { 36, 51, 0, 0 },
        { 36 * 2 + 6 * 3 + 4, 102, 153, 204 },             { 215, 255, 255, 255 },
        { 216, 0, 0, 0 },        { 217, 13, 13, 13 },     { 225, 120, 120, 120 }, { 235, 255, 255, 255 },
    };
    for (const auto& c : cases) {
        INFO("entry " << c.index);
        CHECK(e[c.index].peRed == c.r);
        CHECK(e[c.index].peGreen == c.g);
        CHECK(e[c.index].peBlue == c.b);
    }
    for (const auto& entry : e)
        REQUIRE(entry.peFlags == PC_NOCOLLAPSE);

    HPALETTE palette = CreateAppPaletteObject();
    REQUIRE(palette != NULL);
    PALETTEENTRY read[APP_PALETTE_SIZE];
    // Four entries too many are asked for; Windows returns only those that exist, so the count
    // proves the palette's size.
    CHECK(GetPaletteEntries(palette, 0, APP_PALETTE_SIZE + 4, read) == APP_PALETTE_SIZE);
    CHECK(read[100].peGreen == e[100].peGreen);
    DeleteObject(palette);

    // The test display is true colour: no room for a palette there.
    HDC screen = GetDC(NULL);
    CHECK_FALSE(HasRoomForAppPalette(screen));
    ReleaseDC(NULL, screen);
    CHECK_FALSE(HasRoomForAppPalette(NULL));
}

TEST_CASE("The time-remaining estimate of a steady pace and its texts")
{
    // 50 % after 10 s at a steady pace; a gauge with a 100 ms interval polled every millisecond
    // updates every 101 ms.
    CTimeRemainingEstimate steady;
    int r = 0;
    // The last update is at 9.999 s with a fraction of 0.49995. That makes about 20 s in all, so
    // 10 s remain, and the added second gives 11.
    for (int i = 1; i <= 99; i++)
        r = steady.Update(i * 0.101, i * 0.101 * 0.05);
    CHECK(r == 11);
    CHECK(CTimeRemainingEstimate::Format(r) == "Time remaining: 11 sec");

    // No progress (or time standing still) gives the one second the estimate adds.
    CTimeRemainingEstimate stalled;
    CHECK(stalled.Update(0.1, 0) == 1);
    CHECK(stalled.Update(0.2, 0) == 1);
    stalled.Reset();
    CHECK(stalled.Update(0, 0.5) == 1);

    // The cases sit on both sides of each change of format, at 60 and 3600 seconds. Hours are not
    // padded: 37230 is 10 * 3600 + 20 * 60 + 30.
    struct { int seconds; const char* text; } texts[] = {
        { 0, "Time remaining: 0 sec" },   { 59, "Time remaining: 59 sec" }, { 60, "Time remaining: 01:00" },
        { 3599, "Time remaining: 59:59" }, { 3600, "Time remaining: 1:00:00" }, { 37230, "Time remaining: 10:20:30" },
    };
    for (const auto& t : texts)
        CHECK(CTimeRemainingEstimate::Format(t.seconds) == t.text);
}

TEST_CASE("The interruption test sorts the waiting messages")
{
    // Key and button presses interrupt anywhere, except Alt with Tab, Escape or Alt itself, which
    // are passed on. Most other mouse and key messages are dropped in the map but dispatched
    // elsewhere; painting, timers and the right button's release go through in both.
    struct { UINT message; WPARAM wParam; AbortMessageAction inMap, elsewhere; } cases[] = {
        { WM_KEYDOWN, 'A', ABORT_INTERRUPT, ABORT_INTERRUPT },
        { WM_LBUTTONDOWN, 0, ABORT_INTERRUPT, ABORT_INTERRUPT },
        { WM_RBUTTONDOWN, 0, ABORT_INTERRUPT, ABORT_INTERRUPT },
        { WM_NCLBUTTONDOWN, 0, ABORT_INTERRUPT, ABORT_INTERRUPT },
        { WM_NCRBUTTONDOWN, 0, ABORT_INTERRUPT, ABORT_INTERRUPT },
        { WM_SYSKEYDOWN, 'F', ABORT_INTERRUPT, ABORT_INTERRUPT },
        { WM_SYSKEYDOWN, VK_TAB, ABORT_DISPATCH, ABORT_DISPATCH },
        { WM_SYSKEYDOWN, VK_ESCAPE, ABORT_DISPATCH, ABORT_DISPATCH },
        { WM_SYSKEYDOWN, VK_MENU, ABORT_DISPATCH, ABORT_DISPATCH },
        { WM_SYSKEYUP, VK_MENU, ABORT_DROP, ABORT_DROP },
        { WM_MOUSEMOVE, 0, ABORT_DROP, ABORT_DISPATCH },
        { WM_LBUTTONUP, 0, ABORT_DROP, ABORT_DISPATCH },
        { WM_LBUTTONDBLCLK, 0, ABORT_DROP, ABORT_DISPATCH },
        { WM_NCLBUTTONUP, 0, ABORT_DROP, ABORT_DISPATCH },
        { WM_NCRBUTTONUP, 0, ABORT_DROP, ABORT_DISPATCH },
        { WM_KEYUP, 'A', ABORT_DROP, ABORT_DISPATCH },
        { WM_CHAR, 'a', ABORT_DROP, ABORT_DISPATCH },
        { WM_PAINT, 0, ABORT_DISPATCH, ABORT_DISPATCH },
        { WM_TIMER, 1, ABORT_DISPATCH, ABORT_DISPATCH },
        { WM_RBUTTONUP, 0, ABORT_DISPATCH, ABORT_DISPATCH },
    };
    for (const auto& c : cases) {
        // The hex setting stays on for the key as well, so 'A' is printed as 41.
        INFO("message 0x" << std::hex << c.message << " key " << c.wParam);
        MSG msg = {};
        msg.message = c.message;
        msg.wParam = c.wParam;
        CHECK(ClassifyAbortMessage(msg, TRUE) == c.inMap);
        CHECK(ClassifyAbortMessage(msg, FALSE) == c.elsewhere);
    }
}
