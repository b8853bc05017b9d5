/*
 * Checks that the object grid of the Object Property Manager and the map's display list stay in
 * step in both directions. GridFixture builds a document, a main frame and a layer of labelled
 * points, then shows the bar so that the grid lists them. The tests drive the grid with window
 * messages, WM_NOTIFY messages sent to the bar, or direct calls, and read the outcome back as
 * strings of PIDs from the top row down, together with the undo menu text. Main window pointer,
 * undo state, thread keyboard state and the report options outlive a single step, so the fixture,
 * HeldKeys and the tests reset or restore what they depend on.
 */
#include <catch2/catch.hpp>

#include "AppTestSupport.h"
#include "app/MainFrm.h"
#include "app/ObjectPropertyBar.h"
#include "app/QNSuperGridCtrl.h"
#include "app/SortDlg.h"
#include "core/objects/IdLabel.h"
#include "core/objects/point.h"
#include "core/services/HandleGuard.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/ObjectOps.h"
#include "document/undo.h"
#include "resources/resource.h"
#include "view/ImagingTable.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// A main frame whose Object Property Manager shows a layer of points P1 (first drawn) .. Pn,
// each labelled with its PID.
struct GridFixture {
    // Declared before doc because members are initialized in this order and doc is bound to
    // *d.doc. The document is also destroyed after the destructor body has taken the frame down.
    TestDoc d;
    CMainFrame* frame;
    CPlotDoc& doc;
    PlotLayer* layer;
    // Index i holds the point with PID P(i+1), while rows run from the front-most object down.
    // With n points, points[i] therefore starts on row n-1-i: of five, points[2] is P3 on row 2;
    // of two, points[1] is P2 on row 0.
    std::vector<DL_Point*> points;

