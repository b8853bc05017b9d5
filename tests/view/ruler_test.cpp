/*
 * Checks the rulers and the drawing grid of a map view: reading and writing their settings,
 * snapping points, drawing dots, creating and laying out the ruler windows, the context menu, and
 * the map file. Settings come from profile strings or from the file, land in the view's two
 * RulerSettings, and go on to the ruler windows when ShowRulers creates them. The window class has
 * to be registered before that. The origin setting and the profile strings are shared by the whole
 * program, so tests that change what others would read put it back at their end.
 */
#include <catch2/catch.hpp>
#include "tests/support/Reports.h"
#include "ToolFixture.h"
#include "libs/zvlibw/zvlibw.h"
#include "document/AttribTables.h"
#include "tests/support/ArchiveBytes.h"

namespace {
// Catch's SECTION is a macro with arguments and expands only before a parenthesis, so the bare
// name means this array.
const char SECTION[] = "4\\Settings";

ZVRULERSTATE StateOf(CWnd* ruler)
{
    // REQUIRE stops the test if the window gives no state, so callers never compare the zeroed
    // fields.
    ZVRULERSTATE state = {};
    REQUIRE(ZVGetRulerState(ruler->m_hWnd, &state));
    return state;
}
} // namespace

TEST_CASE("Ruler settings are read with defaults and written as three numbers")
{
    ToolFixture f;
    struct Case {
        const char* stored;
        WORD pageUnits;
        WORD flags;
        short divisions, grid;
    };
    // Each missing number gets its own default. An empty string gives flags 2, one grid division
    // and 16 divisions, or 10 when the page units are 2; "3 20" replaces the first two numbers and
    // "0" just the flags.
    const Case cases[] = {
        {"", 1, 2, 16, 1}, {"", 2, 2, 10, 1}, {"3 20", 1, 3, 20, 1}, {"1 8 4", 2, 1, 8, 4}, {"0", 1, 0, 16, 1},
    };
    for (const Case& c : cases) {
        CAPTURE(c.stored, c.pageUnits);
        AfxGetApp()->WriteProfileString(SECTION, "testRuler", c.stored);
        f.doc->m_wPageUnits = c.pageUnits;
        RulerSettings s = {};
        // A value that must not survive: loading clears this field even though the string has no
        // number for it.
        s.wReserved = 9;
        LoadRulerSettings(&s, "testRuler");
        CHECK(s.wFlags == c.flags);
        CHECK(s.nDivisions == c.divisions);
        CHECK(s.nGridDivisions == c.grid);
        CHECK(s.wReserved == 0);
    }
    RulerSettings s = {NULL, 3, 20, 4, 0, 0};
    SaveRulerSettings(&s, "testRuler");
    CHECK(AfxGetApp()->GetProfileString(SECTION, "testRuler", "") == "3 20 4");
    f.doc->m_wPageUnits = 1;
}

TEST_CASE("Snapping rounds to the ruler divisions from the page's left and bottom edges")
{
    ToolFixture f;
    const int left = f.doc->m_rcPage.left, bottom = f.doc->m_rcPage.bottom, top = f.doc->m_rcPage.top;
    // Only the horizontal ruler snaps at first, so y has to stay at 77 although that is no
    // division.
    f.view->m_hRuler = {NULL, RULER_SNAP, 16, 1, 0, 0};
    f.view->m_vRuler = {NULL, 0, 16, 1, 0, 0};
    struct Case {
        POINT in, out;
    };
    // Step 62.5: 16.5 steps go up, 16.496 go down.
    const Case xOnly[] = {{{left + 1031, 77}, {left + 1000, 77}}, {{left + 1050, 77}, {left + 1063, 77}},
                          {{left - 1031, 77}, {left - 1000, 77}}, {{left, 77}, {left, 77}}};
    // A division is 1000 / 16 = 62.5 units. 1050 is 16.8 divisions and goes to the 17th at 1062.5,
    // rounded to 1063; 1031 goes back to the 16th at 1000, and -1031 mirrors it to -1000.
    for (const Case& c : xOnly) {
        POINT p = c.in;
        SnapToRuler(&p);
        CHECK(p.x == c.out.x);
        CHECK(p.y == c.out.y);
    }
    // The vertical ruler counts from the bottom, or from the top when so set.
    f.view->m_vRuler.wFlags = RULER_SNAP;
    // Measured upwards from the bottom edge, 1031 units round down to 1000.
    POINT p = {left, bottom - 1031};
    SnapToRuler(&p);
    CHECK(p.y == bottom - 1000);
    CAppSettings::SetRulerOrgAtTopLeft(TRUE);
    p = {left, top + 1050};
    SnapToRuler(&p);
    CHECK(p.y == top + 1063);
    // The origin is a setting of the application and not of the fixture, so it would carry over
    // into later tests.
    CAppSettings::SetRulerOrgAtTopLeft(FALSE);
    // Centimetres: 10 divisions of 393.7 units.
    f.doc->m_wPageUnits = 2;
    // A division is now 39.37 units. 60 is about 1.5 of them, and two make 78.74, which rounds to
    // 79.
    f.view->m_hRuler.nDivisions = 10;
    p = {left + 60, bottom};
    SnapToRuler(&p);
    CHECK(p.x == left + 79);
    f.doc->m_wPageUnits = 1;
    // No divisions: nothing to snap to.
    f.view->m_hRuler.nDivisions = 0;
    // The snap flag is still set here, so zero divisions alone must leave the point where it is.
    p = {left + 1031, bottom};
    SnapToRuler(&p);
    CHECK(p.x == left + 1031);
}

