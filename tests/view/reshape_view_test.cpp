// Reshape in a real map view: scripted mouse and key input posted to the view, the vertices of
// the reshaped area and of its neighbour compared exactly, and the undo record.
#include <catch2/catch.hpp>
#include "ToolFixture.h"
#include "boundary/BoundaryCommands.h"
#include "boundary/Reshape.h"
#include "core/objects/area.h"
#include "core/objects/curve.h"
#include "core/services/Memory.h"
#include "document/DrawableDocHost.h"
#include "resources/resource.h"
#include <afxprompt.h>
#include <string>

namespace {

// Compared with == entry by entry, so the order, the starting vertex and the closing entry all
// have to match.
typedef std::vector<tagGPOINT> Points;

const LINEBUNDLE kLine = {RGB(0, 0, 0), 0, 10, 0};
const FILLBUNDLE kFill = {RGB(0, 128, 255), RGB(255, 255, 255), 2, zvc::ZVC_FP_SOLID, 1.0f};

// Logical units are ten to a pixel with (0, 0) at the client's top-left corner: the left square
// spans pixels 100..200, the right one 200..300, sharing the edge at x = 200.
struct ReshapeFixture : ToolFixture {
    ReshapeFixture() { InstallDrawableHost(); }
    // The points go into a MemAlloc block that is handed to CreateArea and not freed here. The
    // ring is stored as given: four points without a closing entry stay four, which the test of an
    // open ring relies on.
    DL_Area* Ring(Points ring)
    {
        tagGPOINT* v = (tagGPOINT*)MemAlloc(ring.size() * sizeof(tagGPOINT));
        std::copy(ring.begin(), ring.end(), v);
        DL_Area* a = CreateArea(list, 0, v, (UINT)ring.size(), NULL, 1, &kLine, &kFill, 1);
        REQUIRE(a);
        return a;
    }
    // Copies all stored entries, the closing one too, so a square gives five points.
    static Points Vertices(const DL_Area* a) { return Points(a->m_pVertices, a->m_pVertices + a->m_nVertices); }
    // A posted key waits in the queue behind the mouse input before it, so the whole script has to
    // be queued before ReshapeSelectedObject is called to read it.
    void Key(UINT key) { PostMessageA(hwnd, WM_KEYDOWN, key, 0); }
    // A press and release on a vertex without moving: it becomes the current vertex.
    void Click(int x, int y, WPARAM flags = 0)
    {
        Post(WM_LBUTTONDOWN, MK_LBUTTON | flags, x, y);
        Post(WM_LBUTTONUP, flags, x, y);
    }
    // Coordinates are client pixels. The pointer passes the halfway point first: Drag(200, 100,
    // 220, 90) goes by (210, 95) and drops the vertex at (2200, 900) in logical units.
    void Drag(int x0, int y0, int x1, int y1, WPARAM flags = 0)
    {
        Post(WM_LBUTTONDOWN, MK_LBUTTON | flags, x0, y0);
        Post(WM_MOUSEMOVE, MK_LBUTTON | flags, (x0 + x1) / 2, (y0 + y1) / 2);
        Post(WM_MOUSEMOVE, MK_LBUTTON | flags, x1, y1);
        Post(WM_LBUTTONUP, flags, x1, y1);
    }
};

// The common edge runs down in kLeft and up in kRight. Its corner (2000, 1000) is entry 1 of the
// left ring but both the first and the closing entry of the right one, so moving it has to change
// two entries of the neighbour.
const Points kLeft = {{1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}, {1000, 1000}};
const Points kRight = {{2000, 1000}, {3000, 1000}, {3000, 2000}, {2000, 2000}, {2000, 1000}};

} // namespace