    explicit GridFixture(int count = 5) : doc(*d.doc)
    {
        // A NULL entry name makes MFC delete the whole section, so nothing an earlier run stored
        // there carries over into the frame loaded below.
        TestApp().WriteProfileString("4\\Toolbars\\1.0-Summary", NULL, NULL);
        const IMAINITINFO init = {sizeof init, IMA_VERSION};
        ImaInit(&init, &GetImagingTable());
        frame = new CMainFrame;
        REQUIRE(frame->LoadFrame(100, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        TestApp().m_pMainWnd = frame;
        // The fixed size keeps the layout, and with it the row positions the mouse tests compute,
        // independent of the default window size.
        frame->SetWindowPos(NULL, 0, 0, 1000, 800, SWP_NOZORDER);
        frame->ShowWindow(SW_SHOWNORMAL);
        layer = doc.m_layers.m_pCurrent;
        for (int i = 0; i < count; i++) {
            DL_Point* p = new DL_Point;
            // Squares of 50 units with gaps of 50 between them: i = 2 gives 200 to 250, so no two
            // points overlap.
            p->m_rect = CRect(i * 100, 0, i * 100 + 50, 50);
            layer->m_pObjects->AddObject(p);
            CString pid;
            pid.Format("P%d", i + 1);
            SetIDColumnText(p, 1, pid);
            points.push_back(p);
        }
        CObjectPropertyBar& bar = Bar();
        // Hiding drops the rows and showing lists the current layer afresh. The grid thus picks up
        // the points added above, whether or not loading the frame had already shown the bar.
        if (bar.IsBarVisible())
            bar.Show(FALSE);
        bar.Show(TRUE);
        REQUIRE(bar.GetShownDocument() == &doc);
        // Tall enough for every row.
        bar.m_szHorz.cy = 400;
        frame->RecalcLayout();
    }
    ~GridFixture()
    {
        // MFC posts WM_QUIT when the application's main window is destroyed. Clearing the pointer
        // first keeps that message out of the queue the next test pumps. The frame is not deleted
        // here, since a CFrameWnd deletes itself once its window is gone.
        TestApp().m_pMainWnd = NULL;
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
    }
    CObjectPropertyBar& Bar() { return frame->GetObjectPropertyBar(); }
    CQNSuperGridCtrl& Grid() { return Bar().GetGrid(); }
    CString Pid(DisplayObject* o)
    {
        CString text;
        GetIDColumnText(o, 1, text);
        return text;
    }
    // The PIDs of the rows, top first.
    std::string Rows()
    {
        std::string s;
        // The count comes from the list control but the object from the grid's own lookup, so call
        // this while the two agree. After a change made with updates off they differ until the bar
        // is refreshed.
        for (int r = 0; r < Grid().GetItemCount(); r++) {
            if (!s.empty())
                s += ",";
            s += (const char*)Pid(Grid().GetObjectAtRow(r));
        }
        return s;
    }
    // The PIDs of the selected objects, top row first.
    std::string Selected()
    {
        std::string s;
        for (int r = 0; r < Grid().GetItemCount(); r++) {
            // Reads the flag on the object itself, whereas GridSelected reads the list control's
            // item state. Comparing both with one string shows that the selection is mirrored.
            DisplayObject* o = Grid().GetObjectAtRow(r);
            if (!o->IsSelected())
                continue;
            if (!s.empty())
                s += ",";
            s += (const char*)Pid(o);
        }
        return s;
    }
    // Rows the list control marks selected.
    std::string GridSelected()
    {
        std::string s;
        for (int r = Grid().GetNextItem(-1, LVNI_SELECTED); r >= 0; r = Grid().GetNextItem(r, LVNI_SELECTED)) {
            if (!s.empty())
                s += ",";
            s += (const char*)Pid(Grid().GetObjectAtRow(r));
        }
        return s;
    }
    CPoint CellPoint(int row, int column)
    {
        CRect rc;
        Grid().GetSubItemRect(row, column, LVIR_BOUNDS, rc);
        // For column 0 the list control returns the bounds of the whole row, whose centre may lie
        // in another column. The label rectangle gives a point inside the cell, to the right of
        // the visibility marker, where a click would toggle the object instead of selecting it.
        if (column == 0) {
            CRect label;
            Grid().GetItemRect(row, &label, LVIR_LABEL);
            return CPoint(label.left + 4, rc.CenterPoint().y);
        }
        return rc.CenterPoint();
    }
    // The mouse flags follow the held keys, as the list control reads them.
    void Click(int row, int column = 0)
    {
        CPoint p = CellPoint(row, column);
        // GetKeyState is negative while a key's high bit is set, which is what HeldKeys arranges.
        // A click made under HeldKeys({VK_SHIFT}) thus carries MK_LBUTTON | MK_SHIFT.
        WPARAM flags = MK_LBUTTON | (::GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0) |
                       (::GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0);
        Grid().SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(p.x, p.y));
        Grid().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    // The focus on the window, waited for: keys and the end of an in-place edit follow it.
    void FocusOn(HWND window)
    {
        REQUIRE(wait::Until(
            [&] {
                // The request is repeated as long as the focus is elsewhere, because a single
                // SetFocus may be undone by activation messages still in the queue.
                if (::GetFocus() != window)
                    ::SetFocus(window);
                return ::GetFocus() == window;
            },
            wait::kCapMs, wait::PumpMessages));
    }
    // A key as the message loop gives it: first the pre-translation, then the window.
    void Key(UINT vk)
    {
        FocusOn(Grid().m_hWnd);
        MSG msg = {Grid().m_hWnd, WM_KEYDOWN, vk, 1};
        // A key consumed by pre-translation must not be sent as well, or one press would act
        // twice. SendMessage returns after the grid has handled the key, so callers can check the
        // result at once.
        if (!frame->PreTranslateMessage(&msg) && !CWnd::WalkPreTranslateTree(frame->m_hWnd, &msg))
            Grid().SendMessage(WM_KEYDOWN, vk, 1);
    }
    CString UndoText()
    {
        char text[UNDO_MENU_TEXT_SIZE];
        GetUndoMenuText(text, FALSE);
        return text;
    }
};

// Makes keys look held to GetKeyState for the lifetime of the object. SetKeyboardState changes the
// calling thread's table, not the physical state, so GetAsyncKeyState would not see these keys.
struct HeldKeys {
    BYTE saved[256];
    explicit HeldKeys(std::initializer_list<int> keys)
    {
        ::GetKeyboardState(saved);
        BYTE state[256];
        // Starting from the saved table leaves the keys that are not named as they were; 0x80 is
        // the bit that means down.
        memcpy(state, saved, sizeof state);
        for (int k : keys)
            state[k] = 0x80;
        ::SetKeyboardState(state);
    }
    ~HeldKeys() { ::SetKeyboardState(saved); }
};

} // namespace

TEST_CASE("Object grid rows, columns and shortened texts")
{
    GridFixture g(3);
    // Front-most first, the PID labels have no rows.
    CHECK(g.Grid().GetItemCount() == 3);
    CHECK(g.Grid().GetRowCount() == 3);
    CHECK(g.Rows() == "P3,P2,P1");
    CHECK(g.Grid().GetRowNode(0)->info->image == DO_POINT);

    CClientDC dc(&g.Grid());
    // Widths must be measured in the grid's own font, as the column widths and the shortening
    // below depend on it. The previous font goes back before the DC is released.
    HGDIOBJ old = ::SelectObject(dc.m_hDC, g.Grid().GetFont());
    TEXTMETRICA tm;
    ::GetTextMetricsA(dc.m_hDC, &tm);
    for (int c = 0; c < PROPCOL_COUNT; c++) {
        CAPTURE(c);
        CHECK(g.Grid().GetColumnWidth(c) == GetPropertyColumnWidthFactor(c) * tm.tmAveCharWidth);
        LVCOLUMNA col = {};
        char heading[40];
        col.mask = LVCF_TEXT;
        col.pszText = heading;
        col.cchTextMax = sizeof heading;
        g.Grid().GetColumn(c, &col);
        CHECK(CString(heading) == GetPropertyColumnHeading(c));
    }
    // Pins index 9 to its heading; the sorting test uses the same index as the column that brings
    // up no dialog.
    CHECK(CString(GetPropertyColumnHeading(9)) == "Polygon Direction");

    SIZE w = {};
    ::GetTextExtentPoint32A(dc.m_hDC, "Wide text", 9, &w);
    // The text needs its extent plus the 2 passed as the last argument. If "Wide text" measured 50
    // pixels, a width of 52 would leave it whole and 51 would shorten it. At width 10 at least one
    // character must still stand before the three dots, hence the length of 4 or more.
    struct Case {
        const char* text;
        int width;
        bool shortened;
    } cases[] = {{"", 5, false}, {"Wide text", (int)w.cx + 2, false}, {"Wide text", (int)w.cx + 1, true},
                 {"Wide text", 10, true}};
    for (const Case& c : cases) {
        CAPTURE(c.text, c.width);
        CString out = CSuperGridCtrl::ShortenText(&dc, c.text, c.width, 2);
        if (!c.shortened) {
            CHECK(out == c.text);
        } else {
            CHECK(out.Right(3) == "...");
            CHECK(out.GetLength() >= 4);
        }
    }
    ::SelectObject(dc.m_hDC, old);
}

TEST_CASE("Object grid rows find their objects and back after every kind of list change")
{
    GridFixture g(5);
    DisplayList* list = g.layer->m_pObjects;
    // Each row against a walk of the list from its tail, ID labels skipped; the number of rows.
    auto checkRows = [&] {
        int rows = 0;
        for (POSITION pos = list->GetTailPosition(); pos != NULL;) {
            DisplayObject* object = list->GetPrevObject(pos);
            if (object->IsIDLabel()) {
                // Labels live in the same list as the objects but have no row, so they must not
                // advance the counter either.
                CHECK(g.Grid().GetObjectRow(object) == -1);
                continue;
            }
            CHECK(g.Grid().GetObjectAtRow(rows) == object);
            CHECK(g.Grid().GetObjectRow(object) == rows);
            ++rows;
        }
        // One past the last row and -1 are the two edges of the valid range; both must give NULL
        // rather than a neighbouring object.
        CHECK(g.Grid().GetObjectAtRow(rows) == NULL);
        CHECK(g.Grid().GetObjectAtRow(-1) == NULL);
        return rows;
    };
    auto selectOnly = [&](DisplayObject* object) {
        CSelectionHandlesGuard handles(FALSE);
        list->DeselectAll(FALSE);
        object->Select(FALSE, FALSE, FALSE, FALSE);
        // The list's selection statistics are brought up to date after the direct Select, before
        // the commands that work on the selection run.
        list->RefreshSelectionStats();
    };
    // The cases run in order on one list and build on each other: the deletion undone is the one
    // made just before, and P3 is sent to the back before it is brought forward.
    struct Case {
        const char* name;
        bool updates;   // whether the manager follows the change
        std::function<void()> change;
    } cases[] = {
        {"a point added in front", true, [&] { list->AddObject(new DL_Point); }},
        {"a point added while the manager does not follow", false, [&] { list->AddObject(new DL_Point); }},
        {"the front point deleted", true, [&] {
             selectOnly(g.points.back());
             CUndoScope scope(IDS_UNDO_DELETION);
             scope.End(DeleteSelectedObjects(g.layer) > 0);
         }},
        {"the deletion undone", true, [&] { REQUIRE(Undo()); }},
        {"the middle point sent to the back", true, [&] {
             selectOnly(g.points[2]);
             MoveSelectionToBack();
         }},
        {"the back point brought forward", true, [&] {
             selectOnly(g.points[2]);
             MoveSelectionForward();
         }},
        {"sorted by PID, descending", true, [&] { list->SortByPID(TRUE, TRUE); }},
        {"the sort undone", true, [&] {
             // The preceding case sorted without an undo scope, so this one makes its own sort
             // inside a scope and then takes that back.
             CUndoScope scope(IDS_UNDO_ORDER_CHANGE);
             scope.End(list->SortByPID(FALSE, TRUE));
             REQUIRE(Undo());
         }},
    };
    checkRows();
    for (const Case& c : cases) {
        CAPTURE(c.name);
        // The index is built before the change.
        REQUIRE(g.Grid().GetObjectAtRow(0) != NULL);
        if (!c.updates)
            g.Bar().DisableUpdates();
        const int itemsBefore = g.Grid().GetItemCount();
        c.change();
        g.Bar().EnableUpdates();
        // The lookups must match the list even when the control's item count lags behind. The
        // first addition brings 5 rows to 6; after the second, made with updates off, the lookup
        // covers 7 while the control still has 6, until Refresh makes it 7.
        const int rows = checkRows();
        CHECK(g.Grid().GetItemCount() == (c.updates ? rows : itemsBefore));
        g.Bar().Refresh(&g.doc);
        CHECK(g.Grid().GetItemCount() == checkRows());
    }
}

TEST_CASE("Object grid rows cover the type icon's and the marker's boxes whatever was under them")
{
    GridFixture g(2);
    CQNSuperGridCtrl& grid = g.Grid();
    CRect client, row, label;
    grid.GetClientRect(&client);
    REQUIRE(grid.GetItemRect(0, &row, LVIR_BOUNDS));
    grid.GetItemRect(0, &label, LVIR_LABEL);
    // The marker centred in the first indent step, the icon in the second.
    const int icon = 16;
    // The marker is 8 wide and 11 high, with 4 pixels on either side in a 16 pixel step. In a row
    // 17 high it would start (17 - 11) / 2 = 3 pixels below the top.
    const CRect markerBox(row.left + 4, row.top + (row.Height() - 11) / 2, row.left + 12,
                          row.top + (row.Height() - 11) / 2 + 11);
    const CRect iconBox(row.left + icon, row.top + (row.Height() - icon) / 2, row.left + 2 * icon,
                        row.top + (row.Height() - icon) / 2 + icon);
    // If the icon's box reached further into the label, its pixels would include text and the
    // comparisons below would no longer be about the icon.
    REQUIRE(iconBox.right <= label.left + 2);

    // Row 0 painted into a memory context holding what was there before, or a plain colour.
    CClientDC screen(&grid);
    // Plain handles without a destructor, so the struct can be returned by value; release must be
    // called once for each canvas made.
    struct Canvas {
        HDC dc;
        HBITMAP bitmap;
        HGDIOBJ old;
    };
    auto canvas = [&](COLORREF fill) {
        Canvas c;
        c.dc = ::CreateCompatibleDC(screen.m_hDC);
        c.bitmap = ::CreateCompatibleBitmap(screen.m_hDC, client.Width(), client.Height());
        c.old = ::SelectObject(c.dc, c.bitmap);
        HBRUSH brush = ::CreateSolidBrush(fill);
        ::FillRect(c.dc, &client, brush);
        ::DeleteObject(brush);
        return c;
    };
    // Calls the owner-draw routine directly instead of waiting for WM_PAINT. The canvas has the
    // size of the client area and the row keeps its client coordinates, so the boxes computed
    // above apply to it unchanged.
    auto paint = [&](Canvas& c) {
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_LISTVIEW;
        dis.itemID = 0;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = grid.m_hWnd;
        dis.hDC = c.dc;
        dis.rcItem = row;
        grid.DrawItem(&dis);
    };
    auto pixels = [](Canvas& c, const CRect& box) {
        std::vector<COLORREF> out;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                out.push_back(::GetPixel(c.dc, x, y));
        return out;
    };
    // The old bitmap is selected back first because GDI does not delete a bitmap that is still
    // selected into a DC.
    auto release = [](Canvas& c) {
        ::SelectObject(c.dc, c.old);
        ::DeleteObject(c.bitmap);
        ::DeleteDC(c.dc);
    };

    // The two fills differ in every colour channel. A pixel the painting leaves untouched would
    // come out magenta on one canvas and green on the other, so equal boxes mean that the whole
    // box was covered.
    Canvas magenta = canvas(RGB(255, 0, 255)), green = canvas(RGB(0, 255, 0));
    paint(magenta);
    paint(green);
    for (const CRect& box : {iconBox, markerBox}) {
        CAPTURE(box.left);
        const std::vector<COLORREF> shown = pixels(magenta, box);
        CHECK(shown == pixels(green, box));
        // The pictures' transparent parts show the window colour.
        const COLORREF window = ::GetSysColor(COLOR_WINDOW);
        CHECK(std::count(shown.begin(), shown.end(), window) > 0);
        // Some window colour proves that the transparent parts were filled; not all of it proves
        // that a picture was drawn at all.
        CHECK(std::count(shown.begin(), shown.end(), window) < (long)shown.size());
    }

    // Hidden: the marker painted over the visible one shows nothing of it.
    const std::vector<COLORREF> visible = pixels(magenta, markerBox);
    // points[1] is P2, the front of the two and so row 0, the row that paint draws.
    g.points[1]->Show(FALSE, FALSE);
    REQUIRE(g.points[1]->IsHidden());
    Canvas fresh = canvas(RGB(255, 0, 255));
    paint(magenta);
    paint(fresh);
    CHECK(pixels(magenta, markerBox) == pixels(fresh, markerBox));
    // Rules out that the two canvases agree merely because hiding the object changed nothing in
    // the marker.
    CHECK(pixels(magenta, markerBox) != visible);
    for (Canvas* c : {&magenta, &green, &fresh})
        release(*c);
}

TEST_CASE("Object grid clicks and keys mirror into the map selection")
{
    GridFixture g(5);   // rows P5,P4,P3,P2,P1
    // With key 0 the step is a click on row; otherwise the key is sent to the grid and row is
    // ignored. The anchor is the row expected after the step.
    struct Step {
        UINT key;   // 0: a click on row
        int row;
        int held;   // 0 none, 1 Shift, 2 Ctrl
        const char* selected;
        int anchor;
    };
    // In the Ctrl case the second click adds P2 and moves the anchor to row 3; the third takes P4
    // away, yet the anchor still moves to row 1. With Shift the anchor stays: Shift+Up from row 2
    // selects rows 1 to 2, and a second press starts from the anchor again and gives the same
    // range.
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"a click selects one", {{0, 2, 0, "P3", 2}}},
        {"Ctrl adds and takes away", {{0, 1, 0, "P4", 1}, {0, 3, 2, "P4,P2", 3}, {0, 1, 2, "P2", 1}}},
        {"Shift and a click select the range", {{0, 1, 0, "P4", 1}, {0, 3, 1, "P4,P3,P2", 1}}},
        {"Down and Up move from the anchor", {{0, 1, 0, "P4", 1}, {VK_DOWN, 0, 0, "P3", 2}, {VK_UP, 0, 0, "P4", 1}}},
        {"Shift+Up twice: the anchor and the row above",
         {{0, 2, 0, "P3", 2}, {VK_UP, 0, 1, "P4,P3", 2}, {VK_UP, 0, 1, "P4,P3", 2}}},
        {"Home and End", {{0, 2, 0, "P3", 2}, {VK_END, 0, 0, "P1", 4}, {VK_HOME, 0, 0, "P5", 0}}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        {
            CSelectionHandlesGuard handles(FALSE);
            // The fixture is shared by the cases, so the selection left by the one before has to
            // go first.
            g.layer->m_pObjects->DeselectAll(TRUE);
        }
        for (const Step& s : c.steps) {
            std::unique_ptr<HeldKeys> held;
            if (s.held == 1)
                held.reset(new HeldKeys({VK_SHIFT}));
            else if (s.held == 2)
                held.reset(new HeldKeys({VK_CONTROL}));
            if (s.key == 0)
                g.Click(s.row);
            else
                g.Key(s.key);
            held.reset();
            CHECK(g.Selected() == s.selected);
            CHECK(g.GridSelected() == s.selected);
            CHECK(g.Grid().GetAnchorRow() == s.anchor);
        }
    }
    // A click below the last row deselects everything.
    CRect last;
    g.Grid().GetItemRect(4, &last, LVIR_BOUNDS);
    CRect client;
    g.Grid().GetClientRect(&client);
    // The click lands 4 pixels below the last row and must still be inside the client area; where
    // there is no such room the check is skipped.
    if (last.bottom + 5 < client.bottom) {
        g.Grid().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(last.left + 40, last.bottom + 4));
        g.Grid().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(last.left + 40, last.bottom + 4));
        CHECK(g.Selected() == "");
    }
}

