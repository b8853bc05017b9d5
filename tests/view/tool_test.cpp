/*
 * Exercises the document's tool stack and the zoom tools that live on it, mostly by calling the
 * tools' handlers directly instead of posting input. A tool pushed with new belongs to the stack
 * from then on, and the select tool lies at the bottom. A zoom tool changes the view from its
 * click handler and then ends, unless the stay-active command reached it first. Zoom values are
 * checked against a scale of 0.096 pixels per logical unit at zoom 1.
 */
#include <catch2/catch.hpp>
#include "view/CurrentDocGuard.h"
#include "MapViewFixture.h"
#include "tests/support/Reports.h"
#include "view/ZoomRectTool.h"
#include "view/ZoomTool.h"

namespace {

// A tool that counts its deletion and may refuse to be popped.
struct CountedTool : CTool {
    CountedTool(WORD id, int* deleted, BOOL canPop = TRUE) : CTool(id), m_deleted(deleted), m_canPop(canPop) {}
    // Counts through a pointer into the test, since a deleted tool can't be asked any more. The
    // counter has to outlive the tool.
    ~CountedTool() override { ++*m_deleted; }
    BOOL CanPop() override { return m_canPop; }
    int* m_deleted;
    BOOL m_canPop;
};

WORD TopId(CPlotDoc* doc)
{
    return doc->GetCurrentTool()->GetCommandId();
}

} // namespace

TEST_CASE("Pushing a stacked tool's id pops down to it, stopped by a refusal")
{
    MapViewFixture f;
    CCurrentDocGuard guard(f.doc, f.view);
    int deleted = 0;
    f.doc->PushTool(new CountedTool(2000, &deleted));
    f.doc->PushTool(new CountedTool(2001, &deleted, FALSE));
    f.doc->PushTool(new CountedTool(2002, &deleted));

    // 2002 goes, 2001 refuses: the new instance is deleted and 2001 stays current.
    CHECK_FALSE(f.doc->PushTool(new CountedTool(2000, &deleted)));
    CHECK(deleted == 2);
    CHECK(TopId(f.doc) == 2001);

    static_cast<CountedTool*>(f.doc->GetCurrentTool())->m_canPop = TRUE;
    CHECK(f.doc->PushTool(new CountedTool(2000, &deleted)));
    // Two were gone before. This push deletes 2001 and one of the two tools with id 2000, which
    // makes four, and leaves a single 2000 on top of the select tool.
    CHECK(deleted == 4);
    CHECK(TopId(f.doc) == 2000);
    // PopTool hands the tool back to its caller, who has to delete it.
    delete f.doc->PopTool();
    CHECK(TopId(f.doc) == ID_TOOL_SELECT);
}

TEST_CASE("Escape pops the current tool; sent to a covered tool it is an internal error")
{
    MapViewFixture f;
    CCurrentDocGuard guard(f.doc, f.view);
    int deleted = 0;
    CountedTool* lower = new CountedTool(2000, &deleted);
    f.doc->PushTool(lower);
    f.doc->PushTool(new CountedTool(2001, &deleted));

    ReportCapture log{MSG_LEVEL_ERROR};
    // Escape pops the top of the stack, so a tool that isn't on top must not act on it: the stack
    // stays as it was and nothing is deleted.
    CHECK(ThrowsUserException([&] { lower->OnKeyDown(f.view, VK_ESCAPE, 1, 0); }));
    CHECK(log.Count("Internal Error") == 1);
    CHECK(deleted == 0);
    CHECK(TopId(f.doc) == 2001);

    f.doc->GetCurrentTool()->OnKeyDown(f.view, 'A', 1, 0);
    CHECK(TopId(f.doc) == 2001);
    f.doc->GetCurrentTool()->OnKeyDown(f.view, VK_ESCAPE, 1, 0);
    CHECK(deleted == 1);
    CHECK(TopId(f.doc) == 2000);
}

TEST_CASE("Zoom tools: 1200 makes them stay, their own command only ends them, another ends them and goes on")
{
    struct Case {
        UINT command;
        BOOL allowed;
        bool staysCurrent;
    };
    const Case cases[] = {
        {ID_TOOL_STAY_ACTIVE, TRUE, true},
        {0, FALSE, false},   // the tool's own id
        {ID_ZOOM_TO_PAGE, TRUE, false},
    };
    for (WORD id : {(WORD)ID_ZOOM_IN, (WORD)ID_ZOOM_OUT, (WORD)ID_ZOOM_RECT}) {
        for (const Case& c : cases) {
            MapViewFixture f;
            CCurrentDocGuard guard(f.doc, f.view);
            CTool* tool = id == ID_ZOOM_RECT ? (CTool*)new CZoomRectTool : new CZoomTool(id);
            f.doc->PushTool(tool);
            const UINT command = c.command ? c.command : id;
            CAPTURE(id, command);
            // FALSE for the tool's own id keeps the command from going on to start the tool again,
            // so choosing it a second time switches it off.
            CHECK(tool->AllowCommand(f.view, command) == c.allowed);
            CHECK((f.doc->GetCurrentTool() == tool) == c.staysCurrent);
            // A tool that has ended may already be deleted. The check above compares its address
            // alone; its member is read just when it is still current.
            if (c.staysCurrent)
                CHECK(tool->m_bStayActive == 1);
        }
    }
}

