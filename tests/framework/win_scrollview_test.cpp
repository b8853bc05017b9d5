/*
 * Checks how a scroll view turns scroll codes, scroll bar messages and mapping modes into
 * positions in pixels. A fixture builds a visible parent with a view of a chosen size, and
 * SetScrollSizes has to come first, because the range, page and line steps come from it. The tests
 * then scroll, enlarge the view and read back the resulting position or converted sizes.
 */
#include "afxwin.h"
#include <catch2/catch.hpp>

namespace {

class CPageView : public CScrollView
{
    DECLARE_DYNCREATE(CPageView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CPageView, CScrollView)

// A plain parent window with a scroll view of the given client size.
struct ScrollFixture
{
    CWnd parent;
    // Allocated with new and not deleted here, because a CView deletes itself once its window has
    // been destroyed.
    CPageView* pView = new CPageView;
    ScrollFixture(int cx, int cy)
    {
        REQUIRE(parent.CreateEx(0, NULL, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 600, 600, NULL, NULL));
        REQUIRE(pView->Create(NULL, NULL, WS_VISIBLE, CRect(0, 0, cx, cy), &parent, AFX_IDW_PANE_FIRST));
    }
    CSize Client() const
    {
        CRect rc;
        pView->GetClientRect(&rc);
        return rc.Size();
    }
};

} // namespace

TEST_CASE("A scroll view scrolls within its total size", "[view][scroll]")
{
    ScrollFixture f(200, 150);
    f.pView->SetScrollSizes(MM_TEXT, CSize(1000, 800), CSize(100, 90), CSize(7, 5));
    CHECK(f.pView->GetStyle() & WS_HSCROLL);
    CHECK(f.pView->GetStyle() & WS_VSCROLL);
    // Read after the scroll bars have appeared, since they take space from the client area and so
    // change the farthest position.
    CSize client = f.Client();

    struct Step {
        const char* what;
        UINT nCode;
        UINT nPos;
        CPoint expected;
    };
    // The steps build on one another: from 300, a line up of 5 gives 295. The low byte of the code
    // is the horizontal action and the high byte the vertical one; 0xFF leaves that axis alone.
    Step steps[] = {
        { "line down", MAKEWORD(0xFF, SB_LINEDOWN), 0, CPoint(0, 5) },
        { "page right", MAKEWORD(SB_PAGEDOWN, 0xFF), 0, CPoint(100, 5) },
        { "thumb", MAKEWORD(0xFF, SB_THUMBTRACK), 300, CPoint(100, 300) },
        { "line up", MAKEWORD(0xFF, SB_LINEUP), 0, CPoint(100, 295) },
        { "bottom", MAKEWORD(SB_BOTTOM, SB_BOTTOM), 0, CPoint(1000 - client.cx, 800 - client.cy) },
        { "top", MAKEWORD(SB_TOP, SB_TOP), 0, CPoint(0, 0) },
    };
    for (const Step& s : steps) {
        INFO(s.what);
        f.pView->OnScroll(s.nCode, s.nPos);
        CHECK(f.pView->GetScrollPosition() == s.expected);
    }
    CHECK_FALSE(f.pView->OnScroll(MAKEWORD(SB_LINEUP, SB_LINEUP), 0)); // already at the top

    // The scroll bar messages take the same way.
    f.pView->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    CHECK(f.pView->GetScrollPosition() == CPoint(0, 90));

    f.pView->ScrollToPosition(CPoint(50, 60));
    CHECK(f.pView->GetScrollPosition() == CPoint(50, 60));
    CClientDC dc(f.pView);
    f.pView->OnPrepareDC(&dc);
    // Scrolling right and down moves the origin left and up, hence the negative signs.
    CHECK(dc.GetViewportOrg() == CPoint(-50, -60));

    // Grown beyond the total size, the view needs no scroll bars and shows the top-left.
    f.pView->MoveWindow(0, 0, 1200, 1000);
    CHECK_FALSE(f.pView->GetStyle() & WS_HSCROLL);
    CHECK_FALSE(f.pView->GetStyle() & WS_VSCROLL);
    CHECK(f.pView->GetScrollPosition() == CPoint(0, 0));
}

TEST_CASE("Scroll sizes in a metric mapping are converted to pixels", "[view][scroll]")
{
    ScrollFixture f(100, 100);
    f.pView->SetScrollSizes(MM_LOMETRIC, CSize(2540, 1270)); // 254 mm by 127 mm
    int nMapMode;
    SIZE total, page, line;
    f.pView->GetDeviceScrollSizes(nMapMode, total, page, line);
    CHECK(nMapMode == MM_LOMETRIC);
    CHECK(total.cx > 0);
    // The width is twice the height in millimetres too; the margin allows for rounding each to
    // whole pixels.
    CHECK(total.cx == Approx(2 * total.cy).margin(2));
    // No page or line size was given, so a page defaults to a tenth of the total and a line to a
    // tenth of a page.
    CHECK(page.cx == total.cx / 10);
    CHECK(line.cx == page.cx / 10);
}
