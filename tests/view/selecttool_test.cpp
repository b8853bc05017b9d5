/*
 * Runs the select tool against a real map window and checks the selection, rectangles, undo text,
 * extents and cursor it leaves behind. A press is handled in one call that takes the following
 * mouse messages from the queue, so Press queues the moves and the ending before calling
 * SelectAndDrag. The hit handle is state shared between tests: mouse moves or SetHitHandle set it,
 * the next press uses it, and tests that touch it return it to HIT_NONE. In the fixture one pixel
 * is about ten map units, which links the client points to the expected rectangles. Two cases skip
 * the window and test the drag arithmetic alone.
 */
#include <catch2/catch.hpp>
#include "tests/support/Reports.h"
#include "ToolFixture.h"

namespace {
// Posts the moves and the release, then runs the press handling.
void Press(ToolFixture& f, UINT flags, POINT at, std::initializer_list<POINT> moves, UINT moveFlags = MK_LBUTTON,
           bool escape = false)
{
    // These must be in the queue before SelectAndDrag runs, because nothing else would deliver
    // them while it is handling the press.
    for (POINT p : moves)
        f.Post(WM_MOUSEMOVE, moveFlags, p.x, p.y);
    // Escape takes the place of the release. The release carries the press position, not that of
    // the last move, so in the drag tests the distance comes from the moves.
    if (escape)
        PostMessageA(f.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    else
        f.Post(WM_LBUTTONUP, 0, at.x, at.y);
    SelectAndDrag(f.hwnd, flags, at.x, at.y);
}

// Keeps the order of the arguments, so one comparison covers several objects and a failure shows
// which of them differs.
std::vector<bool> States(std::initializer_list<DisplayObject*> objects)
{
    std::vector<bool> out;
    for (DisplayObject* o : objects)
        out.push_back(o->IsSelected() != 0);
    return out;
}

// Two boxes side by side, and two with the same rectangle to form a stack. Objects added later lie
// on top, so upper is hit before lower.
struct Boxes {
    explicit Boxes(ToolFixture& f)
        : a(f.Add({1000, 1000, 2000, 1500})), b(f.Add({3000, 1000, 4000, 1500})),
          lower(f.Add({1000, 2500, 2000, 3000})), upper(f.Add({1000, 2500, 2000, 3000}))
    {
    }
    // Members are initialized in this declaration order, whatever the initializer list says.
    // Putting upper before lower would reverse the stack.
    BoxShape *a, *b, *lower, *upper;
};
} // namespace

TEST_CASE("The select tool is the document's first tool and stays on Escape")
{
    HooksScope hooks;
    InstallSelectTool();
    MapViewFixture map;
    CTool* tool = map.doc->GetCurrentTool();
    REQUIRE(dynamic_cast<CSelectTool*>(tool) != NULL);
    CHECK(tool->GetCommandId() == 1050);
    CHECK(tool->GetCursor() == LoadCursorA(NULL, (LPCSTR)IDC_ARROW));
    // Keeps the document current while the tool's handlers are called directly instead of through
    // the window.
    CPlotDocPin pin(map.doc);
    tool->OnKeyDown(map.view, VK_ESCAPE, 1, 0);
    CHECK(map.doc->GetCurrentTool() == tool);
    CHECK(tool->AllowCommand(map.view, 1034));
    CHECK(map.doc->GetCurrentTool() == tool);
    // The factory is global state, so it is cleared rather than left set for later tests.
    SetSelectToolFactory(NULL);
}

TEST_CASE("Clicks select by hit kind, Shift toggles, Ctrl steps down through stacked objects")
{
    ToolFixture f;
    Boxes o(f);
    struct Case {
        const char* what;
        std::vector<DisplayObject*> before;
        UINT flags;
        POINT at;
        std::vector<bool> after;   // a, b, lower, upper
    };
    // At ten units per pixel, (150, 125) is map point (1500, 1250) inside a, (350, 125) lies in b,
    // (150, 275) in the stack, and (250, 350) hits nothing.
    const Case cases[] = {
        {"click on an unselected object", {o.b}, 0, {150, 125}, {true, false, false, false}},
        {"Shift adds", {o.a}, MK_SHIFT, {350, 125}, {true, true, false, false}},
        {"Shift removes", {o.a, o.b}, MK_SHIFT, {150, 125}, {false, true, false, false}},
        {"click on the selected object", {o.a}, 0, {150, 125}, {true, false, false, false}},
        {"click inside a selection of several", {o.a, o.b}, 0, {150, 125}, {true, true, false, false}},
        {"click on nothing", {o.a, o.b}, 0, {250, 350}, {false, false, false, false}},
        {"Shift on nothing", {o.a}, MK_SHIFT, {250, 350}, {true, false, false, false}},
        {"the top of a stack first", {}, 0, {150, 275}, {false, false, false, true}},
        {"Ctrl steps down", {o.upper}, MK_CONTROL, {150, 275}, {false, false, true, false}},
        {"Ctrl wraps to the top", {o.lower}, MK_CONTROL, {150, 275}, {false, false, false, true}},
        {"without Ctrl the selected one stays", {o.lower}, 0, {150, 275}, {false, false, true, false}},
    };
    // The cases share one fixture and each inherits what the last one selected, so the selection
    // is set up completely every time. The handles are recomputed as well, because a press is also
    // tested against them.
    for (const Case& c : cases) {
        CAPTURE(c.what);
        f.list->DeselectAll(FALSE);
        for (DisplayObject* d : c.before)
            d->Select(FALSE, FALSE, FALSE, FALSE);
        f.list->RefreshSelectionStats();
        ComputeSelectionHandles();
        Press(f, c.flags, c.at, {});
        CHECK(States({o.a, o.b, o.lower, o.upper}) == c.after);
        // The eight handles surround the selection as a whole, so one selected object and several
        // give the same count.
        CHECK(f.view->m_handles.nCount == (std::count(c.after.begin(), c.after.end(), true) ? 8 : 0));
        CHECK(GetCapture() == NULL);
    }
}

TEST_CASE("Dragging the selection moves it after three pixels as one Transform step")
{
    ToolFixture f;
    Boxes o(f);
    // Less than three pixels on both axes is a click.
    Press(f, 0, {150, 125}, {{152, 127}});
    CHECK(o.a->IsSelected());
    CHECK(o.a->m_rect == RECT{1000, 1000, 2000, 1500});
    CHECK(f.map.UndoText() == "Can't Undo\tCtrl+Z");

    // A press on an unselected object selects and moves it.
    f.Select({o.b});
    const RECT area = {50, 50, 450, 200};
    const std::vector<COLORREF> clean = f.Pixels(area);
    // The last move is 20 and 10 pixels from the press, or 200 and 100 units, which takes a from
    // (1000, 1000) to (1200, 1100). b loses its selection at the press and stays put.
    Press(f, 0, {150, 125}, {{155, 125}, {170, 135}});
    CHECK(States({o.a, o.b}) == std::vector<bool>{true, false});
    CHECK(o.a->m_rect == RECT{1200, 1100, 2200, 1600});
    CHECK(o.b->m_rect == RECT{3000, 1000, 4000, 1500});
    CHECK(f.map.UndoText() == "Undo Transform\tCtrl+Z");
    CHECK(f.doc->m_mapSettings.extent.right == 4000);
    CHECK(f.view->m_handles.nCount == 8);
    CHECK(f.doc->m_hCursor == LoadCursorA(NULL, (LPCSTR)IDC_ARROW));

    // Both selected move together; Escape cancels.
    f.Select({o.a, o.b});
    // The moves go well past the threshold, so the unchanged rectangle shows that Escape drops a
    // drag already under way.
    Press(f, 0, {350, 125}, {{360, 125}, {380, 145}}, MK_LBUTTON, true);
    CHECK(o.a->m_rect == RECT{1200, 1100, 2200, 1600});
    const RECT extentBefore = f.doc->m_mapSettings.extent;
    Press(f, 0, {350, 125}, {{360, 125}, {380, 145}});
    CHECK(o.a->m_rect == RECT{1500, 1300, 2500, 1800});
    CHECK(o.b->m_rect == RECT{3300, 1200, 4300, 1700});
    // The drag is 30 by 20 pixels, so b's right edge goes from 4000 to 4300 and the map extent
    // grows with it.
    CHECK(f.doc->m_mapSettings.extent.right == 4300);

    // Undo puts them and the extents back.
    {
        CPlotDocPin pin(f.doc);
        REQUIRE(Undo());
    }
    CHECK(f.doc->m_mapSettings.extent == extentBefore);
    // The rectangles are recalculated after the undo and before they are compared.
    o.a->Recalc(FALSE, FALSE, TRUE, FALSE, FALSE);
    o.b->Recalc(FALSE, FALSE, TRUE, FALSE, FALSE);
    CHECK(o.a->m_rect == RECT{1200, 1100, 2200, 1600});
    CHECK(o.b->m_rect == RECT{3000, 1000, 4000, 1500});

    // Moves with Shift held do nothing.
    Press(f, 0, {350, 125}, {{360, 125}, {380, 145}}, MK_LBUTTON | MK_SHIFT);
    CHECK(o.b->m_rect == RECT{3000, 1000, 4000, 1500});
}

TEST_CASE("A drag on empty space selects the objects inside the rectangle")
{
    ToolFixture f;
    Boxes o(f);
    f.Select({o.lower});
    // The rectangle starts at the first move; the press with Shift keeps the selection.
    f.Post(WM_MOUSEMOVE, MK_LBUTTON, 52, 52);
    Press(f, MK_SHIFT, {50, 50}, {{450, 200}});
    CHECK(States({o.a, o.b, o.lower, o.upper}) == std::vector<bool>{true, true, true, false});
    CHECK(f.map.UndoText() == "Can't Undo\tCtrl+Z");
}

TEST_CASE("Moves and resizes stay inside the coordinate limits")
{
    ToolFixture f;
    const int maxC = CAppSettings::GetMaxCoord(), minC = CAppSettings::GetMinCoord();
    struct Case {
        int kind, dx, dy;
        RECT out;
        BOOL changed;
    };
    const RECT start = {1000, 1000, 2000, 1500};
    // Kind is HIT_MOVE or a handle number: 1, 3, 5 and 7 move just the left, bottom, right or top
    // edge, while 0 and 4 move the left-top and right-bottom corners. A move that hits a limit
    // keeps its size: 500000 to the right ends at maxC with the left edge at maxC - 1000.
    const Case cases[] = {
        {HIT_MOVE, 50, -20, {1050, 980, 2050, 1480}, TRUE},
        {HIT_MOVE, 500000, 30, {maxC - 1000, 1030, maxC, 1530}, TRUE},
        {HIT_MOVE, -10, -500000, {990, minC, 1990, minC + 500}, TRUE},
        {HIT_MOVE, 0, 0, start, FALSE},
        {1, -300, 77, {700, 1000, 2000, 1500}, TRUE},
        {5, 500000, 0, {1000, 1000, maxC, 1500}, TRUE},
        {3, 0, 40, {1000, 1000, 2000, 1540}, TRUE},
        {7, 12, -500000, {1000, minC, 2000, 1500}, TRUE},
        {4, 1000, 500, {1000, 1000, 3000, 2000}, TRUE},
        // Past the anchor the rectangle mirrors.
        {4, -1500, -750, {1000, 1000, 500, 750}, TRUE},
        {0, 1500, 750, {2500, 1750, 2000, 1500}, TRUE},
    };
    for (const Case& c : cases) {
        CAPTURE(c.kind, c.dx, c.dy);
        RECT r = start;
        CHECK(ComputeDragRect(&r, c.dx, c.dy, &start, c.kind) == c.changed);
        CHECK(r == c.out);
    }
}

TEST_CASE("Corner resizes keep the aspect ratio with exact products")
{
    struct Case {
        int ax, ay, cx, cy, dx, dy, outX, outY;
    };
    // The side that grows by the smaller factor leads. In the seventh case width goes from 200000
    // to 210000 (1.05) and height from 150000 to 165000 (1.1), so height becomes 157500 and y
    // 57500. The product 150000 * 210000 does not fit in 32 bits. With no width there is no ratio,
    // and y just follows the drag.
    const Case cases[] = {
        {0, 0, 100, 50, 100, 0, 100, 50},          // height grew less: it leads
        {0, 0, 100, 50, 100, 50, 200, 100},
        {0, 0, 100, 50, 0, 50, 100, 50},           // width grew less: it leads
        {0, 0, 100, 50, -150, -75, -50, -25},      // past the anchor
        {0, 0, 100, 50, -150, 0, -50, 25},
        {0, 0, 0, 50, 10, 10, 0, 60},              // no width
        {-100000, -100000, 100000, 50000, 10000, 15000, 110000, 57500},
        {-100000, -100000, 100000, 100000, 10000, 5000, 105000, 105000},
    };
    for (const Case& c : cases) {
        CAPTURE(c.ax, c.ay, c.cx, c.cy, c.dx, c.dy);
        int x = c.cx, y = c.cy;
        ResizeCornerKeepAspect(c.ax, c.ay, &x, &y, c.dx, c.dy);
        CHECK(x == c.outX);
        CHECK(y == c.outY);
    }
}

TEST_CASE("Resizing by a handle asks about the selected legend; prism areas cannot be dragged")
{
    ToolFixture f;
    BoxShape* a = f.Add({1000, 1000, 2000, 1500});
    BoxShape* legend = f.Add({2500, 1000, 3000, 2000}, DO_LEGEND);
    BoxShape* scaleBar = f.Add({1000, 1900, 1500, 2000}, DO_SCALEBAR);
    f.layer->m_pLegend = legend;
    f.Select({a, legend, scaleBar});
    // Handle 4, the right-bottom corner of (1000, 1000)-(3000, 2000): client (301, 201).
    const POINT corner = {303, 203};
    REQUIRE(HitTestSelectionHandle(corner.x, corner.y) == 4);
    {
        CPromptScript script;
        // Answers are used in the order asked: No for the legend, then Yes for the scale bar.
        script.AnswerMessageBox(IDNO);
        script.AnswerMessageBox(IDYES);
        SetHitHandle(4);
        // The corner is dragged 1000 units both ways. The 2000 by 1000 frame would grow by 1.5 in
        // width and 2 in height, so 1.5 applies to both. The scale bar's top, 900 below the
        // anchor, lands at 1000 + 1350 = 2350. The legend counts in the frame but keeps its own
        // rectangle.
        Press(f, 0, corner, {{310, 210}, {403, 303}});
        REQUIRE(script.GetShown().size() == 2);
        CHECK(script.GetShown()[0].strCaption == "Warning");
        CHECK(script.GetShown()[0].strText ==
              "Resizing legend may result in incorrect legend symbol\nsizes for some map types.  Do you want to resize legend?");
        CHECK((script.GetShown()[0].nType & MB_YESNO) == MB_YESNO);
        CHECK(script.GetShown()[1].strCaption == "Warning");
        CHECK(script.GetShown()[1].strText ==
              "Resizing scale bars may result in incorrect measurement of the map.\nDo you want to resize scale bars?");
    }
    CHECK(legend->m_rect == RECT{2500, 1000, 3000, 2000});
    CHECK(a->m_rect == RECT{1000, 1000, 2500, 1750});
    CHECK(scaleBar->m_rect == RECT{1000, 2350, 1750, 2500});
    CHECK(f.map.UndoText() == "Undo Transform\tCtrl+Z");
    f.layer->m_pLegend = NULL;

    // A move asks nothing.
    SetHitHandle(HIT_NONE);
    {
        CPromptScript script;
        Press(f, 0, {150, 125}, {{160, 125}, {170, 125}});
        CHECK(script.GetShown().empty());
    }
    CHECK(a->m_rect == RECT{1200, 1000, 2700, 1750});

    // Selected areas of a prism map stay where they are.
    SetHitHandle(HIT_NONE);
    f.layer->m_wMapType = 0x43E;
    f.Select({a});
    const RECT before = a->m_rect;
    Press(f, 0, {150, 125}, {{170, 140}});
    CHECK(a->m_rect == before);
    CHECK(f.doc->m_hCursor == LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(223)));
    // LoadCursorA returns NULL on failure, so without this check the comparison above would also
    // hold if the resource could not be loaded.
    CHECK(f.doc->m_hCursor != NULL);
    f.layer->m_wMapType = 0x438;
}

