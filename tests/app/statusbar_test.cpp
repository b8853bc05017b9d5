/*
 * Status bar panes and the progress gauge that borrows them are checked by reading back pane
 * texts, control positions and counters. Most tests build a bar on a test frame and register it as
 * the global one, which the gauge then attaches to without being given it. Time and interruption
 * are replaced by a settable clock and a counting poll, which makes the gauge's behaviour exact.
 * Several settings are static, so tests that change them reset them at the end.
 */
#include <catch2/catch.hpp>

#include "AppTestSupport.h"
#include "app/ProgressGauge.h"
#include "document/UNITS.h"
#include "resources/resource.h"
#include "app/mapstat.h"

#include <string>

namespace {

// The frame is the base class, so it exists before the bar is created on it and outlives the bar.
struct Bar : TestFrame {
    CMapStatusBar bar;
    Bar()
    {
        REQUIRE(bar.Create(&wnd));
        CMapStatusBar::SetGlobal(&bar);
        // Laid out as a frame lays out its bars.
        wnd.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
    }
};

// Expected texts go through the document's own number format, so the tests don't depend on how
// many decimals it shows.
CString Number(const CPlotDoc& doc, double v)
{
    char text[256];
    FormatLabelValue(&doc.m_defNumberFormat, &v, text, sizeof text);
    return text;
}

// The gauge's time in milliseconds; it moves only when a test changes it.
DWORD g_now;
DWORD TestClock()
{
    return g_now;
}
int g_polls;
BOOL g_abort;
// Counts how often the gauge asks and answers with whatever the test has set.
BOOL CountingAbortTest()
{
    g_polls++;
    return g_abort;
}

} // namespace

TEST_CASE("The status bar has four panes sized by their samples, pane 0 stretched")
{
    Bar f;
    REQUIRE(f.bar.GetCount() == 4);
    UINT id, style;
    int width[4];
    for (int i = 0; i < 4; i++)
        f.bar.GetPaneInfo(i, id, style, width[i]);
    // Read again because the loop left the last pane's style in the variable.
    f.bar.GetPaneInfo(0, id, style, width[0]);
    CHECK(style == SBPS_STRETCH);
    // Each pane as wide as its sample text in the bar's font (7022 to 7025).
    CClientDC dc(&f.bar);
    // The text must be measured in the bar's own font; the device context's default font would
    // give other widths.
    HGDIOBJ old = ::SelectObject(dc.m_hDC, (HGDIOBJ)f.bar.SendMessage(WM_GETFONT));
    for (int i = 0; i < 4; i++) {
        CString sample;
        REQUIRE(sample.LoadString(7022 + i));
        SIZE size = {};
        ::GetTextExtentPoint32A(dc.m_hDC, sample, sample.GetLength(), &size);
        CHECK(width[i] == size.cx);
    }
    ::SelectObject(dc.m_hDC, old);
    CHECK(width[1] > width[2]);
    CHECK(width[3] > 0);
    CHECK(f.bar.IsEnabled());
    RECT message, position;
    f.bar.GetItemRect(0, &message);
    f.bar.GetItemRect(1, &position);
    CHECK(message.right - message.left > width[0]);   // stretched over the free width
    CHECK(position.left >= message.right);
}

