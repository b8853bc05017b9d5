/*
 * Drives the custom controls and the popup placement through real windows and checks state,
 * notifications and drawing. Each control is created under a hidden parent, set up with its own
 * messages and queried again. Because nothing hidden reaches the screen, colours are read by
 * having the control print itself into a memory bitmap. Classes have to be registered before the
 * first window of their kind is created, so each control test registers its own.
 */
#include <catch2/catch.hpp>

#include "libs/zvlibw/zvlibw.h"

namespace {

// Classes are looked up by name and instance, so registering and creating must use the same
// handle.
HINSTANCE Instance()
{
    return GetModuleHandleA(NULL);
}

// A parent window that records the WM_COMMAND messages it gets.
struct Parent
{
    HWND hwnd;
    // Static because the window procedure has no object to reach; the constructor clears it, so a
    // test sees only its own notifications.
    static inline std::vector<WPARAM> commands;

    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp)
    {
        // The low word of wp is the control's id and the high word its notification code; the bit
        // edit test takes them apart.
        if (m == WM_COMMAND)
            commands.push_back(wp);
        return DefWindowProcA(h, m, wp, lp);
    }
    Parent()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = Instance();
        wc.lpszClassName = "ZvlibwTestParent";
        RegisterClassA(&wc);
        hwnd = CreateWindowA("ZvlibwTestParent", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 200, NULL, NULL, Instance(), NULL);
        commands.clear();
    }
    ~Parent() { DestroyWindow(hwnd); }
};

// The colour of a client pixel as the window draws itself into a memory bitmap.
COLORREF PrintedPixel(HWND hwnd, int x, int y)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    // Made compatible with the screen and not with dc: a new memory context holds a 1 by 1
    // monochrome bitmap, and a bitmap matching that would lose the colours.
    HBITMAP bmp = CreateCompatibleBitmap(screen, rc.right, rc.bottom);
    HGDIOBJ old = SelectObject(dc, bmp);
    // Sent, not posted, so drawing is complete when the pixel is read.
    SendMessageA(hwnd, WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT);
    COLORREF c = GetPixel(dc, x, y);
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    return c;
}

} // namespace

TEST_CASE("Window classes register once and refuse a name taken by another procedure")
{
    REQUIRE(RegisterRuler(Instance()));
    REQUIRE(RegisterGauge(Instance()));
    REQUIRE(RegisterBitEdit(Instance()));
    // Again: the existing registration is ours.
    CHECK(RegisterRuler(Instance()));
    CHECK(RegisterGauge(Instance()));
    CHECK(RegisterBitEdit(Instance()));

    // Classes are registered per instance: another module may hold the name with its own procedure.
    HINSTANCE other = (HINSTANCE)0x12340000;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = other;
    wc.lpszClassName = ZV_GAUGE_CLASS;
    REQUIRE(RegisterClassA(&wc));
    // The name is held under this instance by DefWindowProcA, so the gauge must refuse it. The
    // ruler's name is still free there and registers.
    CHECK_FALSE(RegisterGauge(other));
    CHECK(RegisterRuler(other));
    // Both names were registered under the other instance, one by hand and one by the check above,
    // so both are removed again.
    UnregisterClassA(ZV_GAUGE_CLASS, other);
    UnregisterClassA(ZV_RULER_CLASS, other);
}