TEST_CASE_METHOD(ReshapeFixture, "Reshape moves, inserts and deletes vertices with the neighbours following",
                 "[reshape]")
{
    // Catch runs the case from the top for each section, so every section starts with two unedited
    // squares.
    DL_Area* left = Ring(kLeft);
    DL_Area* right = Ring(kRight);
    Select({left});
    CHECK(IsBoundaryCommandEnabled(ID_RESHAPE_OBJECT));
    const DWORD undoBefore = doc->m_nUndoCount;

    SECTION("dragging a shared vertex moves it in both areas; one Reshape step; Undo restores both")
    {
        Drag(200, 100, 220, 90);
        Key(VK_RETURN);
        CHECK(ReshapeSelectedObject());
        CHECK(Vertices(left) == Points{{1000, 1000}, {2200, 900}, {2000, 2000}, {1000, 2000}, {1000, 1000}});
        CHECK(Vertices(right) == Points{{2200, 900}, {3000, 1000}, {3000, 2000}, {2000, 2000}, {2200, 900}});
        CHECK(doc->m_nUndoCount == undoBefore + 1);
        // A position of 0 means that the text begins with these words; whatever follows them is
        // not compared.
        CHECK(map.UndoText().Find("Undo Reshape") == 0);
        CHECK_FALSE(left->IsHidden());
        CHECK_FALSE(right->IsHidden());
        // The session must not leave the mouse captured by the view once it has ended.
        CHECK(GetCapture() != hwnd);
        REQUIRE(Undo());
        CHECK(Vertices(left) == kLeft);
        CHECK(Vertices(right) == kRight);
    }
    SECTION("with Shift only the selected area moves and the boundary separates")
    {
        Drag(200, 100, 220, 90, MK_SHIFT);
        Key(VK_RETURN);
        CHECK(ReshapeSelectedObject());
        CHECK(Vertices(left)[1] == tagGPOINT{2200, 900});
        CHECK(Vertices(right) == kRight);
    }
    SECTION("dragging the first vertex of a ring moves its closing entry")
    {
        Drag(100, 100, 90, 80);
        // A double click ends the session and keeps the edits, just as Return does in the other
        // sections.
        Post(WM_LBUTTONDBLCLK, 0, 90, 80);
        CHECK(ReshapeSelectedObject());
        CHECK(Vertices(left) == Points{{900, 800}, {2000, 1000}, {2000, 2000}, {1000, 2000}, {900, 800}});
        CHECK(Vertices(right) == kRight);
    }
    SECTION("Ctrl and a click on the shared edge insert the vertex in the neighbour too")
    {
        // Pixel (200, 150) is (2000, 1500), halfway down the common edge. As the two rings run
        // along it in opposite directions, the new vertex becomes entry 2 of the left ring and
        // entry 4 of the right one.
        Click(200, 150, MK_CONTROL);
        Key(VK_RETURN);
        CHECK(ReshapeSelectedObject());
        CHECK(Vertices(left) ==
              Points{{1000, 1000}, {2000, 1000}, {2000, 1500}, {2000, 2000}, {1000, 2000}, {1000, 1000}});
        CHECK(Vertices(right) ==
              Points{{2000, 1000}, {3000, 1000}, {3000, 2000}, {2000, 2000}, {2000, 1500}, {2000, 1000}});
    }
    SECTION("Delete removes the current vertex from the square and from its neighbour")
    {
        // The click has to come first, since Delete acts on the current vertex. Both squares lose
        // (2000, 2000) and keep three vertices and a closing entry.
        Click(200, 200);
        Key(VK_DELETE);
        Key(VK_RETURN);
        CHECK(ReshapeSelectedObject());
        CHECK(Vertices(left) == Points{{1000, 1000}, {2000, 1000}, {1000, 2000}, {1000, 1000}});
        CHECK(Vertices(right) == Points{{2000, 1000}, {3000, 1000}, {3000, 2000}, {2000, 1000}});
    }
    SECTION("Escape after several edits restores everything and records nothing")
    {
        Drag(200, 100, 220, 90);
        Click(150, 100, MK_CONTROL);
        Click(100, 200);
        Key(VK_DELETE);
        Key(VK_ESCAPE);
        // Escape makes the call return false, where Return, a double click and a press outside
        // make it return true.
        CHECK_FALSE(ReshapeSelectedObject());
        CHECK(Vertices(left) == kLeft);
        CHECK(Vertices(right) == kRight);
        CHECK(doc->m_nUndoCount == undoBefore);
        CHECK_FALSE(left->IsHidden());
    }
    SECTION("a press away from every handle starts no drag; a click outside the view ends and keeps the edits")
    {
        // The press is in the middle of the left square, 50 pixels from its sides. The second drag
        // still takes effect, so the ignored press has not ended the session.
        Drag(150, 150, 170, 170);
        Drag(200, 100, 210, 100);
        // No key is posted in this section; this press alone has to end the loop, and the move to
        // (2100, 1000) is kept as one undo step.
        Post(WM_LBUTTONDOWN, MK_LBUTTON, 900, 100);
        CHECK(ReshapeSelectedObject());
        CHECK(Vertices(left) == Points{{1000, 1000}, {2100, 1000}, {2000, 2000}, {1000, 2000}, {1000, 1000}});
        CHECK(doc->m_nUndoCount == undoBefore + 1);
    }
}

