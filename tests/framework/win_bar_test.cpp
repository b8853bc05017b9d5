/*
 * Drives status bars, toolbars and sizing bars inside a real frame window and checks their layout,
 * texts, commands and saved state. BarFixture creates the application, the frame and a pane that
 * takes the space the bars leave; a test then adds bars, and RecalcLayout or docking puts them in
 * place. User actions are played by sending window messages, and results are read back from the
 * bars, from window rectangles or from g_commands. Saved states go through the application's
 * profile, so the tests that write them remove their sections at the end.
 */
#include "afxwin.h"
#include <catch2/catch.hpp>
#include <vector>

namespace {

// The order matters: the tool ids must be consecutive for the command range in the message map,
// and the bar ids because the docking test computes them as ID_BAR_1 + i.
enum { ID_TOOL_A = 4000, ID_TOOL_B, ID_TOOL_C, ID_PANE_TEXT, ID_BAR_1 = 4100, ID_BAR_2, ID_BAR_3, ID_SIZING = 170 };
const UINT kPromptId = 5020; // "Unable to create status bar"

// Filled by OnTool and shared by all frames, so the fixture clears it before each test.
std::vector<UINT> g_commands;

class CBarFrame : public CFrameWnd
{
public:
    // The bars are members of the frame, so they exist as long as it does; each gets a window only
    // when a test creates one.
    CStatusBar m_status;
    CToolBar m_bars[3];
    CSizingControlBar m_sizing;
    CWnd m_pane;

protected:
    void OnTool(UINT nID) { g_commands.push_back(nID); }
    void OnUpdateToolA(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    void OnUpdateToolC(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    void OnUpdatePane(CCmdUI* pCmdUI) { pCmdUI->SetText("from handler"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
    ON_COMMAND_RANGE(ID_TOOL_A, ID_TOOL_C, OnTool)
    ON_UPDATE_COMMAND_UI(ID_TOOL_A, OnUpdateToolA)
    ON_UPDATE_COMMAND_UI(ID_TOOL_C, OnUpdateToolC)
    ON_UPDATE_COMMAND_UI(ID_PANE_TEXT, OnUpdatePane)
END_MESSAGE_MAP()

const UINT kButtons[] = { ID_TOOL_A, ID_SEPARATOR, ID_TOOL_B, ID_TOOL_C };

struct BarFixture
{
    // Members are initialised in this order, so the application exists before the frame is made.
    CWinApp app{ "BarTests" };
    CBarFrame* pFrame = new CBarFrame;
    // Kept apart from the frame so that the destructor can ask whether the window still exists
    // without touching the frame object. The frame is ended by DestroyWindow, not by delete.
    HWND hFrame = NULL;

    BarFixture()
    {
        g_commands.clear();
        // Sends profile values to the registry, where the docking and sizing tests save their bar
        // states.
        app.SetRegistryKey("Orrelin Tests");
        REQUIRE(pFrame->Create(NULL, "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
        hFrame = pFrame->m_hWnd;
        // The size of 1 by 1 does not last: the id marks this window as the one the layout
        // stretches over the space between the bars.
        REQUIRE(pFrame->m_pane.Create(NULL, "pane", WS_VISIBLE, CRect(0, 0, 1, 1), pFrame, AFX_IDW_PANE_FIRST));
    }
    ~BarFixture()
    {
        if (::IsWindow(hFrame))
            pFrame->DestroyWindow();
    }
    CToolBar& Bar(int i) { return pFrame->m_bars[i]; }
    void MakeToolBar(int i, UINT nID)
    {
        REQUIRE(Bar(i).CreateEx(pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER,
                                CRect(1, 1, 1, 1), nID));
        REQUIRE(Bar(i).SetButtons(kButtons, 4));
        // Only allows docking on any side. The bar still needs DockControlBar to be placed in a
        // dock bar.
        Bar(i).EnableDocking(CBRS_ALIGN_ANY);
    }
};

CRect ScreenRect(CWnd& wnd)
{
    CRect rc;
    wnd.GetWindowRect(&rc);
    return rc;
}

// Window rectangles are in screen coordinates; converted to the frame's client area they can be
// compared with one another and with its edges.
CRect RectInFrame(CWnd& wnd, CWnd* pFrame)
{
    CRect rc = ScreenRect(wnd);
    pFrame->ScreenToClient(&rc);
    return rc;
}

} // namespace

TEST_CASE("A status bar shows pane texts and the frame's menu prompts", "[bar][status]")
{
    BarFixture f;
    CStatusBar& bar = f.pFrame->m_status;
    REQUIRE(bar.Create(f.pFrame));
    const UINT indicators[] = { ID_SEPARATOR, ID_SEPARATOR, ID_PANE_TEXT };
    CHECK_FALSE(bar.SetIndicators(indicators, 3)); // no string for ID_PANE_TEXT
    REQUIRE(bar.SetIndicators(indicators, 2));
    // Gives the pane the id that SetIndicators refused for want of a string. The update handler
    // for ID_PANE_TEXT finds the pane by this id.
    bar.SetPaneInfo(1, ID_PANE_TEXT, SBPS_NORMAL, 80);
    f.pFrame->RecalcLayout();

    CRect rcBar = RectInFrame(bar, f.pFrame), rcClient;
    f.pFrame->GetClientRect(&rcClient);
    CHECK(rcBar.bottom == rcClient.bottom);
    CHECK(rcBar.Width() == rcClient.Width());
    CHECK(RectInFrame(f.pFrame->m_pane, f.pFrame).bottom == rcBar.top);

    CRect rc0, rc1;
    bar.GetItemRect(0, &rc0);
    bar.GetItemRect(1, &rc1);
    CHECK(rc1.Width() >= 80);
    CHECK(rc0.Width() > rc1.Width()); // the stretching pane takes the rest

    CHECK(bar.SetPaneText(1, "12.5 in, 3 in"));
    char szText[64] = "";
    // Asks the control itself, so that a text kept only in the object would not pass.
    bar.SendMessage(SB_GETTEXTA, 1, (LPARAM)szText);
    CHECK(CString(szText) == "12.5 in, 3 in");
    CHECK(bar.GetPaneText(1) == "12.5 in, 3 in");

    // Menu prompts go to pane 0 through the frame.
    f.pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(kPromptId, MF_STRING), (LPARAM)::CreatePopupMenu());
    CHECK(bar.GetPaneText(0) == "Unable to create status bar");
    // Flags of 0xFFFF with no menu are how Windows reports that the menu was closed, so the prompt
    // gives way to the idle text.
    f.pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    CHECK(bar.GetPaneText(0) == "Ready");
    f.pFrame->SetMessageText("direct");
    CString text;
    // The window text of a status bar is the text of pane 0, where the frame writes its messages.
    bar.GetWindowText(text);
    CHECK(text == "direct");

    // Update handlers write panes at idle time.
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    CHECK(bar.GetPaneText(1) == "from handler");
}

TEST_CASE("A toolbar's buttons send commands and follow update handlers", "[bar][toolbar]")
{
    BarFixture f;
    f.MakeToolBar(0, ID_BAR_1);
    CToolBar& bar = f.Bar(0);
    f.pFrame->RecalcLayout();
    CHECK(bar.GetCount() == 4);
    // Separators count as items: A is 0, the separator 1, B 2 and C 3.
    CHECK(bar.CommandToIndex(ID_TOOL_B) == 2);
    CHECK(bar.GetItemID(0) == ID_TOOL_A);
    CHECK(bar.GetItemID(1) == ID_SEPARATOR);

    bar.SetButtonStyle(3, TBBS_CHECKBOX);
    CHECK(bar.GetButtonStyle(3) == TBBS_CHECKBOX);
    // For a separator the last argument is its width in pixels.
    bar.SetButtonInfo(1, ID_SEPARATOR, TBBS_SEPARATOR, 120);
    CRect rcSep;
    bar.GetItemRect(1, &rcSep);
    CHECK(rcSep.Width() == 120);
    CHECK(bar.CalcFixedLayout(FALSE, TRUE).cx > 120);

    // TRUE asks for items without any handler to be disabled. A is disabled by its update handler
    // and C is checked by its own; B has none, but its command handler keeps it enabled.
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    CHECK_FALSE(bar.SendMessage(TB_ISBUTTONENABLED, ID_TOOL_A));
    CHECK(bar.SendMessage(TB_ISBUTTONENABLED, ID_TOOL_B)); // handled by the frame's range
    CHECK(bar.SendMessage(TB_ISBUTTONCHECKED, ID_TOOL_C));

    // A click on a button reaches the frame.
    CRect rcB;
    bar.GetItemRect(2, &rcB);
    CPoint pt = rcB.CenterPoint();
    // Both messages go to the middle of button B, since a button sends its command only when the
    // mouse is released over it.
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    CHECK(g_commands == std::vector<UINT>{ ID_TOOL_B });
}

TEST_CASE("Toolbar buttons have tooltips and status prompts from their strings", "[bar][toolbar]")
{
    const UINT kHelpId = 1140; // "Help about each menu command\nHelp"
    BarFixture f;
    REQUIRE(f.pFrame->m_status.Create(f.pFrame));
    const UINT indicators[] = { ID_SEPARATOR };
    REQUIRE(f.pFrame->m_status.SetIndicators(indicators, 1));
    f.pFrame->EnableDocking(CBRS_ALIGN_ANY);
    REQUIRE(f.Bar(0).CreateEx(f.pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                              CRect(1, 1, 1, 1), ID_BAR_1));
    const UINT buttons[] = { kHelpId };
    REQUIRE(f.Bar(0).SetButtons(buttons, 1));
    f.Bar(0).EnableDocking(CBRS_ALIGN_ANY);
    f.pFrame->DockControlBar(&f.Bar(0));
    CWnd* pDockBar = f.Bar(0).GetParent();
    // Docking has made the dock bar the toolbar's parent. Notifications go to the parent, so the
    // messages below test that they work from there and not just from the frame.
    REQUIRE(pDockBar != f.pFrame);

    NMTTDISPINFOA info = {};
    info.hdr.hwndFrom = f.Bar(0).m_hWnd;
    // A tooltip request carries the button's command id here. In the hot item message below this
    // field holds the bar's id, and the button is in idNew.
    info.hdr.idFrom = kHelpId;
    info.hdr.code = TTN_GETDISPINFOA;
    pDockBar->SendMessage(WM_NOTIFY, 0, (LPARAM)&info);
    REQUIRE(info.lpszText != NULL);
    // The part of the string after the line break is the tooltip; the part before it is the prompt
    // for the status bar.
    CHECK(CString(info.lpszText) == "Help");

    NMTBHOTITEM hot = {};
    hot.hdr.hwndFrom = f.Bar(0).m_hWnd;
    hot.hdr.idFrom = ID_BAR_1;
    hot.hdr.code = TBN_HOTITEMCHANGE;
    hot.idNew = (int)kHelpId;
    pDockBar->SendMessage(WM_NOTIFY, ID_BAR_1, (LPARAM)&hot);
    CHECK(f.pFrame->m_status.GetPaneText(0) == "Help about each menu command");
    // With this flag the mouse has left the button, and the prompt must go away again.
    hot.dwFlags = HICF_LEAVING;
    pDockBar->SendMessage(WM_NOTIFY, ID_BAR_1, (LPARAM)&hot);
    CHECK(f.pFrame->m_status.GetPaneText(0) == "Ready");
}

TEST_CASE("Bars dock in rows along the frame's sides, float, and come back from the profile", "[bar][dock]")
{
    BarFixture f;
    f.pFrame->EnableDocking(CBRS_ALIGN_ANY);
    for (int i = 0; i < 3; ++i)
        f.MakeToolBar(i, ID_BAR_1 + (UINT)i);
    f.pFrame->DockControlBar(&f.Bar(0), AFX_IDW_DOCKBAR_TOP);
    // The layout has to run first, or bar 0 would not yet have its final rectangle for placing bar
    // 1.
    f.pFrame->RecalcLayout();
    CRect rc0 = ScreenRect(f.Bar(0));
    // The rectangle says where bar 1 is wanted: in the same row and nearly on top of bar 0, so it
    // has to move to the right of it.
    rc0.OffsetRect(1, 0);
    f.pFrame->DockControlBar(&f.Bar(1), AFX_IDW_DOCKBAR_TOP, &rc0);
    f.pFrame->DockControlBar(&f.Bar(2), AFX_IDW_DOCKBAR_LEFT);

    CRect r0 = RectInFrame(f.Bar(0), f.pFrame), r1 = RectInFrame(f.Bar(1), f.pFrame);
    CRect r2 = RectInFrame(f.Bar(2), f.pFrame), rPane = RectInFrame(f.pFrame->m_pane, f.pFrame);
    CHECK(r1.top == r0.top); // one row
    CHECK(r1.left >= r0.right);
    CHECK(r2.Height() > r2.Width()); // a column on the left
    CHECK(rPane.top >= r0.bottom);
    CHECK(rPane.left >= r2.right);

    f.pFrame->FloatControlBar(&f.Bar(1), CPoint(300, 300));
    CHECK(f.Bar(1).IsFloating());
    // A floating bar sits in a small frame of its own, which is a top-level window and so has no
    // WS_CHILD style.
    CHECK_FALSE(::GetWindowLongPtrA(f.Bar(1).GetParent()->m_hWnd, GWL_STYLE) & WS_CHILD);
    f.pFrame->ShowControlBar(&f.Bar(2), FALSE, FALSE);
    // A hidden bar keeps its dock but gives up its space, so the pane reaches the left edge.
    CHECK(RectInFrame(f.pFrame->m_pane, f.pFrame).left == 0);
    f.pFrame->SaveBarState("Test\\Bars");

    // Rearranged, then restored.
    f.pFrame->DockControlBar(&f.Bar(1), AFX_IDW_DOCKBAR_BOTTOM);
    f.pFrame->FloatControlBar(&f.Bar(0), CPoint(200, 200));
    f.pFrame->ShowControlBar(&f.Bar(2), TRUE, FALSE);
    // Each of the three bars was changed after saving, so none can pass the checks below just by
    // having stayed where it was.
    f.pFrame->LoadBarState("Test\\Bars");
    CHECK_FALSE(f.Bar(0).IsFloating());
    CHECK(f.Bar(1).IsFloating());
    CHECK_FALSE(f.Bar(2).IsWindowVisible());
    CHECK(RectInFrame(f.Bar(0), f.pFrame).top == r0.top);

    // Double clicks float a docked bar and dock a floating one where it was.
    f.Bar(1).SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(1, 1));
    CHECK_FALSE(f.Bar(1).IsFloating());
    CHECK(f.Bar(1).m_pDockBar != NULL);
    // A null entry removes the whole section, so that these values do not reach a later run.
    f.app.WriteProfileString("Test\\Bars-Summary", NULL, NULL);
    for (int i = 0; i < 3; ++i) {
        CString section;
        section.Format("Test\\Bars-Bar%d", i);
        f.app.WriteProfileString(section, NULL, NULL);
    }
}

TEST_CASE("A sizing bar docks at its size, is resized by its edge and keeps its sizes", "[bar][sizing]")
{
    BarFixture f;
    f.pFrame->EnableDocking(CBRS_ALIGN_ANY);
    CSizingControlBar& bar = f.pFrame->m_sizing;
    REQUIRE(bar.Create("Layer Manager", f.pFrame, CSize(150, 100), TRUE, ID_SIZING));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    f.pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    CHECK(RectInFrame(bar, f.pFrame).Width() == 150);
    CHECK(bar.GetEdgeHitCode() == HTRIGHT);
    CRect rcClient;
    bar.GetClientRect(&rcClient);
    // Five of the 150 pixels are the edge for dragging, which lies outside the client area.
    CHECK(rcClient.Width() == 150 - 5);

    // Drag the right edge 30 pixels to the right.
    CRect rc = ScreenRect(bar);
    // Two pixels in from the right border is within the five-pixel edge.
    CPoint ptDown(rc.right - 2, rc.top + 40);
    CHECK(bar.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptDown.x, ptDown.y)) == HTRIGHT);
    bar.SendMessage(WM_NCLBUTTONDOWN, HTRIGHT, MAKELPARAM(ptDown.x, ptDown.y));
    CPoint ptMove(ptDown.x + 30, ptDown.y);
    // Non-client messages take screen coordinates but WM_MOUSEMOVE takes client ones, so the point
    // is converted in between.
    bar.ScreenToClient(&ptMove);
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptMove.x, ptMove.y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptMove.x, ptMove.y));
    // 150 and the 30 pixels dragged. This is the size used when docked at the left or right; the
    // horizontal size keeps its 150 by 100, as checked below.
    CHECK(bar.m_szVert.cx == 180);
    CHECK(RectInFrame(bar, f.pFrame).Width() == 180);

    bar.SaveState("Test\\Sizing");
    CHECK(f.app.GetProfileInt("Test\\Sizing", "VertDockWidth", 0) == 180);
    // Written past the bar to play a damaged or outdated value; LoadState must raise it to the
    // minimum height.
    f.app.WriteProfileInt("Test\\Sizing", "FloatHeight", 3); // below the minimum
    // Never gets a window: loading the sizes works before the bar is created.
    CSizingControlBar other;
    other.LoadState("Test\\Sizing");
    CHECK(other.m_szVert.cx == 180);
    CHECK(other.m_szHorz == CSize(150, 100));
    CHECK(other.m_szFloat.cy == other.m_szMin.cy);
    f.app.WriteProfileString("Test\\Sizing", NULL, NULL);
}