TEST_CASE("Status texts: enabling, the idle text, messages cut and restored")
{
    // Catch runs the test from the top for each section, so each starts with a new, enabled bar.
    Bar f;
    CMapStatusBar& bar = f.bar;
    bar.SetIdleText("Nothing Selected");

    SECTION("texts go through only while enabled")
    {
        bar.SetText(3, "Layer 1");
        CHECK(bar.GetPaneText(3) == "Layer 1");
        bar.Disable();
        bar.SetText(3, "Layer 2");
        bar.ShowMessage(0, "Saving %s", "a.zvm");
        CHECK(bar.SendMessage(WM_SETTEXT, 0, (LPARAM) "Open a file") == 0);
        CHECK(bar.GetPaneText(3) == "Layer 1");
        // Pane 0 is still empty, which also shows that setting the idle text only stores it and
        // does not display it.
        CHECK(bar.GetPaneText(0) == "");
        bar.Enable();
        CHECK(bar.SendMessage(WM_SETTEXT, 0, (LPARAM) "Open a file"));
        CHECK(bar.GetPaneText(0) == "Open a file");
        // A lone tilde asks for the idle text instead of being shown.
        bar.SendMessage(WM_SETTEXT, 0, (LPARAM) "~");
        CHECK(bar.GetPaneText(0) == "Nothing Selected");
    }
    SECTION("a message is cut to 159 characters")
    {
        std::string longText(300, 'x');
        bar.ShowMessage(0, "%s", longText.c_str());
        CHECK(bar.GetPaneText(0).GetLength() == STATUS_MESSAGE_SIZE - 1);
        // A null message brings the idle text back.
        bar.ShowMessage(0, NULL);
        CHECK(bar.GetPaneText(0) == "Nothing Selected");
    }
    SECTION("a timed message gives way to the idle text; a new message replaces the timer")
    {
        bar.ShowMessage(60, "At maximum zoom");
        CHECK(bar.GetPaneText(0) == "At maximum zoom");
        // The timer needs a running message loop, so the wait pumps messages until the text
        // changes.
        CHECK(wait::Until([&] { return bar.GetPaneText(0) == "Nothing Selected"; }));

        bar.ShowMessage(60, "First");
        bar.ShowMessage(0, "Second");
        // Pumps longer than the first message's time; its timer, if still alive, would have
        // replaced "Second" by now.
        wait::PumpFor(200);
        CHECK(bar.GetPaneText(0) == "Second");
    }
    SECTION("clearing panes")
    {
        bar.SetText(2, "1.00 in x 2.00 in");
        bar.ClearPane(2);
        CHECK(bar.GetPaneText(2) == "");
        bar.ClearPane(0);
        // Clearing pane 0 drops the stored idle text too, not just what is shown.
        CHECK(bar.GetIdleText() == "");
        CPromptScript script;
        script.AnswerDialog(IDD_ERRORBOX, nullptr);
        script.AnswerDialog(IDD_ERRORBOX, nullptr);
        // Panes run from 0 to 3, so 4 and -1 are the nearest bad indexes. Each shows an error box
        // and then throws, which uses up the two queued answers.
        CHECK_THROWS_AS(bar.ClearPane(4), CUserException*);
        CHECK_THROWS_AS(bar.ClearPane(-1), CUserException*);
        CHECK(script.GetPendingCount() == 0);
        CHECK(script.GetErrors().empty());
    }
}

TEST_CASE("The selection summary text")
{
    CHECK(SelectionSummaryText(0, NULL) == "Nothing Selected");
    CHECK(SelectionSummaryText(1, "Area: PID \"A12\"") == "Area: PID \"A12\"");
    CHECK(SelectionSummaryText(2, NULL) == "2 Objects Selected");
    // From two objects on, the description passed in plays no part.
    CHECK(SelectionSummaryText(117, "ignored") == "117 Objects Selected");
}