TEST_CASE("The gauge fills its bar to the position and clamps it")
{
    REQUIRE(RegisterGauge(Instance()));
    Parent parent;
    HWND gauge = CreateWindowA(ZV_GAUGE_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, parent.hwnd, (HMENU)50,
                               Instance(), NULL);
    REQUIRE(gauge != NULL);
    const COLORREF bar = RGB(0, 0, 255), background = RGB(255, 255, 0);
    // wParam picks the part to colour and lParam is the colour; a nonzero answer means it was
    // accepted.
    CHECK(SendMessageA(gauge, ZVGM_SETCOLOR, ZVGC_BAR, bar));
    CHECK(SendMessageA(gauge, ZVGM_SETCOLOR, ZVGC_BACKGROUND, background));

    SendMessageA(gauge, ZVGM_SETPOS, 25, 0);
    CHECK(SendMessageA(gauge, ZVGM_GETPOS, 0, 0) == 25);
    CHECK(PrintedPixel(gauge, 2, 2) == bar);
    // A quarter of the 200 pixel width is 50, so 48 must still be bar and 52 already background.
    // Probing two pixels to either side leaves room for rounding at the edge.
    CHECK(PrintedPixel(gauge, 48, 2) == bar);
    CHECK(PrintedPixel(gauge, 52, 2) == background);
    CHECK(PrintedPixel(gauge, 197, 2) == background);

    // Above the range the position stops at 100 and the bar reaches the right end.
    SendMessageA(gauge, ZVGM_SETPOS, 170, 0);
    CHECK(SendMessageA(gauge, ZVGM_GETPOS, 0, 0) == 100);
    CHECK(PrintedPixel(gauge, 197, 2) == bar);
    // As a WPARAM, -20 is a huge unsigned number. The gauge has to read it as signed to stop at 0;
    // taken as unsigned it would end at 100.
    SendMessageA(gauge, ZVGM_SETPOS, (WPARAM)-20, 0);
    CHECK(SendMessageA(gauge, ZVGM_GETPOS, 0, 0) == 0);
    CHECK(PrintedPixel(gauge, 2, 2) == background);

    // A stock font needs no deletion, and getting the same handle back shows that the gauge keeps
    // the handle it was given.
    HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    SendMessageA(gauge, WM_SETFONT, (WPARAM)font, 0);
    CHECK((HFONT)SendMessageA(gauge, WM_GETFONT, 0, 0) == font);
    DestroyWindow(gauge);
}

TEST_CASE("The ruler keeps what its messages set")
{
    REQUIRE(RegisterRuler(Instance()));
    Parent parent;
    HWND ruler = CreateWindowA(ZV_RULER_CLASS, "", WS_CHILD | WS_VISIBLE | WS_BORDER | ZVRS_VERT, 0, 0, 20, 150,
                               parent.hwnd, (HMENU)0xC123, Instance(), NULL);
    REQUIRE(ruler != NULL);
    ZVRULERSTATE state;
    REQUIRE(ZVGetRulerState(ruler, &state));
    // A new ruler already has a direction of 1.0 before any record is set.
    CHECK(state.originRecord.direction == 1.0);

    ZVRULERORIGIN record = { -4250, 1000, 0, 0, -1.0 };
    SendMessageA(ruler, ZVRM_SETORIGINRECORD, 0, (LPARAM)&record);
    double origin = 5500.5;
    SendMessageA(ruler, ZVRM_SETORIGIN, 0, (LPARAM)&origin);
    SendMessageA(ruler, ZVRM_SETDIVISIONS, 16, 0);
    // The cast through INT_PTR extends the sign to the full width of WPARAM, so the ruler can read
    // the negative mark back.
    SendMessageA(ruler, ZVRM_SETMARK, (WPARAM)(INT_PTR)-1234, 0);
    REQUIRE(ZVGetRulerState(ruler, &state));
    CHECK(state.originRecord.origin == -4250);
    CHECK(state.originRecord.unitLength == 1000);
    CHECK(state.originRecord.direction == -1.0);
    CHECK(state.origin == 5500.5);
    CHECK(state.divisions == 16);
    CHECK(state.mark == -1234);
    // The edge facing the view is drawn.
    RECT rc;
    GetClientRect(ruler, &rc);
    // The client rectangle's right side is exclusive, so the last column is right - 1. WS_BORDER
    // lies outside the client area and cannot be the black line found here.
    CHECK(PrintedPixel(ruler, rc.right - 1, 40) == RGB(0, 0, 0));
    CHECK(PrintedPixel(ruler, 2, 40) == GetSysColor(COLOR_BTNFACE));

    // A window of another class and a destroyed ruler both have to be refused.
    CHECK_FALSE(ZVGetRulerState(parent.hwnd, &state));
    DestroyWindow(ruler);
    CHECK_FALSE(ZVGetRulerState(ruler, &state));
}

