/*
 * Checks the interactive drawing of curves, areas, regions and measured distances, and the
 * boundary tracer behind snapping. A command makes a tool current, and the first click starts an
 * input that reads further messages from the queue until Enter, a double click, Escape or another
 * ending. Tests therefore post a whole sequence first, drain the queue, and then compare the
 * objects added to the layer. Tracer tests skip the messages and step CBoundaryTracer directly.
 * Keyboard state, hold delay, vertex limit and shell table are shared by all tests, so changes to
 * them are undone.
 */
#include <catch2/catch.hpp>
#include "tests/support/Reports.h"
#include "ToolFixture.h"
#include "core/geom/GeomPolygon.h"
#include "core/objects/area.h"
#include "core/objects/curve.h"
#include "core/services/Memory.h"
#include "core/services/MemoryTestSeam.h"
#include "document/DrawableDocHost.h"
#include "document/UNITS.h"
#include "view/DrawTools.h"
#include "view/PlotViewShell.h"
#include "view/BoundaryTracer.h"
#include "view/PolylineInput.h"
#include <algorithm>
#include <functional>

// The operator stands at global scope because POINT is a global type: argument-dependent lookup
// from std::count searches there and would not find it inside the unnamed namespace.
inline bool operator==(const POINT& a, const POINT& b)
{
    return a.x == b.x && a.y == b.y;
}

namespace {

// For key messages flags holds the virtual key code and the position is unused; for mouse messages
// it holds the button and modifier bits.
struct Msg {
    UINT message;
    WPARAM flags;
    int x, y;
};

struct PolylineFixture : ToolFixture {
    PolylineFixture()
    {
        InstallDrawableHost();
        InstallPolylineInput();
        // With the longest possible delay the hold timer does not fire on its own. Freehand mode
        // begins only where a test posts WM_TIMER, so the results do not depend on how fast the
        // machine is.
        SetFreehandHoldDelay(USER_TIMER_MAXIMUM);
        CAppSettings::SetMaxVertexCount(0x0FFFFFFF);
        // A Shift or Ctrl key held down on the machine would constrain or snap the clicks, so all
        // keys start as released.
        BYTE keys[256] = {};
        SetKeyboardState(keys);
    }
    ~PolylineFixture() { SetFreehandHoldDelay(250); }
    void Command(UINT id)
    {
        SendMessageA(hwnd, WM_COMMAND, id, 0);
        DrainMessages();
    }
    // All messages are posted before any is handled. The input reads the queue itself once the
    // first click starts it, so the rest of its script must already be waiting there.
    void Play(std::initializer_list<Msg> messages)
    {
        for (const Msg& m : messages) {
            if (m.message == WM_KEYDOWN || m.message == WM_KEYUP)
                PostMessageA(hwnd, m.message, m.flags, 0);
            else
                Post(m.message, m.flags, m.x, m.y);
        }
        DrainMessages();
    }
    WORD TopId() { return doc->GetCurrentTool()->GetCommandId(); }
    // The objects come in list order, so one that was just created is the last.
    std::vector<DisplayObject*> Objects()
    {
        std::vector<DisplayObject*> out;
        for (POSITION pos = list->GetHeadPosition(); pos;)
            out.push_back(list->GetNextObject(pos));
        return out;
    }
    static std::vector<POINT> Vertices(DisplayObject* o)
    {
        tagGPOINT* v = NULL;
        const int n = o->GetVertices(&v);
        std::vector<POINT> out;
        // The conversion to LONG drops fractions, so only whole page units can be compared through
        // this.
        for (int i = 0; i < n; ++i)
            out.push_back({(LONG)v[i].x, (LONG)v[i].y});
        return out;
    }
    DL_Area* AddSquare(double x, double y, double size)
    {
        tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
        v[0] = {x, y};
        v[1] = {x + size, y};
        v[2] = {x + size, y + size};
        v[3] = {x, y + size};
        v[4] = v[0];
        return CreateArea(list, 0, v, 5, NULL, 1, &doc->m_defLine, &doc->m_defFill, 1);
    }
};

// Comparing text instead of vectors lets a failed check print both point lists.
std::string Text(const std::vector<POINT>& v)
{
    std::string s;
    for (const POINT& p : v)
        s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return s;
}

// The shell's calls with the cursor position replaced while the object lives.
struct ShellOverride {
    // The table is copied from the installed one, which works because saved is declared before
    // shell and so is initialised first. A test's lambda picks the constructor by its parameters:
    // two ints replace the cursor position call, a double and a WORD the distance call.
    explicit ShellOverride(void (*position)(int, int)) : saved(&GetPlotViewShell()), shell(*saved)
    {
        shell.showCursorPosition = position;
        SetPlotViewShell(&shell);
    }
    explicit ShellOverride(void (*distance)(double, WORD)) : saved(&GetPlotViewShell()), shell(*saved)
    {
        shell.showDistance = distance;
        SetPlotViewShell(&shell);
    }
    // The installed table lies inside this object, so it must be taken out before the object goes.
    ~ShellOverride() { SetPlotViewShell(saved); }
    const PlotViewShell* saved;
    PlotViewShell shell;
};

} // namespace