TEST_CASE("The grid puts a dot on every unit crossing and divides the unit lines")
{
    ToolFixture f;
    CAppSettings::SetRulerOrgAtTopLeft(TRUE);
    f.doc->m_rcPage = {0, 0, 4000, 4000};
    DibCanvas canvas(200, 200);
    // The mapping mode has to be set before the extents, which the default mode ignores. 1000
    // units then take 50 pixels, and the page of 4000 fills the canvas exactly.
    SetMapMode(canvas.dc, MM_ANISOTROPIC);
    SetWindowExtEx(canvas.dc, 1000, 1000, NULL);
    SetViewportExtEx(canvas.dc, 50, 50, NULL);
    struct Case {
        short divisions;
        int dots;
    };
    // Unit lines fall on pixels 0, 50, 100 and 150, which makes 4 x 4 = 16 crossings. With four
    // divisions each of the four lines has 16 dots, 64 in each direction, and the 16 crossings are
    // shared: 64 + 64 - 16 = 112.
    for (const Case& c : {Case{1, 16}, Case{4, 112}}) {
        CAPTURE(c.divisions);
        PatBlt(canvas.dc, 0, 0, 4000, 4000, WHITENESS);
        f.view->m_hRuler.nGridDivisions = f.view->m_vRuler.nGridDivisions = c.divisions;
        DrawGrid(canvas.dc);
        int black = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                black += canvas.Pixel(x, y) == RGB(0, 0, 0);
        CHECK(black == c.dots);
        CHECK(canvas.Pixel(50, 100) == RGB(0, 0, 0));
    }
    // About a quarter of a unit from the crossing at (50, 50) on both axes: divisions put dots
    // along the unit lines, not inside the squares.
    CHECK(canvas.Pixel(62, 62) == RGB(255, 255, 255));
    CAppSettings::SetRulerOrgAtTopLeft(FALSE);
}