TEST_CASE("A zoom-in click doubles the zoom about the point as one undo step and ends the tool")
{
    MapViewFixture f;
    CCurrentDocGuard guard(f.doc, f.view);
    f.view->SetZoom(0, 0, 1.0);
    const double before = f.Zoom();
    const POINT target = f.LogicalAt(100, 80);
    f.doc->PushTool(new CZoomTool(ID_ZOOM_IN));
    POINT click = {100, 80};
    f.doc->GetCurrentTool()->OnLButtonDown(f.view, 0, &click);
    CHECK(f.Zoom() == Approx(before * 2));
    const POINT centre = f.LogicalAt(f.Client().x / 2, f.Client().y / 2);
    // At zoom 2 a pixel is 1 / (2 * 0.096), about 5.2 logical units, so 6 allows for one pixel of
    // rounding.
    CHECK(std::abs(centre.x - target.x) <= 6);
    CHECK(std::abs(centre.y - target.y) <= 6);
    CHECK(TopId(f.doc) == ID_TOOL_SELECT);
    CHECK(f.UndoText() == "Undo Zoom\tCtrl+Z");

    // Stay-active zoom out: each click halves and the tool stays.
    CZoomTool* out = new CZoomTool(ID_ZOOM_OUT);
    f.doc->PushTool(out);
    out->AllowCommand(f.view, ID_TOOL_STAY_ACTIVE);
    out->OnLButtonDown(f.view, 0, &click);
    out->OnLButtonDown(f.view, 0, &click);
    CHECK(f.Zoom() == Approx(before / 2));
    CHECK(f.doc->GetCurrentTool() == out);
}

TEST_CASE("The zoom rectangle fills the window; cancelling it ends even a stay-active tool")
{
    MapViewFixture f(400, 400);
    CCurrentDocGuard guard(f.doc, f.view);
    HooksScope hooks;
    // The hook below is a lambda without captures, so the rectangle and the result it hands to the
    // tool reach it through statics.
    static RECT tracked;
    static int result;
    GetPlotViewHooks().trackShape = [](HWND, int, int, RECT* out, int mode, int pen, double* size) {
        CHECK(mode == 1);
        CHECK(pen == PS_DOT);
        CHECK(size == nullptr);
        *out = tracked;
        return result;
    };
    CZoomRectTool* tool = new CZoomRectTool;
    f.doc->PushTool(tool);
    tool->AllowCommand(f.view, ID_TOOL_STAY_ACTIVE);
    POINT click = {10, 10};
    // Twice as wide as high, so in a roughly square window the width sets the zoom. The expected
    // value has no margin added to the rectangle.
    tracked = {-2000, -1000, 2000, 1000};
    result = 1;
    tool->OnLButtonDown(f.view, 0, &click);
    CHECK(f.doc->GetCurrentTool() == tool);
    // 4000 logical units across the client width.
    CHECK(f.Zoom() == Approx(f.Client().x / (4000 * 0.096)));
    result = 0;
    tool->OnLButtonDown(f.view, 0, &click);
    CHECK(TopId(f.doc) == ID_TOOL_SELECT);
}

TEST_CASE("Each zoom tool has a cursor of its own, which becomes the document's while it is current")
{
    MapViewFixture f;
    CCurrentDocGuard guard(f.doc, f.view);
    // On the heap because the document takes it over when it is pushed; the other two are never
    // pushed and can live on the stack.
    CZoomTool* in = new CZoomTool(ID_ZOOM_IN);
    CZoomTool out(ID_ZOOM_OUT);
    CZoomRectTool rect;
    CHECK(in->GetCursor() != NULL);
    CHECK(out.GetCursor() != NULL);
    CHECK(rect.GetCursor() != NULL);
    CHECK(in->GetCursor() != out.GetCursor());
    CHECK(rect.GetCursor() != out.GetCursor());
    f.doc->PushTool(in);
    CHECK(f.doc->m_hCursor == in->GetCursor());
}

TEST_CASE("Zooming in with a stay-active tool stops at the maximum zoom and says so")
{
    MapViewFixture f;
    GlobalStatusBar status;
    CCurrentDocGuard guard(f.doc, f.view);
    CZoomTool* in = new CZoomTool(ID_ZOOM_IN);
    f.doc->PushTool(in);
    in->AllowCommand(f.view, ID_TOOL_STAY_ACTIVE);
    f.view->SetZoom(0, 0, 4.0);
    POINT click = {120, 90};
    in->OnLButtonDown(f.view, 0, &click);
    CHECK(f.Zoom() == Approx(8.0));
    CHECK(status.Message() == "");
    const POINT target = f.LogicalAt(100, 80);
    click = {100, 80};
    in->OnLButtonDown(f.view, 0, &click);
    // Doubling 8 would give 16, so the zoom is cut to 1 / 0.096, about 10.42, where one pixel is
    // one logical unit. That is why the centre may be off by just 1 below.
    CHECK(f.Zoom() == Approx(1 / 0.096));
    CHECK(status.Message() == "At maximum zoom");
    const POINT centre = f.LogicalAt(f.Client().x / 2, f.Client().y / 2);
    CHECK(std::abs(centre.x - target.x) <= 1);
    CHECK(std::abs(centre.y - target.y) <= 1);
}

TEST_CASE("Pushing a tool gives the keyboard focus to the current view")
{
    MapViewFixture f;
    f.parent.SetActiveWindow();
    ::SetFocus(NULL);
    REQUIRE(::GetFocus() != f.hwnd);
    CCurrentDocGuard guard(f.doc, f.view);
    f.doc->PushTool(new CZoomTool(ID_ZOOM_IN));
    CHECK(::GetFocus() == f.hwnd);
    ::SetFocus(NULL);
    f.doc->PushTool(new CZoomTool(ID_TOOL_SELECT));   // back down to the select tool
    CHECK(::GetFocus() == f.hwnd);
}
