#include <catch2/catch.hpp>
#include "tests/support/Reports.h"
#include "ToolFixture.h"

TEST_CASE("The handle size follows the HandleSize setting and the screen resolution")
{
    struct Case {
        int size, dpiX, dpiY, innerX, innerY;
    };
    const Case cases[] = {{63, 96, 96, 6, 6}, {63, 120, 96, 8, 6}, {50, 96, 72, 5, 4}, {100, 96, 96, 10, 10}};
    for (const Case& c : cases) {
        CAppSettings::SetHandleSize(c.size);
        CAppSettings::SetScreenResolution(c.dpiX, c.dpiY);
        CHECK(ComputeHandleSize(TRUE));
        CHECK(GetInnerHandleSize().cx == c.innerX);
        CHECK(GetInnerHandleSize().cy == c.innerY);
        CHECK(GetOuterHandleSize().cx == c.innerX + 2);
        CHECK(GetOuterHandleSize().cy == c.innerY + 2);
    }
    // Without the flag the size stays.
    CAppSettings::SetHandleSize(200);
    ComputeHandleSize(FALSE);
    CHECK(GetInnerHandleSize().cx == 10);
    CAppSettings::SetHandleSize(63);
    CAppSettings::SetScreenResolution(96, 96);
}

TEST_CASE("Selection handles lie around the selection and hit tests prefer the lower index")
{
    ToolFixture f;
    BoxShape* a = f.Add({1000, 1000, 2000, 1500});
    ComputeSelectionHandles();
    CHECK(f.view->m_handles.nCount == 0);
    CHECK(HitTestSelectionHandle(99, 99) == -1);

    // Client (100, 100)-(200, 150) grown by one: L 99, T 99, R 201, B 151; mid x 147, mid y 122.
    f.Select({a});
    REQUIRE(f.view->m_handles.nCount == 8);
    const RECT expected[8] = {{93, 93, 99, 99},     {93, 122, 99, 128},   {93, 151, 99, 157},
                              {147, 151, 153, 157}, {201, 151, 207, 157}, {201, 122, 207, 128},
                              {201, 93, 207, 99},   {147, 93, 153, 99}};
    for (int i = 0; i < 8; ++i) {
        CAPTURE(i);
        CHECK(f.view->m_handles.rects[i] == expected[i]);
        CHECK(HitTestSelectionHandle(expected[i].left + 2, expected[i].top + 2) == i);
    }
    CHECK(f.view->m_handles.rcBounds == RECT{93, 93, 207, 157});
    CHECK(HitTestSelectionHandle(150, 125) == -1);
    CHECK(HitTestSelectionHandle(92, 93) == -1);

    // A point selection: handles 0, 7 and 6 share edges.
    BoxShape* dot = f.Add({1000, 1000, 1000, 1000});
    f.Select({dot});
    CHECK(f.view->m_handles.rects[7] == RECT{97, 93, 103, 99});
    CHECK(HitTestSelectionHandle(99, 95) == 0);
    CHECK(HitTestSelectionHandle(101, 95) == 6);
    CHECK(HitTestSelectionHandle(101, 99) == 5);
}

TEST_CASE("Selection handles are drawn by inversion and shown by a nesting counter")
{
    ToolFixture f;
    BoxShape* a = f.Add({1000, 1000, 2000, 1500});
    BoxShape* b = f.Add({3000, 1000, 4000, 1500});
    const RECT area = {80, 80, 420, 170};
    const std::vector<COLORREF> clean = f.Pixels(area);
    f.Select({a});

    // Drawing twice leaves the screen as it was.
    DrawSelectionHandles(NULL);
    CHECK(f.Pixel(95, 95) != clean[(95 - 80) * 340 + 15]);
    DrawSelectionHandles(NULL);
    CHECK(f.Pixels(area) == clean);

    // Hidden twice and shown once stays hidden; shown up to 1 draws.
    CHECK(ShowSelectionHandles(FALSE));
    CHECK(ShowSelectionHandles(FALSE));
    CHECK(ShowSelectionHandles(TRUE));
    CHECK(f.view->m_handles.nShowCount == -1);
    CHECK(f.Pixels(area) == clean);
    ShowSelectionHandles(TRUE);
    ShowSelectionHandles(TRUE);
    CHECK(f.view->m_handles.nShowCount == 1);
    CHECK(f.Pixel(95, 95) != clean[(95 - 80) * 340 + 15]);
    // One selected object: no outline on its top side.
    CHECK(f.Pixel(130, 99) == clean[(99 - 80) * 340 + 50]);
    ShowSelectionHandles(FALSE);
    CHECK(f.Pixels(area) == clean);

    // Several: each object gets an outline one pixel outside its rectangle.
    f.Select({a, b});
    DrawSelectionHandles(NULL);
    CHECK(f.Pixel(130, 99) != clean[(99 - 80) * 340 + 50]);
    CHECK(f.Pixel(350, 151) != clean[(151 - 80) * 340 + 270]);
    DrawSelectionHandles(NULL);
    CHECK(f.Pixels(area) == clean);

    // A given context keeps its mapping.
    HDC dc = CZoomView::GetPreparedDC(f.hwnd);
    DrawSelectionHandles(dc);
    CHECK(GetMapMode(dc) == MM_ANISOTROPIC);
    DrawSelectionHandles(dc);
    ReleaseDC(f.hwnd, dc);
    CHECK(f.Pixels(area) == clean);

    // Without a current view there is nothing to show.
    CCurrentDocGuard none(NULL, NULL);
    CHECK_FALSE(ShowSelectionHandles(TRUE));
}