TEST_CASE("Object grid markers, Space and Delete")
{
    SECTION("The marker toggles one object under undo Visibility")
    {
        GridFixture g(3);
        CRect bounds;
        g.Grid().GetItemRect(1, &bounds, LVIR_BOUNDS);
        // Eight pixels from the left edge is the middle of the marker, which spans 4 to 12.
        int x = bounds.left + 8;
        int y = bounds.CenterPoint().y;
        g.Grid().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        g.Grid().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        CHECK(g.points[1]->IsHidden());
        CHECK(g.Selected() == "");
        CHECK(g.UndoText() == "Undo Visibility\tCtrl+Z");
        REQUIRE(Undo());
        CHECK_FALSE(g.points[1]->IsHidden());
    }
    SECTION("A double click on the marker toggles twice, in two undo steps")
    {
        GridFixture g(3);
        CRect bounds;
        g.Grid().GetItemRect(1, &bounds, LVIR_BOUNDS);
        LPARAM at = MAKELPARAM(bounds.left + 8, bounds.CenterPoint().y);
        g.Grid().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        g.Grid().SendMessage(WM_LBUTTONUP, 0, at);
        REQUIRE(g.points[1]->IsHidden());
        // Windows delivers the second press of a double click as WM_LBUTTONDBLCLK in place of
        // WM_LBUTTONDOWN, so the grid has to toggle on that message too or quick clicks would be
        // lost.
        g.Grid().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        g.Grid().SendMessage(WM_LBUTTONUP, 0, at);
        CHECK_FALSE(g.points[1]->IsHidden());
        CHECK(g.UndoText() == "Undo Visibility\tCtrl+Z");
        REQUIRE(Undo());
        CHECK(g.points[1]->IsHidden());
        CHECK(g.UndoText() == "Undo Visibility\tCtrl+Z");
        REQUIRE(Undo());
        CHECK_FALSE(g.points[1]->IsHidden());
    }
    SECTION("Space toggles every selected row in one undo step")
    {
        GridFixture g(5);
        g.Click(0);
        {
            HeldKeys shift({VK_SHIFT});
            g.Click(4);
        }
        REQUIRE(g.Selected() == "P5,P4,P3,P2,P1");
        const CString before = g.UndoText();
        g.FocusOn(g.Grid().m_hWnd);
        // Sends the bar the notification a list control gives its parent for a key press, which
        // tests the bar's handling apart from the key's way through the message loop.
        NMLVKEYDOWN key = {};
        key.hdr.hwndFrom = g.Grid().m_hWnd;
        key.hdr.idFrom = IDC_OBJECT_GRID;
        key.hdr.code = LVN_KEYDOWN;
        key.wVKey = VK_SPACE;
        g.Bar().SendMessage(WM_NOTIFY, IDC_OBJECT_GRID, (LPARAM)&key);
        for (DL_Point* p : g.points)
            CHECK(p->IsHidden());
        CHECK(g.UndoText() == "Undo Visibility\tCtrl+Z");
        REQUIRE(Undo());
        for (DL_Point* p : g.points)
            CHECK_FALSE(p->IsHidden());
        // The undo text is back to what it was after a single Undo, so hiding five objects made
        // one step and not five.
        CHECK(g.UndoText() == before);
    }
    SECTION("Delete removes the selection and selects by the r / r-1 rule")
    {
        // From P3,P2,P1, deleting row 1 leaves P3,P1 and selects the object that moved up into row
        // 1, P1. Deleting row 2 leaves no row 2, so the selection falls back to row 1, P2. When
        // the sole row is deleted nothing is left to select.
        struct Case {
            int row;
            const char* rows;
            const char* selected;
        } cases[] = {{1, "P3,P1", "P1"}, {2, "P3,P2", "P2"}};
        for (const Case& c : cases) {
            CAPTURE(c.row);
            GridFixture g(3);
            g.Click(c.row);
            g.Key(VK_DELETE);
            CHECK(g.Rows() == c.rows);
            CHECK(g.Selected() == c.selected);
            CHECK(g.UndoText() == "Undo Deletion\tCtrl+Z");
        }
        GridFixture g(1);
        g.Click(0);
        g.Key(VK_DELETE);
        CHECK(g.Grid().GetItemCount() == 0);
        CHECK(g.layer->m_pObjects->GetSelectedCount() == 0);
    }
}

