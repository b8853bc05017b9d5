/*
 * Checks how a map view paints and how a paint is put off, interrupted and taken up again. A paint
 * request to a focused view is gathered in m_hPendingRgn; PaintView then draws the objects and
 * asks between them whether to stop. Only a paint that finishes clears the region and reaches the
 * tool's feedback, so FeedbackTool's counter tells finished paints from stopped ones. The document
 * and view must be current around direct PaintView and InvalidateDocRect calls. The poll clock and
 * the request table are global, so the tests that replace them put them back.
 */
#include <catch2/catch.hpp>
#include "document/CurrentDoc.h"
#include "view/CurrentDocGuard.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "MapViewFixture.h"
#include "core/services/Memory.h"
#include "core/objects/ViewRequests.h"
#include "core/objects/area.h"

namespace {

const LINEBUNDLE kNoLine = {RGB(0, 0, 0), 0, 0, 0};

// A solid square area in the layer's list.
void AddSquare(CPlotDoc* doc, PlotLayer* layer, double x, double y, double size, COLORREF color)
{
    // The document is pinned and the layer made current for the whole creation, and the drawable
    // host is installed before the first object is made.
    CPlotDocPin pin(doc);
    CCurrentLayerGuard current(&doc->m_layers, layer);
    InstallDrawableHost();
    const FILLBUNDLE fill = {color, RGB(255, 255, 255), 2, zvc::ZVC_FP_SOLID, 1.0f};
    // The array comes from MemAlloc and is not freed here after it has been handed to CreateArea.
    // It holds five points because the outline repeats its first corner at the end.
    tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
    const tagGPOINT corners[5] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}};
    for (int i = 0; i < 5; ++i)
        v[i] = corners[i];
    REQUIRE(CreateArea(layer->GetObjectList(), 0, v, 5, NULL, 1, &kNoLine, &fill, 1) != NULL);
}

// Counts the completed paints through the overlay step.
struct FeedbackTool : CTool {
    FeedbackTool() : CTool(2200) {}
    void DrawFeedback(HDC) override { ++drawn; }
    int drawn = 0;
};

// The tool goes onto the document's tool stack, so callers only read the returned pointer and must
// not delete it.
FeedbackTool* PushFeedbackTool(MapViewFixture& f)
{
    CCurrentDocGuard guard(f.doc, f.view);
    FeedbackTool* tool = new FeedbackTool;
    f.doc->PushTool(tool);
    return tool;
}

// A window that receives the input that tests leave waiting.
struct InputSink {
    // The window is separate from the view, so messages posted to it wait in the same thread queue
    // but would not reach the view's tool.
    InputSink() { hwnd = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 4, 4, NULL, NULL, NULL, NULL); }
    ~InputSink() { DestroyWindow(hwnd); }
    HWND hwnd;
};

// UpdateWindow sends WM_PAINT directly, so the view has handled the request when this returns.
void RequestPaint(MapViewFixture& f)
{
    ::InvalidateRect(f.hwnd, NULL, TRUE);
    ::UpdateWindow(f.hwnd);
}

} // namespace

TEST_CASE("The page outline and its shadow are 0.05 inch in device pixels at any zoom")
{
    UseScreenSettings();
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        DibCanvas c(80, 60);
        ::SetMapMode(c.dc, MM_ANISOTROPIC);
        ::SetWindowExtEx(c.dc, 1, 1, NULL);
        ::SetViewportExtEx(c.dc, scale, scale, NULL);
        // At scale 2 the logical page is halved, so the frame still falls on device pixels 10 to
        // 50 by 10 to 40. The same pixel checks then hold for both scales only if the outline and
        // shadow are sized in device pixels.
        const RECT page = {10 / scale, 10 / scale, 50 / scale, 40 / scale};
        DrawPageOutline(c.dc, &page);
        const COLORREF black = RGB(0, 0, 0), grey = RGB(192, 192, 192), white = RGB(255, 255, 255);
        CHECK(c.Pixel(10, 10) == black);
        CHECK(c.Pixel(50, 40) == black);
        CHECK(c.Pixel(30, 25) == white);
        // Shadow strips 5 pixels deep, offset by 5, below and right of the frame.
        CHECK(c.Pixel(15, 41) == grey);
        CHECK(c.Pixel(54, 45) == grey);
        CHECK(c.Pixel(51, 15) == grey);
        // These pixels bound the shadow. It starts at 15, so 14 is still white, and the strips end
        // at column 55 and row 45, so 56 and 46 are white again.
        CHECK(c.Pixel(14, 41) == white);
        CHECK(c.Pixel(51, 14) == white);
        CHECK(c.Pixel(56, 30) == white);
        CHECK(c.Pixel(30, 46) == white);
    }
}

