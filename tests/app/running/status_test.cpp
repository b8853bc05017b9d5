// The status bar's selection, size and layer panes follow the commands that change them.
#include "RunningProgram.h"

#include "app/LayerManagerBar.h"
#include "data/QueryDlg.h"
#include "resources/resource.h"
#include "thematic/LineGraphMapDlg.h"
#include "thematic/SymbolMapDlg.h"
#include "ui/LayerDlg.h"
#include "ui/UnionAreasDlg.h"

using namespace running;

TEST_CASE("The status panes follow import, Select All, Delete, Undo, Redo and Create New Layer", "[status]")
{
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("three", 3, 1, 4));
    PlotLayer* imported = doc->m_layers.m_pCurrent;
    REQUIRE(imported != nullptr);
    REQUIRE(CountAreas(imported) == 3);
    CHECK(Pane(STATUS_PANE_LAYER) == (LPCSTR)imported->GetName());

    Command(ID_SELECT_ALL);
    CHECK(Pane(STATUS_PANE_MESSAGE) == "3 Objects Selected");
    const std::string size = Pane(STATUS_PANE_MEASURE);
    CHECK(size.find(" x ") != std::string::npos);

    // Undo and Redo deselect what they give back; Select All in between makes a stale text show.
    struct Step {
        UINT command;
        const char* name;
        int areas;
        const char* message;
        bool sized;
    };
    const Step steps[] = {
        {ID_EDIT_CLEAR, "Delete", 0, "Nothing Selected", false},
        {ID_EDIT_UNDO, "Undo", 3, "Nothing Selected", false},
        {ID_SELECT_ALL, "Select All", 3, "3 Objects Selected", true},
        {ID_EDIT_REDO, "Redo", 0, "Nothing Selected", false},
        {ID_EDIT_UNDO, "Undo again", 3, "Nothing Selected", false},
        {ID_SELECT_ALL, "Select All again", 3, "3 Objects Selected", true},
    };
    for (const Step& step : steps) {
        CAPTURE(step.name);
        Command(step.command);
        CHECK(CountAreas(imported) == step.areas);
        CHECK(Pane(STATUS_PANE_MESSAGE) == step.message);
        CHECK(Pane(STATUS_PANE_MEASURE) == (step.sized ? size : ""));
        if (step.command == ID_EDIT_CLEAR)
            CaptureScreen("/tmp/orrelin_running_delete.png");
    }

    Command(ID_CREATE_NEW_LAYER);
    PlotLayer* created = doc->m_layers.m_pCurrent;
    REQUIRE(created != imported);
    CHECK(Pane(STATUS_PANE_LAYER) == (LPCSTR)created->GetName());
    CHECK(Pane(STATUS_PANE_LAYER) != (LPCSTR)imported->GetName());
    CHECK(Pane(STATUS_PANE_MESSAGE) == "Nothing Selected");
    CHECK(Pane(STATUS_PANE_MEASURE) == "");
    CaptureScreen("/tmp/orrelin_running_newlayer.png");

    // Undo of the new layer: the imported layer is current again.
    Command(ID_EDIT_UNDO);
    CHECK(doc->m_layers.m_pCurrent == imported);
    CHECK(Pane(STATUS_PANE_LAYER) == (LPCSTR)imported->GetName());
}

TEST_CASE("The status panes follow a new layer made current in the Layers dialog", "[status]")
{
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("three", 3, 1, 4));
    PlotLayer* imported = doc->m_layers.m_pCurrent;
    REQUIRE(imported != nullptr);
    Command(ID_SELECT_ALL);
    REQUIRE(Pane(STATUS_PANE_MESSAGE) == "3 Objects Selected");

    CPromptScript script;
    script.AnswerDialog(IDD_LAYERS, [](HWND d) { SendMessageA(GetDlgItem(d, IDC_LAYER_NEW), BM_CLICK, 0, 0); });
    Command(1100);
    CheckClean(script, "layers dialog");
    PlotLayer* created = doc->m_layers.m_pCurrent;
    REQUIRE(created != imported);
    CHECK(Pane(STATUS_PANE_LAYER) == (LPCSTR)created->GetName());
    CHECK(Pane(STATUS_PANE_MESSAGE) == "Nothing Selected");
    CHECK(Pane(STATUS_PANE_MEASURE) == "");
}