TEST_CASE_METHOD(PolylineFixture, "Scripted input sequences give the curve's vertices", "[polyline]")
{
    const Msg enter = {WM_KEYDOWN, VK_RETURN, 0, 0};
    // One pixel is ten page units, so a click at (50, 10) gives the vertex (500, 100). A click at
    // x = -30000 would give -300000 and is held at the limit of -120000. In the freehand case the
    // move repeated at (30, 12) adds one vertex only, and the move after the button is released
    // adds none.
    struct Case {
        const char* name;
        std::vector<Msg> messages;
        std::vector<POINT> expected;   // empty: nothing created
    } cases[] = {
        {"clicks and Enter",
         {{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}, {WM_LBUTTONUP, 0, 10, 10}, {WM_LBUTTONDOWN, MK_LBUTTON, 50, 10},
          {WM_LBUTTONDOWN, MK_LBUTTON, 50, 50}, enter},
         {{100, 100}, {500, 100}, {500, 500}}},
        {"the same point twice is one vertex",
         {{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}, {WM_LBUTTONDOWN, MK_LBUTTON, 40, 20},
          {WM_LBUTTONDOWN, MK_LBUTTON, 40, 20}, enter},
         {{100, 100}, {400, 200}}},
        {"the right button takes the last vertex back",
         {{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}, {WM_LBUTTONDOWN, MK_LBUTTON, 50, 10},
          {WM_LBUTTONDOWN, MK_LBUTTON, 90, 10}, {WM_RBUTTONDOWN, MK_RBUTTON, 90, 10},
          {WM_LBUTTONDOWN, MK_LBUTTON, 50, 50}, enter},
         {{100, 100}, {500, 100}, {500, 500}}},
        {"a double click finishes",
         {{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}, {WM_LBUTTONDOWN, MK_LBUTTON, 60, 10},
          {WM_LBUTTONDBLCLK, MK_LBUTTON, 60, 10}},
         {{100, 100}, {600, 100}}},
        {"Escape discards",
         {{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}, {WM_LBUTTONDOWN, MK_LBUTTON, 60, 10}, {WM_KEYDOWN, VK_ESCAPE, 0, 0}},
         {}},
        {"the right button on the only vertex cancels",
         {{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}, {WM_RBUTTONDOWN, MK_RBUTTON, 10, 10}},
         {}},
        {"moves only stretch the band",
         {{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}, {WM_MOUSEMOVE, MK_LBUTTON, 20, 30}, {WM_LBUTTONUP, 0, 20, 30},
          {WM_MOUSEMOVE, 0, 40, 30}, {WM_LBUTTONDOWN, MK_LBUTTON, 30, 10}, enter},
         {{100, 100}, {300, 100}}},
        {"freehand after the hold appends each move",
         {{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}, {WM_TIMER, 0, 0, 0}, {WM_MOUSEMOVE, MK_LBUTTON, 20, 10},
          {WM_MOUSEMOVE, MK_LBUTTON, 30, 12}, {WM_MOUSEMOVE, MK_LBUTTON, 30, 12}, {WM_LBUTTONUP, 0, 30, 12},
          {WM_MOUSEMOVE, 0, 45, 45}, enter},
         {{100, 100}, {200, 100}, {300, 120}}},
        {"a clamped click stays inside the coordinate limits",
         {{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}, {WM_LBUTTONDOWN, MK_LBUTTON, -30000, 10}, enter},
         {{100, 100}, {-120000, 100}}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        // Objects of the earlier cases stay in the list, so each case counts from here.
        const size_t count = Objects().size();
        Command(ID_DRAW_CURVE);
        REQUIRE(TopId() == ID_DRAW_CURVE);
        for (const Msg& m : c.messages) {
            if (m.message == WM_KEYDOWN)
                PostMessageA(hwnd, m.message, m.flags, 0);
            else
                Post(m.message, m.flags, m.x, m.y);
        }
        DrainMessages();
        std::vector<DisplayObject*> o = Objects();
        if (c.expected.empty()) {
            CHECK(o.size() == count);
        } else {
            REQUIRE(o.size() == count + 1);
            CHECK(o.back()->IsCurve());
            CHECK(Text(Vertices(o.back())) == Text(c.expected));
            // The new curve becomes the whole selection: the one from the case before must have
            // been deselected.
            CHECK(o.back()->IsSelected());
            CHECK(list->GetSelectedCount() == 1);
        }
        CHECK(TopId() == ID_TOOL_SELECT);
        // However the input ended, the mouse capture must have been released.
        CHECK(GetCapture() != hwnd);
    }
}

TEST_CASE_METHOD(PolylineFixture, "A quit message ends the input with its vertices and is posted again", "[polyline]")
{
    Command(ID_DRAW_CURVE);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 10, 10);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 30, 10);
    // WM_QUIT is delivered only when no posted messages are left, so both clicks are taken before
    // the input sees it.
    PostQuitMessage(7);
    bool quit = false;
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The input has taken the quit message out of the queue, so it must post it again with
            // the same exit code for the outer loop to end.
            quit = msg.wParam == 7;
            continue;
        }
        DispatchMessageA(&msg);
    }
    CHECK(quit);
    std::vector<DisplayObject*> o = Objects();
    REQUIRE(o.size() == 1);
    CHECK(Text(Vertices(o[0])) == Text({{100, 100}, {300, 100}}));
}

TEST_CASE_METHOD(PolylineFixture, "The Shift constraint follows the slope code", "[polyline]")
{
    // The slope code is 1000 * dy / dx, with borders at 414 and 2414, about the tangents of 22.5
    // and 67.5 degrees. The borders are not symmetric: 414 is still horizontal while -414 is
    // already diagonal. A diagonal takes the shorter side for both: (-300, 250) has the code -833
    // and becomes (-250, 250). A dx of 0 has no slope and is kept as vertical.
    struct Case {
        POINT to, expected;
    } cases[] = {
        {{1000, 414}, {1000, 0}},       // s = 414: horizontal
        {{1000, -414}, {414, -414}},    // s = -414: diagonal
        {{1000, 2414}, {1000, 1000}},   // s = 2414: diagonal
        {{1000, -2414}, {0, -2414}},    // s = -2414: vertical
        {{0, 50}, {0, 50}},             // dx = 0: vertical
        {{-300, 40}, {-300, 0}},
        {{-300, 250}, {-250, 250}},
    };
    for (const Case& c : cases) {
        POINT p = c.to;
        ConstrainToAngleStep({0, 0}, &p);
        CAPTURE(c.to.x, c.to.y);
        CHECK(p == c.expected);
    }

    SECTION("a held Shift key constrains the clicked segment")
    {
        BYTE keys[256] = {};
        // The high bit marks a key as held down. The state is set along with the MK_SHIFT bits, as
        // it would be for a real key.
        keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
        Command(ID_DRAW_CURVE);
        // The second click is 400 right and 30 down in page units. Its slope code is 75, so it is
        // made horizontal and lands on (500, 100).
        Play({{WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 10, 10}, {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 50, 13},
              {WM_KEYDOWN, VK_RETURN, 0, 0}});
        // The thread's keyboard state outlasts the input, so Shift is released again.
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
        REQUIRE(Objects().size() == 1);
        CHECK(Text(Vertices(Objects()[0])) == Text({{100, 100}, {500, 100}}));
    }
}

