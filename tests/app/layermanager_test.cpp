/*
 * Drives the layer list control with window messages and reads the outcome from the document, the
 * control and the undo menu text. A fixture supplies a document with three layers and a tree in a
 * frame of its own. Layers are added at the top, so A, B and C show as rows C, B, A. Input is sent
 * synchronously, so checks can follow at once, except for renaming, which has to wait out the
 * double-click time. Prompts are answered by a script set up beforehand. The last case puts the
 * control in its bar and main frame, where document changes arrive by themselves.
 */
#include <catch2/catch.hpp>

#include "AppTestSupport.h"
#include "app/LayerManagerBar.h"
#include "app/LayerTreeCtrl.h"
#include "app/MainFrm.h"
#include "core/objects/point.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/LayerUndo.h"
#include "document/undo.h"
#include "resources/resource.h"

#include <string>

namespace {

// A tree over a document with the layers A (first), B and C, in a window of its own.
struct TreeFixture {
    // The order of these members matters: doc is bound to *d.doc, so d must be built first, and
    // the tree is destroyed before the frame and the document it refers to.
    TestDoc d;
    TestFrame f;
    CLayerTreeCtrl tree;
    CPlotDoc& doc;
    PlotLayer* a;
    PlotLayer* b;
    PlotLayer* c;

    explicit TreeFixture(int extraLayers = 0) : doc(*d.doc)
    {
        // A new document already has one layer, which becomes A.
        a = doc.m_layers.GetLayerAt(doc.m_layers.GetHeadPosition());
        a->m_strName = "A";
        b = doc.m_layers.AddNewLayer(&doc, "B");
        c = doc.m_layers.AddNewLayer(&doc, "C");
        for (int i = 0; i < extraLayers; i++)
            doc.m_layers.AddNewLayer(&doc, NULL);
        REQUIRE(tree.Create(0, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &f.wnd, IDC_LAYER_TREE));
        tree.SetLayerList(&doc.m_layers);
        tree.UpdateWindow();
    }
    ~TreeFixture() { tree.DestroyWindow(); }
    // Takes fractions of a row so that a drag can aim at gaps: with 16-pixel rows, 0.1 gives y 1
    // and 3.0 gives 48, the bottom edge of row 2.
    int RowY(double row) const { return (int)(row * tree.GetRowHeight()); }
    int MidY(int row) const { return RowY(row) + tree.GetRowHeight() / 2; }
    int NameX() const { return CLayerTreeCtrl::NAME_X + tree.GetCharWidth() + 2; }
    LPARAM At(int x, int y) const { return MAKELPARAM(x, y); }
    void Press(int x, int y, WPARAM flags = MK_LBUTTON) { tree.SendMessage(WM_LBUTTONDOWN, flags, At(x, y)); }
    void Release(int x, int y) { tree.SendMessage(WM_LBUTTONUP, 0, At(x, y)); }
    void Click(int x, int y, WPARAM flags = MK_LBUTTON)
    {
        Press(x, y, flags);
        Release(x, y);
    }
    void Key(UINT vk) { tree.SendMessage(WM_KEYDOWN, vk, 1); }
    // The layers' display names top first.
    std::string Order()
    {
        std::string s;
        for (int row = 0; row < doc.m_layers.CountLayers(); row++) {
            if (!s.empty())
                s += ",";
            s += (const char*)doc.m_layers.GetLayerByDisplayIndex(row)->GetName();
        }
        return s;
    }
    int SelectedRow() const
    {
        PlotLayer* selected = tree.GetSelectedLayer();
        // With nothing selected the result is -1, which matches no row.
        return selected != NULL ? doc.m_layers.GetDisplayIndex(selected) : -1;
    }
    CString UndoText()
    {
        // The undo functions take no document, so the pin says which one they work on while it is
        // in scope.
        CPlotDocPin pin(&doc);
        char text[UNDO_MENU_TEXT_SIZE];
        GetUndoMenuText(text, FALSE);
        return text;
    }
    BOOL UndoLast()
    {
        CPlotDocPin pin(&doc);
        return Undo();
    }
};

// Keyboard modifiers as GetKeyState reads them, for a scope.
struct HeldKeys {
    BYTE saved[256];
    // Starts from a copy of the current state and sets the high bit, which GetKeyState reports as
    // down, for the given keys alone. The table belongs to the thread, so handlers reached through
    // SendMessage see it.
    explicit HeldKeys(std::initializer_list<int> keys)
    {
        ::GetKeyboardState(saved);
        BYTE state[256];
        memcpy(state, saved, sizeof state);
        for (int k : keys)
            state[k] = 0x80;
        ::SetKeyboardState(state);
    }
    // Without this the keys would stay down for the cases that follow.
    ~HeldKeys() { ::SetKeyboardState(saved); }
};

} // namespace