TEST_CASE_METHOD(ReshapeFixture, "Reshape writes back page coordinates with every ring closed", "[reshape]")
{
    SECTION("a ring stored without its closing vertex comes back closed, even unedited")
    {
        DL_Area* open = Ring({{1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}});
        REQUIRE(open->m_nVertices == 4);
        Select({open});
        // Return with no edit before it still writes the ring back, now with five entries instead
        // of four.
        Key(VK_RETURN);
        CHECK(ReshapeSelectedObject());
        CHECK(Vertices(open) == kLeft);
    }
    SECTION("a turning transform is built into the vertices and becomes the identity")
    {
        // Two vertices make an open curve, and it comes back with two: only area rings get a
        // closing entry.
        tagGPOINT* v = (tagGPOINT*)MemAlloc(2 * sizeof(tagGPOINT));
        v[0] = {0, 0};
        v[1] = {500, 0};
        DL_Curve* curve = CreateCurve(list, v, 2, &kLine, NULL, 1);
        REQUIRE(curve);
        curve->EnsureTransform();
        // A quarter turn plus a shift: (x, y) goes to (2000 - y, 3000 + x). So (0, 0) becomes
        // (2000, 3000) and (500, 0) becomes (2000, 3500), the vertices expected after the reshape.
        curve->m_pTransform->SetElements(0, 1, -1, 0, 2000, 3000);
        curve->Recalc(FALSE, TRUE, TRUE, TRUE, TRUE);
        Select({curve});
        Key(VK_RETURN);
        CHECK(ReshapeSelectedObject());
        CHECK(Points(curve->m_pVertices, curve->m_pVertices + curve->m_nVertices) ==
              Points{{2000, 3000}, {2000, 3500}});
        // The transform object stays in place and only its elements become the identity, so Undo
        // has to bring the old elements back as well.
        REQUIRE(curve->m_pTransform);
        CHECK(static_cast<GMAT2*>(curve->m_pTransform)->IsIdentity());
        REQUIRE(Undo());
        CHECK(*curve->m_pTransform == GMAT2(0, 1, -1, 0, 2000, 3000));
    }
}