TEST_CASE_METHOD(PolylineFixture, "Ctrl snaps to any area or curve vertex of the layer however far", "[polyline]")
{
    AddSquare(40000, 30000, 1000);
    Command(ID_DRAW_CURVE);
    // The first vertex clamped far away, so that the square is nearer than it.
    Play({{WM_LBUTTONDOWN, MK_LBUTTON, -32000, -32000}, {WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 20, 20},
          {WM_LBUTTONUP, MK_CONTROL, 20, 20}, {WM_KEYUP, VK_CONTROL, 0, 0}, {WM_KEYDOWN, VK_RETURN, 0, 0}});
    // The click at (200, 200) is about 49,700 units from the square's corner and about 170,000
    // from the clamped first vertex, so the corner wins although it is far outside the view.
    REQUIRE(Objects().size() == 2);
    CHECK(Text(Vertices(Objects()[1])) == Text({{-120000, -120000}, {40000, 30000}}));

    // Through its transform: the stored square lies elsewhere.
    DL_Area* moved = AddSquare(0, 0, 1000);
    GMAT2 shift;
    shift.SetIdentity();
    shift.Translate(3000, 2000);
    moved->m_pTransform = (GMAT2*)MemAlloc(sizeof(GMAT2));
    *moved->m_pTransform = shift;
    // The transform is set directly on the object, so its bounds are written by hand to match: 0
    // to 1000 shifted by (3000, 2000).
    moved->m_rect = {3000, 2000, 4000, 3000};
    Command(ID_DRAW_CURVE);
    Play({{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}, {WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 395, 295},
          {WM_LBUTTONUP, MK_CONTROL, 395, 295}, {WM_KEYUP, VK_CONTROL, 0, 0}, {WM_KEYDOWN, VK_RETURN, 0, 0}});
    REQUIRE(Objects().size() == 4);
    // The click is at (3950, 2950), next to the shifted corner (4000, 3000). Snapping to the
    // stored corner would have given (1000, 1000).
    CHECK(Text(Vertices(Objects()[3])) == Text({{100, 100}, {4000, 3000}}));
}

TEST_CASE_METHOD(PolylineFixture, "Curve mode snaps to its own vertices when nothing else is there; area mode does not",
                 "[polyline]")
{
    // The last click, with Ctrl, is at (130, 140) in page units, nearest to the input's own first
    // vertex at (100, 100). No other object is in the layer.
    const std::initializer_list<Msg> loop = {
        {WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}, {WM_LBUTTONDOWN, MK_LBUTTON, 60, 10},
        {WM_LBUTTONDOWN, MK_LBUTTON, 60, 60}, {WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 13, 14},
        {WM_LBUTTONUP, MK_CONTROL, 13, 14}, {WM_KEYUP, VK_CONTROL, 0, 0}, {WM_KEYDOWN, VK_RETURN, 0, 0}};
    SECTION("curve")
    {
        Command(ID_DRAW_CURVE);
        Play(loop);
        REQUIRE(Objects().size() == 1);
        CHECK(Text(Vertices(Objects()[0])) == Text({{100, 100}, {600, 100}, {600, 600}, {100, 100}}));
    }
    SECTION("area")
    {
        Command(ID_DRAW_AREA);
        Play(loop);
        REQUIRE(Objects().size() == 1);
        // Four clicks and the closing vertex make five, and (130, 140) among them shows that the
        // last click was not moved.
        std::vector<POINT> v = Vertices(Objects()[0]);
        // The click itself, then the closing vertex.
        REQUIRE(v.size() == 5);
        CHECK(std::count(v.begin(), v.end(), POINT{130, 140}) == 1);
    }
}

TEST_CASE_METHOD(PolylineFixture, "Tracing follows the shared boundary forward and back", "[polyline]")
{
    // Two squares sharing the side x = 1000.
    AddSquare(0, 0, 1000);
    AddSquare(1000, 0, 1000);
    Command(ID_DRAW_CURVE);
    // Ctrl makes each point snap, and the held button together with the posted timer turns the
    // moves into a trace.
    const WPARAM held = MK_LBUTTON | MK_CONTROL;
    Play({{WM_LBUTTONDOWN, held, 101, 1},          // snaps to (1000, 0), a trace starts
          {WM_TIMER, 0, 0, 0},                      // freehand
          {WM_MOUSEMOVE, held, 100, 95},            // along the shared side to (1000, 1000)
          {WM_KEYDOWN, VK_RETURN, 0, 0},            // ignored while tracing
          {WM_RBUTTONDOWN, MK_RBUTTON, 0, 0},       // ignored while tracing
          {WM_MOUSEMOVE, held, 190, 100},           // on the right square to (2000, 1000)
          {WM_MOUSEMOVE, held, 110, 100},           // back to (1000, 1000): the last vertex goes
          {WM_MOUSEMOVE, held, 5, 100},             // on to (0, 1000) along the left square
          {WM_LBUTTONUP, MK_CONTROL, 5, 100},
          {WM_KEYUP, VK_CONTROL, 0, 0},
          {WM_KEYDOWN, VK_RETURN, 0, 0}});
    std::vector<DisplayObject*> o = Objects();
    REQUIRE(o.size() == 3);
    // The step to (2000, 1000) is missing because moving back over it removed it. Enter and the
    // right button came in the middle of the trace and neither ended it nor took a vertex away.
    CHECK(Text(Vertices(o[2])) == Text({{1000, 0}, {1000, 1000}, {0, 1000}}));
}

