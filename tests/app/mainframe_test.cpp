/*
 * Builds the real main frame on cleared settings and checks it from outside: where its bars dock,
 * how the status bar behaves around a menu, what the Toolbars dialog and the manager commands show
 * or hide, and what a close writes to the profile. Frame clears the stored settings before the
 * window is created, so that an earlier run cannot shape it. Input arrives as sent window
 * messages, which return only when they are handled, so the checks can follow at once. The PID
 * history test at the end needs only a combo box.
 */
#include <catch2/catch.hpp>

#include "AppTestSupport.h"
#include "app/MainFrm.h"
#include "app/ToolbarsDlg.h"
#include "core/settings/WindowPlacement.h"

#include <cstdio>

namespace {

// The main frame, counting the stay-active commands that reach it.
class CTestMainFrame : public CMainFrame
{
public:
    int m_nStayActive = 0;

protected:
    void OnStayActive() { m_nStayActive++; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestMainFrame, CMainFrame)
    ON_COMMAND(ID_STAY_ACTIVE, OnStayActive)
END_MESSAGE_MAP()

struct Frame {
    CTestMainFrame* frame;
    Frame()
    {
        // A NULL entry name deletes the whole section. Both sections go before LoadFrame, so
        // nothing can be read from them while the window is built.
        TestApp().WriteProfileString("4\\Settings", NULL, NULL);
        TestApp().WriteProfileString("4\\Toolbars\\1.0-Summary", NULL, NULL);
        frame = new CTestMainFrame;
        REQUIRE(frame->LoadFrame(100, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        // IsWindowVisible is true only when the parents are visible too, so the bar checks need a
        // shown frame. The layout pass then places the docked bars before a test measures them.
        frame->ShowWindow(SW_SHOWNORMAL);
        frame->RecalcLayout();
    }
    ~Frame()
    {
        if (::IsWindow(hwnd()))
            frame->DestroyWindow();
    }
    HWND hwnd() const { return frame->m_hWnd; }
};

// Works in screen coordinates, because bars docked at different sides have different parents and
// their own coordinates could not be compared.
CRect ScreenRect(CWnd* wnd)
{
    CRect r;
    wnd->GetWindowRect(&r);
    return r;
}

} // namespace

TEST_CASE("The main frame's bars and their first docking layout")
{
    Frame f;
    CMainFrame& frame = *f.frame;
    CHECK(CMapStatusBar::GetGlobal() == &frame.GetStatusBar());
    CHECK(frame.GetStatusBar().GetCount() == 4);
    for (int i = 0; i < CToolbarsDlg::BAR_COUNT; i++) {
        INFO("toolbar " << i);
        REQUIRE(frame.GetToolBar(i)->m_hWnd != NULL);
        CHECK(frame.GetToolBar(i)->IsWindowVisible());
    }
    CDockToolBar* mainBar = frame.GetToolBar(0);
    CDockToolBar* dataBar = frame.GetToolBar(1);
    CDockToolBar* drawingsBar = frame.GetToolBar(2);
    CDockToolBar* mapsBar = frame.GetToolBar(3);
    CDockToolBar* accessoriesBar = frame.GetToolBar(4);
    CPidToolBar& pidBar = frame.GetPidToolBar();
    char caption[32];
    mapsBar->GetWindowText(caption, sizeof caption);
    CHECK(CString(caption) == "Maps");

    // Properties, Maps and Accessories share the top row, left to right.
    CRect pid = ScreenRect(&pidBar), maps = ScreenRect(mapsBar), acc = ScreenRect(accessoriesBar);
    CHECK(maps.top == pid.top);
    CHECK(acc.top == pid.top);
    // Neighbours may overlap by one pixel: with pid.right at 300, maps.left may be 299 but not
    // 298.
    CHECK(maps.left >= pid.right - 1);
    CHECK(acc.left >= maps.right - 1);
    // Main and Data on the left, Data below Main; Drawings on the right.
    CRect main = ScreenRect(mainBar), data = ScreenRect(dataBar), drawings = ScreenRect(drawingsBar);
    CRect client;
    frame.GetClientRect(&client);
    // For a rectangle this converts both corners, so its left and right edges compare directly
    // with the bars' screen rectangles.
    frame.ClientToScreen(&client);
    CHECK(main.left == client.left);
    CHECK(data.top >= main.bottom - 1);
    CHECK(drawings.right == client.right);
    CHECK(drawings.top > pid.top);
    // The manager bars: Object Property Manager at the bottom, Layer Manager above the Object
    // Data Manager on the left.
    CRect prop = ScreenRect(&frame.GetObjectPropertyBar()), layers = ScreenRect(&frame.GetLayerManagerBar()),
          objData = ScreenRect(&frame.GetObjectDataBar());
    CHECK(prop.top > main.top);
    CHECK(layers.bottom <= objData.top + 1);
    CHECK(layers.left == objData.left);

    // The PID boxes sit over their separators.
    REQUIRE(pidBar.m_findBox.m_hWnd != NULL);
    REQUIRE(pidBar.m_editBox.m_hWnd != NULL);
    CHECK(pidBar.m_findBox.GetDlgCtrlID() == (int)ID_PID_FIND);
    CHECK(pidBar.m_editBox.GetDlgCtrlID() == (int)ID_PID_EDIT);
    CRect findRect = ScreenRect(&pidBar.m_findBox);
    CHECK(findRect.Width() == 120);
    CHECK(pidBar.m_editBox.GetExStyle() & WS_EX_CLIENTEDGE);
}

TEST_CASE("A double click on a toolbar button asks for stay-active")
{
    Frame f;
    CDockToolBar* drawings = f.frame->GetToolBar(2);
    CRect button;
    // The item rectangle is in the bar's client coordinates, which is also what the mouse message
    // carries, so the centre needs no conversion.
    drawings->GetItemRect(0, &button);
    drawings->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y));
    // A new frame counts from 0, so this also fails if one double click sends the command twice.
    CHECK(f.frame->m_nStayActive == 1);
}

TEST_CASE("While a menu is open pane 0 spans the status bar")
{
    Frame f;
    CMapStatusBar& bar = f.frame->GetStatusBar();
    UINT id, style;
    int width;
    bar.GetPaneInfo(0, id, style, width);
    const int normalWidth = width;
    HMENU menu = ::GetSubMenu(::GetMenu(f.hwnd()), 0);
    // The close comes with flags 0xFFFF and no menu, its item 0xFFFF or (as Wine sends it) 0.
    for (UINT closingItem : {0xFFFFu, 0u}) {
        CAPTURE(closingItem);
        // With MF_POPUP the low word is a submenu's position in the menu given by lParam: here the
        // first one, the same menu that WM_INITMENUPOPUP names next. The second pass opens it
        // again, since the first pass ended with it closed.
        f.frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP), (LPARAM)::GetMenu(f.hwnd()));
        f.frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)menu, 0);
        bar.GetPaneInfo(0, id, style, width);
        CHECK(width == 16384);
        CHECK(style == (SBPS_STRETCH | SBPS_NOBORDERS));
        f.frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(closingItem, 0xFFFF), 0);
        bar.GetPaneInfo(0, id, style, width);
        CHECK(width == normalWidth);
        CHECK(style == SBPS_STRETCH);
    }
}