TEST_CASE("Object grid Ctrl keys change the drawing order")
{
    // P3 starts on row 2 of P5,P4,P3,P2,P1. Higher rows are drawn further in front, so Ctrl+Up
    // swaps it with P4 and Ctrl+Home puts it before P5. It must stay selected wherever it goes.
    struct Case {
        UINT key;
        int row;
        const char* rows;
    } cases[] = {
        {VK_UP, 2, "P5,P3,P4,P2,P1"},
        {VK_DOWN, 2, "P5,P4,P2,P3,P1"},
        {VK_HOME, 2, "P3,P5,P4,P2,P1"},
        {VK_END, 2, "P5,P4,P2,P1,P3"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.key);
        GridFixture g(5);
        g.Click(c.row);
        {
            HeldKeys ctrl({VK_CONTROL});
            g.Key(c.key);
        }
        CHECK(g.Rows() == c.rows);
        CHECK(g.Selected() == "P3");
    }
}

TEST_CASE("Object grid rows dragged to a new place in the drawing order")
{
    // Row 0 (P5) is dragged and dropped at a fraction of a row's height.
    struct Case {
        // With rows 16 pixels high, 2.1 gives an offset of 33, inside the upper quarter of row 2
        // (32 to 36), so P5 lands above P3. 2.9 gives 46, in the lower quarter, so it lands above
        // row 3 and below P3.
        double row;   // row index plus the fraction of its height
        const char* rows;
    } cases[] = {
        {2.1, "P4,P5,P3,P2,P1"},   // upper quarter: above that row
        {2.5, "P5,P4,P3,P2,P1"},   // middle half: no drop
        {2.9, "P4,P3,P5,P2,P1"},   // lower quarter: above the next row
        {4.9, "P4,P3,P2,P1,P5"},   // lower quarter of the last row: the end
        {5.5, "P5,P4,P3,P2,P1"},   // under no row
    };
    for (const Case& c : cases) {
        CAPTURE(c.row);
        GridFixture g(5);
        const CString before = g.UndoText();
        g.Click(0);
        CRect first;
        g.Grid().GetItemRect(0, &first, LVIR_BOUNDS);
        // The list control sends LVN_BEGINDRAG after a real mouse drag; here it is built by hand,
        // and the move and button release that follow go to the grid itself.
        NMLISTVIEW begin = {};
        begin.hdr.hwndFrom = g.Grid().m_hWnd;
        begin.hdr.idFrom = IDC_OBJECT_GRID;
        begin.hdr.code = LVN_BEGINDRAG;
        begin.iItem = 0;
        begin.ptAction = first.CenterPoint();
        g.Bar().SendMessage(WM_NOTIFY, IDC_OBJECT_GRID, (LPARAM)&begin);
        REQUIRE(g.Grid().IsDragging());
        LPARAM at = MAKELPARAM(first.left + 60, first.top + (int)(c.row * first.Height()));
        g.Grid().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at);
        g.Grid().SendMessage(WM_LBUTTONUP, 0, at);
        CHECK_FALSE(g.Grid().IsDragging());
        CHECK(::GetCapture() != g.Grid().m_hWnd);
        g.Bar().Refresh(&g.doc);
        CHECK(g.Rows() == c.rows);
        // The drops at 2.5 and 5.5 leave the order alone and must not leave an undo step behind
        // either.
        bool moved = std::string(c.rows) != "P5,P4,P3,P2,P1";
        CHECK(g.UndoText() == (moved ? CString("Undo Order Change\tCtrl+Z") : before));
    }
}