TEST_CASE("Visible layers are drawn in list order; a hidden layer is not")
{
    MapViewFixture f;
    PlotLayer* bottom = f.doc->m_layers.GetLastLayer();
    PlotLayer* top;
    {
        CPlotDocPin pin(f.doc);
        top = f.doc->m_layers.AddNewLayer(f.doc, NULL);
    }
    // The red square covers 0 to 40 and the blue one 20 to 60, so pixel (30, 30) lies in both and
    // shows which layer was drawn last.
    AddSquare(f.doc, bottom, 0, 0, 40, RGB(255, 0, 0));
    AddSquare(f.doc, top, 20, 20, 40, RGB(0, 0, 255));
    DibCanvas c(80, 80);
    const RECT all = {0, 0, 80, 80};
    CHECK(f.doc->DrawLayers(c.gdc, &all, FALSE));
    CHECK(c.Pixel(10, 10) == RGB(255, 0, 0));
    CHECK(c.Pixel(30, 30) == RGB(0, 0, 255));
    top->m_wFlags &= ~LF_VISIBLE;
    // A new canvas is needed, since the first one still holds the blue square.
    DibCanvas again(80, 80);
    f.doc->DrawLayers(again.gdc, &all, FALSE);
    CHECK(again.Pixel(30, 30) == RGB(255, 0, 0));
    CHECK(again.Pixel(50, 50) == RGB(255, 255, 255));
    CHECK_FALSE(f.doc->AreAllLayersEmpty());
}

TEST_CASE("A focused view defers its paint to idle time; an unfocused one paints at once")
{
    MapViewFixture f;
    FeedbackTool* tool = PushFeedbackTool(f);
    ::SetFocus(NULL);
    RequestPaint(f);
    CHECK(tool->drawn == 1);
    CHECK(f.view->m_hPendingRgn == NULL);

    // A window can take the keyboard focus only when its top-level parent is active, so the parent
    // comes first.
    f.parent.SetActiveWindow();
    f.view->SetFocus();
    REQUIRE(::GetFocus() == f.hwnd);
    // The count stays at 1 because the request is only stored; the region and the state flag
    // record that a paint is owed.
    RequestPaint(f);
    CHECK(tool->drawn == 1);
    CHECK(f.view->m_hPendingRgn != NULL);
    CHECK(CAppSettings::GetStateFlags() & PAINT_DEFERRED_PENDING);

    PaintViewNow(f.hwnd);   // what the idle handler does for each view
    CHECK(tool->drawn == 2);
    CHECK(f.view->m_hPendingRgn == NULL);
}

TEST_CASE("Waiting button or key presses interrupt a paint; moves, right button and key up do not")
{
    struct Case {
        UINT message;
        bool interrupts;
    };
    const Case cases[] = {{WM_LBUTTONDOWN, true}, {WM_KEYDOWN, true},   {WM_SYSKEYDOWN, true},
                          {WM_MOUSEMOVE, false},  {WM_RBUTTONDOWN, false}, {WM_KEYUP, false}};
    // A clock that moves a poll interval between checks, so that each check looks.
    static DWORD now;
    // Every reading moves the clock on by 10, one full poll interval. With a real clock the short
    // paint could end before the first look at the queue.
    SetInputPollClock([] { return now += 10; });
    for (const Case& k : cases) {
        CAPTURE(k.message);
        MapViewFixture f;
        // The paint looks for input between objects, so the layer needs an object for the check to
        // happen at all.
        AddSquare(f.doc, f.doc->m_layers.GetLastLayer(), -1000, -1000, 2000, RGB(0, 128, 0));
        FeedbackTool* tool = PushFeedbackTool(f);
        f.parent.SetActiveWindow();
        f.view->SetFocus();
        RequestPaint(f);
        REQUIRE(f.view->m_hPendingRgn != NULL);
        InputSink sink;
        ::PostMessageA(sink.hwnd, k.message, 0, 0);
        {
            CCurrentDocGuard guard(f.doc, f.view);
            // A stopped paint keeps its region and skips the feedback; a completed one does the
            // reverse.
            PaintView(f.hwnd);
        }
        CHECK((f.view->m_hPendingRgn != NULL) == k.interrupts);
        CHECK(tool->drawn == (k.interrupts ? 0 : 1));
        DiscardInput();
        {
            CCurrentDocGuard guard(f.doc, f.view);
            PaintView(f.hwnd);
        }
        CHECK(f.view->m_hPendingRgn == NULL);
        // Both outcomes end at one finished paint: an interrupted one is completed by the second
        // call, and after an uninterrupted one the second call finds no region and paints nothing.
        CHECK(tool->drawn == 1);
    }
    SetInputPollClock(NULL);
}

