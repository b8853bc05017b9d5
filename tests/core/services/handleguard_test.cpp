/*
 * Checks that CSelectionHandlesGuard hides a view's selection handles when constructed and shows
 * them again when destroyed, working through two callbacks given to SetSelectionHandleHooks.
 * FakeViews provides the callbacks and keeps its state in statics, because the hooks are plain
 * function pointers with no context argument. Installed resets that state and registers the hooks
 * for one section. Checks on the final state follow a scope in which the guard has already been
 * destroyed.
 */
#include <catch2/catch.hpp>

#include <map>
#include <string>

#include "core/services/HandleGuard.h"

namespace {

// Views that count show requests the way the map view nests them, each by its window, and
// record what they drew; one of them (or none) is current.
struct FakeViews
{
    static HWND current;
    // The count is 1 while the handles are visible. A first Hide takes it to 0 and draws, a nested
    // one takes it to -1 and draws nothing, and the matching Show calls climb back to 1.
    static std::map<HWND, int> depth;
    static std::string drawn;

    static HWND Hide()
    {
        if (!current)
            return NULL;
        if (--depth[current] == 0)
            drawn += Name(current) + "off ";
        // The guard needs this window later, to show the handles where they were hidden; NULL
        // tells it that nothing was hidden.
        return current;
    }
    static void Show(HWND view, BOOL recompute)
    {
        if (recompute)
            drawn += Name(view) + "compute ";
        if (++depth[view] == 1)
            drawn += Name(view) + "on ";
    }
    static std::string Name(HWND view) { return view == kFirst ? "" : "second:"; }
    static inline const HWND kFirst = (HWND)0x101, kSecond = (HWND)0x202;
};

HWND FakeViews::current;
std::map<HWND, int> FakeViews::depth;
std::string FakeViews::drawn;

const SelectionHandleHooks kHooks = { FakeViews::Hide, FakeViews::Show };

struct Installed
{
    Installed(bool view)
    {
        FakeViews::current = view ? FakeViews::kFirst : NULL;
        FakeViews::depth = {{FakeViews::kFirst, 1}, {FakeViews::kSecond, 0}};
        FakeViews::drawn.clear();
        SetSelectionHandleHooks(&kHooks);
    }
    ~Installed() { SetSelectionHandleHooks(NULL); }
};

} // namespace

TEST_CASE("Selection-handle guards", "[handles]")
{
    SECTION("two nested guards hide and show the handles once each")
    {
        Installed hooks(true);
        {
            CSelectionHandlesGuard outer(TRUE);
            {
                CSelectionHandlesGuard inner(FALSE);
            }
            // The depth went 1, 0, -1 and back to 0, so the inner guard has drawn nothing.
            CHECK(FakeViews::drawn == "off ");
        }
        CHECK(FakeViews::drawn == "off compute on ");
        CHECK(FakeViews::depth[FakeViews::kFirst] == 1);
    }
    SECTION("the handles come back when an exception passes")
    {
        Installed hooks(true);
        try {
            CSelectionHandlesGuard guard(TRUE);
            throw 1;
        } catch (int) {
        }
        CHECK(FakeViews::drawn == "off compute on ");
    }
    SECTION("the handles come back in the view they were hidden in, whichever view is current at the end")
    {
        Installed hooks(true);
        {
            CSelectionHandlesGuard guard(TRUE);
            FakeViews::current = FakeViews::kSecond;
        }
        CHECK(FakeViews::drawn == "off compute on ");
        CHECK(FakeViews::depth[FakeViews::kFirst] == 1);
        CHECK(FakeViews::depth[FakeViews::kSecond] == 0);
    }
    SECTION("without a current view nothing is recomputed or shown, even where a view is current at the end")
    {
        Installed hooks(false);
        {
            CSelectionHandlesGuard guard(TRUE);
            FakeViews::current = FakeViews::kSecond;
        }
        CHECK(FakeViews::drawn.empty());
        // A Show aimed at the view current at the end would have raised this to 1.
        CHECK(FakeViews::depth[FakeViews::kSecond] == 0);
    }
    SECTION("before the view installs its hooks a guard does nothing")
    {
        SetSelectionHandleHooks(NULL);
        CSelectionHandlesGuard guard(TRUE);
    }
}
