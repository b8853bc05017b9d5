/*
 * Docks and floats bars of a real main frame by sending them the mouse messages of a drag, then
 * reads back which dock bar holds them. DockFrame puts up a frame of fixed size, the drop points
 * are taken from its client area in screen coordinates, and DockSideOf tells the outcome. Manager
 * bars are dragged through DragSizingBar, while the toolbar case sends its own client-area
 * messages. Both kinds of drag go through the tracker AfxGetBarDragTracker returns, so a press
 * needs its button-up before the next drag begins.
 */
#include <catch2/catch.hpp>

#include "AppTestSupport.h"
#include "app/MainFrm.h"

#include <afxbardrag.h>

namespace {

struct DockFrame {
    CMainFrame* frame;
    DockFrame()
    {
        // A NULL entry removes the whole section, so nothing an earlier run stored there is left
        // when the frame is built.
        TestApp().WriteProfileString("4\\Toolbars\\1.0-Summary", NULL, NULL);
        frame = new CMainFrame;
        REQUIRE(frame->LoadFrame(100, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        frame->SetWindowPos(NULL, 0, 0, 900, 650, SWP_NOZORDER);
        frame->ShowWindow(SW_SHOWNORMAL);
        frame->RecalcLayout();
    }
    ~DockFrame()
    {
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
    }
    CRect Client() const
    {
        CRect rc;
        frame->GetClientRect(&rc);
        frame->ClientToScreen(&rc);
        return rc;
    }
};

UINT DockSideOf(CControlBar& bar)
{
    return bar.m_pDockBar != NULL ? (UINT)bar.m_pDockBar->GetDlgCtrlID() : 0;
}

// A drag of a manager bar by its gripper, from the gripper to a screen point.
void DragSizingBar(CSizingControlBar& bar, CPoint to)
{
    CRect rc;
    bar.GetWindowRect(&rc);
    // The middle of the gripper, clear of the sizing edge.
    BOOL horz = (bar.m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    // A horizontal bar has its gripper at the left end, a vertical one at the top: a vertical bar
    // at (100,200)-(300,600) is pressed at (200,206).
    CPoint from = horz ? CPoint(rc.left + 6, rc.CenterPoint().y) : CPoint(rc.CenterPoint().x, rc.top + 6);
    REQUIRE(bar.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(from.x, from.y)) == HTCAPTION);
    // Non-client messages carry screen coordinates, but WM_MOUSEMOVE and WM_LBUTTONUP carry client
    // ones, so the target is converted first. It may turn negative, which MAKELPARAM keeps as a
    // signed 16-bit word.
    bar.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(from.x, from.y));
    REQUIRE(AfxGetBarDragTracker().IsTracking(&bar));
    CPoint client = to;
    bar.ScreenToClient(&client);
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    CHECK_FALSE(AfxGetBarDragTracker().IsTracking(&bar));
}

} // namespace

TEST_CASE("Dragging a bar by its gripper docks it on the side under the pointer or floats it")
{
    DockFrame f;
    CLayerManagerBar& bar = f.frame->GetLayerManagerBar();
    if (!bar.IsBarVisible())
        f.frame->ShowControlBar(&bar, TRUE, FALSE);
    REQUIRE(DockSideOf(bar) == AFX_IDW_DOCKBAR_LEFT);
    CRect client = f.Client();

    SECTION("The sides of the frame")
    {
        // Each row is a side other than the one the bar is on by then (left, right, bottom, top,
        // left), so every drag is a real move and starts from the gripper's new place.
        struct Case {
            CPoint to;
            UINT side;
        } cases[] = {
            {CPoint(client.right - 5, client.CenterPoint().y), AFX_IDW_DOCKBAR_RIGHT},
            {CPoint(client.CenterPoint().x, client.bottom - 3), AFX_IDW_DOCKBAR_BOTTOM},
            {CPoint(client.CenterPoint().x, client.top + 5), AFX_IDW_DOCKBAR_TOP},
            {CPoint(client.left + 5, client.CenterPoint().y), AFX_IDW_DOCKBAR_LEFT},
        };
        for (const Case& c : cases) {
            CAPTURE(c.side);
            CHECK(CBarDragTracker::DockSideAt(&bar, c.to) == c.side);
            DragSizingBar(bar, c.to);
            CHECK_FALSE(bar.IsFloating());
            CHECK(DockSideOf(bar) == c.side);
            CHECK(bar.IsWindowVisible());
        }
    }
    SECTION("The middle of the frame floats it; dragging it back docks it; the place is saved")
    {
        CPoint middle = client.CenterPoint();
        CHECK(CBarDragTracker::DockSideAt(&bar, middle) == 0);
        DragSizingBar(bar, middle);
        REQUIRE(bar.IsFloating());
        CHECK(bar.GetParent()->IsWindowVisible());
        // The floating bar keeps its gripper.
        DragSizingBar(bar, CPoint(client.right - 4, client.CenterPoint().y));
        CHECK_FALSE(bar.IsFloating());
        CHECK(DockSideOf(bar) == AFX_IDW_DOCKBAR_RIGHT);

        f.frame->SaveBarState("DockingTest");
        int bars = TestApp().GetProfileInt("DockingTest-Summary", "Bars", 0);
        BOOL found = FALSE;
        // The section number is only a running index, so the bar's section is found by its BarID.
        for (int i = 0; i < bars; i++) {
            CString section;
            section.Format("DockingTest-Bar%d", i);
            if (TestApp().GetProfileInt(section, "BarID", 0) != (int)bar.GetDlgCtrlID())
                continue;
            found = TRUE;
            CHECK(TestApp().GetProfileInt(section, "DockBarID", 0) == (int)AFX_IDW_DOCKBAR_RIGHT);
            // The default of 1 makes a missing entry fail the check.
            CHECK(TestApp().GetProfileInt(section, "Floating", 1) == 0);
        }
        CHECK(found);
        // The stored place comes back.
        f.frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
        // The bar was put on the left first, so ending on the right can only come from the stored
        // state.
        f.frame->LoadBarState("DockingTest");
        CHECK(DockSideOf(bar) == AFX_IDW_DOCKBAR_RIGHT);
    }
    SECTION("A press without a move leaves the bar")
    {
        CRect rc;
        bar.GetWindowRect(&rc);
        CPoint from(rc.CenterPoint().x, rc.top + 6);
        bar.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(from.x, from.y));
        CPoint local = from;
        bar.ScreenToClient(&local);
        bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(local.x, local.y));
        CHECK(DockSideOf(bar) == AFX_IDW_DOCKBAR_LEFT);
        CHECK(::GetCapture() != bar.m_hWnd);
    }
}

TEST_CASE("A toolbar dragged by its gripper docks on another side")
{
    DockFrame f;
    CDockToolBar& bar = *f.frame->GetToolBar(0);   // Main, docked left
    REQUIRE(DockSideOf(bar) == AFX_IDW_DOCKBAR_LEFT);
    CRect client = f.Client();
    // The toolbar's gripper is pressed through a client message, unlike the caption hit of the
    // manager bars.
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 10));
    REQUIRE(AfxGetBarDragTracker().IsTracking(&bar));
    CPoint to(client.right - 6, client.CenterPoint().y);
    CPoint local = to;
    bar.ScreenToClient(&local);
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(local.x, local.y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(local.x, local.y));
    CHECK(DockSideOf(bar) == AFX_IDW_DOCKBAR_RIGHT);
    // A press on a button is the button's.
    CRect button;
    // The bar has changed sides, so the button's place is read only now.
    bar.GetItemRect(0, &button);
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y));
    CHECK_FALSE(AfxGetBarDragTracker().IsTracking(&bar));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y));
}