TEST_CASE("The Toolbars dialog shows and hides the toolbars; the manager toggles")
{
    Frame f;
    CMainFrame& frame = *f.frame;
    {
        CPromptScript script;
        // The answer is queued before the command is sent: the dialog is modal, so SendMessage
        // returns only after it has closed.
        script.AnswerDialog(IDD_TOOLBARS, [](HWND dlg) {
            CHECK(IsDlgButtonChecked(dlg, 3501) == BST_CHECKED);
            CheckDlgButton(dlg, 3501, BST_UNCHECKED);   // Drawings
            CheckDlgButton(dlg, 3504, BST_UNCHECKED);   // Properties
        });
        frame.SendMessage(WM_COMMAND, 1043);
        CHECK(script.GetPendingCount() == 0);
    }
    CHECK_FALSE(frame.GetToolBar(2)->IsWindowVisible());
    CHECK_FALSE(frame.GetPidToolBar().IsWindowVisible());
    CHECK(frame.GetToolBar(0)->IsWindowVisible());
    {
        CPromptScript script;
        // The dialog must now show Drawings as unchecked, as the first round left it. IDCANCEL
        // then has to discard both edits, so toolbar 2 stays hidden and toolbar 0 visible.
        script.AnswerDialog(IDD_TOOLBARS, [](HWND dlg) {
            CHECK(IsDlgButtonChecked(dlg, 3501) == BST_UNCHECKED);
            CheckDlgButton(dlg, 3501, BST_CHECKED);
            CheckDlgButton(dlg, 3500, BST_UNCHECKED);
        }, IDCANCEL);
        frame.SendMessage(WM_COMMAND, 1043);
    }
    CHECK_FALSE(frame.GetToolBar(2)->IsWindowVisible());
    CHECK(frame.GetToolBar(0)->IsWindowVisible());

    CHECK(frame.GetLayerManagerBar().IsWindowVisible());
    // The same command hides the bar and brings it back, so it is sent twice.
    frame.SendMessage(WM_COMMAND, 1021);
    CHECK_FALSE(frame.GetLayerManagerBar().IsWindowVisible());
    frame.SendMessage(WM_COMMAND, 1021);
    CHECK(frame.GetLayerManagerBar().IsWindowVisible());
    frame.SendMessage(WM_COMMAND, 1020);
    CHECK_FALSE(frame.GetObjectPropertyBar().IsWindowVisible());
    CHECK(frame.GetObjectDataBar().IsWindowVisible());
}