TEST_CASE_METHOD(ReshapeFixture, "Reshape refuses small contours, other selections and prism maps", "[reshape]")
{
    DL_Area* triangle = Ring({{1000, 1000}, {2000, 1000}, {1500, 2000}, {1000, 1000}});
    Select({triangle});

    SECTION("a triangle keeps its three vertices")
    {
        // Pixel (200, 100) is the corner (2000, 1000). Delete on it is refused, but the session
        // goes on and still returns true; a size of 4 is three vertices and the closing entry.
        Click(200, 100);
        Key(VK_DELETE);
        Key(VK_RETURN);
        CHECK(ReshapeSelectedObject());
        CHECK(Vertices(triangle).size() == 4);
    }
    SECTION("two selected objects, or none, give 5089; a prism layer 5090; nothing changes")
    {
        DL_Area* other = Ring(kRight);
        struct Case {
            std::vector<DisplayObject*> selected;
            WORD mapType;
            const char* message;
        } cases[] = {
            {{triangle, other}, 0x438, "Select a single Area or Curve to reshape"},
            {{}, 0x438, "Select a single Area or Curve to reshape"},
            {{triangle}, 1086, "Not supported for Prism maps"},
        };
        for (const Case& c : cases) {
            // Empties the selection left by the set-up or by the case before, so that only this
            // case's objects count.
            Select({});
            for (DisplayObject* o : c.selected)
                o->Select(FALSE, FALSE, FALSE, FALSE);
            list->RefreshSelectionStats();
            layer->m_wMapType = c.mapType;
            CPromptScript script;
            std::string shown;
            // The answer is registered before the command runs, because the error box is modal and
            // its text can be read only while it is up. If no box appears, shown stays empty and
            // the search for the message fails.
            script.AnswerDialog(IDD_ERRORBOX, [&](HWND box) {
                char text[256] = "";
                GetDlgItemTextA(box, IDC_ERRORBOX_TEXT, text, sizeof text);
                shown = text;
            });
            CHECK_FALSE(ReshapeSelectedObject());
            CHECK(shown.find(c.message) != std::string::npos);
            CHECK_FALSE(triangle->IsHidden());
        }
        // Puts back the map type that the last case replaced.
        layer->m_wMapType = 0x438;
    }
}

namespace {

// The Alt key held for the thread while the reshape loop reads its posted input.
struct AltDown {
    // Saves the thread's key table and changes only the Alt entry in a copy; the destructor writes
    // the saved table back.
    explicit AltDown(bool down)
    {
        ::GetKeyboardState(saved);
        BYTE keys[256];
        memcpy(keys, saved, sizeof keys);
        // The high bit, 0x80, marks a key as down. Writing 0 otherwise keeps a really pressed Alt
        // from changing the cases without it.
        keys[VK_MENU] = down ? 0x80 : 0;
        ::SetKeyboardState(keys);
    }
    ~AltDown() { ::SetKeyboardState(saved); }
    BYTE saved[256];
};

} // namespace

TEST_CASE_METHOD(ReshapeFixture, "Alt while dragging lands the vertex on the nearest vertex of another object",
                 "[reshape]")
{
    DL_Area* left = Ring(kLeft);
    // Stands apart from the left square, so only the pull of Alt can bring the two together. The
    // drop at (2480, 2520) misses its first corner by 20 units, two pixels, on each axis.
    DL_Area* other = Ring({{2500, 2500}, {2600, 2500}, {2600, 2600}, {2500, 2600}, {2500, 2500}});
    struct Case {
        const char* what;
        bool alt;
        WPARAM moveFlags;
        tagGPOINT lands;
    } cases[] = {
        {"Alt", true, 0, {2500, 2500}},
        {"no Alt", false, 0, {2480, 2520}},
        {"Alt with Ctrl", true, MK_CONTROL, {2480, 2520}},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        Select({left});
        // The corner (1000, 2000) dragged to pixel (248, 252), near the other square's corner.
        Post(WM_LBUTTONDOWN, MK_LBUTTON, 100, 200);
        // The Ctrl flag goes on the move alone. The press carries no flag, so it takes hold of the
        // corner in the same way in all three cases.
        Post(WM_MOUSEMOVE, MK_LBUTTON | c.moveFlags, 248, 252);
        Post(WM_LBUTTONUP, 0, 248, 252);
        Key(VK_RETURN);
        {
            // The key state matters while the queued input is being read, so it is set around this
            // call only and is restored before Undo.
            AltDown alt(c.alt);
            REQUIRE(ReshapeSelectedObject());
        }
        CHECK(Vertices(left)[3] == c.lands);
        CHECK(Vertices(other)[0] == tagGPOINT{2500, 2500});
        // Brings the corner back to (1000, 2000), where the next case presses again.
        REQUIRE(Undo());
        CHECK(Vertices(left) == kLeft);
    }
}