TEST_CASE("Shown rulers get the divisions and the page origins and follow the cursor")
{
    ToolFixture f;
    REQUIRE(RegisterRuler(AfxGetInstanceHandle()));
    // ShowRulers takes its settings from these two entries: flags, divisions and grid divisions.
    // The flags differ so that just the horizontal ruler shows the position.
    AfxGetApp()->WriteProfileString(SECTION, "hRuler", "2 8 1");
    AfxGetApp()->WriteProfileString(SECTION, "vRuler", "0 10 1");
    struct Case {
        BOOL topLeft;
        // Counting from the bottom, values grow against the y axis, so the direction is -1; from
        // the top it is 1. The horizontal ruler starts at the page's left edge in both cases.
        LONG verticalOrigin;
        double direction;
    };
    const RECT page = f.doc->m_rcPage;
    for (const Case& c : {Case{FALSE, page.bottom, -1.0}, Case{TRUE, page.top, 1.0}}) {
        CAPTURE(c.topLeft);
        CAppSettings::SetRulerOrgAtTopLeft(c.topLeft);
        REQUIRE(ShowRulers(TRUE));
        REQUIRE(f.view->m_bRulersVisible);
        CWnd* h = f.view->m_hRuler.pRuler;
        CWnd* v = f.view->m_vRuler.pRuler;
        REQUIRE(h != NULL);
        REQUIRE(v != NULL);
        CHECK(h->GetParent() == f.frame);
        CHECK((h->GetStyle() & (ZVRS_HORZ | WS_BORDER)) == (ZVRS_HORZ | WS_BORDER));
        CHECK((v->GetStyle() & ZVRS_VERT) == ZVRS_VERT);
        // The control ids are the numbers Windows gives to these registered names, so they can be
        // looked up but not written as constants.
        CHECK((UINT)h->GetDlgCtrlID() == RegisterWindowMessageA("ZV_HorzRuler"));
        CHECK((UINT)v->GetDlgCtrlID() == RegisterWindowMessageA("ZV_VertRuler"));
        const ZVRULERSTATE hs = StateOf(h), vs = StateOf(v);
        CHECK(hs.divisions == 8);
        CHECK(vs.divisions == 10);
        CHECK(hs.originRecord.origin == page.left);
        CHECK(hs.originRecord.unitLength == 1000);
        CHECK(hs.originRecord.direction == 1.0);
        CHECK(hs.origin == page.left);
        CHECK(vs.originRecord.origin == c.verticalOrigin);
        CHECK(vs.originRecord.direction == c.direction);
        CHECK(vs.origin == c.verticalOrigin);

        // Only the ruler that shows the position gets the mark.
        MoveRulerMarks(1234, 5678);
        CHECK(StateOf(h).mark == 1234);
        CHECK(StateOf(v).mark == 0);

        // Hiding destroys the windows and clears the pointers, so the next turn creates rulers
        // with the other origin.
        REQUIRE(ShowRulers(FALSE));
        CHECK_FALSE(f.view->m_bRulersVisible);
        CHECK(f.view->m_hRuler.pRuler == NULL);
        CHECK(f.view->m_vRuler.pRuler == NULL);
        CHECK(FindWindowExA(f.frame->m_hWnd, NULL, ZV_RULER_CLASS, NULL) == NULL);
    }
    CAppSettings::SetRulerOrgAtTopLeft(FALSE);
    // A null value deletes the entry, so later tests find the defaults again.
    AfxGetApp()->WriteProfileString(SECTION, "hRuler", NULL);
    AfxGetApp()->WriteProfileString(SECTION, "vRuler", NULL);
}

TEST_CASE("A ruler takes its part of the frame's layout, and a failed creation leaves no rulers")
{
    ToolFixture f;
    REQUIRE(RegisterRuler(AfxGetInstanceHandle()));
    REQUIRE(ShowRulers(TRUE));
    CWnd* h = f.view->m_hRuler.pRuler;
    CWnd* v = f.view->m_vRuler.pRuler;
    // The border takes one pixel on each side: 300 by 20 leaves a client of 298 by 18, and 18 by
    // 250 leaves 16 by 248.
    h->MoveWindow(0, 0, 300, 20);
    v->MoveWindow(0, 0, 18, 250);
    AFX_SIZEPARENTPARAMS layout = {NULL, {0, 0, 400, 300}, {0, 0}, TRUE};
    h->SendMessage(WM_SIZEPARENT, 0, (LPARAM)&layout);
    CHECK(layout.rect.top == 18);   // the client inside the border
    CHECK(layout.sizeTotal.cy == 18);
    CHECK(layout.sizeTotal.cx == 298);
    // The second ruler works on what the first has left. Its width is added to the total, 298 +
    // 16, while the height becomes 248 and not 18 + 248.
    v->SendMessage(WM_SIZEPARENT, 0, (LPARAM)&layout);
    CHECK(layout.rect.left == 16);
    CHECK(layout.sizeTotal.cx == 298 + 16);
    CHECK(layout.sizeTotal.cy == 248);
    CHECK(h->SendMessage(WM_HELPHITTEST) == (LRESULT)HID_RULER);
    // Windows refuses to unregister a class that still has windows, so the rulers have to go
    // first.
    ShowRulers(FALSE);

    UnregisterClassA(ZV_RULER_CLASS, AfxGetInstanceHandle());
    {
        ReportCapture log{MSG_LEVEL_ERROR};
        CHECK_FALSE(ShowRulers(TRUE));
        // One report for the whole attempt, not one for each ruler.
        CHECK(log.Count("Unable to create rulers") == 1);
    }
    CHECK_FALSE(f.view->m_bRulersVisible);
    CHECK(f.view->m_hRuler.pRuler == NULL);
    CHECK(f.view->m_vRuler.pRuler == NULL);
    // The class is registered again for whatever runs after this.
    CHECK(RegisterRuler(AfxGetInstanceHandle()));

    // A view outside a frame is an internal error.
    CWnd plain;
    plain.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 50, 50, NULL, NULL);
    f.view->SetParent(&plain);
    ReportCapture log{MSG_LEVEL_ERROR};
    CHECK(ThrowsUserException([] { ShowRulers(TRUE); }));
    // The view has to leave the plain window before that is destroyed, since destroying a parent
    // destroys its children too.
    f.view->SetParent(f.frame);
    plain.DestroyWindow();
}

