// The splash window: shown over its owner, gone at the first press or before a message box.
#include <catch2/catch.hpp>

#include "AppTestSupport.h"
#include "app/SplashWnd.h"
#include <afxprompt.h>
#include "core/services/error.h"
#include "resources/resource.h"

TEST_CASE("The splash window eats the first press and goes before a message box")
{
    TestFrame frame;
    // The enabling switch is tested first: while it is off, a request to show the splash window
    // does nothing.
    CSplashWnd::EnableSplashScreen(FALSE);
    CSplashWnd::ShowSplashScreen(&frame.wnd);
    CHECK_FALSE(CSplashWnd::IsShown());

    CSplashWnd::EnableSplashScreen(TRUE);
    CSplashWnd::ShowSplashScreen(&frame.wnd);
    REQUIRE(CSplashWnd::IsShown());
    CSplashWnd* splash = CSplashWnd::GetInstance();
    // The handle is kept because the window is gone after the click, and IsWindow is asked about
    // it then.
    HWND hwnd = splash->m_hWnd;
    RECT r;
    ::GetWindowRect(hwnd, &r);
    CHECK(r.right - r.left == 360);
    CHECK(r.bottom - r.top == 200);
    CHECK((::GetWindowLongA(hwnd, GWL_STYLE) & WS_POPUP) != 0);
    CHECK(::IsWindowVisible(hwnd));
    // The 8-bit picture's own colour table makes its palette (the frame blue is colour 2).
    REQUIRE(CSplashWnd::GetPalette() != NULL);
    // Asking for zero entries without a buffer returns the palette's size.
    CHECK(::GetPaletteEntries(CSplashWnd::GetPalette(), 0, 0, NULL) >= 9);
    PALETTEENTRY frameBlue = {};
    ::GetPaletteEntries(CSplashWnd::GetPalette(), 2, 1, &frameBlue);
    CHECK((frameBlue.peRed == 24 && frameBlue.peGreen == 52 && frameBlue.peBlue == 110));
    // The application hands out the splash window's palette even though it uses none of its own.
    CHECK(TestApp().GetPalette() == CSplashWnd::GetPalette());
    CHECK_FALSE(TestApp().UsesPalette());

    MSG move = { frame.wnd.m_hWnd, WM_MOUSEMOVE, 0, 0 };
    CHECK_FALSE(TestApp().PreTranslateMessage(&move));
    CHECK(CSplashWnd::IsShown());
    MSG click = { frame.wnd.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, 0 };
    // TRUE means the press was consumed and is not dispatched. Once the window is gone, the same
    // click passes through, as the last check of this group shows.
    CHECK(TestApp().PreTranslateMessage(&click));
    CHECK_FALSE(CSplashWnd::IsShown());
    CHECK_FALSE(::IsWindow(hwnd));
    CHECK_FALSE(TestApp().PreTranslateMessage(&click));

    CSplashWnd::ShowSplashScreen(&frame.wnd);
    REQUIRE(CSplashWnd::IsShown());
    {
        CPromptScript script;
        // Starting from TRUE makes the check fail unless the variable is really set afterwards.
        BOOL shownDuring = TRUE;
        script.AnswerMessageBox(IDOK);
        TestApp().DoMessageBox("Test", MB_OK, 0);
        shownDuring = CSplashWnd::IsShown();
        CHECK(script.GetPendingCount() == 0);
        CHECK_FALSE(shownDuring);
    }
    CSplashWnd::ShowSplashScreen(&frame.wnd);
    REQUIRE(CSplashWnd::IsShown());
    {
        CPromptScript script;
        BOOL shownDuring = TRUE;
        // This answer runs while the error box is open, so it proves the splash window went before
        // the box and not after it.
        script.AnswerDialog(IDD_ERRORBOX, [&](HWND) { shownDuring = CSplashWnd::IsShown(); });
        REPORT_ERROR(5015, "plan.zvm");
        CHECK(script.GetPendingCount() == 0);
        CHECK_FALSE(shownDuring);
        CHECK_FALSE(CSplashWnd::IsShown());
    }
    // The switch is static and would carry over into later tests.
    CSplashWnd::EnableSplashScreen(FALSE);
}