TEST_CASE("Property grid header sorts through the Sort dialog under one undo step")
{
    GridFixture g(3);
    // Descending PIDs from the top first: P3,P2,P1; sort ascending.
    struct Case {
        int column;
        const char* title;
        bool ignoreCaseShown;
    } cases[] = {{1, "Sort PID", true}, {2, "Sort SID/Text", true}, {8, "Sort Area", false}};
    for (const Case& c : cases) {
        CAPTURE(c.column);
        CPromptScript script;
        CString title;
        BOOL shown = FALSE;
        // The callback runs while the dialog is open, so title and visibility have to be copied
        // out here. Cancelling keeps the order at P3,P2,P1 for the sort that follows the loop.
        script.AnswerDialog(IDD_SORT, [&](HWND dlg) {
            char text[64];
            ::GetWindowTextA(dlg, text, sizeof text);
            title = text;
            shown = ::IsWindowVisible(::GetDlgItem(dlg, 102));
        }, IDCANCEL);
        g.Grid().SortColumn(c.column);
        CHECK(script.GetErrors().empty());
        CHECK(title == c.title);
        CHECK((shown != FALSE) == c.ignoreCaseShown);
    }
    {
        CPromptScript script;
        g.Grid().SortColumn(9);
        CHECK(script.GetShown().empty());
    }
    CPromptScript script;
    // Picks button 100 of the pair 100 and 101, the ascending order, as the rows expected below
    // show.
    script.AnswerDialog(IDD_SORT, [](HWND dlg) { ::CheckRadioButton(dlg, 100, 101, 100); }, IDOK);
    g.Grid().SortColumn(1);
    CHECK(script.GetErrors().empty());
    CHECK(g.Rows() == "P1,P2,P3");
    CHECK(g.UndoText() == "Undo Order Change\tCtrl+Z");
    REQUIRE(Undo());
    g.Bar().Refresh(&g.doc);
    CHECK(g.Rows() == "P3,P2,P1");
}

