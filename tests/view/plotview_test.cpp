/*
 * Checks how a plot view routes commands, mouse, key and raw window messages to the tool on top of
 * the document's tool stack, and what it does itself when scrolling, zooming, parking accelerators
 * or being created. RecordingTool logs each call it gets, so a test sends messages to the view and
 * compares the log. Hook tests replace functions in a shared table under a HooksScope. Pushing a
 * tool needs the document and view to be current, so it is done inside a guard.
 */
#include <catch2/catch.hpp>
#include "document/CurrentDoc.h"
#include "view/CurrentDocGuard.h"
#include "MapViewFixture.h"
#include "view/ZoomTool.h"

namespace {

// Records what the view hands it.
struct RecordingTool : CTool {
    explicit RecordingTool(WORD id = 2100) : CTool(id) {}
    // A FALSE answer stops the command at the tool. Only the id in consumed is refused, so the
    // others go on to the view's own handlers.
    BOOL AllowCommand(CPlotView*, UINT id) override
    {
        commands.push_back(id);
        return id != consumed;
    }
    void OnMouseMove(CPlotView*, UINT, POINT* p) override { events.push_back("move " + Xy(p)); }
    void OnLButtonDown(CPlotView*, UINT, POINT* p) override { events.push_back("down " + Xy(p)); }
    void OnLButtonUp(CPlotView*, UINT, POINT* p) override { events.push_back("up " + Xy(p)); }
    void OnLButtonDblClk(CPlotView*, UINT, POINT* p) override { events.push_back("dblclk " + Xy(p)); }
    void OnRButtonDown(CPlotView*, UINT, POINT* p) override { events.push_back("rdown " + Xy(p)); }
    void OnKeyDown(CPlotView* v, UINT key, UINT repeat, UINT flags) override
    {
        // The event is logged before the base class is called, because the base handling of Escape
        // ends and deletes the tool.
        events.push_back("key " + std::to_string(key));
        CTool::OnKeyDown(v, key, repeat, flags);
    }
    void OnKeyUp(CPlotView*, UINT key, UINT, UINT) override { events.push_back("keyup " + std::to_string(key)); }
    void OnViewMessage(CPlotView*, UINT message, WPARAM, LPARAM) override
    {
        // Other raw messages reach this method too. They are filtered out so that the tests can
        // compare the complete event list.
        if (message == WM_USER + 7) {
            events.push_back("message");
            // The current document is captured during the call, since the view has released it
            // again by the time the test can look.
            pinned = GetCurrentPlotDoc(TRUE);
        }
    }
    static std::string Xy(POINT* p) { return std::to_string(p->x) + "," + std::to_string(p->y); }

    std::vector<UINT> commands;
    std::vector<std::string> events;
    UINT consumed = 0;
    CPlotDoc* pinned = nullptr;
};

} // namespace

TEST_CASE("Commands reach the current tool first; update queries never do")
{
    MapViewFixture f;
    RecordingTool* tool = new RecordingTool;
    {
        CCurrentDocGuard guard(f.doc, f.view);
        f.doc->PushTool(tool);
    }
    tool->consumed = ID_ZOOM_IN;
    f.view->SendMessage(WM_COMMAND, ID_ZOOM_IN);
    CHECK(tool->commands == std::vector<UINT>{ID_ZOOM_IN});
    CHECK(f.doc->GetCurrentTool() == tool);   // consumed: no zoom tool was pushed

    // The tool lets this id through, so the view runs the command and the zoom tool becomes
    // current.
    f.view->SendMessage(WM_COMMAND, ID_ZOOM_OUT);
    CHECK(f.doc->GetCurrentTool()->GetCommandId() == ID_ZOOM_OUT);

    CCmdUI state;
    state.m_nID = ID_ZOOM_OUT;
    f.view->OnCmdMsg(ID_ZOOM_OUT, CN_UPDATE_COMMAND_UI, &state, NULL);
    // In MFC a non-null handler info asks only whether a handler exists and runs nothing. Neither
    // this query nor the user-interface update before it may be logged, so the count stays at the
    // two real commands.
    AFX_CMDHANDLERINFO info = {};
    f.view->OnCmdMsg(ID_ZOOM_IN, CN_COMMAND, NULL, &info);
    CHECK(tool->commands.size() == 2);
}