TEST_CASE_METHOD(PolylineFixture, "The outline neighbours wrap round each contour", "[polyline]")
{
    DL_Area* a = AddSquare(0, 0, 100);
    int before, after;
    // The square stores five vertices, with index 4 repeating index 0. The vertex before index 0
    // is therefore 3, since 4 would be the same point, and index 4 has the same neighbours as
    // index 0.
    GetOutlineNeighbours(a, 0, &before, &after);
    CHECK(before == 3);
    CHECK(after == 1);
    GetOutlineNeighbours(a, 4, &before, &after);
    CHECK(before == 3);
    CHECK(after == 1);
    // Two contours of 5: the second runs from index 5 to 9.
    tagGPOINT* v = (tagGPOINT*)MemAlloc(10 * sizeof(tagGPOINT));
    for (int i = 0; i < 10; ++i)
        v[i] = {(double)i, 0};
    // The contour sizes are given as an array only for more than one contour; the single squares
    // pass NULL.
    UINT* sizes = (UINT*)MemAlloc(2 * sizeof(UINT));
    sizes[0] = sizes[1] = 5;
    DL_Area* two = CreateArea(list, 0, v, 10, sizes, 2, &doc->m_defLine, &doc->m_defFill, 0);
    // The wrap stays inside the contour: index 9 repeats index 5, so both have 8 and 6 as
    // neighbours and neither reaches the first contour's 0 to 4.
    GetOutlineNeighbours(two, 5, &before, &after);
    CHECK(before == 8);
    CHECK(after == 6);
    GetOutlineNeighbours(two, 9, &before, &after);
    CHECK(before == 8);
    CHECK(after == 6);
    tagGPOINT* c = (tagGPOINT*)MemAlloc(3 * sizeof(tagGPOINT));
    c[0] = {0, 0};
    c[1] = {1, 0};
    c[2] = {2, 0};
    DL_Curve* curve = CreateCurve(list, c, 3, &doc->m_defLine, NULL, 0);
    // A curve is open, so its ends do not wrap and the missing neighbour is -1.
    GetOutlineNeighbours(curve, 0, &before, &after);
    CHECK(before == -1);
    CHECK(after == 1);
    GetOutlineNeighbours(curve, 2, &before, &after);
    CHECK(before == 1);
    CHECK(after == -1);
}

TEST_CASE_METHOD(PolylineFixture, "More than 1000 adjacent objects is reported and the trace uses 1000", "[polyline]")
{
    ReportCapture log{MSG_LEVEL_ERROR};
    // This makes 1002 curves that share the vertex (1000, 1000) and end at different points, two
    // more than the tracer takes.
    for (int i = 0; i < MAX_ADJACENT_OBJECTS + 2; ++i) {
        tagGPOINT* v = (tagGPOINT*)MemAlloc(2 * sizeof(tagGPOINT));
        v[0] = {1000, 1000};
        v[1] = {1000.0 + i, 2000};
        CreateCurve(list, v, 2, &doc->m_defLine, NULL, 1);
    }
    Command(ID_DRAW_CURVE);
    Play({{WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 100, 100}, {WM_LBUTTONUP, MK_CONTROL, 100, 100},
          {WM_KEYUP, VK_CONTROL, 0, 0}, {WM_LBUTTONDOWN, MK_LBUTTON, 300, 300}, {WM_KEYDOWN, VK_RETURN, 0, 0}});
    // The report comes once for the whole collection, not once for each object left out, and the
    // input goes on.
    CHECK(log.Count("Too many adjacent objects") == 1);
    // The 1002 curves and the one drawn here add up to the limit plus 3.
    CHECK(Objects().size() == (size_t)MAX_ADJACENT_OBJECTS + 3);
}

TEST_CASE_METHOD(PolylineFixture, "A trace follows only objects sharing a vertex exactly", "[polyline]")
{
    // A square, and a second one whose corner at (1000, 1000) only rounds onto the square's.
    struct Case {
        const char* name;
        // With 0 the two squares share the corner (1000, 0) exactly. With -0.3 they share no exact
        // vertex, and the corner at 1000.3, which only rounds to (1000, 1000), is not enough to
        // make them adjacent.
        double lowerY;      // of the second square's corner at x = 1000
        bool followed;
    } cases[] = {{"sharing the corner (1000, 0)", 0, true}, {"sharing no vertex", -0.3, false}};
    for (const Case& c : cases) {
        SECTION(c.name)
        {
            DL_Area* square = AddSquare(0, 0, 1000);
            tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
            v[0] = {1000, c.lowerY};
            v[1] = {2000, 0};
            v[2] = {2000, 1000};
            v[3] = {1000.3, 1000};
            v[4] = v[0];
            DL_Area* other = CreateArea(list, 0, v, 5, NULL, 1, &doc->m_defLine, &doc->m_defFill, 1);
            CBoundaryTracer tracer(list);
            tracer.Snap(square, 2, {1000, 1000});
            // Once the objects count as adjacent, the corner that matches only after rounding is
            // good enough to step across. The cursor is on (2000, 1000), which the first square
            // has no vertex for.
            CHECK(tracer.FindTraceNeighbour({2000, 1000}) == c.followed);
            CHECK(tracer.GetSnappedObject() == (c.followed ? (DisplayObject*)other : square));
            // A failed search leaves the tracer on the object and point it was on.
            CHECK(tracer.GetSnappedPoint().x == (c.followed ? 2000 : 1000));
        }
    }
}