TEST_CASE("Layer Manager rows: top layer first, display names, hit zones and icons")
{
    TreeFixture t;
    CHECK(t.tree.GetRowCount() == 3);
    CHECK(t.Order() == "C,B,A");
    // The name is cut at the colon, so a leading colon leaves nothing to show.
    CHECK(CLayerTreeCtrl::GetDisplayName("Roads:major") == "Roads");
    CHECK(CLayerTreeCtrl::GetDisplayName("Rivers") == "Rivers");
    CHECK(CLayerTreeCtrl::GetDisplayName(":x") == "");
    CHECK(t.tree.GetRowHeight() >= 16);

    SECTION("Zones by x on a row")
    {
        // The x values sit on both sides of each border: 17 and 18, 30 and 31, 48 and 49. Zone 2
        // is the visibility box and zone 4 the name. Past the name, at 280, the zone is 0 but the
        // row and layer are still reported.
        struct Case {
            int x;
            int zone;
        } cases[] = {{10, 0}, {17, 0}, {18, 2}, {24, 2}, {30, 2}, {31, 3}, {40, 3}, {48, 3}, {49, 4}, {280, 0}};
        for (const Case& c : cases) {
            CAPTURE(c.x);
            CLayerTreeCtrl::Hit hit = t.tree.HitTest(c.x, t.MidY(1));
            CHECK(hit.zone == c.zone);
            CHECK(hit.row == 1);
            CHECK(hit.layer == t.b);
        }
        // Row 3 would lie just below the three rows.
        CHECK(t.tree.HitTest(40, t.MidY(3)).zone == 0);
        // With an empty display name there is no name zone, so x 50 hits nothing.
        t.b->m_strName = ":hidden";
        CHECK(t.tree.HitTest(50, t.MidY(1)).zone == 0);
    }
    SECTION("The active layer's icon is of the first half, the others of the second")
    {
        t.tree.Invalidate();
        t.tree.UpdateWindow();
        CDC* dc = t.tree.GetDC();
        // The icon's frame pixel: navy for the active layer (C on top), grey for the others.
        int x = CLayerTreeCtrl::ICON_X + 1;
        // The icon is centred in the row, so 8 pixels above the middle is its top edge, and 2 more
        // reach the sampled pixel.
        COLORREF active = dc->GetPixel(x, t.MidY(0) - 8 + 2);
        COLORREF other = dc->GetPixel(x, t.MidY(1) - 8 + 2);
        t.tree.ReleaseDC(dc);
        CHECK(active == RGB(0, 0, 128));
        // Equal red, green and blue make a grey, whatever its shade; navy would fail on blue.
        CHECK(GetRValue(other) == GetGValue(other));
        CHECK(GetGValue(other) == GetBValue(other));
    }
}