TEST_CASE("A paint request arriving during a paint forces another paint")
{
    MapViewFixture f;
    AddSquare(f.doc, f.doc->m_layers.GetLastLayer(), -1000, -1000, 2000, RGB(0, 128, 0));
    FeedbackTool* tool = PushFeedbackTool(f);
    f.parent.SetActiveWindow();
    f.view->SetFocus();
    ::InvalidateRect(f.hwnd, CRect(0, 0, 20, 20), TRUE);
    ::UpdateWindow(f.hwnd);
    // The drawing code lets a new request in between two objects.
    static HWND s_view;
    // A lambda without captures cannot see the fixture, so the window handle is passed through a
    // static.
    s_view = f.hwnd;
    // The table is copied and one entry replaced, while the pointer to the installed table is kept
    // to restore it. The copy is a local, so it must be taken out before the test returns.
    ViewRequests shell = GetViewRequests();
    const ViewRequests* installed = &GetViewRequests();
    shell.shouldAbortDrawing = [](CGDC*) -> BOOL {
        ::InvalidateRect(s_view, CRect(100, 100, 120, 120), TRUE);
        ::UpdateWindow(s_view);
        // The hook never asks for a stop, so the paint is left unfinished only because of the
        // request that came in.
        return FALSE;
    };
    SetViewRequests(&shell);
    {
        CCurrentDocGuard guard(f.doc, f.view);
        PaintView(f.hwnd);
    }
    SetViewRequests(installed);
    REQUIRE(f.view->m_hPendingRgn != NULL);
    RECT box;
    ::GetRgnBox(f.view->m_hPendingRgn, &box);
    CHECK(box.right == 120);   // the new request joined the pending region
    CHECK(tool->drawn == 0);
}

TEST_CASE("Printer and export contexts stop on their abort flags; vector contexts never stop")
{
    MapViewFixture f;
    CCurrentDocGuard guard(f.doc, f.view);
    struct Case {
        int type;
        BYTE print, exportAbort;
        BOOL stops;
    };
    // The flags are read from the current document here, which is why the guard is held during the
    // checks.
    const Case cases[] = {{IMA_GDC_PRINTER, 1, 0, TRUE},  {IMA_GDC_PRINTER, 0, 1, FALSE},
                          {IMA_GDC_EXPORT, 0, 1, TRUE},   {IMA_GDC_EXPORT, 1, 0, FALSE},
                          {IMA_GDC_VECTOR, 1, 1, FALSE}};
    for (const Case& k : cases) {
        CAPTURE(k.type, k.print, k.exportAbort);
        DibCanvas c(4, 4, k.type);
        f.doc->m_bPrintAbort = k.print;
        f.doc->m_bExportAbort = k.exportAbort;
        CHECK(ShouldAbortDrawing(c.gdc) == k.stops);
    }
}

TEST_CASE("InvalidateDocRect: nothing for an empty rectangle, the grown rectangle or the whole view")
{
    MapViewFixture f;
    CCurrentDocGuard guard(f.doc, f.view);
    // Changing the zoom invalidates the view, so the update region is emptied afterwards;
    // otherwise the first check would find leftovers.
    f.view->SetZoom(0, 0, 1.0);
    ::ValidateRect(f.hwnd, NULL);
    RECT update;
    // Left and right are equal, so the rectangle has no width although it is 400 high.
    const RECT empty = {100, 100, 100, 500};
    InvalidateDocRect(NULL, &empty);
    CHECK_FALSE(::GetUpdateRect(f.hwnd, &update, FALSE));

    const RECT some = {1000, 1000, 2000, 3000};
    InvalidateDocRect(NULL, &some);
    REQUIRE(::GetUpdateRect(f.hwnd, &update, FALSE));
    POINT corner = {1000, 1000};
    f.view->ClientLPtoDP(&corner, 1);
    // The invalid area starts one pixel outside the converted corner.
    CHECK(update.left == corner.x - 1);
    CHECK(update.top == corner.y - 1);
    ::ValidateRect(f.hwnd, NULL);

    // A null rectangle stands for the whole client area.
    InvalidateDocRect(NULL, NULL);
    REQUIRE(::GetUpdateRect(f.hwnd, &update, FALSE));
    CRect client;
    f.view->GetClientRect(&client);
    CHECK(CRect(update) == client);
}

TEST_CASE("Between objects a screen drawing looks for input once per poll interval")
{
    MapViewFixture f;
    CCurrentDocGuard guard(f.doc, f.view);
    static DWORD now;
    now = 5000;
    SetInputPollClock([] { return now; });
    const ViewRequests& shell = GetViewRequests();
    REQUIRE(shell.shouldAbortDrawing != nullptr);
    DibCanvas c(4, 4, IMA_GDC_WINDOW);
    InputSink sink;
    DiscardInput();
    // The interval starts at 5000. The message already waits, yet the checks at 5000 and 5009 do
    // not look; the one at 5010 is a full interval of 10 later and does.
    StartInputPollInterval();
    ::PostMessageA(sink.hwnd, WM_LBUTTONDOWN, 0, 0);
    CHECK_FALSE(shell.shouldAbortDrawing(c.gdc));   // the first look is one interval in
    now += 9;
    CHECK_FALSE(shell.shouldAbortDrawing(c.gdc));
    now += 1;
    CHECK(shell.shouldAbortDrawing(c.gdc));
    CHECK(f.view->m_bRestart);
    DiscardInput();
    // The queue is empty now, so the answer comes from m_bRestart, which the earlier stop has set.
    CHECK(shell.shouldAbortDrawing(c.gdc));   // once stopped, the paint stays stopped
    f.view->m_bRestart = FALSE;
    // A printer context reads its flag at every check.
    DibCanvas printer(4, 4, IMA_GDC_PRINTER);
    f.doc->m_bPrintAbort = 1;
    CHECK(shell.shouldAbortDrawing(printer.gdc));
    f.doc->m_bPrintAbort = 0;
    SetInputPollClock(NULL);
}