TEST_CASE_METHOD(PolylineFixture, "Traces over junctions, holes, islands, corners and curve ends", "[polyline]")
{
    // Each step as the input takes it: the adjacent objects collected again when the snapped
    // object changed; "n:i(x,y)" is object n of the list (from 1) at vertex i, "-" no step.
    const auto area = [&](std::initializer_list<tagGPOINT> points, std::initializer_list<UINT> contours) {
        tagGPOINT* v = (tagGPOINT*)MemAlloc(points.size() * sizeof(tagGPOINT));
        std::copy(points.begin(), points.end(), v);
        UINT* sizes = NULL;
        // A single contour is passed as NULL sizes, as in AddSquare.
        if (contours.size() > 1) {
            sizes = (UINT*)MemAlloc(contours.size() * sizeof(UINT));
            std::copy(contours.begin(), contours.end(), sizes);
        }
        return CreateArea(list, 0, v, (UINT)points.size(), sizes, (UINT)contours.size(), &doc->m_defLine,
                          &doc->m_defFill, 1);
    };
    const auto curve = [&](std::initializer_list<tagGPOINT> points) {
        tagGPOINT* v = (tagGPOINT*)MemAlloc(points.size() * sizeof(tagGPOINT));
        std::copy(points.begin(), points.end(), v);
        return CreateCurve(list, v, (UINT)points.size(), &doc->m_defLine, NULL, 1);
    };
    const auto trace = [&](int object, int index, std::initializer_list<POINT> cursor) {
        std::vector<DisplayObject*> objects = Objects();
        CBoundaryTracer tracer(list);
        DisplayObject* o = objects[object - 1];
        std::vector<POINT> v;
        // The vertices are taken in page coordinates, so a transformed object is snapped where it
        // is seen.
        GetPageVertices(o, &v);
        tracer.Snap(o, index, v[index]);
        std::string steps;
        for (const POINT& p : cursor) {
            DisplayObject* before = tracer.GetSnappedObject();
            // In the scripts below a step is made only where a neighbour is closer to the cursor
            // than the current point; otherwise the tracer stays put.
            if (!tracer.FindTraceNeighbour(p)) {
                steps += " -";
                continue;
            }
            // Adjacency belongs to the snapped object. Without a new collection after a change the
            // tracer would go on with the neighbours of the object it has left.
            if (tracer.GetSnappedObject() != before)
                tracer.CollectAdjacentObjects();
            const int n = (int)(std::find(objects.begin(), objects.end(), tracer.GetSnappedObject()) - objects.begin());
            const POINT at = tracer.GetSnappedPoint();
            steps += " " + std::to_string(n + 1) + ":" + std::to_string(tracer.GetSnappedIndex()) + "(" +
                     std::to_string(at.x) + "," + std::to_string(at.y) + ")";
        }
        return steps;
    };

    SECTION("three areas meeting at a point; ties go to the earlier object and the earlier neighbour")
    {
        AddSquare(0, 0, 1000);
        AddSquare(1000, 0, 1000);
        area({{0, 1000}, {1000, 1000}, {2000, 1000}, {2000, 2000}, {0, 2000}, {0, 1000}}, {6});
        // Two steps show the ties. At (2000, 1000) objects 2 and 3 both have a vertex and the
        // earlier one, 2, is taken. At the end the cursor (0, 1000) is 1000 away from both
        // neighbours of vertex 1, (0, 0) and (1000, 1000), and the lower index 0 is taken.
        CHECK(trace(1, 1, {{1000, 900}, {1900, 1100}, {1950, 1900}, {100, 1900}, {100, 1100}, {1100, 1000},
                           {1000, 1000}, {1000, 100}, {0, 1000}}) ==
              " 1:2(1000,1000) 2:2(2000,1000) 3:3(2000,2000) 3:4(0,2000) 3:5(0,1000) 3:1(1000,1000) -"
              " 1:1(1000,0) 1:0(0,0)");
    }
    SECTION("round a hole's contour, ties at its points going to the holed area, and to a separate part")
    {
        // The first contour is the outer square, the second its hole from index 5 to 9, and the
        // third a part of its own from index 10 to 14.
        area({{0, 0}, {3000, 0}, {3000, 3000}, {0, 3000}, {0, 0}, {1000, 1000}, {1000, 2000}, {2000, 2000},
              {2000, 1000}, {1000, 1000}, {4000, 0}, {5000, 0}, {5000, 1000}, {4000, 1000}, {4000, 0}},
             {5, 5, 5});
        AddSquare(1000, 1000, 1000);   // the island filling the hole
        AddSquare(3000, 0, 1000);      // between the two parts
        // The trace stays on object 1 around the hole although the island has the same corners,
        // because object 1 comes earlier in the list.
        CHECK(trace(1, 5, {{900, 1900}, {1900, 2100}, {2100, 1100}, {1100, 900}, {1900, 900}, {2000, 1900}}) ==
              " 1:6(1000,2000) 1:7(2000,2000) 1:8(2000,1000) 1:9(1000,1000) 1:8(2000,1000) 1:7(2000,2000)");
        CHECK(trace(2, 0, {{900, 1900}, {1900, 900}, {2100, 1000}, {2100, 1000}}) ==
              " 2:3(1000,2000) 2:4(1000,1000) 2:1(2000,1000) -");
        // The two parts are not joined directly. The trace crosses from (3000, 0) to (4000, 0)
        // over object 3 and then returns to object 1 in its third contour.
        CHECK(trace(1, 1, {{3100, 0}, {3900, 100}, {4100, 100}, {4900, 0}, {5000, 900}}) ==
              " - 3:1(4000,0) - 1:11(5000,0) 1:12(5000,1000)");
    }
    SECTION("a contour table short of the vertices: the vertices past it follow the whole outline")
    {
        // The sizes 5 and 2 cover the indexes 0 to 6 of eight vertices, which leaves index 7
        // outside any contour. It wraps over the whole outline, so the vertex after it is index 1.
        area({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}, {3000, 0}, {4000, 0}, {5000, 0}}, {5, 2});
        CHECK(trace(1, 7, {{1100, 0}}) == " 1:1(1000,0)");
        CHECK(trace(1, 6, {{3100, 0}, {4100, 0}, {4100, 0}}) == " 1:5(3000,0) 1:6(4000,0) -");
    }
    SECTION("squares touching at one corner only, one of them through its transform")
    {
        AddSquare(0, 0, 1000);
        DL_Area* moved = AddSquare(0, 0, 1000);
        GMAT2 shift;
        shift.SetIdentity();
        shift.Translate(1000, 1000);
        moved->m_pTransform = (GMAT2*)MemAlloc(sizeof(GMAT2));
        *moved->m_pTransform = shift;
        moved->m_rect = {1000, 1000, 2000, 2000};
        // The squares share only (1000, 1000), so every change between them has to pass through
        // that point. The second square reaches it as index 0 and again as its closing index 4.
        CHECK(trace(1, 2, {{2000, 1100}, {1100, 1000}, {1000, 1900}, {1000, 1100}, {900, 1000}, {100, 1000}}) ==
              " 2:1(2000,1000) 2:0(1000,1000) 2:3(1000,2000) 2:4(1000,1000) - 1:3(0,1000)");
    }
    SECTION("over a long curve of distinct points into the squares at its ends")
    {
        // Most points distinct: the index grows its table while it takes the curve in.
        AddSquare(0, 0, 1000);
        const int n = 300;
        tagGPOINT* v = (tagGPOINT*)MemAlloc(n * sizeof(tagGPOINT));
        for (int i = 0; i < n; ++i)
            v[i] = {1000.0 + 10 * i, 1000.0 + 10 * (i % 2)};
        // The points climb 10 in x and alternate between y = 1000 and 1010. The last one, index
        // 299, is (3990, 1010), which is the first corner of the square added next.
        CreateCurve(list, v, n, &doc->m_defLine, NULL, 1);
        AddSquare(3990, 1010, 1000);
        CHECK(trace(1, 2, {{1011, 1011}}) == " 2:1(1010,1010)");
        CHECK(trace(2, 1, {{1000, 1000}, {1000, 100}}) == " 2:0(1000,1000) 1:1(1000,0)");
        // From that corner the trace runs backwards along the curve: index 298 is at 1000 + 2980 =
        // 3980 with an even index, so y is 1000.
        CHECK(trace(3, 0, {{3981, 1001}, {3971, 1009}}) == " 2:298(3980,1000) 2:297(3970,1010)");
    }
    SECTION("along a curve from an area's corner to its end and back")
    {
        AddSquare(0, 0, 1000);
        curve({{1000, 1000}, {2000, 1000}, {2000, 2000}});
        // The cursor at (2000, 2500) lies past the curve's end and gives no step, since an open
        // curve has nowhere to wrap to. The way back leads onto the square again at (1000, 1000).
        CHECK(trace(1, 2, {{1900, 1000}, {2000, 1900}, {2000, 2500}, {2000, 1100}, {1100, 1000}, {1000, 100}}) ==
              " 2:1(2000,1000) 2:2(2000,2000) - 2:1(2000,1000) 2:0(1000,1000) 1:1(1000,0)");
    }
}