TEST_CASE("Layer Manager visibility: the box toggles under one undo step; the last visible layer stays")
{
    TreeFixture t;
    // x 22 lies in the box zone, 18 to 30.
    t.Click(22, t.MidY(1));
    CHECK(t.b->IsHidden());
    CHECK(t.UndoText() == "Undo Visibility\tCtrl+Z");
    REQUIRE(t.UndoLast());
    CHECK_FALSE(t.b->IsHidden());

    {
        CPlotDocPin pin(&t.doc);
        // Leaves C, in row 0, as the one visible layer, so the next click has to be refused.
        t.a->SetVisible(FALSE);
        t.b->SetVisible(FALSE);
    }
    CPromptScript script;
    // The answer must be queued before the click, because SendMessage does not return until the
    // message box has closed.
    script.AnswerMessageBox(IDOK);
    t.Click(22, t.MidY(0));
    CHECK_FALSE(t.c->IsHidden());
    REQUIRE(script.GetShown().size() == 1);
    CHECK(script.GetShown()[0].strText == "At least one layer must be visible.");
    CHECK((script.GetShown()[0].nType & MB_ICONSTOP) == MB_ICONSTOP);
    CHECK(script.GetErrors().empty());

    // Ctrl+Space toggles the selected layer.
    t.tree.SelectRow(1, NULL, FALSE);
    {
        // WM_KEYDOWN carries no modifier flags, so Ctrl has to come from the keyboard state.
        HeldKeys ctrl({VK_CONTROL});
        t.Key(VK_SPACE);
    }
    // B was hidden above, so a single toggle shows it.
    CHECK_FALSE(t.b->IsHidden());
}

TEST_CASE("Layer Manager drop positions and auto-scroll speed")
{
    SECTION("The quarter-row rule")
    {
        // A drop counts within a quarter row, here 4 pixels, of a gap between rows. y 36 is 4 past
        // the gap at 32 and is accepted; y 53 is 5 past the one at 48 and is not. A gap is
        // reported as below the row before it, so y 20 gives row 0, not row 1; the gap at the very
        // top has no such row and is reported as above row 0.
        struct Case {
            int y;
            BOOL found;
            int row;
            BOOL above;
        } cases[] = {
            {-6, FALSE, 0, FALSE},   // more than a quarter row above the list
            {-4, TRUE, 0, TRUE},     // just above the first row
            {3, TRUE, 0, TRUE},      // top quarter of row 0
            {8, FALSE, 0, FALSE},    // middle half of row 0
            {13, TRUE, 0, FALSE},    // lower quarter of row 0
            {20, TRUE, 0, FALSE},    // upper quarter of row 1: the gap below row 0
            {36, TRUE, 1, FALSE},    // gap between rows 1 and 2 (p = 2.25)
            {48, TRUE, 2, FALSE},    // the bottom edge of the last row
            {52, TRUE, 2, FALSE},    // a quarter row below the list
            {53, FALSE, 0, FALSE},
        };
        for (const Case& c : cases) {
            CAPTURE(c.y);
            int row = -1;
            BOOL above = FALSE;
            CHECK(CLayerTreeCtrl::FindDropRow(c.y, 0, 16, 3, &row, &above) == c.found);
            // Row and side are compared for accepted positions alone.
            if (c.found) {
                CHECK(row == c.row);
                CHECK(above == c.above);
            }
        }
        int row = -1;
        BOOL above = FALSE;
        // The arguments after y are the top row, the row height and the row count. A list without
        // rows offers no drop position, even at y 0.
        CHECK_FALSE(CLayerTreeCtrl::FindDropRow(0, 0, 16, 0, &row, &above));
        // Scrolled down by two rows, the top edge is the gap above row 2.
        REQUIRE(CLayerTreeCtrl::FindDropRow(0, 2, 16, 5, &row, &above));
        CHECK(row == 1);
        CHECK_FALSE(above);
    }
    SECTION("Ticks between lines: 6 - d/20, at least 1")
    {
        // The division drops the remainder: 45 gives 6 - 2 = 4. At 400 the formula gives 6 - 20 =
        // -14, which is raised to 1.
        int cases[][2] = {{0, 6}, {19, 6}, {20, 5}, {45, 4}, {99, 2}, {100, 1}, {400, 1}};
        for (auto& c : cases) {
            CAPTURE(c[0]);
            CHECK(CLayerTreeCtrl::AutoScrollTicks(c[0]) == c[1]);
        }
    }
}