TEST_CASE("The drawing grid is drawn on the view at once or left to the next paint")
{
    ToolFixture f;
    f.view->m_hRuler.nGridDivisions = f.view->m_vRuler.nGridDivisions = 1;
    // Unit crossings from the page's left and bottom edges, ten units a pixel.
    const int x = (f.doc->m_rcPage.left + 5000) / 10, y = (f.doc->m_rcPage.bottom - 5000) / 10;
    // The crossing has to lie inside the client, or there would be no pixel to read.
    REQUIRE(x > 0);
    REQUIRE(y > 0);
    CHECK(f.Pixel(x, y) != RGB(0, 0, 0));
    RedrawDrawingGrid(TRUE);
    CHECK(f.Pixel(x, y) == RGB(0, 0, 0));
    CHECK(f.Pixel(x + 3, y) != RGB(0, 0, 0));
    // Clears any update still pending, so the area found below can come only from the second call,
    // which marks the whole client for painting and draws nothing itself.
    ValidateRect(f.hwnd, NULL);
    RedrawDrawingGrid(FALSE);
    RECT update;
    CHECK(GetUpdateRect(f.hwnd, &update, FALSE));
    RECT client;
    GetClientRect(f.hwnd, &client);
    CHECK(update == client);
}

namespace {
std::vector<WPARAM> g_topCommands;

// A top-level window that handles the settings command when asked to.
class CSettingsOwner : public CFrameWnd
{
public:
    explicit CSettingsOwner(BOOL handles) : m_bHandles(handles) {}
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // Anything but this command goes on to the base class, as does the command itself when the
        // window is told not to handle it.
        if (!m_bHandles || nID != ID_RULER_AND_GRID_SETTINGS || nCode != CN_COMMAND)
            return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        // MFC passes a non-null pHandlerInfo when it only asks whether a handler exists. Answering
        // TRUE keeps the item enabled, but only a real run of the command is recorded.
        if (pHandlerInfo == NULL)
            g_topCommands.push_back(nID);
        return TRUE;
    }
    BOOL m_bHandles;
};

// Picks the first item of the menu that is up.
void CALLBACK ChooseFirstItem(HWND, UINT, UINT_PTR id, DWORD)
{
    // A timer repeats until it is killed, and the keys must be sent once. Down selects the first
    // item and Return chooses it.
    KillTimer(NULL, id);
    keybd_event(VK_DOWN, 0, 0, 0);
    keybd_event(VK_DOWN, 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_RETURN, 0, 0, 0);
    keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
}
} // namespace