TEST_CASE_METHOD(PolylineFixture, "The area tool stores a positive polygon closed once; no area is 5116", "[polyline]")
{
    ReportCapture log{MSG_LEVEL_ERROR};
    struct Case {
        std::vector<Msg> clicks;
    } cases[] = {
        {{{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}, {WM_LBUTTONDOWN, MK_LBUTTON, 50, 10}, {WM_LBUTTONDOWN, MK_LBUTTON, 50, 50}}},
        {{{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}, {WM_LBUTTONDOWN, MK_LBUTTON, 50, 50}, {WM_LBUTTONDOWN, MK_LBUTTON, 50, 10}}},
        // Closed by the user: not closed again.
        {{{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}, {WM_LBUTTONDOWN, MK_LBUTTON, 50, 50}, {WM_LBUTTONDOWN, MK_LBUTTON, 50, 10},
          {WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}}},
    };
    for (const Case& c : cases) {
        const size_t count = Objects().size();
        // The count is taken for each case, so one drawn area must add exactly one undo step.
        const DWORD undoBefore = doc->m_nUndoCount;
        Command(ID_DRAW_AREA);
        for (const Msg& m : c.clicks)
            Post(m.message, m.flags, m.x, m.y);
        PostMessageA(hwnd, WM_KEYDOWN, VK_RETURN, 0);
        DrainMessages();
        REQUIRE(Objects().size() == count + 1);
        DL_Area* area = dynamic_cast<DL_Area*>(Objects().back());
        REQUIRE(area);
        // Three corners and the closing vertex make four. The third case has the closing click
        // already, and a second closure would give five.
        CHECK(area->m_nVertices == 4);
        // The first two cases click the same triangle in opposite directions. The area must be
        // positive for both, so one of them has been reversed for storing.
        CHECK(GetPolygonSignedArea(area->m_pVertices, 4) > 0);
        CHECK(area->m_pVertices[0].x == area->m_pVertices[3].x);
        CHECK(area->m_pVertices[0].y == area->m_pVertices[3].y);
        CHECK(area->IsSelected());
        CHECK(doc->m_nUndoCount == undoBefore + 1);
        CHECK(map.UndoText().Find("Creation") >= 0);
    }

    const size_t count = Objects().size();
    const DWORD undoBefore = doc->m_nUndoCount;
    Command(ID_DRAW_AREA);
    // The three points lie on one line, so the polygon encloses nothing. It is reported, no object
    // or undo step is left behind, and the tool still ends.
    Play({{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}, {WM_LBUTTONDOWN, MK_LBUTTON, 20, 20}, {WM_LBUTTONDOWN, MK_LBUTTON, 30, 30},
          {WM_KEYDOWN, VK_RETURN, 0, 0}});
    CHECK(Objects().size() == count);
    CHECK(log.Count("The vertices don't form an area") == 1);
    CHECK(doc->m_nUndoCount == undoBefore);
    CHECK(TopId() == ID_TOOL_SELECT);
}

TEST_CASE_METHOD(PolylineFixture, "Regions by area replace the earlier regions unless Add Regions is on", "[polyline]")
{
    const std::initializer_list<Msg> triangle = {{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}, {WM_LBUTTONDOWN, MK_LBUTTON, 50, 10},
                                                 {WM_LBUTTONDOWN, MK_LBUTTON, 50, 50}, {WM_KEYDOWN, VK_RETURN, 0, 0}};
    // This plain area must survive: defining a region replaces only other region objects.
    AddSquare(3000, 3000, 100);
    for (int i = 0; i < 2; ++i) {
        Command(ID_DEFINE_REGION_BY_AREA);
        REQUIRE(TopId() == ID_DEFINE_REGION_BY_AREA);
        Play(triangle);
    }
    std::vector<DisplayObject*> o = Objects();
    // The square and the second region are left; the second pass removed the region made by the
    // first.
    REQUIRE(o.size() == 2);
    CHECK_FALSE(o[0]->IsRegionObject());
    CHECK(o[1]->IsRegionObject());
    // Regions are stored as areas with the fill pattern -1.
    CHECK(static_cast<DL_Area*>(o[1])->m_fill.pattern == -1);

    doc->m_bAddRegions = TRUE;
    Command(ID_DEFINE_REGION_BY_AREA);
    Play(triangle);
    // With the setting on, the earlier region is kept next to the new one.
    CHECK(Objects().size() == 3);
}