TEST_CASE("Layer Manager dragging reorders the layers under one undo step")
{
    struct Case {
        const char* name;
        double dropRow;   // in rows from the top
        const char* order;
        BOOL moved;
    } cases[] = {
        {"B to the gap above C", 0.1, "B,C,A", TRUE},
        {"B to the gap above its own row", 1.0, "C,B,A", FALSE},
        {"B below the last row", 3.0, "C,A,B", TRUE},
        {"B onto the middle of a row", 0.5, "C,B,A", FALSE},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        // A new document has nothing to undo, so "Can't Undo" further down shows that the drop
        // recorded no step.
        TreeFixture t;
        int y = t.MidY(1);
        t.Press(40, y);
        REQUIRE(t.tree.GetSelectedLayer() == t.b);
        // The first move, of 5 pixels, starts the drag; the second goes to the drop position.
        t.tree.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, t.At(40, y - 5));
        CHECK(t.tree.IsDragging());
        int dropY = t.RowY(c.dropRow);
        t.tree.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, t.At(40, dropY));
        // The middle of a row shows the "no" cursor. The gap above B's own row shows the normal
        // drag cursor, although dropping there changes nothing.
        if (c.dropRow == 0.5)
            CHECK(::GetCursor() == ::LoadCursorA(NULL, (LPCSTR)IDC_NO));
        else
            CHECK(::GetCursor() == t.tree.GetDragCursor());
        t.Release(40, dropY);
        CHECK_FALSE(t.tree.IsDragging());
        CHECK(t.Order() == c.order);
        CHECK(t.tree.GetSelectedLayer() == t.b);
        if (c.moved) {
            CHECK(t.UndoText() == "Undo Order Change\tCtrl+Z");
            REQUIRE(t.UndoLast());
            CHECK(t.Order() == "C,B,A");
        } else {
            CHECK(t.UndoText() == "Can't Undo\tCtrl+Z");
        }
    }
    SECTION("Escape cancels a drag")
    {
        TreeFixture t;
        t.Press(40, t.MidY(1));
        t.tree.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, t.At(40, t.MidY(1) + 8));
        REQUIRE(t.tree.IsDragging());
        t.Key(VK_ESCAPE);
        CHECK_FALSE(t.tree.IsDragging());
        // Were the drag still alive, this release below the last row would make the order C,A,B.
        t.Release(40, t.RowY(3.0));
        CHECK(t.Order() == "C,B,A");
        // The mouse capture must be given up as well, or the tree would go on receiving the mouse
        // input.
        CHECK(::GetCapture() != t.tree.m_hWnd);
    }
}

TEST_CASE("Layer Manager keys select rows")
{
    TreeFixture t(5);   // eight layers
    // Exactly five rows fit.
    CRect window, client;
    t.tree.GetWindowRect(&window);
    t.tree.GetClientRect(&client);
    // Window height less client height is what the borders take; adding five row heights gives the
    // outer size needed.
    t.tree.SetWindowPos(NULL, 0, 0, window.Width(), window.Height() - client.Height() + 5 * t.tree.GetRowHeight(),
                        SWP_NOMOVE | SWP_NOZORDER);
    REQUIRE(t.tree.GetVisibleRows() == 5);
    REQUIRE(t.tree.GetRowCount() == 8);

    // The page keys move four rows, one less than fit, and stop at the ends: 4 + 4 is held to 7,
    // and 3 - 4 to 0. The largest top row is 8 - 5 = 3. Down from row 4 scrolls by one because row
    // 5 is just out of view.
    struct Case {
        int startRow;
        UINT key;
        int row;
        int top;
    } cases[] = {
        {0, VK_NEXT, 4, 0}, {4, VK_NEXT, 7, 3}, {7, VK_NEXT, 7, 3}, {7, VK_PRIOR, 3, 3},
        {3, VK_PRIOR, 0, 0}, {0, VK_END, 7, 3},  {7, VK_HOME, 0, 0}, {0, VK_UP, 0, 0},
        {0, VK_DOWN, 1, 0}, {4, VK_DOWN, 5, 1},
    };
    for (const Case& c : cases) {
        CAPTURE(c.startRow, c.key);
        // The cases share one tree, so the scroll position left by one is where the next begins;
        // their order is part of the test.
        t.tree.SelectRow(c.startRow, NULL, TRUE);
        t.Key(c.key);
        CHECK(t.SelectedRow() == c.row);
        CHECK(t.tree.GetTopRow() == c.top);
    }
    // Shift held leaves the selection.
    t.tree.SelectRow(2, NULL, TRUE);
    {
        HeldKeys shift({VK_SHIFT});
        t.Key(VK_DOWN);
    }
    CHECK(t.SelectedRow() == 2);
}

