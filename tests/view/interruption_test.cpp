/*
 * Checks when ShouldAbortDrawing tells drawing code to stop, and which context types clip and take
 * metadata. The abort source installed here reads four globals, so a case sets them and then asks
 * with a small canvas of the wanted type. Screen contexts react to input in the thread's message
 * queue, so real key messages are posted and later drained. The source and the queue outlive a
 * test, which is why the tests that use them clear both before they end.
 */
#include <catch2/catch.hpp>
#include "core/services/AppSettings.h"
#include "Fixture.h"
#include "tests/support/Reports.h"

namespace {

BOOL g_quiet, g_printAbort, g_exportAbort, g_interrupted;
// The lambdas read the globals at each call, so a test can change a flag without installing the
// source again.
const DrawingAbortSource kSource = {
    [] { return g_quiet; }, [] { return &g_interrupted; }, [] { return g_printAbort; },
    [] { return g_exportAbort; }};

// Messages are removed without being dispatched, so no window procedure sees the posted keys.
void DrainInput()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        ;
}

// Posted, not sent: a sent message would go straight to the window procedure and leave nothing
// waiting in the queue.
void PostKey(HWND wnd)
{
    PostMessageA(wnd, WM_KEYDOWN, VK_SPACE, 0);
}

}  // namespace

TEST_CASE("screen contexts stop at waiting input and stay stopped until the view resets")
{
    HWND wnd = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetDrawingAbortSource(&kSource);
    g_quiet = g_interrupted = FALSE;
    DrainInput();
    for (int type : {IMA_GDC_WINDOW, IMA_GDC_MEMORY}) {
        CAPTURE(type);
        DibCanvas c(4, 4, type);
        CHECK_FALSE(ShouldAbortDrawing(c.gdc));
        PostKey(wnd);
        CHECK(ShouldAbortDrawing(c.gdc));
        CHECK(g_interrupted);
        DrainInput();
        CHECK(ShouldAbortDrawing(c.gdc));  // the flag stays
        g_interrupted = FALSE;
        CHECK_FALSE(ShouldAbortDrawing(c.gdc));

        // The interrupted flag is clear at this point, so the FALSE answers below come from the
        // painting state and then the quiet flag, each masking the waiting key.
        PostKey(wnd);
        CAppSettings::SetStateFlags(PAINT_DRAWING);
        CHECK_FALSE(ShouldAbortDrawing(c.gdc));
        CAppSettings::SetStateFlags(0);
        g_quiet = TRUE;
        CHECK_FALSE(ShouldAbortDrawing(c.gdc));
        g_quiet = FALSE;
        CHECK(ShouldAbortDrawing(c.gdc));  // the message still waits
        DrainInput();
        g_interrupted = FALSE;
    }
    SetDrawingAbortSource(nullptr);
    DestroyWindow(wnd);
}

TEST_CASE("printer and export contexts follow their abort flags; vector contexts never stop")
{
    SetDrawingAbortSource(&kSource);
    HWND wnd = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    PostKey(wnd);  // input does not matter here
    // The printer and export rows raise one flag at a time, so a context that read the other's
    // flag would fail.
    struct {
        int type;
        BOOL print, exp, expected;
    } cases[] = {
        {IMA_GDC_PRINTER, FALSE, TRUE, FALSE}, {IMA_GDC_PRINTER, TRUE, FALSE, TRUE},
        {IMA_GDC_EXPORT, TRUE, FALSE, FALSE},  {IMA_GDC_EXPORT, FALSE, TRUE, TRUE},
        {IMA_GDC_VECTOR, TRUE, TRUE, FALSE},
    };
    for (const auto& k : cases) {
        CAPTURE(k.type, k.print, k.exp);
        g_printAbort = k.print;
        g_exportAbort = k.exp;
        DibCanvas c(4, 4, k.type);
        CHECK(ShouldAbortDrawing(c.gdc) == k.expected);
    }
    StartImaging();
    CEmfGDC emf(0, nullptr, nullptr, nullptr, 0);
    CHECK(emf.GetGDCType() == IMA_GDC_VECTOR2);
    CHECK_FALSE(ShouldAbortDrawing(&emf));
    g_printAbort = g_exportAbort = FALSE;
    DrainInput();
    SetDrawingAbortSource(nullptr);
    DestroyWindow(wnd);
}

TEST_CASE("a context that is not drawn into is an internal error in the interruption test")
{
    ReportCapture log{MSG_LEVEL_ERROR};
    DibCanvas c(4, 4, IMA_GDC_NODRAW);
    CHECK(ThrowsUserException([&] { ShouldAbortDrawing(c.gdc); }));
    CScreenGDC* none = nullptr;
    CHECK(ThrowsUserException([&] { ShouldAbortDrawing(none); }));
    CHECK(log.Count("Internal Error") == 2);
}

TEST_CASE("clipping and metadata by context type")
{
    struct {
        int type;
        bool clips, metadata;
    } cases[] = {{1, true, false}, {2, true, false}, {3, false, false}, {4, true, false},
                 {5, false, true}, {6, true, false}};
    for (const auto& k : cases) {
        CAPTURE(k.type);
        DibCanvas c(2, 2, k.type);
        CHECK(ClipsToDrawRect(*c.gdc) == k.clips);
        CHECK(TakesExportMetadata(*c.gdc) == k.metadata);
    }
    StartImaging();
    CEmfGDC vector(0, nullptr, nullptr, nullptr, 0);
    CHECK_FALSE(ClipsToDrawRect(vector));
    CHECK_FALSE(TakesExportMetadata(vector));
}