TEST_CASE("Property grid in-place edits store the PID")
{
    GridFixture g(2);
    // The click selects row 0 and makes column 1 the focus cell; the Enter key at the end of this
    // test relies on both.
    g.Click(0, 1);
    REQUIRE(g.Grid().GetFocusColumn() == 1);
    g.Grid().EditCell(0, 1);
    CWnd* edit = g.Grid().GetDlgItem(IDC_INPLACE_EDIT);
    REQUIRE(edit != NULL);
    char text[32];
    edit->GetWindowText(text, sizeof text);
    CHECK(CString(text) == "P2");
    edit->SetWindowText("North");
    // Taking the focus away from the edit box ends the edit and stores its text.
    g.FocusOn(g.Grid().m_hWnd);
    CHECK(g.Pid(g.points[1]) == "North");
    CHECK(g.Grid().GetDlgItem(IDC_INPLACE_EDIT) == NULL);

    // Escape leaves it.
    g.Grid().EditCell(0, 1);
    edit = g.Grid().GetDlgItem(IDC_INPLACE_EDIT);
    REQUIRE(edit != NULL);
    edit->SetWindowText("South");
    edit->SendMessage(WM_CHAR, VK_ESCAPE, 1);
    CHECK(g.Pid(g.points[1]) == "North");
    CHECK(g.Grid().GetDlgItem(IDC_INPLACE_EDIT) == NULL);

    // Enter edits the focus cell of the selected row.
    g.Key(VK_RETURN);
    edit = g.Grid().GetDlgItem(IDC_INPLACE_EDIT);
    REQUIRE(edit != NULL);
    edit->GetWindowText(text, sizeof text);
    CHECK(CString(text) == "North");
    // Ends the open edit before the fixture destroys the windows; the text is unchanged, so the
    // PID stays the same.
    g.FocusOn(g.Grid().m_hWnd);
}