TEST_CASE("Layer Manager active layer, new layers and deletion")
{
    SECTION("Enter and a double click make the selected layer active")
    {
        TreeFixture t;
        // The layer added last is the active one.
        REQUIRE(t.doc.m_layers.m_pCurrent == t.c);
        t.tree.SelectRow(2, NULL, FALSE);
        t.Key(VK_RETURN);
        CHECK(t.doc.m_layers.m_pCurrent == t.a);
        CHECK(t.UndoText() == "Undo Active Layer\tCtrl+Z");
        REQUIRE(t.UndoLast());
        CHECK(t.doc.m_layers.m_pCurrent == t.c);
        // Sent without a press before it, so the change of active layer comes from this message
        // itself.
        t.tree.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, t.At(t.NameX(), t.MidY(1)));
        CHECK(t.doc.m_layers.m_pCurrent == t.b);
    }
    SECTION("Ctrl and click creates a layer, selected and active")
    {
        TreeFixture t;
        // A mouse message carries Ctrl in its flags, so HeldKeys is not needed. The click is on
        // the bottom row, yet the new layer goes on top.
        t.Click(200, t.MidY(2), MK_LBUTTON | MK_CONTROL);
        CHECK(t.Order() == "Layer #1,C,B,A");
        CHECK(t.tree.GetSelectedLayer() == t.doc.m_layers.m_pCurrent);
        CHECK(t.SelectedRow() == 0);
        CHECK(t.tree.GetRowCount() == 4);
        CHECK(t.UndoText() == "Undo Create Layer\tCtrl+Z");
        REQUIRE(t.UndoLast());
        CHECK(t.Order() == "C,B,A");
        // As the bar's listener passes it on.
        t.tree.OnLayersChanged();
        CHECK(t.tree.GetRowCount() == 3);
        CHECK(t.tree.GetSelectedLayer() == NULL);
    }
    SECTION("Delete removes the selected layer and selects its neighbour")
    {
        // The selection moves to the row above the deleted one: row 2 gives B, row 1 gives C. The
        // top row has none above, so deleting C selects B below it.
        struct Case {
            int row;
            const char* order;
            const char* selected;
        } cases[] = {{1, "C,A", "C"}, {0, "B,A", "B"}, {2, "C,B", "B"}};
        for (const Case& c : cases) {
            CAPTURE(c.row);
            TreeFixture t;
            t.tree.SelectRow(c.row, NULL, FALSE);
            t.Key(VK_DELETE);
            CHECK(t.Order() == c.order);
            REQUIRE(t.tree.GetSelectedLayer() != NULL);
            CHECK(t.tree.GetSelectedLayer()->GetName() == c.selected);
            CHECK(t.UndoText() == "Undo Delete Layer\tCtrl+Z");
            REQUIRE(t.UndoLast());
            CHECK(t.Order() == "C,B,A");
        }
    }
    SECTION("A layer with objects asks first; the only layer is kept")
    {
        TreeFixture t;
        t.b->m_pObjects->AddObject(new DL_Point);
        t.tree.SelectRow(1, NULL, FALSE);
        {
            CPromptScript script;
            script.AnswerDialog(IDD_ERRORBOX, [](HWND) {}, IDCANCEL);
            t.Key(VK_DELETE);
            CHECK(script.GetErrors().empty());
            // Nothing left pending shows that the question really was asked and the queued answer
            // used.
            CHECK(script.GetPendingCount() == 0);
        }
        CHECK(t.Order() == "C,B,A");
        {
            CPromptScript script;
            script.AnswerDialog(IDD_ERRORBOX, [](HWND) {}, IDOK);
            t.Key(VK_DELETE);
            CHECK(script.GetErrors().empty());
        }
        CHECK(t.Order() == "C,A");
        {
            // Removes C without going through the control, so the pin and the undo scope that the
            // key handler would otherwise need are supplied here. A is then the only layer.
            CPlotDocPin pin(&t.doc);
            CUndoScope scope(IDS_UNDO_DELETION);
            DeleteLayerWithUndo(t.c, NULL);
            scope.End(TRUE);
        }
        t.tree.OnLayersChanged();
        REQUIRE(t.tree.GetRowCount() == 1);
        t.tree.SelectRow(0, NULL, FALSE);
        CPromptScript script;
        script.AnswerMessageBox(IDOK);
        t.Key(VK_DELETE);
        REQUIRE(script.GetShown().size() == 1);
        CHECK(script.GetShown()[0].strText == "Can't delete the only layer that the document contains.");
        CHECK(t.Order() == "A");
    }
}

