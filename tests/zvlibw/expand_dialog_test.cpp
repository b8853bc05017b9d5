// Folding away the part of a dialog beyond its marker, below or to the right.
#include <catch2/catch.hpp>

#include "libs/zvlibw/zvlibw.h"

namespace {

// Builds a real dialog window with one control before a marker and one beyond it, so that
// ExpandDialog can be checked by window sizes and control states. The tests record the outer size
// before the first fold, since unfolding must bring back exactly that size. Destroying the window
// also destroys its child controls.
struct Folding {
    HWND window, before, marker, beyond;

    // A marker at 100 pixels down (below) or across, with one control on either side.
    explicit Folding(bool below)
    {
        HINSTANCE instance = GetModuleHandleA(NULL);
        window = CreateWindowExA(0, "#32770", "Fold", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 300, 240, NULL,
                                 NULL, instance, NULL);
        before = CreateWindowA("BUTTON", "top", WS_CHILD | WS_VISIBLE, 10, 10, 60, 20, window, (HMENU)10, instance, NULL);
        // ExpandDialog is given only the marker's identifier, so the marker itself has to show the
        // direction: 280 x 2 folds what is below, 2 x 180 what is to the right.
        marker = below ? CreateWindowA("STATIC", "", WS_CHILD, 0, 100, 280, 2, window, (HMENU)20, instance, NULL)
                       : CreateWindowA("STATIC", "", WS_CHILD, 100, 0, 2, 180, window, (HMENU)20, instance, NULL);
        beyond = below ? CreateWindowA("BUTTON", "low", WS_CHILD | WS_VISIBLE, 10, 120, 60, 20, window, (HMENU)30, instance, NULL)
                       : CreateWindowA("BUTTON", "far", WS_CHILD | WS_VISIBLE, 150, 10, 60, 20, window, (HMENU)30, instance, NULL);
    }
    ~Folding() { DestroyWindow(window); }
    SIZE Client() const
    {
        RECT r;
        GetClientRect(window, &r);
        return { r.right, r.bottom };
    }
    SIZE Outer() const
    {
        RECT r;
        GetWindowRect(window, &r);
        return { r.right - r.left, r.bottom - r.top };
    }
};

} // namespace

TEST_CASE("ExpandDialog folds the part below a wide marker and restores it")
{
    Folding f(true);
    SIZE outer = f.Outer();
    REQUIRE(ExpandDialog(f.window, 20, FALSE));
    // The client area ends at the marker's top edge, so the marker is cut off as well.
    CHECK(f.Client().cy == 100);
    CHECK(f.Outer().cx == outer.cx);
    CHECK_FALSE(IsWindowVisible(f.beyond));
    CHECK_FALSE(IsWindowEnabled(f.beyond));
    CHECK(IsWindowVisible(f.before));
    CHECK(IsWindowEnabled(f.before));
    // The full height checked after unfolding also shows that this second fold did not replace the
    // remembered size with the folded one.
    REQUIRE(ExpandDialog(f.window, 20, FALSE));   // folding twice keeps the size
    CHECK(f.Client().cy == 100);

    REQUIRE(ExpandDialog(f.window, 20, TRUE));
    CHECK(f.Outer().cx == outer.cx);
    CHECK(f.Outer().cy == outer.cy);
    CHECK(IsWindowVisible(f.beyond));
    CHECK(IsWindowEnabled(f.beyond));
    // No control has identifier 99, and without a marker the call must report failure.
    CHECK_FALSE(ExpandDialog(f.window, 99, FALSE));
}

TEST_CASE("ExpandDialog folds the part right of a tall marker")
{
    Folding f(false);
    SIZE outer = f.Outer();
    REQUIRE(ExpandDialog(f.window, 20, FALSE));
    // Here the marker's left edge sets the client width, and the height stays as it was.
    CHECK(f.Client().cx == 100);
    CHECK(f.Outer().cy == outer.cy);
    CHECK_FALSE(IsWindowVisible(f.beyond));
    CHECK(IsWindowVisible(f.before));
    REQUIRE(ExpandDialog(f.window, 20, TRUE));
    CHECK(f.Outer().cx == outer.cx);
    CHECK(IsWindowVisible(f.beyond));
}