TEST_CASE("The bit edit toggles the clicked bit and tells its parent")
{
    REQUIRE(RegisterBitEdit(Instance()));
    Parent parent;
    HWND edit = CreateWindowA(ZV_BITEDIT_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 160, 20, parent.hwnd, (HMENU)77,
                              Instance(), NULL);
    REQUIRE(edit != NULL);
    // A new control starts with the value 0 and, as the first click shows, eight bits.
    CHECK(SendMessageA(edit, BEM_GETVALUE, 0, 0) == 0);
    // Eight cells of 20 pixels: x = 45 is bit 2.
    SendMessageA(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(45, 10));
    // 45 / 20 is 2, and 1 << 2 is 0x04.
    CHECK(SendMessageA(edit, BEM_GETVALUE, 0, 0) == 0x04);
    // Stops the test before the list is indexed, and shows that one click sends one notification.
    REQUIRE(Parent::commands.size() == 1);
    CHECK(LOWORD(Parent::commands[0]) == 77);
    CHECK(HIWORD(Parent::commands[0]) == BEN_CHANGE);
    // Pixel 50 is the middle of cell 2, which is set and drawn in the text colour; pixel 10 is the
    // middle of cell 0, which is clear.
    CHECK(PrintedPixel(edit, 50, 10) == GetSysColor(COLOR_WINDOWTEXT));
    CHECK(PrintedPixel(edit, 10, 10) == GetSysColor(COLOR_WINDOW));
    SendMessageA(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(45, 10));
    CHECK(SendMessageA(edit, BEM_GETVALUE, 0, 0) == 0);

    // Bits beyond the count are dropped: 0x1FF has nine, and eight remain. Reducing the count to 4
    // then cuts the stored value to 0x0F.
    SendMessageA(edit, BEM_SETVALUE, 0x1FF, 0);
    CHECK(SendMessageA(edit, BEM_GETVALUE, 0, 0) == 0xFF);
    CHECK(SendMessageA(edit, BEM_SETBITCOUNT, 4, 0) == 1);
    CHECK(SendMessageA(edit, BEM_GETVALUE, 0, 0) == 0x0F);
    // Counts of 33 and 0 are refused and leave the count at 4, which the next click relies on.
    CHECK(SendMessageA(edit, BEM_SETBITCOUNT, 33, 0) == 0);
    CHECK(SendMessageA(edit, BEM_SETBITCOUNT, 0, 0) == 0);
    // Four cells of 40 pixels now: x = 130 is bit 3.
    SendMessageA(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(130, 10));
    // 130 / 40 is 3, and clearing bit 3 of 0x0F leaves 0x07.
    CHECK(SendMessageA(edit, BEM_GETVALUE, 0, 0) == 0x07);
    DestroyWindow(edit);
}

TEST_CASE("PositionChildWindow centres on the owner and stays in the work area")
{
    RECT area;
    // Positions are measured from the work area's corner, so the expected values do not depend on
    // where the taskbar sits.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    HWND owner = CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, area.left + 100, area.top + 100, 400, 300, NULL,
                               NULL, Instance(), NULL);
    HWND popup = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 100, 50, owner, NULL, Instance(), NULL);
    REQUIRE(popup != NULL);
    RECT r;

    PositionChildWindow(popup, owner);
    GetWindowRect(popup, &r);
    // Half the owner's width, less half the popup's, puts the left edge 250 pixels into the work
    // area; vertically the same sum gives 225.
    CHECK(r.left == area.left + 100 + 200 - 50);
    CHECK(r.top == area.top + 100 + 150 - 25);

    PositionChildWindow(popup, owner, 0, 1, 0, 1);   // centre at the owner's top-left corner
    GetWindowRect(popup, &r);
    // The owner's corner is at 100, 100; taking off half the popup's 100 by 50 size leaves 50 and
    // 75.
    CHECK(r.left == area.left + 50);
    CHECK(r.top == area.top + 75);

    // Centring would now give -300 + 200 - 50 = -150 across and -250 + 150 - 25 = -125 down, both
    // outside the work area, so both are moved to its edge.
    SetWindowPos(owner, NULL, area.left - 300, area.top - 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    PositionChildWindow(popup, owner);
    GetWindowRect(popup, &r);
    CHECK(r.left == area.left);
    CHECK(r.top == area.top);

    // Without an owner the popup is centred in the work area itself.
    PositionChildWindow(popup, NULL);
    GetWindowRect(popup, &r);
    CHECK(r.left == (area.left + area.right) / 2 - 50);
    // The popup goes first, because destroying an owner also destroys the windows it owns.
    DestroyWindow(popup);
    DestroyWindow(owner);
}