TEST_CASE("Layer Manager renames in place after the double-click time")
{
    TreeFixture t;
    // The row must be selected beforehand, since it is a click on an already selected name that
    // starts a rename.
    t.tree.SelectRow(1, NULL, FALSE);
    // A click on the selected name, no second click: the edit opens with the name selected.
    auto openEdit = [&](const char* name) {
        t.Click(t.NameX(), t.MidY(1));
        CHECK(t.tree.IsRenamePending());
        // Pumps messages instead of sleeping, so that the control can react when the time is up;
        // the 200 ms are a margin.
        wait::PumpFor(::GetDoubleClickTime() + 200);
        REQUIRE(t.tree.IsRenaming());
        CEdit* edit = t.tree.GetRenameEdit();
        CString text;
        edit->GetWindowText(text);
        CHECK(text == name);
        // EM_GETSEL packs the start into the low word and the end into the high word: for "Rivers"
        // they are 0 and 6.
        DWORD sel = (DWORD)edit->SendMessage(EM_GETSEL);
        CHECK(LOWORD(sel) == 0);
        CHECK(HIWORD(sel) == (int)strlen(name));
        return edit;
    };
    auto pressInEdit = [&](CEdit* edit, UINT vk) {
        // Enter and Escape are caught in PreTranslateMessage, before the edit control gets them.
        // SendMessage would bypass that step, so the message is handed over directly; TRUE means
        // it was consumed.
        MSG msg = {edit->m_hWnd, WM_KEYDOWN, vk, 1};
        CHECK(t.tree.PreTranslateMessage(&msg));
    };

    SECTION("A colon is refused with 5123")
    {
        CEdit* edit = openEdit("B");
        // A colon would cut the display name short, as in "Roads:major".
        edit->SetWindowText("Ri:ver");
        CPromptScript script;
        script.AnswerDialog(IDD_ERRORBOX, [](HWND) {}, IDOK);
        pressInEdit(edit, VK_RETURN);
        CHECK(script.GetErrors().empty());
        CHECK(script.GetPendingCount() == 0);
        CHECK_FALSE(t.tree.IsRenaming());
        CHECK(t.b->GetName() == "B");
    }
    SECTION("Enter stores, Escape keeps the old name")
    {
        CEdit* edit = openEdit("B");
        edit->SetWindowText("Rivers");
        pressInEdit(edit, VK_RETURN);
        CHECK_FALSE(t.tree.IsRenaming());
        CHECK(t.b->GetName() == "Rivers");
        // Opening again shows that the edit is filled with the new name. It stays open, so the
        // fixture also takes down a tree in the middle of a rename.
        edit = openEdit("Rivers");
        CHECK(edit != NULL);
    }
    SECTION("Escape")
    {
        CEdit* edit = openEdit("B");
        edit->SetWindowText("Lakes");
        pressInEdit(edit, VK_ESCAPE);
        CHECK_FALSE(t.tree.IsRenaming());
        CHECK(t.b->GetName() == "B");
    }
    SECTION("A second click within the time makes the layer active instead")
    {
        // Sends what Windows sends for a real double click: down, up, double click, up. The first
        // click makes a rename pending, and the double click has to cancel it.
        t.Click(t.NameX(), t.MidY(1));
        t.tree.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, t.At(t.NameX(), t.MidY(1)));
        t.Release(t.NameX(), t.MidY(1));
        wait::PumpFor(::GetDoubleClickTime() + 200);
        CHECK_FALSE(t.tree.IsRenaming());
        CHECK(t.doc.m_layers.m_pCurrent == t.b);
    }
}