TEST_CASE("The ruler's context menu offers the settings only while a handler takes them")
{
    UseScreenSettings();
    REQUIRE(RegisterRuler(AfxGetInstanceHandle()));
    for (BOOL handles : {TRUE, FALSE}) {
        // Not deleted here: a CFrameWnd deletes itself when its window is destroyed at the end of
        // the turn.
        CSettingsOwner* top = new CSettingsOwner(handles);
        REQUIRE(top->Create(NULL, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200)));
        // The simulated keys go to whichever window has the input focus, so this one has to be in
        // front.
        top->SetForegroundWindow();
        CRuler* ruler = new CRuler;
        REQUIRE(ruler->Create(WS_CHILD | WS_VISIBLE | ZVRS_HORZ, top, 0xC321));
        ruler->MoveWindow(0, 0, 300, 20);
        g_topCommands.clear();
        // Started before the message is sent, because an open menu keeps SendMessage from
        // returning; the menu's own message loop lets the timer fire.
        UINT_PTR timer = SetTimer(NULL, 0, 100, ChooseFirstItem);
        ruler->SendMessage(WM_CONTEXTMENU, (WPARAM)ruler->m_hWnd, MAKELPARAM(20, 10));
        DrainMessages();
        // Without a menu the call may return before the 100 ms are over, and the timer would then
        // still be running.
        KillTimer(NULL, timer);
        // Without a handler no menu comes up, so the keys choose nothing.
        CHECK(g_topCommands == (handles ? std::vector<WPARAM>{ID_RULER_AND_GRID_SETTINGS} : std::vector<WPARAM>{}));
        top->DestroyWindow();
    }
}

namespace {

// The tables and the scope have to exist for as long as Serialize runs. The archive gets its
// document by hand, as MFC does itself when it saves a file.
Bytes SaveMap(CPlotDoc* doc)
{
    CAttribTables tables("memory.zvm");
    CLoadContextScope scope(doc, &tables);
    return StoreBytes([&](CArchive& ar) {
        ar.m_pDocument = doc;
        doc->Serialize(ar);
    });
}

void LoadMap(CPlotDoc* doc, const Bytes& bytes)
{
    CAttribTables tables("memory.zvm");
    CLoadContextScope scope(doc, &tables);
    LoadBytes(bytes, [&](CArchive& ar) {
        ar.m_pDocument = doc;
        doc->Serialize(ar);
    });
}

} // namespace

TEST_CASE("The map file keeps the views' show flags and ruler words and shows the rulers by them")
{
    ToolFixture f;
    REQUIRE(RegisterRuler(AfxGetInstanceHandle()));
    // A second view of the same document beside f.view. The words are set on this one only, so
    // finding them in f.view shows that loading hands them to both.
    CPlotView* first = f.map.view;
    first->m_wShowFlags = SHOW_RULERS | SHOW_GRID | SHOW_PAGE_OUTLINE;
    first->m_hRuler.wFlags = RULER_SNAP;
    first->m_hRuler.nDivisions = 8;
    first->m_hRuler.nGridDivisions = 4;
    first->m_vRuler.wFlags = RULER_SHOW_POSITION;
    first->m_vRuler.nDivisions = 32;
    first->m_vRuler.nGridDivisions = 2;
    const Bytes saved = SaveMap(f.doc);

    // Spoils the values after saving, so the checks below can pass only if loading restores them.
    first->m_wShowFlags = 0;
    first->m_hRuler.nDivisions = first->m_vRuler.nDivisions = 1;
    REQUIRE_FALSE(f.view->m_bRulersVisible);
    LoadMap(f.doc, saved);
    // Every map view of the document takes the words; the one in a frame shows its rulers.
    for (CPlotView* view : {first, f.view}) {
        CHECK(view->m_wShowFlags == (SHOW_RULERS | SHOW_GRID | SHOW_PAGE_OUTLINE));
        CHECK(view->m_hRuler.wFlags == RULER_SNAP);
        CHECK(view->m_hRuler.nDivisions == 8);
        CHECK(view->m_vRuler.nDivisions == 32);
        CHECK(view->m_vRuler.nGridDivisions == 2);
    }
    CHECK(f.view->m_bRulersVisible);
    REQUIRE(f.view->m_hRuler.pRuler != NULL);
    CHECK(StateOf(f.view->m_hRuler.pRuler).divisions == 8);
    // Saving again must give the same bytes, so nothing is lost or altered on the way through the
    // file.
    CHECK(SaveMap(f.doc) == saved);

    // Flags without the rulers bit take the rulers away.
    first->m_wShowFlags = SHOW_PAGE_OUTLINE;
    // f.view still holds the rulers bit at this point; the flags that are saved, and then take its
    // rulers away, are those of the first view.
    LoadMap(f.doc, SaveMap(f.doc));
    CHECK_FALSE(f.view->m_bRulersVisible);
}