namespace {

// The message pane's text for the current layer's selection as it stands.
std::string SelectionTextNow(CPlotDoc* doc)
{
    const int count = doc->m_layers.m_pCurrent->GetObjectList()->GetSelectedCount();
    return count >= 2 ? std::to_string(count) + " Objects Selected" : count == 0 ? "Nothing Selected" : "";
}

} // namespace

TEST_CASE("The status panes follow shape conversion, a union and a deleted layer", "[status]")
{
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("three", 3, 1, 4));
    PlotLayer* imported = doc->m_layers.m_pCurrent;
    REQUIRE(imported != nullptr);

    struct Step {
        UINT command;
        const char* name;
        UINT dialog;   // answered with OK, or 0
        int areas;     // in the layer afterwards
    };
    const Step steps[] = {
        {ID_SELECT_ALL, "Select All", 0, 3},
        {1112, "Area to Curve", 0, 0},
        {ID_EDIT_UNDO, "Undo", 0, 3},
        {ID_SELECT_ALL, "Select All", 0, 3},
        // The three areas are apart: the union keeps them as they are.
        {1103, "Union of Areas", IDD_UNION_AREAS, 3},
    };
    for (const Step& step : steps) {
        CAPTURE(step.name);
        CPromptScript script;
        if (step.dialog)
            script.AnswerDialog(step.dialog, nullptr);
        const std::string before = Pane(STATUS_PANE_MESSAGE);
        const int selectedBefore = imported->GetObjectList()->GetSelectedCount();
        Command(step.command);
        CheckClean(script, step.name);
        CHECK(CountAreas(imported) == step.areas);
        const std::string expected = SelectionTextNow(doc);
        if (!expected.empty())
            CHECK(Pane(STATUS_PANE_MESSAGE) == expected);
        else
            CHECK((Pane(STATUS_PANE_MESSAGE) != before || selectedBefore == 1));
        CHECK(Pane(STATUS_PANE_LAYER) == (LPCSTR)imported->GetName());
    }

    // The current layer deleted in the Layers dialog: the pane names the layer made current.
    Command(ID_CREATE_NEW_LAYER);
    PlotLayer* created = doc->m_layers.m_pCurrent;
    REQUIRE(created != imported);
    REQUIRE(Pane(STATUS_PANE_LAYER) == (LPCSTR)created->GetName());
    CPromptScript script;
    script.AnswerDialog(IDD_LAYERS, [](HWND d) { SendMessageA(GetDlgItem(d, IDC_LAYER_DELETE), BM_CLICK, 0, 0); });
    Command(1100);
    for (const CPromptRecord& shown : script.GetShown())
        UNSCOPED_INFO("shown " << shown.nIDTemplate << " " << (LPCSTR)shown.strText);
    CHECK(script.GetErrors().empty());
    REQUIRE(doc->m_layers.m_pCurrent != nullptr);
    CHECK(doc->m_layers.m_pCurrent != created);
    CHECK(Pane(STATUS_PANE_LAYER) == (LPCSTR)doc->m_layers.m_pCurrent->GetName());
    CHECK(Pane(STATUS_PANE_MESSAGE) == SelectionTextNow(doc));
}

namespace {

// A key pressed in the focused window, as the message loop delivers it.
void PostKey(UINT key)
{
    PostMessageA(GetFocus(), WM_KEYDOWN, key, 0);
    PostMessageA(GetFocus(), WM_KEYUP, key, 0xC0000001);
    PumpWaiting();
}

// The panes for the current selection as Select All after Deselect All shows them afresh.
struct PanesAfresh {
    std::string message, measure;
};
PanesAfresh ShownAfresh()
{
    Command(ID_DESELECT_ALL);
    Command(ID_SELECT_ALL);
    return {Pane(STATUS_PANE_MESSAGE), Pane(STATUS_PANE_MEASURE)};
}

} // namespace

