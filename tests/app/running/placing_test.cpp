// What a user meets placing a scale bar and a legend, and the right toolbar and the PID box as
// map and worksheet windows come and go.
#include "RunningProgram.h"

#include "core/objects/DocumentEvents.h"
#include "document/Scalebar.h"
#include "document/Tool.h"
#include "thematic/HatchMapDlg.h"
#include "thematic/LegendDlg.h"
#include <afxmdi.h>
#include <commctrl.h>

using namespace running;

namespace {

// What the placement loop showed and where the user's input went.
struct Placing {
    std::string prompt;            // pane 0 while placing
    std::vector<std::string> at;   // pane 1 after each mouse move
    bool captured = false;
    bool moved = false;
    std::vector<MSG> input;        // posted to the capturing window, in order
};
Placing* g_placing = nullptr;

// Runs inside the loop (its timers are dispatched): notes the prompt, then gives the input one
// message a tick (a press with its release), each move's position read back at the next tick.
void CALLBACK FeedPlacement(HWND, UINT, UINT_PTR id, DWORD)
{
    Placing& p = *g_placing;
    HWND tracker = GetCapture();
    if (!tracker)
        return;
    if (!p.captured) {
        p.captured = true;
        p.prompt = Pane(0);
    } else if (p.moved) {
        p.at.push_back(Pane(1));
    }
    if (p.input.empty()) {
        KillTimer(NULL, id);
        return;
    }
    const MSG m = p.input.front();
    p.input.erase(p.input.begin());
    PostMessageA(tracker, m.message, m.wParam, m.lParam);
    p.moved = m.message == WM_MOUSEMOVE;
    if (m.message == WM_LBUTTONDOWN && !p.input.empty()) {
        PostMessageA(tracker, p.input.front().message, 0, p.input.front().lParam);
        p.input.erase(p.input.begin());
    }
}

MSG Mouse(UINT message, POINT client)
{
    MSG m = {};
    m.message = message;
    m.lParam = MAKELPARAM(client.x, client.y);
    return m;
}

MSG Key(UINT key)
{
    MSG m = {};
    m.message = WM_KEYDOWN;
    m.wParam = key;
    return m;
}

RECT Page(CPlotDoc* doc)
{
    const RECT& r = doc->m_rcPage;
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// The command run with its dialog answered OK and the input given to the placement loop.
Placing Place(UINT command, UINT dialog, std::vector<MSG> input)
{
    Placing placing;
    placing.input = std::move(input);
    g_placing = &placing;
    CPromptScript script;
    script.AnswerDialog(dialog, nullptr, IDOK);
    const UINT_PTR timer = SetTimer(NULL, 0, 50, FeedPlacement);
    Command(command);
    KillTimer(NULL, timer);
    g_placing = nullptr;
    CheckClean(script, "placing");
    return placing;
}

BOOL CALLBACK CollectToolbar(HWND w, LPARAM bars)
{
    char name[64] = "";
    GetClassNameA(w, name, sizeof name);
    if (lstrcmpiA(name, TOOLBARCLASSNAMEA) == 0)
        ((std::vector<HWND>*)bars)->push_back(w);
    return TRUE;
}

// Whether the toolbar button of the command is enabled in the frame's toolbar that has it.
bool ToolButtonEnabled(UINT id)
{
    std::vector<HWND> bars;
    EnumChildWindows(Frame().m_hWnd, CollectToolbar, (LPARAM)&bars);
    for (HWND bar : bars)
        if (SendMessageA(bar, TB_COMMANDTOINDEX, id, 0) >= 0)
            return SendMessageA(bar, TB_ISBUTTONENABLED, id, 0) != 0;
    FAIL("no toolbar has " << id);
    return false;
}

// The frame's idle update of its bars, as the program's loop does it.
void IdleUpdate()
{
    PumpWaiting();
    for (LONG i = 0; i < 50 && TheProgram().app->OnIdle(i); ++i) {
    }
}

} // namespace

TEST_CASE("Map > Scale Bar shows the bar's outline at the cursor at once and keeps a click off the page on it",
          "[placing]")
{
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("placed", 3, 2, 8));
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    CPlotView* view = ViewOf(doc);
    RECT client;
    view->GetClientRect(&client);
    // Two moves, then a click at the view's bottom-right corner, beyond the page at this zoom.
    const POINT a = {client.right / 3, client.bottom / 3}, b = {client.right / 2, client.bottom / 2};
    const POINT corner = {client.right - 3, client.bottom - 3};
    POINT cornerPage = corner;
    view->ClientDPtoLP(&cornerPage, 1);
    REQUIRE_FALSE(PtInRect(&doc->m_rcPage, cornerPage));