TEST_CASE("Choosing Zoom In again ends the zoom-in tool; Zoom Out replaces it")
{
    MapViewFixture f;
    f.view->SendMessage(WM_COMMAND, ID_ZOOM_IN);
    REQUIRE(f.doc->GetCurrentTool()->GetCommandId() == ID_ZOOM_IN);
    f.view->SendMessage(WM_COMMAND, ID_ZOOM_IN);
    CHECK(f.doc->GetCurrentTool()->GetCommandId() == ID_TOOL_SELECT);
    f.view->SendMessage(WM_COMMAND, ID_ZOOM_IN);
    f.view->SendMessage(WM_COMMAND, ID_ZOOM_OUT);
    CHECK(f.doc->GetCurrentTool()->GetCommandId() == ID_ZOOM_OUT);
    // The stack holds the select tool and the Zoom Out tool. A count of 3 would mean that Zoom In
    // was left underneath.
    CHECK(f.doc->m_toolStack.GetCount() == 2);
}

TEST_CASE("Mouse, key and raw window messages go to the tool with the document pinned")
{
    MapViewFixture f;
    RecordingTool* tool = new RecordingTool;
    {
        CCurrentDocGuard guard(f.doc, f.view);
        f.doc->PushTool(tool);
    }
    f.view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
    f.view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 8));
    f.view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(7, 8));
    f.view->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(1, 2));
    f.view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(3, 4));
    // The high bits mark a key that was down and is being released, as in a real WM_KEYUP. The
    // code of 'Q' is 81, the number expected in the log.
    f.view->SendMessage(WM_KEYUP, 'Q', 0xC0000001);
    f.view->SendMessage(WM_USER + 7);
    CHECK(tool->events == std::vector<std::string>{"move 5,6", "down 7,8", "up 7,8", "dblclk 1,2", "rdown 3,4",
                                                   "keyup 81", "message"});
    CHECK(tool->pinned == f.doc);
    // Outside message handling no document may stay pinned.
    CHECK(GetCurrentPlotDoc(TRUE) == NULL);

    // The tool pointer is invalid after this, so from here on only the document's stack is asked.
    f.view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);   // pops and deletes the tool
    CHECK(f.doc->GetCurrentTool()->GetCommandId() == ID_TOOL_SELECT);
}

TEST_CASE("The object context menu appears only with the select tool current")
{
    MapViewFixture f;
    HooksScope hooks;
    static int shown;
    // The counter is static because the hook cannot capture, and is reset since statics keep their
    // value between runs.
    shown = 0;
    GetPlotViewHooks().showObjectContextMenu = [](CWnd*, int x, int y) {
        CHECK(x == 30);
        CHECK(y == 40);
        ++shown;
    };
    f.view->SendMessage(WM_CONTEXTMENU, (WPARAM)f.hwnd, MAKELPARAM(30, 40));
    CHECK(shown == 1);
    // The zoom tool is current now, so the second request must leave the count at 1.
    f.view->SendMessage(WM_COMMAND, ID_ZOOM_IN);
    f.view->SendMessage(WM_CONTEXTMENU, (WPARAM)f.hwnd, MAKELPARAM(30, 40));
    CHECK(shown == 1);
}

TEST_CASE("Scrolling keeps a pending region over the same map area")
{
    MapViewFixture f;
    f.view->SetZoom(-5000, -5000, 1.0);
    f.view->m_hPendingRgn = ::CreateRectRgn(100, 100, 150, 150);
    // One line is a tenth of the client width. Scrolling right moves the map left, so the region's
    // sides drop from 100 and 150 by that amount while its top stays.
    const int line = MulDiv(f.Client().x, 10, 100);
    // SB_LINEDOWN has the same value as SB_LINERIGHT, so this scrolls to the right.
    f.view->SendMessage(WM_HSCROLL, SB_LINEDOWN);
    RECT box;
    ::GetRgnBox(f.view->m_hPendingRgn, &box);
    CHECK(box.left == 100 - line);
    CHECK(box.top == 100);
    CHECK(box.right == 150 - line);
}