TEST_CASE("The layer pane follows a layer chosen in the Layer Manager", "[status]")
{
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("three", 3, 1, 4));
    PlotLayer* imported = doc->m_layers.m_pCurrent;
    Command(ID_CREATE_NEW_LAYER);
    PlotLayer* created = doc->m_layers.m_pCurrent;
    REQUIRE(created != imported);
    REQUIRE(Pane(STATUS_PANE_LAYER) == (LPCSTR)created->GetName());

    CLayerManagerBar& bar = Frame().GetLayerManagerBar();
    const bool shown = bar.IsBarVisible() != FALSE;
    if (!shown)
        Command(1021);
    CLayerTreeCtrl& tree = bar.GetTree();
    REQUIRE(WaitFor([&] { return tree.IsWindowVisible() && tree.GetRowCount() == 2; }));
    tree.SetFocus();
    REQUIRE(GetFocus() == tree.m_hWnd);
    // The top row is the new layer; the one below it is chosen with Return.
    PostKey(VK_HOME);
    PostKey(VK_DOWN);
    REQUIRE(tree.GetSelectedLayer() == imported);
    PostKey(VK_RETURN);
    CHECK(doc->m_layers.m_pCurrent == imported);
    CHECK(Pane(STATUS_PANE_LAYER) == (LPCSTR)imported->GetName());
    CHECK(Pane(STATUS_PANE_MESSAGE) == "Nothing Selected");

    // And back up to the new layer.
    PostKey(VK_UP);
    PostKey(VK_RETURN);
    CHECK(doc->m_layers.m_pCurrent == created);
    CHECK(Pane(STATUS_PANE_LAYER) == (LPCSTR)created->GetName());
    if (!shown)
        Command(1021);
}

TEST_CASE("The selection panes follow a selection made by a query", "[status]")
{
    CPlotDoc* doc = NewMap();
    const std::string shp = WriteSquares("three", 3, 1, 4);
    ImportShapefile(shp);
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    LoadData(shp);
    REQUIRE(layer->m_pWorksheet != NULL);
    Command(ID_DESELECT_ALL);
    REQUIRE(Pane(STATUS_PANE_MESSAGE) == "Nothing Selected");

    // The squares' centres lie at longitudes -83, -81 and -79: two of them east of -82.
    CPromptScript script;
    script.AnswerDialog(IDD_QUERY, [](HWND d) {
        // Select the areas, over the whole map, where the centre lies east of -82.
        SendDlgItemMessageA(d, 101, CB_SETCURSEL, 0, 0);
        SendDlgItemMessageA(d, 102, CB_SETCURSEL, 3, 0);
        HWND types = GetDlgItem(d, 120);
        SendMessageA(types, LB_SETSEL, FALSE, -1);
        SendMessageA(types, LB_SETSEL, TRUE, 1);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(120, LBN_SELCHANGE), (LPARAM)types);
        SetDlgItemTextA(d, 112, "[LON] > -82");
    });
    Command(1120);
    CheckClean(script, "query");
    REQUIRE(layer->GetObjectList()->GetSelectedCount() == 2);
    const std::string message = Pane(STATUS_PANE_MESSAGE), measure = Pane(STATUS_PANE_MEASURE);
    CHECK(message == "2 Objects Selected");
    const PanesAfresh afresh = ShownAfresh();
    CHECK(afresh.message == "3 Objects Selected");
    CHECK(measure.find(" x ") != std::string::npos);
    CHECK(measure != afresh.measure);
}

