#include <catch2/catch.hpp>

#include <string>

#include "core/services/HandleGuard.h"

namespace {

// A view that counts show requests the way the map view nests them and records what it drew.
struct FakeView
{
    static bool present;
    static int depth;
    static std::string drawn;

    static BOOL Show(BOOL show)
    {
        if (!present)
            return FALSE;
        if (show) {
            if (++depth == 1)
                drawn += "on ";
        } else if (--depth == 0) {
            drawn += "off ";
        }
        return TRUE;
    }
    static void Compute() { drawn += "compute "; }
};

bool FakeView::present;
int FakeView::depth;
std::string FakeView::drawn;

const SelectionHandleHooks kHooks = { FakeView::Show, FakeView::Compute };

struct Installed
{
    Installed(bool view)
    {
        FakeView::present = view;
        FakeView::depth = 1;
        FakeView::drawn.clear();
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
            CHECK(FakeView::drawn == "off ");
        }
        CHECK(FakeView::drawn == "off compute on ");
        CHECK(FakeView::depth == 1);
    }
    SECTION("the handles come back when an exception passes")
    {
        Installed hooks(true);
        try {
            CSelectionHandlesGuard guard(TRUE);
            throw 1;
        } catch (int) {
        }
        CHECK(FakeView::drawn == "off compute on ");
    }
    SECTION("without a current view nothing is recomputed")
    {
        Installed hooks(false);
        {
            CSelectionHandlesGuard guard(TRUE);
        }
        CHECK(FakeView::drawn.empty());
    }
    SECTION("before the view installs its hooks a guard does nothing")
    {
        SetSelectionHandleHooks(NULL);
        CSelectionHandlesGuard guard(TRUE);
    }
}
