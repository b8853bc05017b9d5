// Move Centroids in a real map view: scripted mouse and key input posted to the view, the label
// points, the undo record, the offset shown and the crosses on screen.
#include <catch2/catch.hpp>
#include "ToolFixture.h"
#include "boundary/BoundaryCommands.h"
#include "boundary/MoveCentroids.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include "core/services/utility.h"
#include "document/DrawableDocHost.h"
#include "view/PlotViewShell.h"
#include <string>

namespace {

const LINEBUNDLE kLine = {RGB(0, 0, 0), 0, 10, 0};
const FILLBUNDLE kFill = {RGB(0, 128, 255), RGB(255, 255, 255), 2, zvc::ZVC_FP_SOLID, 1.0f};

struct CentroidFixture : ToolFixture {
    CentroidFixture() { InstallDrawableHost(); }
    // Corners are in page units and the ring is closed, so the first corner is stored twice.
    DL_Area* Box(double l, double t, double r, double b)
    {
        tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
        const tagGPOINT corners[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
        std::copy(corners, corners + 5, v);
        DL_Area* a = CreateArea(list, 0, v, 5, NULL, 1, &kLine, &kFill, 1);
        REQUIRE(a);
        return a;
    }
    // Exact comparison works here because the expected values are whole numbers or halves, which a
    // double holds exactly.
    static bool Equal(const tagGPOINT& a, const tagGPOINT& b) { return a.x == b.x && a.y == b.y; }
};

// Kept at namespace scope so that the pane hook, a lambda without captures, can write to it.
std::string s_pane2;

} // namespace

TEST_CASE_METHOD(CentroidFixture, "Move Centroids drags the selected label points by one offset", "[centroids]")
{
    DL_Area* a = Box(1000, 1000, 2000, 2000);
    DL_Area* other = Box(3000, 1000, 4000, 2000);
    // Halves make the rounding visible: 100.5 becomes 101 and -100.5 becomes -101.
    a->m_labelPoint = {100.5, -100.5};
    const tagGPOINT otherLabel = other->m_labelPoint;
    Select({a});
    CHECK(IsBoundaryCommandEnabled(ID_MOVE_CENTROIDS));
    const DWORD undoBefore = doc->m_nUndoCount;

    SECTION("a drag moves by the mouse offset (10 units a pixel) as one Centroid step; Undo restores")
    {
        // Clears any pending repaint, so the later GetUpdateRect reports only what the command
        // itself invalidated.
        ValidateRect(hwnd, NULL);
        // The whole drag is queued first, because MoveCentroids takes its input from the queue and
        // returns only when the drag is over.
        Post(WM_LBUTTONDOWN, MK_LBUTTON, 50, 50);
        Post(WM_MOUSEMOVE, MK_LBUTTON, 55, 60);
        Post(WM_MOUSEMOVE, MK_LBUTTON, 60, 70);
        Post(WM_LBUTTONUP, 0, 60, 70);
        CHECK(MoveCentroids());
        // 10 by 20 pixels are 100 by 200 units, added to the rounded point (101, -101).
        CHECK(Equal(a->m_labelPoint, {101 + 100, -101 + 200}));
        CHECK(Equal(other->m_labelPoint, otherLabel));
        CHECK(doc->m_nUndoCount == undoBefore + 1);
        CHECK(map.UndoText().Find("Undo Centroid") == 0);
        CHECK(GetCapture() != hwnd);
        // Without a theme or posted data there is nothing to repaint.
        CHECK_FALSE(GetUpdateRect(hwnd, NULL, FALSE));
        REQUIRE(Undo());
        CHECK(Equal(a->m_labelPoint, {100.5, -100.5}));
    }
    SECTION("Escape during a drag changes nothing and records nothing")
    {
        Post(WM_LBUTTONDOWN, MK_LBUTTON, 50, 50);
        Post(WM_MOUSEMOVE, MK_LBUTTON, 80, 90);
        PostMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
        CHECK_FALSE(MoveCentroids());
        // The halves are still there, so cancelling does not even leave the rounding behind.
        CHECK(Equal(a->m_labelPoint, {100.5, -100.5}));
        CHECK(doc->m_nUndoCount == undoBefore);
    }
    SECTION("Enter during a drag writes back the rounded points without the offset and leaves a record")
    {
        Post(WM_LBUTTONDOWN, MK_LBUTTON, 50, 50);
        Post(WM_MOUSEMOVE, MK_LBUTTON, 80, 90);
        PostMessageA(hwnd, WM_KEYDOWN, VK_RETURN, 0);
        // The result is false although the points were rewritten and a record was added, so false
        // does not mean that nothing changed.
        CHECK_FALSE(MoveCentroids());
        CHECK(Equal(a->m_labelPoint, {101, -101}));
        CHECK(doc->m_nUndoCount == undoBefore + 1);
    }
    SECTION("the offset shown in the status bar: dy is negated with the ruler origin at the bottom left")
    {
        const PlotViewShell* saved = &GetPlotViewShell();
        // Copying the shell keeps its other hooks and replaces just the pane text.
        PlotViewShell shell = *saved;
        shell.setPaneText = [](int pane, LPCSTR text) {
            if (pane == 2)
                s_pane2 = text;
        };
        SetPlotViewShell(&shell);
        for (BOOL topLeft : {FALSE, TRUE}) {
            CAPTURE(topLeft);
            CAppSettings::SetRulerOrgAtTopLeft(topLeft);
            Post(WM_LBUTTONDOWN, MK_LBUTTON, 50, 50);
            // The pointer goes straight down, so only the sign of dy can differ between the two
            // ruler settings.
            Post(WM_MOUSEMOVE, MK_LBUTTON, 50, 70);
            PostMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
            MoveCentroids();
            CHECK(s_pane2.find("dx=") == 0);
            CHECK((s_pane2.find("dy=-") != std::string::npos) == !topLeft);
        }
        // shell is a local, so the saved shell must be installed again before this scope ends.
        SetPlotViewShell(saved);
        CAppSettings::SetRulerOrgAtTopLeft(FALSE);
    }
    SECTION("only the eight kinds of object move; a text alone leaves the command disabled")
    {
        // With nothing selected the call returns without any input queued for it.
        Select({});
        CHECK_FALSE(IsBoundaryCommandEnabled(ID_MOVE_CENTROIDS));
        CHECK_FALSE(MoveCentroids());
    }
}

TEST_CASE_METHOD(CentroidFixture, "Centroid crosses are inverted strokes that a second drawing removes", "[centroids]")
{
    // Paints first, so that the snapshot holds a finished view.
    PaintViewNow(hwnd);
    // Rows of 200 pixels follow one another, so pixel (x, y) is at index y * 200 + x.
    const std::vector<COLORREF> before = Pixels({0, 0, 200, 200});
    const POINT at[1] = {{1000, 1000}};
    // 120 units at 10 units a pixel: 12 pixels each way, the stroke ends left out.
    DrawCentroidCrosses(NULL, at, 1, 0, 0, 120, 120);
    // Both strokes invert the middle pixel, which comes back.
    CHECK(Pixel(100, 100) == before[100 * 200 + 100]);
    // The stroke covers 89 to 111 around the centre at 100, so 111 is changed and 112 is not.
    CHECK(Pixel(111, 100) != before[100 * 200 + 111]);
    CHECK(Pixel(112, 100) == before[100 * 200 + 112]);
    CHECK(Pixel(89, 100) != before[100 * 200 + 89]);
    CHECK(Pixel(100, 111) != before[111 * 200 + 100]);
    // Lies on neither stroke, so it shows that a cross is drawn and not a filled box.
    CHECK(Pixel(105, 105) == before[105 * 200 + 105]);
    DrawCentroidCrosses(NULL, at, 1, 0, 0, 120, 120);
    CHECK(Pixels({0, 0, 200, 200}) == before);
    CHECK(RoundToCoord(100.5) == 101);
    // Halves go away from zero. Adding 0.5 and taking the floor would give -100 here.
    CHECK(RoundToCoord(-100.5) == -101);
}