TEST_CASE("The size and selection panes follow a vertex deleted in Reshape", "[status]")
{
    CPlotDoc* doc = NewMap();
    // One ring of eight vertices: its first vertex is its easternmost point.
    ImportShapefile(WriteSquares("octagon", 1, 1, 8));
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    REQUIRE(CountAreas(layer) == 1);
    CPlotView* view = ViewOf(doc);
    Command(ID_SELECT_ALL);
    DisplayObject* area = layer->GetObjectList()->GetFirstSelected();
    REQUIRE(area != nullptr);
    const std::string before = Pane(STATUS_PANE_MEASURE);
    REQUIRE(before.find(" x ") != std::string::npos);

    tagGPOINT* v = NULL;
    const int n = area->GetVertices(&v);
    REQUIRE(n == 9);
    POINT at = {(LONG)std::lround(v[0].x), (LONG)std::lround(v[0].y)};
    view->ClientLPtoDP(&at, 1);
    // Reshape takes the click on the vertex, Delete and Return from the queue.
    view->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    view->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    view->PostMessage(WM_KEYDOWN, VK_DELETE, 0);
    view->PostMessage(WM_KEYDOWN, VK_RETURN, 0);
    {
        CPromptScript script;
        Command(1114);
        CheckClean(script, "reshape");
    }
    REQUIRE(area->GetVertices(&v) == 8);
    const std::string message = Pane(STATUS_PANE_MESSAGE), measure = Pane(STATUS_PANE_MEASURE);
    CHECK(measure != before);
    const PanesAfresh afresh = ShownAfresh();
    CHECK(measure == afresh.measure);
    CHECK(message == afresh.message);
}

namespace {

// What closes the menu once its popup shows: EndMenu alone (nothing chosen), or with a command
// posted first, as the system posts the chosen item's command.
UINT g_chosenCommand = 0;
DWORD g_menuStart = 0;
bool g_menuShown = false;

void CALLBACK CloseMenuWhenShown(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND popup = FindWindowA("#32768", NULL);
    g_menuShown = popup != NULL && IsWindowVisible(popup);
    if (!g_menuShown && GetTickCount() - g_menuStart < wait::kCapMs)
        return;
    KillTimer(NULL, timer);
    if (g_chosenCommand != 0)
        Frame().PostMessage(WM_COMMAND, g_chosenCommand);
    EndMenu();
}

// The main frame's menu opened as Alt and the letter open it, and closed from its own loop;
// whether its popup showed.
bool OpenAndCloseMenu(char letter, UINT chosenCommand)
{
    g_chosenCommand = chosenCommand;
    g_menuStart = GetTickCount();
    g_menuShown = false;
    SetTimer(NULL, 0, 20, CloseMenuWhenShown);
    Frame().SendMessage(WM_SYSCOMMAND, SC_KEYMENU, letter);
    PumpWaiting();
    return g_menuShown;
}

} // namespace

TEST_CASE("A closed menu, a closed error box and a left toolbar button leave the selection's text in the message pane", "[status]")
{
    NewMap();
    ImportShapefile(WriteSquares("three", 3, 1, 4));
    Command(ID_SELECT_ALL);
    REQUIRE(Pane(STATUS_PANE_MESSAGE) == "3 Objects Selected");
    UINT id = 0, style = 0;
    int width = 0;
    Frame().GetStatusBar().GetPaneInfo(STATUS_PANE_MESSAGE, id, style, width);

    SECTION("a menu closed without a choice")
    {
        REQUIRE(OpenAndCloseMenu('f', 0));
    }
    SECTION("a menu choice whose command reports an error")
    {
        // Help > Index with no help file beside the program: message 5015.
        LPCSTR help = GetMapApp()->m_pszHelpFilePath;
        REQUIRE((help == NULL || GetFileAttributesA(help) == INVALID_FILE_ATTRIBUTES));
        CPromptScript script;
        std::string error;
        script.AnswerDialog(IDD_ERRORBOX, [&](HWND d) {
            char text[256] = "";
            GetDlgItemTextA(d, IDC_ERRORBOX_TEXT, text, sizeof text);
            error = text;
        });
        REQUIRE(OpenAndCloseMenu('h', ID_HELP_INDEX));
        REQUIRE(WaitFor([&] { return script.GetPendingCount() == 0; }));
        CHECK_FALSE(error.empty());
    }
    SECTION("the mouse off a toolbar button whose prompt showed")
    {
        CToolBar* bar = Frame().GetToolBar(0);
        NMTBHOTITEM hot = {};
        hot.hdr.hwndFrom = bar->m_hWnd;
        hot.hdr.idFrom = (UINT_PTR)bar->GetDlgCtrlID();
        hot.hdr.code = TBN_HOTITEMCHANGE;
        hot.idNew = ID_FILE_OPEN;
        ::SendMessageA(::GetParent(bar->m_hWnd), WM_NOTIFY, hot.hdr.idFrom, (LPARAM)&hot);
        REQUIRE(Pane(STATUS_PANE_MESSAGE) != "3 Objects Selected");
        hot.dwFlags = HICF_LEAVING;
        ::SendMessageA(::GetParent(bar->m_hWnd), WM_NOTIFY, hot.hdr.idFrom, (LPARAM)&hot);
    }
    CHECK(Pane(STATUS_PANE_MESSAGE) == "3 Objects Selected");
    // The message pane is back to its width beside the other panes.
    UINT idAfter = 0, styleAfter = 0;
    int widthAfter = 0;
    Frame().GetStatusBar().GetPaneInfo(STATUS_PANE_MESSAGE, idAfter, styleAfter, widthAfter);
    CHECK(styleAfter == style);
    CHECK(widthAfter == width);
}