TEST_CASE("The cursor position in page units follows the ruler origin")
{
    TestDoc d;
    Bar f;
    CPlotDoc& doc = *d.doc;
    const RECT page = doc.m_rcPage;

    doc.SetCoordDisplayUnits(COORD_UNITS_CM);
    // At 1000 units per inch this is 1 inch from the left, or 2.54 cm, and half an inch above the
    // bottom edge.
    f.bar.SetCursorPos(page.left + 1000, page.bottom - 500);
    CHECK(f.bar.GetPaneText(1) == Number(doc, 2.54) + " cm, " + Number(doc, 0.5 * 2.54) + " cm");

    doc.SetCoordDisplayUnits(COORD_UNITS_INCHES);
    f.bar.SetCursorPos(page.left + 2000, page.bottom - 3000);
    CHECK(f.bar.GetPaneText(1) == Number(doc, 2) + " in, " + Number(doc, 3) + " in");
    // Moving up (smaller y) counts up from the bottom edge.
    f.bar.SetCursorPos(page.left + 2000, page.bottom - 4000);
    CHECK(f.bar.GetPaneText(1) == Number(doc, 2) + " in, " + Number(doc, 4) + " in");

    CAppSettings::SetRulerOrgAtTopLeft(TRUE);
    // With the origin at the top left, y counts down from the top edge, so 1500 units read as 1.5
    // inches.
    f.bar.SetCursorPos(page.left, page.top + 1500);
    CHECK(f.bar.GetPaneText(1) == Number(doc, 0) + " in, " + Number(doc, 1.5) + " in");
    // The same position again changes nothing.
    f.bar.SetPaneText(1, "unchanged");
    // The text set by hand would be overwritten if the bar did not skip a repeated position.
    f.bar.SetCursorPos(page.left, page.top + 1500);
    CHECK(f.bar.GetPaneText(1) == "unchanged");
    // Nor does any position while disabled.
    f.bar.Disable();
    f.bar.SetCursorPos(page.left + 1, page.top);
    CHECK(f.bar.GetPaneText(1) == "unchanged");
    f.bar.Enable();
    CAppSettings::SetRulerOrgAtTopLeft(FALSE);

    // A unit code the bar can't format. The position below is a new one, so the call isn't skipped
    // as a repeat before reaching the error.
    doc.SetCoordDisplayUnits(7);
    CPromptScript script;
    script.AnswerDialog(IDD_ERRORBOX, nullptr);
    CHECK_THROWS_AS(f.bar.SetCursorPos(page.left + 5, page.top), CUserException*);
    CHECK(script.GetPendingCount() == 0);
}

TEST_CASE("On a projected map the cursor position shows longitude and latitude")
{
    TestDoc d;
    Bar f;
    CPlotDoc& doc = *d.doc;
    // UTM zone 10: the page-reference rectangle covers 80 by 100 km.
    doc.m_mapSettings.pageRef.SetRect(0, 0, 8000, 10000);
    // One page unit is 10 m: 80000 m over 8000 units and 100000 m over 10000. World y falls as
    // page y grows, so page (4000, 5000) lies at 440000, 5250000.
    doc.m_mapSettings.world.SetRect(400000, 5300000, 480000, 5200000);
    CProjection& p = doc.m_mapSettings.projection;
    p.m_params.type = 4;
    p.SetUTMZone(10);
    doc.SetCoordDisplayUnits(COORD_UNITS_MAP);
    f.bar.SetCursorPos(4000, 5000);
    tagGPOINT page = {4000, 5000}, lonLat;
    REQUIRE(PageToLonLatChecked(&page, &lonLat, 1));
    // Zone 10 is centred on longitude -123 at 500000 m, and 60 km west of it is about 0.8 degrees
    // at this latitude.
    CHECK(lonLat.x == Approx(-123.8).margin(0.1));
    CHECK(lonLat.y == Approx(47.4).margin(0.1));
    CHECK(f.bar.GetPaneText(1) == Number(doc, lonLat.x) + "\xB0, " + Number(doc, lonLat.y) + "\xB0");
    doc.SetCoordDisplayUnits(COORD_UNITS_METRES);
    // One unit further down than before, because a repeated position would be ignored; hence 10 m
    // less, 5249990.
    f.bar.SetCursorPos(4000, 5001);
    CHECK(f.bar.GetPaneText(1) == Number(doc, 440000) + " m, " + Number(doc, 5249990) + " m");
}