TEST_CASE("The Object Properties report")
{
    GridFixture g(2);
    g.points[0]->Select(FALSE, TRUE, FALSE, FALSE);
    // A tab separates the report's columns and a quote delimits quoted IDs, so this PID tests
    // both. The tab becomes a space; with quoting on, the inner quotes are doubled and the whole
    // is enclosed in quotes.
    SetIDColumnText(g.points[1], 1, "a\t\"b\"");
    CString text;
    CArray<int> stops;
    SECTION("Two heading lines with unit names; running sums as tab stops")
    {
        BuildPropertyReport(g.layer->m_pObjects, 0, "km", "sq km", &text, &stops);
        CString expected = "Object\tPID\tSID/Text\tVertices\tLength\tArea\tPolygon\tSub-\r\n"
                           "\t\t\t\t(km)\t(sq km)\tDirection\tpolygons\r\n";
        CHECK(text.Left(expected.GetLength()) == expected);
        CString name;
        g.points[0]->GetTypeName(&name);
        CHECK(text.Find("\r\n" + name + "\ta \"b\"\t") > 0);
        REQUIRE(stops.GetSize() == 7);
        // Each width is the longest text of its column in characters: the unit (sq km) gives 7,
        // the heading Direction 9. With a type name of at most 6 characters the stops are 6, 11,
        // 19, 27, 33, 40 and 49. The eighth column needs no stop after it, hence seven.
        int widths[8] = {6, 5, 8, 8, 6, 7, 9, 8};   // the PID column: a "b" (5)
        CString objectName;
        g.points[0]->GetTypeName(&objectName);
        widths[0] = std::max(6, objectName.GetLength());
        int sum = 0;
        for (int i = 0; i < 7; i++) {
            sum += widths[i];
            CAPTURE(i);
            CHECK(stops[i] == sum);
        }
    }
    SECTION("Selected only, quoted IDs keep the table well formed")
    {
        BuildPropertyReport(g.layer->m_pObjects, PROPREPORT_SELECTED | PROPREPORT_QUOTE_IDS, "in", "sq in", &text,
                            &stops);
        CHECK(text.Find("\"P1\"") > 0);
        CHECK(text.Find("a ") < 0);
        BuildPropertyReport(g.layer->m_pObjects, PROPREPORT_QUOTE_IDS, "in", "sq in", &text, &stops);
        CHECK(text.Find("\"a \"\"b\"\"\"") > 0);
        CHECK(text.Find("\t\"\"\t") > 0);   // the empty SID
        {
            CSelectionHandlesGuard handles(FALSE);
            g.layer->m_pObjects->DeselectAll(FALSE);
        }
        BuildPropertyReport(g.layer->m_pObjects, PROPREPORT_SELECTED, "in", "sq in", &text, &stops);
        int lines = 0;
        for (int i = 0; i < text.GetLength(); i++)
            lines += text[i] == '\n';
        // With nothing selected the report still has its two heading lines and no rows.
        CHECK(lines == 2);
    }
}