TEST_CASE("The Layer Manager bar follows the document and the View menu toggle")
{
    // Deletes any stored toolbar layout, so an earlier run has no say in where the bar starts.
    TestApp().WriteProfileString("4\\Toolbars\\1.0-Summary", NULL, NULL);
    // An MFC frame deletes itself once its window is destroyed, so it is created with new and
    // ended by DestroyWindow, not by delete.
    CMainFrame* frame = new CMainFrame;
    REQUIRE(frame->LoadFrame(100, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    frame->ShowWindow(SW_SHOWNORMAL);
    CLayerManagerBar& bar = frame->GetLayerManagerBar();
    CLayerTreeCtrl& tree = bar.GetTree();
    REQUIRE(tree.m_hWnd != NULL);

    // Hidden, the command shows it; with no map document the list stays hidden.
    if (bar.IsBarVisible())
        frame->SendMessage(WM_COMMAND, 1021);
    // Command 1021 is a toggle, so the bar is first brought to hidden; the sends below then show,
    // hide and show it.
    REQUIRE_FALSE(bar.IsBarVisible());
    frame->SendMessage(WM_COMMAND, 1021);
    CHECK(bar.IsBarVisible());
    CHECK_FALSE(tree.IsWindowVisible());
    CHECK(bar.GetShownDocument() == NULL);
    frame->SendMessage(WM_COMMAND, 1021);
    CHECK_FALSE(bar.IsBarVisible());

    TestDoc d;
    CPlotDoc& doc = *d.doc;
    doc.m_layers.AddNewLayer(&doc, "Roads");
    frame->SendMessage(WM_COMMAND, 1021);
    CHECK(bar.IsBarVisible());
    CHECK(bar.GetShownDocument() == &doc);
    CHECK(tree.IsWindowVisible());
    // The document's own first layer and Roads.
    CHECK(tree.GetRowCount() == 2);

    // The document's own changes reach the list through the listener.
    PlotLayer* added = doc.m_layers.AddNewLayer(&doc, "Rivers");
    tree.UpdateWindow();
    CHECK(tree.GetRowCount() == 3);
    tree.SelectRow(0, added, FALSE);
    {
        CUndoScope scope(IDS_UNDO_DELETION);
        DeleteLayerWithUndo(added, NULL);
        scope.End(TRUE);
    }
    // A deletion from outside the tree clears the selection, whereas the Delete key moves it to a
    // neighbour.
    CHECK(tree.GetSelectedLayer() == NULL);
    CHECK(tree.GetRowCount() == 2);

    // After this the tree holds no pointer to the document's layer list.
    bar.ClearDocument(&doc);
    CHECK(tree.GetLayerList() == NULL);
    frame->DestroyWindow();
}