TEST_CASE("Delta, extent and radius texts in pane 2")
{
    TestDoc d;
    Bar f;
    char a[UNIT_TEXT_SIZE], b[UNIT_TEXT_SIZE];
    FormatPageLength(a, 1500, d.doc->GetPageUnits());
    FormatPageLength(b, 2000, d.doc->GetPageUnits());
    // Right lies left of left: the width is -1500, yet the text must show it as a positive length.
    RECT r = { 100, 200, -1400, 2200 };
    f.bar.SetExtent(&r);
    CHECK(f.bar.GetPaneText(2) == CString(a) + " x " + b);
    f.bar.SetExtent(NULL);
    CHECK(f.bar.GetPaneText(2) == "");

    // With the origin at the bottom a drag upwards (negative dy) shows a positive dy.
    FormatPageLength(b, 2000, d.doc->GetPageUnits());
    f.bar.SetDelta(1500, -2000);
    CHECK(f.bar.GetPaneText(2) == CString("dx=") + a + ", dy=" + b);

    struct { WORD unit; const char* suffix; } radii[] = { { 1, " mi" }, { 3, " m" }, { 7, " usft" }, { 13, " rod" } };
    for (const auto& c : radii) {
        f.bar.SetRadius(NULL, 2.5, c.unit);
        CHECK(f.bar.GetPaneText(2) == "Radius = " + Number(*d.doc, 2.5) + c.suffix);
    }
    f.bar.SetRadius(NULL, 2.5, 14);   // no projection: no degree sign
    CHECK(f.bar.GetPaneText(2) == "Radius = " + Number(*d.doc, 2.5));
    // A unit without a radius text falls back to the rectangle's extent, so the rectangle matters
    // here although the calls above pass NULL.
    f.bar.SetRadius(&r, 2.5, 0);      // another unit: the extent
    CHECK(f.bar.GetPaneText(2) == CString(a) + " x " + CString(b));
    f.bar.SetAngle(-12.25);
    CHECK(f.bar.GetPaneText(2) == "-12.2\xB0");
}