TEST_CASE_METHOD(PolylineFixture, "Stay-active keeps the tool; its own command ends it", "[polyline]")
{
    Command(ID_DRAW_AREA);
    // The setting is sent while the area tool is current and applies to it: the tool then outlasts
    // both finished triangles.
    Command(ID_TOOL_STAY_ACTIVE);
    for (int i = 0; i < 2; ++i)
        Play({{WM_LBUTTONDOWN, MK_LBUTTON, 10 + 100 * i, 10}, {WM_LBUTTONDOWN, MK_LBUTTON, 50 + 100 * i, 10},
              {WM_LBUTTONDOWN, MK_LBUTTON, 50 + 100 * i, 50}, {WM_KEYDOWN, VK_RETURN, 0, 0}});
    // The second triangle is moved 100 pixels to the right, and both are drawn after a single tool
    // command.
    CHECK(Objects().size() == 2);
    CHECK(TopId() == ID_DRAW_AREA);
    Command(ID_DRAW_AREA);
    CHECK(TopId() == ID_TOOL_SELECT);
    // Another command ends the tool and runs.
    Command(ID_DRAW_CURVE);
    // The curve tool is still current here. The command has to end it and then start the area
    // tool, not just end what is there.
    Command(ID_DRAW_AREA);
    CHECK(TopId() == ID_DRAW_AREA);
}

TEST_CASE_METHOD(PolylineFixture, "Measuring totals the segments, creates nothing and leaves the pixels", "[measure]")
{
    // The callback cannot capture, so the distances go into a static that is cleared first.
    static std::vector<double> shown;
    shown.clear();
    ShellOverride shell([](double d, WORD) { shown.push_back(d); });
    MapSettings& ms = doc->m_mapSettings;
    // One map unit per ten page units.
    ms.pageRef = GRECT(RECT{0, 0, 10000, 10000});
    // The page's 10000 units show 1000 map units and one pixel is ten page units, so one pixel
    // measures exactly one map unit. The expected totals can be read straight from the pixel
    // positions.
    ms.world = GRECT(RECT{0, 1000, 1000, 0});
    AddSquare(30000, 30000, 100);
    view->PaintView();
    const RECT client = {0, 0, 500, 400};
    const std::vector<COLORREF> before = Pixels(client);
    const DWORD undoBefore = doc->m_nUndoCount;

    Command(ID_MEASURE_DISTANCE);
    REQUIRE(TopId() == ID_MEASURE_DISTANCE);
    Play({{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}, {WM_MOUSEMOVE, 0, 30, 10}, {WM_LBUTTONDOWN, MK_LBUTTON, 40, 10},
          {WM_LBUTTONDOWN, MK_LBUTTON, 40, 10}, {WM_MOUSEMOVE, 0, 40, 30}, {WM_LBUTTONDOWN, MK_LBUTTON, 40, 50},
          {WM_RBUTTONDOWN, MK_RBUTTON, 40, 50}, {WM_LBUTTONDOWN, MK_LBUTTON, 40, 50}, {WM_MOUSEMOVE, 0, 200, 300},
          {WM_KEYDOWN, VK_RETURN, 0, 0}});
    // The band to (30, 10), the click at (40, 10) once, the band, the click at (40, 50), taken
    // back, clicked again, the band to (200, 300).
    const std::vector<double> expected = {20, 30, 30 + 20, 70, 30, 70, 70 + std::hypot(160.0, 250.0)};
    // The count is checked before the values. The second click at (40, 10) is a repeated point and
    // must not report a distance, or there would be eight values.
    REQUIRE(shown.size() == expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        CHECK(shown[i] == Approx(expected[i]));
    CHECK(Objects().size() == 1);
    CHECK(doc->m_nUndoCount == undoBefore);
    CHECK(TopId() == ID_TOOL_SELECT);
    DrainMessages();
    view->PaintView();
    // The rubber band and label are drawn over the view, so equal pixels show that nothing of them
    // remains.
    CHECK(Pixels(client) == before);
}

TEST_CASE_METHOD(PolylineFixture, "On a map in longitude and latitude segments are great-circle distances", "[measure]")
{
    static std::vector<double> shown;
    shown.clear();
    ShellOverride shell([](double d, WORD) { shown.push_back(d); });
    MapSettings& ms = doc->m_mapSettings;
    ms.projection.m_params.type = PROJ_TYPE_LATLON;
    ms.pageRef = GRECT(RECT{0, 0, 10000, 10000});
    // Ten degrees cover 10000 page units, so the two clicks, 100 pixels or 1000 page units apart,
    // are one degree of longitude from each other.
    ms.world = GRECT(RECT{0, 10, 10, 0});
    AddSquare(30000, 30000, 100);
    Command(ID_MEASURE_DISTANCE);
    Play({{WM_LBUTTONDOWN, MK_LBUTTON, 0, 100}, {WM_LBUTTONDOWN, MK_LBUTTON, 100, 100}, {WM_KEYDOWN, VK_RETURN, 0, 0}});
    // The first click has no segment yet and reports nothing, so only the second one is shown.
    REQUIRE(shown.size() == 1);
    tagGPOINT page[2] = {{0, 1000}, {1000, 1000}}, map[2];
    {
        // The conversion takes no document argument and needs one pinned to find the map settings.
        CPlotDocPin pin(doc);
        PageToMapGPoints(page, map, 2);
    }
    double d = 0;
    REQUIRE(GetGreatCircleDistance(map[0], map[1], &d, doc->GetDistUnits()));
    CHECK(shown[0] == Approx(d));
    // A plain subtraction of the coordinates would give 1.0, so this tells the great-circle result
    // from a flat one.
    CHECK(shown[0] != Approx(1.0));
}

TEST_CASE_METHOD(PolylineFixture, "The measuring label is one inverted text that moves with the cursor", "[measure]")
{
    MapSettings& ms = doc->m_mapSettings;
    ms.pageRef = GRECT(RECT{0, 0, 10000, 10000});
    ms.world = GRECT(RECT{0, 10000, 10000, 0});
    AddSquare(30000, 30000, 100);
    view->PaintView();
    const std::vector<COLORREF> before = Pixels({0, 0, 500, 400});
    Command(ID_MEASURE_DISTANCE);
    // Ended by Escape before any repaint: what is left differs from the view only by the last label.
    for (const Msg& m : {Msg{WM_LBUTTONDOWN, MK_LBUTTON, 100, 200}, Msg{WM_MOUSEMOVE, 0, 150, 200},
                         Msg{WM_MOUSEMOVE, 0, 200, 250}, Msg{WM_MOUSEMOVE, 0, 480, 200}})
        Post(m.message, m.flags, m.x, m.y);
    PostMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    // Everything but the paint that follows.
    MSG msg;
    // Two ranges leave out WM_PAINT alone. A repaint would wipe the overlay before its pixels are
    // read.
    while (PeekMessageA(&msg, NULL, 0, WM_PAINT - 1, PM_REMOVE) || PeekMessageA(&msg, NULL, WM_PAINT + 1, 0xFFFF, PM_REMOVE))
        DispatchMessageA(&msg);
    const std::vector<COLORREF> after = Pixels({0, 0, 500, 400});
    // The box starts inverted, so the first differing pixel sets all four sides. A right side
    // still at -1 means that nothing changed.
    RECT changed = {500, 400, -1, -1};
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 500; ++x)
            if (after[y * 500 + x] != before[y * 500 + x]) {
                changed.left = std::min<LONG>(changed.left, x);
                changed.right = std::max<LONG>(changed.right, x);
                changed.top = std::min<LONG>(changed.top, y);
                changed.bottom = std::max<LONG>(changed.bottom, y);
            }
    // Near the right edge the label stands left of the cursor, right-aligned, above it.
    REQUIRE(changed.right >= 0);
    // The last cursor position is (480, 200), so the label must end by x = 457 and lie between y =
    // 170 and 201. A label left over from an earlier position, such as (200, 250), would stretch
    // the box past these bounds.
    CHECK(changed.right <= 480 - 25 + 2);
    CHECK(changed.left > 200);
    CHECK(changed.bottom <= 201);
    CHECK(changed.top >= 200 - 30);
    DrainMessages();
    view->PaintView();
    CHECK(Pixels({0, 0, 500, 400}) == before);
}