    const Placing placing = Place(1093, 560, {Mouse(WM_MOUSEMOVE, a), Mouse(WM_MOUSEMOVE, b),
                                             Mouse(WM_LBUTTONDOWN, corner), Mouse(WM_LBUTTONUP, corner)});

    CHECK(placing.prompt.find("Click or press Enter") == 0);
    CHECK(placing.prompt.find("Esc") != std::string::npos);
    // The coordinates pane follows the mouse before any click.
    REQUIRE(placing.at.size() >= 2);
    CHECK_FALSE(placing.at[0].empty());
    CHECK(placing.at[0] != placing.at[1]);
    CHECK(Pane(0).find("Click") == std::string::npos);
    DisplayObject* added = layer->GetObjectList()->GetLastObject();
    REQUIRE(added != NULL);
    REQUIRE(added->GetTypeCode() == DO_SCALEBAR);
    DL_Scale* bar = static_cast<DL_Scale*>(added);
    CAPTURE(bar->m_rect.left, bar->m_rect.top, bar->m_rect.right, bar->m_rect.bottom);
    CHECK(Inside(bar->m_rect, Page(doc)));
    // Moved no further than onto the page: its corner stands at the page's.
    CHECK(std::max(bar->m_rect.right, bar->m_rect.left) == Page(doc).right);
}

TEST_CASE("Map > Legend placed by Enter off the page, or left to its default place, stands on the page",
          "[placing]")
{
    const std::string shp = WriteSquares("legend", 3, 2, 8);
    for (const bool enter : {true, false}) {
        CAPTURE(enter);
        CPlotDoc* doc = NewMap();
        ImportShapefile(shp);
        LoadData(shp);
        PlotLayer* layer = doc->m_layers.m_pCurrent;
        {
            CPromptScript script;
            script.AnswerDialog(IDD_HATCH_MAP, HatchMapAnswer(": PID", ": LON"));
            Command(1081);
            CheckClean(script, "hatch map");
        }
        REQUIRE(layer->m_wMapType == MAP_HATCH);
        // The cursor at the view's bottom-right corner, beyond the page at this zoom.
        CPlotView* view = ViewOf(doc);
        RECT client;
        view->GetClientRect(&client);
        POINT corner = {client.right - 3, client.bottom - 3};
        ClientToScreen(view->m_hWnd, &corner);
        SetCursorPos(corner.x, corner.y);

        const Placing placing = Place(1092, IDD_LEGEND, {Key(enter ? VK_RETURN : VK_ESCAPE)});
        CHECK(placing.prompt.find("Click or press Enter where the legend goes") == 0);
        REQUIRE(layer->m_pLegend != NULL);
        const RECT& legend = layer->m_pLegend->m_rect;
        CAPTURE(legend.left, legend.top, legend.right, legend.bottom);
        CHECK(Inside(legend, Page(doc)));
        if (enter)   // moved no further than onto the page
            CHECK(legend.right == Page(doc).right);
    }
}

TEST_CASE("The Select button stays enabled in a map after a worksheet window was shown", "[placing][toolbar]")
{
    CPlotDoc* doc = NewMap();
    const std::string shp = WriteSquares("select", 2, 1, 4);
    ImportShapefile(shp);
    LoadData(shp);
    IdleUpdate();
    REQUIRE(ToolButtonEnabled(ID_TOOL_SELECT));
    OpenLayerWorksheet();
    IdleUpdate();
    CHECK_FALSE(ToolButtonEnabled(ID_TOOL_SELECT));   // the worksheet has no Select tool
    Frame().MDIActivate(ViewOf(doc)->GetParentFrame());
    REQUIRE(WaitFor([&] { return TheProgram().app->GetActiveView() == ViewOf(doc); }));
    IdleUpdate();
    CHECK(ToolButtonEnabled(ID_TOOL_SELECT));
}

TEST_CASE("The PID box shows nothing of a map closed before", "[placing][pidbox]")
{
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("pidbox", 2, 1, 4));
    DisplayList* list = doc->m_layers.m_pCurrent->GetObjectList();
    POSITION pos = list->GetHeadPosition();
    DisplayObject* first = list->GetNextObject(pos);
    first->Select(FALSE, TRUE, FALSE, FALSE);
    list->RefreshSelectionStats();
    GetDocumentEvents().updatePidEdit(doc->m_layers.m_pCurrent);
    CEdit& box = Frame().GetPidToolBar().m_editBox;
    CString shown;
    box.GetWindowText(shown);
    REQUIRE(shown == "P0");

    NewMap();   // the map closed, a new one open
    IdleUpdate();
    box.GetWindowText(shown);
    CHECK(shown.IsEmpty());
}