TEST_CASE("The progress gauge: interval, clamping, steps, abort polls and closing")
{
    Bar f;
    f.bar.SetIdleText("Nothing Selected");
    g_now = 100000;
    g_polls = 0;
    g_abort = FALSE;
    // Both hooks are set before the first gauge is made, so its start time comes from the test
    // clock.
    CProgressGauge::SetClock(TestClock);
    CProgressGauge::SetAbortTest(CountingAbortTest);
    {
        CProgressGauge gauge("Reading boundaries", GAUGE_INTERRUPTIBLE | GAUGE_TIME_REMAINING, 100);
        HWND w = gauge.GetGaugeWindow();
        REQUIRE(w != NULL);
        CHECK(GetParent(w) == f.bar.m_hWnd);
        CHECK(GetDlgCtrlID(w) == 50);
        CHECK_FALSE(IsWindowVisible(w));
        CHECK_FALSE(f.bar.IsEnabled());
        CHECK(f.bar.GetPaneText(0) == "Reading boundaries");
        RECT pane, rc;
        f.bar.GetItemRect(1, &pane);
        REQUIRE(pane.right - pane.left > 10);
        GetWindowRect(w, &rc);
        // A rectangle is mapped as two points, from screen to bar coordinates, to compare it with
        // the pane it covers with a margin of 1.
        MapWindowPoints(NULL, f.bar.m_hWnd, (POINT*)&rc, 2);
        CHECK(rc.left == pane.left + 1);
        CHECK(rc.right == pane.right - 1);

        g_now += 50;   // within the interval: no update, but a poll
        CHECK(gauge.SetFraction(0.3));
        CHECK(g_polls == 1);
        CHECK(SendMessageA(w, ZVGM_GETPOS, 0, 0) == 0);
        // Now 150 ms since the start, past the interval of 100, so the gauge appears and takes its
        // position.
        g_now += 100;
        CHECK(gauge.SetFraction(0.305));
        CHECK(IsWindowVisible(w));
        CHECK(SendMessageA(w, ZVGM_GETPOS, 0, 0) == 31);   // halves away from zero
        CHECK(g_polls == 2);

        struct { double fraction; int position; } clamps[] = { { 1.7, 100 }, { -0.2, 0 }, { 0.994, 99 } };
        for (const auto& c : clamps) {
            // 101 ms is just past the interval, so each case leads to an update.
            g_now += 101;
            gauge.SetFraction(c.fraction);
            CHECK(SendMessageA(w, ZVGM_GETPOS, 0, 0) == c.position);
        }
        // A total of zero or a step outside the total puts the gauge at 0, and an "every" of 0 is
        // accepted. Otherwise the position is the percentage: 6 of 8 is 75.
        struct { int i, n, every, position; } steps[] = {
            { 5, 0, 1, 0 }, { 12, 10, 1, 0 }, { 3, 4, 1, 75 }, { -1, 4, 0, 0 }, { 6, 8, 2, 75 },
        };
        for (const auto& s : steps) {
            g_now += 101;
            gauge.SetStep(s.i, s.n, s.every);
            CHECK(SendMessageA(w, ZVGM_GETPOS, 0, 0) == s.position);
        }
        // Off the multiples: no update and no poll.
        int polls = g_polls;
        g_now += 101;
        // 7 is not a multiple of 2, so the call returns TRUE at once and leaves the gauge at 75.
        CHECK(gauge.SetStep(7, 8, 2));
        CHECK(g_polls == polls);
        CHECK(SendMessageA(w, ZVGM_GETPOS, 0, 0) == 75);

        g_abort = TRUE;
        CHECK_FALSE(gauge.SetFraction(0.5));
        g_abort = FALSE;

        // A steady pace to 50 % after 10 s, polled every millisecond.
        gauge.Restart();
        CHECK(SendMessageA(w, ZVGM_GETPOS, 0, 0) == 0);
        CHECK(f.bar.GetPaneText(2) == "");
        DWORD start = g_now;
        // Updates fall every 101 ms, the last at 9999 ms with a fraction of 0.49995. About 10 s
        // remain, and the estimate's extra second makes 11.
        for (int ms = 1; ms <= 9999; ms++) {
            g_now = start + ms;
            gauge.SetFraction(ms * 0.00005);
        }
        CHECK(f.bar.GetPaneText(2) == "Time remaining: 11 sec");

        gauge.SetCaption("Linking data");
        CHECK(f.bar.GetPaneText(0) == "Linking data");
        // A new caption also clears the time text, which belonged to the previous stage.
        CHECK(f.bar.GetPaneText(2) == "");

        gauge.Close();
        CHECK_FALSE(IsWindow(w));
        CHECK(f.bar.IsEnabled());
        CHECK(f.bar.GetPaneText(0) == "Nothing Selected");
        gauge.Close();
        CHECK(f.bar.IsEnabled());
        f.bar.Disable();   // a second Close (and the destructor) must not enable again
    }
    CHECK_FALSE(f.bar.IsEnabled());
    f.bar.Enable();

    SECTION("nested gauges enable the bar only when the last one closes")
    {
        // Held by pointer so that the outer gauge can be closed at a chosen point, after the inner
        // one has gone.
        auto outer = std::make_unique<CProgressGauge>("Outer", 0, 100);
        {
            CProgressGauge inner("Inner", 0, 100);
            CHECK(f.bar.GetPaneText(0) == "Inner");
            int before = g_polls;
            CHECK(inner.SetFraction(0.5));
            CHECK(g_polls == before);   // not interruptible: no poll
        }
        // The inner gauge is closed but the outer one still holds the bar disabled.
        CHECK_FALSE(f.bar.IsEnabled());
        outer.reset();
        CHECK(f.bar.IsEnabled());
    }
    // The hooks are static, so they are taken out to keep the frozen clock and the counter from
    // later gauges.
    CProgressGauge::SetClock(NULL);
    CProgressGauge::SetAbortTest(NULL);
}