TEST_CASE("The mouse-move handler finds the handle and sets its cursor")
{
    ToolFixture f;
    BoxShape* a = f.Add({1000, 1000, 2000, 1500});
    f.Select({a});
    CSelectTool tool;
    struct Case {
        POINT at;
        UINT flags;
        int hit;
        LPCSTR cursor;
    };
    // The box covers about (100, 100) to (200, 150) in client pixels and its handles sit just
    // outside. Four pixels off the left-top corner is handle 0, below the bottom edge 3, and off
    // the right-top corner 6. The middle belongs to no handle and gives -1.
    for (const Case& c : {Case{{96, 96}, 0, 0, IDC_SIZENWSE}, Case{{150, 154}, 0, 3, IDC_SIZENS},
                          Case{{204, 96}, 0, 6, IDC_SIZENESW}, Case{{150, 125}, 0, -1, IDC_ARROW}}) {
        POINT p = c.at;
        tool.OnMouseMove(f.view, c.flags, &p);
        CHECK(GetHitHandle() == c.hit);
        CHECK(f.doc->m_hCursor == LoadCursorA(NULL, c.cursor));
    }
    // With Shift the last handle stays.
    POINT p = {96, 96};
    // Without Shift this point would give handle 0, as in the first case; the -1 is left over from
    // the last one.
    tool.OnMouseMove(f.view, MK_SHIFT, &p);
    CHECK(GetHitHandle() == -1);
    SetHitHandle(HIT_NONE);
}

TEST_CASE("A double click with several selected keeps the object under the cursor and edits it")
{
    ToolFixture f;
    Boxes o(f);
    f.Select({o.a, o.b});
    CSelectTool tool;
    POINT p = {350, 125};
    // Queued first, as in Press, so that a release is waiting while the double click is handled.
    f.Post(WM_LBUTTONUP, 0, p.x, p.y);
    tool.OnLButtonDblClk(f.view, 0, &p);
    CHECK(States({o.a, o.b}) == std::vector<bool>{false, true});
    CHECK(o.b->edits == 1);
    CHECK(o.a->edits == 0);
    CHECK(f.map.UndoText() == "Can't Undo\tCtrl+Z");
    // With Shift nothing happens.
    tool.OnLButtonDblClk(f.view, MK_SHIFT, &p);
    // The count is still 1 from the first double click, so this one opened no second edit.
    CHECK(o.b->edits == 1);
}