TEST_CASE_METHOD(PolylineFixture, "A second input while one runs is internal error 5000", "[polyline]")
{
    ReportCapture log{MSG_LEVEL_ERROR};
    static bool refused;
    static HWND window;
    refused = false;
    window = hwnd;
    {
        // The shell call comes from inside the running input, which makes it the place to start a
        // second one while the first is still active.
        ShellOverride shell([](int, int) {
            // Once refused, the attempt is not repeated; later cursor updates would otherwise add
            // more reports to the one expected.
            if (!refused) {
                POINT* out = NULL;
                refused = ThrowsUserException([&] { TrackPolylineInput(window, 0, 10, 10, &out, POLYLINE_CURVE); });
            }
        });
        Command(ID_DRAW_CURVE);
        Play({{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}, {WM_MOUSEMOVE, 0, 30, 10}, {WM_LBUTTONDOWN, MK_LBUTTON, 40, 10},
              {WM_KEYDOWN, VK_RETURN, 0, 0}});
    }
    CHECK(refused);
    CHECK(log.Count("Internal Error") == 1);
    // The running input was not disturbed.
    REQUIRE(Objects().size() == 1);
    CHECK(Text(Vertices(Objects()[0])) == Text({{100, 100}, {400, 100}}));
}

TEST_CASE_METHOD(PolylineFixture, "Memory exhaustion while growing ends the input cleanly with nothing made", "[polyline]")
{
    ReportCapture log{MSG_LEVEL_ERROR};
    static bool armed;
    armed = false;
    {
        ShellOverride shell([](int, int) {
            // The failure is armed at the first cursor update, when the input is already running.
            // It then hits the growing of the vertex array and not the start of the input.
            if (!armed) {
                armed = true;
                SetMemAllocFailureCountdown(1);
            }
        });
        Command(ID_DRAW_CURVE);
        Post(WM_LBUTTONDOWN, MK_LBUTTON, 1, 1);
        // This move brings the cursor update that arms the failure. The clicks after it run along
        // rows of 400 pixels, so no two in a row are equal and each adds a vertex: the first click
        // and 500 more make 501.
        Post(WM_MOUSEMOVE, 0, 2, 2);
        // The 501st vertex needs a larger array.
        for (int i = 1; i <= 500; ++i)
            Post(WM_LBUTTONDOWN, MK_LBUTTON, 1 + i % 400, 1 + i / 400 * 3);
        PostMessageA(hwnd, WM_KEYDOWN, VK_RETURN, 0);
        DrainMessages();
        // The countdown is cleared before anything else allocates, in case it was not used up.
        SetMemAllocFailureCountdown(0);
    }
    // The first letter is left out so that the check does not depend on its case.
    CHECK(log.Text().find("emory") != std::string::npos);
    CHECK(Objects().empty());
    CHECK(GetCapture() != hwnd);
    // The input can run again.
    while (doc->GetCurrentTool()->GetCommandId() != ID_TOOL_SELECT)
        delete doc->PopTool();
    // The tools left by the failed run have been popped and deleted, so the command starts from
    // the select tool and shows that the input's state was released.
    Command(ID_DRAW_CURVE);
    Play({{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}, {WM_LBUTTONDOWN, MK_LBUTTON, 40, 10}, {WM_KEYDOWN, VK_RETURN, 0, 0}});
    CHECK(Objects().size() == 1);
}

TEST_CASE_METHOD(PolylineFixture, "The vertex limit stops appending silently", "[polyline]")
{
    // With a limit of 3 the fourth click is dropped without a message, and Enter still finishes
    // the curve with the first three vertices.
    CAppSettings::SetMaxVertexCount(3);
    Command(ID_DRAW_CURVE);
    Play({{WM_LBUTTONDOWN, MK_LBUTTON, 10, 10}, {WM_LBUTTONDOWN, MK_LBUTTON, 20, 10}, {WM_LBUTTONDOWN, MK_LBUTTON, 30, 10},
          {WM_LBUTTONDOWN, MK_LBUTTON, 40, 10}, {WM_KEYDOWN, VK_RETURN, 0, 0}});
    // The limit is a global setting, so it is raised again before the checks, which may leave the
    // test early.
    CAppSettings::SetMaxVertexCount(0x0FFFFFFF);
    REQUIRE(Objects().size() == 1);
    CHECK(Text(Vertices(Objects()[0])) == Text({{100, 100}, {200, 100}, {300, 100}}));
}