TEST_CASE("Object Property Manager gating")
{
    GridFixture g(2);
    CObjectPropertyBar& bar = g.Bar();
    CHECK(bar.IsShowingObject(&g.doc, g.points[0]));
    CHECK_FALSE(bar.IsShowingObject(NULL, g.points[0]));
    CHECK_FALSE(bar.IsShowingObject(&g.doc, g.points[0]->GetPIDLabel()));
    // Another layer's objects are not shown.
    PlotLayer* other = g.doc.m_layers.AddNewLayer(&g.doc, "Other");
    REQUIRE(g.doc.m_layers.m_pCurrent == other);
    CHECK(bar.GetGrid().GetShownList() == other->m_pObjects);
    CHECK(g.Grid().GetItemCount() == 0);
    CHECK_FALSE(bar.IsShowingObject(&g.doc, g.points[0]));
    // Assigning the pointer directly tells the manager nothing, so the grid is rebuilt by hand.
    g.doc.m_layers.m_pCurrent = g.layer;
    bar.Rebuild(&g.doc);
    CHECK(g.Grid().GetItemCount() == 2);

    // Updates off: nothing follows until a refresh.
    bar.DisableUpdates();
    // While updates are off the answer is no even for an object that has a row, so callers do not
    // try to update it.
    CHECK_FALSE(bar.IsShowingObject(&g.doc, g.points[0]));
    DL_Point* added = new DL_Point;
    g.layer->m_pObjects->AddObject(added);
    CHECK(g.Grid().GetItemCount() == 2);
    bar.EnableUpdates();
    bar.Refresh(&g.doc);
    CHECK(g.Grid().GetItemCount() == 3);
    // With updates on, an added object gets its row at once.
    g.layer->m_pObjects->AddObject(new DL_Point);
    CHECK(g.Grid().GetItemCount() == 4);

    // Another kind of view active: the grid is out of sight with its rows; a refresh shows it.
    bar.HideGrid();
    CHECK_FALSE(g.Grid().IsWindowVisible());
    CHECK(g.Grid().GetItemCount() == 4);
    bar.Refresh(&g.doc);
    CHECK(g.Grid().IsWindowVisible());

    // Hidden, the bar holds no rows; a hidden bar adds none; showing lists everything.
    bar.Show(FALSE);
    CHECK(g.Grid().GetItemCount() == 0);
    CHECK(bar.GetShownDocument() == NULL);
    g.layer->m_pObjects->AddObject(new DL_Point);
    CHECK(g.Grid().GetItemCount() == 0);
    g.frame->SendMessage(WM_COMMAND, 1020);
    CHECK(bar.IsBarVisible());
    // Two points from the fixture and three added here, the last of them while the bar was hidden.
    CHECK(g.Grid().GetItemCount() == 5);
}

TEST_CASE("The Object Properties report through its command and the header's right click")
{
    GridFixture g(2);
    g.points[0]->Select(FALSE, TRUE, FALSE, FALSE);
    // The options are static and outlast the grid, so they are cleared here and again at the end;
    // otherwise the tests would depend on their order.
    CQNSuperGridCtrl::s_wReportOptions = 0;
    // Counts the open report windows and returns the text of the last one found, cut off at the
    // buffer's 4095 characters; with no window open the text is empty.
    auto viewerText = [](int* viewers) {
        std::string text;
        *viewers = 0;
        for (HWND viewer = ::FindWindowA("ZvcReportViewer", NULL); viewer;
             viewer = ::FindWindowExA(NULL, viewer, "ZvcReportViewer", NULL)) {
            ++*viewers;
            char buffer[4096] = "";
            ::GetWindowTextA(::GetDlgItem(viewer, 100), buffer, sizeof buffer);
            text = buffer;
        }
        return text;
    };
    auto closeViewers = [] {
        // The search starts over after each window, since a destroyed handle cannot serve as the
        // place to continue from.
        while (HWND viewer = ::FindWindowA("ZvcReportViewer", NULL))
            ::DestroyWindow(viewer);
    };
    closeViewers();
    int viewers = 0;
    {
        // Selected objects only, quoted IDs.
        CPromptScript script;
        script.AnswerDialog(576, [](HWND dlg) {
            ::CheckDlgButton(dlg, 100, BST_CHECKED);
            ::CheckDlgButton(dlg, 102, BST_CHECKED);
        }, IDOK);
        // The command returns after its dialog has been answered, so the viewer can be looked for
        // straight away.
        g.frame->SendMessage(WM_COMMAND, 1024);
        CHECK(script.GetErrors().empty());
        CHECK(script.GetPendingCount() == 0);
        std::string text = viewerText(&viewers);
        CHECK(viewers == 1);
        CHECK(text.find("Object Properties") != std::string::npos);
        CHECK(text.find("\"P1\"") != std::string::npos);
        CHECK(text.find("P2") == std::string::npos);
        CHECK(CQNSuperGridCtrl::s_wReportOptions == (PROPREPORT_SELECTED | PROPREPORT_QUOTE_IDS));
        closeViewers();
    }
    {
        // The header's right click asks again with the options kept; Cancel writes nothing.
        CPromptScript script;
        std::vector<UINT> boxes;
        script.AnswerDialog(576, [&](HWND dlg) {
            for (int id = 100; id <= 102; id++)
                boxes.push_back(::IsDlgButtonChecked(dlg, id));
        }, IDCANCEL);
        // A header control notifies its parent, which is the list control, so the message goes to
        // the grid and not to the bar.
        NMHDR click = {(HWND)g.Grid().GetHeaderCtrl(), 0, (UINT)NM_RCLICK};
        g.Grid().SendMessage(WM_NOTIFY, 0, (LPARAM)&click);
        CHECK(script.GetPendingCount() == 0);
        CHECK(boxes == std::vector<UINT>{BST_CHECKED, BST_UNCHECKED, BST_CHECKED});
        viewerText(&viewers);
        CHECK(viewers == 0);
    }
    {
        // A hidden manager has no rows to report.
        g.Bar().Show(FALSE);
        CPromptScript script;
        g.frame->SendMessage(WM_COMMAND, 1024);
        CHECK(script.GetShown().empty());
    }
    CQNSuperGridCtrl::s_wReportOptions = 0;
}