TEST_CASE("A zoom change is recorded for undo and repaints the view")
{
    MapViewFixture f;
    CCurrentDocGuard guard(f.doc, f.view);
    f.view->SetZoom(-5000, -5000, 1.0);
    // Paints left over from the first zoom are handled here, so the update region found later
    // belongs to the second one.
    DrainMessages();
    int ox, oy;
    double zoom;
    f.view->GetZoomState(&ox, &oy, &zoom);
    {
        CUndoScope scope(7305);
        f.view->SetZoom(-7000, -6000, 2.0);
        scope.End(TRUE);
    }
    RECT update;
    CHECK(::GetUpdateRect(f.hwnd, &update, FALSE));
    CHECK(f.UndoText() == "Undo Zoom\tCtrl+Z");
    Undo();
    int ox2, oy2;
    double zoom2;
    f.view->GetZoomState(&ox2, &oy2, &zoom2);
    CHECK(ox2 == ox);
    CHECK(oy2 == oy);
    // Exact equality is meant: undo puts the old zoom value back and does not compute it again.
    CHECK(zoom2 == zoom);
}

TEST_CASE("A help hit test on the view answers the view's help context")
{
    MapViewFixture f;
    CHECK(f.view->SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(10, 10)) == (LRESULT)HID_PLOTVIEW);
}

TEST_CASE("Parking takes the frame's accelerators away and gives them back")
{
    UseScreenSettings();
    CFrameWnd* frame = new CFrameWnd;
    REQUIRE(frame->Create(NULL, "Frame", WS_OVERLAPPEDWINDOW));
    CPlotDoc* doc = new CPlotDoc;
    // MFC would otherwise delete the document when its last view goes away, and the delete at the
    // end would be a second one.
    doc->m_bAutoDelete = FALSE;
    CPlotView* view = new CPlotView;
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    REQUIRE(view->Create(NULL, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), frame, 1, &context));
    ACCEL key = {FVIRTKEY | FCONTROL, 'D', ID_ZOOM_TO_EXTENT};
    HACCEL table = ::CreateAcceleratorTableA(&key, 1);
    frame->m_hAccelTable = table;
    view->ParkAccelerators(true);
    CHECK(frame->m_hAccelTable == NULL);
    CHECK(view->m_hParkedAccel == table);
    // The frame's table is already NULL here. Storing it again would overwrite the parked handle
    // and lose the table.
    view->ParkAccelerators(true);   // already parked
    CHECK(view->m_hParkedAccel == table);
    view->ParkAccelerators(false);
    CHECK(frame->m_hAccelTable == table);
    CHECK(view->m_hParkedAccel == NULL);
    // The frame drops the handle before the table is destroyed, so it never holds a dead one.
    frame->m_hAccelTable = NULL;
    ::DestroyAcceleratorTable(table);
    // This also destroys the child view. MFC frames and views delete themselves at that point, so
    // only the document is left to delete.
    frame->DestroyWindow();
    delete doc;
}

TEST_CASE("A view whose rulers cannot be made is created without them")
{
    // The hooks must be in place before the fixture is built, because the view asks for its rulers
    // while it is created.
    HooksScope hooks;
    static int asked;
    asked = 0;
    GetPlotViewHooks().loadRulerSettings = [](CPlotView* view) { view->m_wShowFlags |= SHOW_RULERS; };
    GetPlotViewHooks().showRulers = [](BOOL show) {
        // Only requests to show are counted, and FALSE reports that the rulers could not be made.
        // One request means that the view does not try again.
        asked += show ? 1 : 0;
        return FALSE;
    };
    MapViewFixture f;
    CHECK(asked == 1);
    CHECK(::IsWindow(f.hwnd));
}