TEST_CASE("A menu closed with no window open leaves Ready in the message pane", "[status]")
{
    NewMap();
    ImportShapefile(WriteSquares("closed", 2, 1, 4));
    Command(ID_SELECT_ALL);
    TheProgram().app->CloseAllDocuments(TRUE);
    PumpWaiting();
    REQUIRE(OpenAndCloseMenu('f', 0));
    CHECK(Pane(STATUS_PANE_MESSAGE) == "Ready");
}

TEST_CASE("A counter set thousands of times during long work takes little time and ends showing its last text",
          "[status]")
{
    NewMap();
    CMapStatusBar& bar = Frame().GetStatusBar();
    PumpWaiting();
    // The text the bar's control holds, which its painting shows.
    auto shown = [&] {
        char text[128] = "";
        bar.DefWindowProc(SB_GETTEXTA, STATUS_PANE_MESSAGE, (LPARAM)text);
        return std::string(text);
    };
    // A walk over a million linked points sets the counter 100,000 times.
    const DWORD start = GetTickCount();
    char text[64];
    for (int i = 1; i <= 100000; ++i) {
        snprintf(text, sizeof text, "Computing linked data: %d", i * 10);
        bar.SetText(STATUS_PANE_MESSAGE, text);
    }
    // A paint of the bar, or even a call to the server to ask for one, for each would take seconds.
    const DWORD took = GetTickCount() - start;
    INFO("100,000 texts took " << took << " ms");
    CHECK(took < 1000);
    CHECK(Pane(STATUS_PANE_MESSAGE) == "Computing linked data: 1000000");
    CHECK(WaitFor([&] { return shown() == "Computing linked data: 1000000"; }, 2000));
    // After a pause the next text shows at once (the pause timed by the clock the bar reads, whose
    // ticks can be coarse).
    const DWORD pause = GetTickCount();
    while (GetTickCount() - pause <= CMapStatusBar::kShowEveryMs)
        Sleep(10);
    bar.SetText(STATUS_PANE_MESSAGE, "Counting done");
    CHECK(shown() == "Counting done");
}

TEST_CASE("A theme dialog's walk over the linked areas leaves the selection's text in the message pane", "[status]")
{
    struct Kind {
        const char* name;
        UINT command, dialog;
        int variable;
    } kinds[] = {
        {"symbol map", 1085, IDD_SYMBOL_MAP, IDC_SYMBOL_VARIABLE},
        {"line graph map", 1088, IDD_LINEGRAPH_MAP, IDC_LINEGRAPH_VARIABLE},
    };
    for (const Kind& kind : kinds) {
        DYNAMIC_SECTION(kind.name)
        {
            NewMap();
            const std::string shp = WriteSquares("walked", 4, 3, 4);
            ImportShapefile(shp);
            LoadData(shp);
            Command(ID_SELECT_ALL);
            REQUIRE(Pane(STATUS_PANE_MESSAGE) == "12 Objects Selected");
            std::string shown;
            CPromptScript script;
            script.AnswerDialog(kind.dialog, [&](HWND d) {
                ChooseEnding(d, 302, ": PID");
                ChooseEnding(d, kind.variable, ": LON");
                shown = Pane(STATUS_PANE_MESSAGE);
            }, IDCANCEL);
            Command(kind.command);
            CheckClean(script, kind.name);
            CHECK(shown == "12 Objects Selected");
        }
    }
}