TEST_CASE("Closing the frame stores its placement, client rectangle and bar states")
{
    CMapApp& app = TestApp();
    Frame f;
    HWND hwnd = f.hwnd();
    f.frame->SendMessage(WM_CLOSE);
    CHECK_FALSE(IsWindow(hwnd));
    CWindowPlacement placement;
    CHECK(placement.Load("MainWindowPos"));
    CString rect = app.GetProfileString("4\\Settings", "MainWindowRect");
    // l and r start at values that their checks refuse, so those pass only on numbers really read
    // from the string.
    int l = -1, t = -1, r = 0, b = 0;
    CHECK(sscanf(rect, "%d,%d,%d,%d", &l, &t, &r, &b) == 4);
    CHECK(l == 0);
    CHECK(r > 0);
    // The default of 0 makes a missing entry fail here.
    CHECK(app.GetProfileInt("4\\Toolbars\\LayerMan", "VertDockWidth", 0) > 0);
    CHECK(app.GetProfileInt("4\\Toolbars\\ObjPropMan", "HorzDockHeight", 0) > 0);
}

TEST_CASE("The PID history keeps 15 entries, most recent first, without repeats")
{
    TestFrame f;
    CComboBox box;
    REQUIRE(box.Create(WS_CHILD | CBS_DROPDOWN, CRect(0, 0, 120, 150), &f.wnd, 1151));
    // Sixteen entries are one more than the list holds: P16 ends at index 0, P02 at index 14, and
    // P01 drops out.
    for (int i = 1; i <= 16; i++) {
        CString pid;
        pid.Format("P%02d", i);
        AddPidToHistory(box, pid);
    }
    CHECK(box.GetCount() == 15);
    CString text;
    box.GetLBText(0, text);
    CHECK(text == "P16");
    box.GetLBText(14, text);
    CHECK(text == "P02");   // P01 was pushed out
    // P16 begins with "p1" when case is ignored, so nothing is added. The count alone could not
    // show that, since an insertion that pushed out P02 would also leave 15; the text at index 0
    // decides.
    AddPidToHistory(box, "p1");   // an entry begins with it, whatever the case
    CHECK(box.GetCount() == 15);
    box.GetLBText(0, text);
    CHECK(text == "P16");
}