TEST_CASE("Reshape handles save and restore the pixels under them; misuse is an internal error")
{
    ToolFixture f;
    const POINT points[2] = {{1000, 1000}, {2000, 1500}};
    const RECT area = {90, 90, 210, 160};
    const std::vector<COLORREF> clean = f.Pixels(area);
    CreateReshapeHandles(points, 2, 1);
    REQUIRE(f.doc->m_pHandleSet != NULL);
    CHECK(f.doc->m_pHandleSet->m_nShape == HANDLE_SHAPE_SQUARE);
    CHECK(f.doc->m_pHandleSet->m_nWidth == 8);

    CHECK(DrawReshapeHandles(NULL, TRUE));
    CHECK(f.Pixel(96, 96) == RGB(0, 0, 0));          // the border
    CHECK(f.Pixel(100, 100) == RGB(255, 255, 255));  // the white inside
    CHECK(f.Pixel(200, 150) == RGB(255, 255, 255));
    CHECK(DrawReshapeHandles(NULL, FALSE));
    CHECK(f.Pixels(area) == clean);

    ReportCapture log{MSG_LEVEL_ERROR};
    CHECK(ThrowsUserException([&] { CreateReshapeHandles(points, 2, 0); }));
    CHECK(ThrowsUserException([&] { MoveReshapeHandles(points, 1); }));
    // Moving needs hidden handles.
    f.view->m_handles.nShowCount = 1;
    CHECK(ThrowsUserException([&] { MoveReshapeHandles(points, 2); }));
    f.view->m_handles.nShowCount = 0;
    const POINT moved[2] = {{1500, 1200}, {2500, 1200}};
    MoveReshapeHandles(moved, 2);
    CHECK(f.doc->m_pHandleSet->m_entries[1].x == 2500);
    CHECK(log.Count("Internal Error") == 3);

    DestroyReshapeHandles();
    CHECK(f.doc->m_pHandleSet == NULL);
    CHECK(ThrowsUserException([&] { MoveReshapeHandles(moved, 2); }));
    // Any kind but 1 gives circles.
    CreateReshapeHandles(points, 2, 3);
    CHECK(f.doc->m_pHandleSet->m_nShape == HANDLE_SHAPE_CIRCLE);
    DestroyReshapeHandles();
}

TEST_CASE("The handle guard of the object code hides and recomputes the handles")
{
    ToolFixture f;
    BoxShape* a = f.Add({1000, 1000, 2000, 1500});
    ShowSelectionHandles(TRUE);
    {
        CSelectionHandlesGuard guard(TRUE);
        CHECK(f.view->m_handles.nShowCount == 0);
        a->Select(FALSE, FALSE, FALSE, FALSE);
    }
    CHECK(f.view->m_handles.nShowCount == 1);
    CHECK(f.view->m_handles.nCount == 8);

    // Another view of the map current by the guard's end: the handles come back where they were
    // hidden, drawn and recomputed there, and the other view's count stays.
    CPlotView* second = new CPlotView;
    // No rulers, whatever the stored view settings say: they would be made for the fixture's view.
    second->m_wShowFlags &= ~SHOW_RULERS;
    CCreateContext context;
    context.m_pCurrentDoc = f.doc;
    REQUIRE(second->Create(NULL, "", WS_CHILD, CRect(0, 0, 500, 400), f.frame, AFX_IDW_PANE_FIRST + 1, &context));
    const std::vector<COLORREF> shown = f.Pixels({80, 80, 220, 170});
    {
        std::unique_ptr<CSelectionHandlesGuard> guard(new CSelectionHandlesGuard(TRUE));
        CHECK(f.Pixels({80, 80, 220, 170}) != shown);
        a->Deselect(FALSE, FALSE, FALSE);
        CCurrentDocGuard other(f.doc, second);
        guard.reset();
        CHECK(second->m_handles.nShowCount == 0);
    }
    CHECK(f.view->m_handles.nShowCount == 1);
    CHECK(f.view->m_handles.nCount == 0);
    second->DestroyWindow();
    ShowSelectionHandles(FALSE);
}

TEST_CASE("Painting draws the selection handles only while they are shown")
{
    ToolFixture f;
    BoxShape* a = f.Add({1000, 1000, 2000, 1500});
    auto paint = [&] {
        ::InvalidateRect(f.hwnd, NULL, TRUE);
        ::UpdateWindow(f.hwnd);
    };
    paint();
    // The corner handle at (93, 93)-(99, 99) lies outside the box.
    const COLORREF clean = f.Pixel(95, 95);
    f.Select({a});
    ShowSelectionHandles(TRUE);   // as the active view shows them
    paint();
    CHECK(f.Pixel(95, 95) != clean);
    {
        CSelectionHandlesGuard guard(FALSE);
        CHECK(f.Pixel(95, 95) == clean);
        paint();
        CHECK(f.Pixel(95, 95) == clean);
    }
    CHECK(f.Pixel(95, 95) != clean);
    paint();
    CHECK(f.Pixel(95, 95) != clean);
    ShowSelectionHandles(FALSE);
}
