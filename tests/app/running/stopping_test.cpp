// Long work in the running program shows the status bar's gauge and stops when the user presses
// a key and chooses Abort, leaving the map or the worksheet as it was; a print job stops at the
// printing dialog's Cancel, and no page reaches the queue.
#include "RunningProgram.h"

#include "app/ProgressGauge.h"
#include "boundary/ThinDlg.h"
#include "core/objects/ProgressReport.h"
#include "data/DataFileOpen.h"
#include "data/LayerDataSource.h"
#include "data/QNWksDoc.h"
#include "document/Tool.h"
#include "geo/ProjectionForm.h"
#include "resources/resource.h"
#include "tests/support/PdfReadBack.h"
#include "thematic/DensityMapDlg.h"
#include "thematic/PinMapSheet.h"
#include "thematic/PrismRender.h"
#include "view/PrintingDlg.h"
#include "worksheet/WksHelp.h"
#include "worksheet/WksLibraryState.h"
#include "worksheet/WksView.h"

#include <algorithm>
#include <sstream>

using namespace running;

namespace {

const UINT IDD_ABORT = 507, IDC_ABORT_ABORT = 3760;

// Presses Escape through the input system, as the user does, from within the long work: at the
// first stop check that finds the gauge shown under the caption, the picture taken first. The
// work then waits at that check until the program's own test has taken the press (or the cap
// passes), so it cannot end before the stop is seen. Work that reports its steps waits at its
// first step under the caption until then, so that the gauge shows however fast the machine;
// for work that only checks the stop, the gauge's clock moves on past its first showing.
class StopAtGauge
{
public:
    explicit StopAtGauge(const char* caption, const char* picture = NULL)
        : m_caption(caption), m_picture(picture), m_programReport(&GetProgressReport()), m_report(*m_programReport)
    {
        SetForegroundWindow(Frame().m_hWnd);
        s_active = this;
        s_clockAhead = 0;
        CProgressGauge::SetClock(Clock);
        m_programTest = CProgressGauge::SetAbortTest(Check);
        m_report.stepProgress = Step;
        SetProgressReport(&m_report);
    }
    ~StopAtGauge()
    {
        SetProgressReport(m_programReport);
        CProgressGauge::SetAbortTest(m_programTest);
        CProgressGauge::SetClock(NULL);
        s_active = NULL;
    }
    bool Pressed() const { return m_pressed; }

private:
    static BOOL Check()
    {
        StopAtGauge& s = *s_active;
        const HWND gauge = GaugeWindow();
        if (!s.m_pressed && gauge != NULL && !IsWindowVisible(gauge) && Pane(STATUS_PANE_MESSAGE) == s.m_caption) {
            s_clockAhead += 1000;
            return s.m_programTest();
        }
        if (s.m_pressed || gauge == NULL || !IsWindowVisible(gauge) || Pane(STATUS_PANE_MESSAGE) != s.m_caption)
            return s.m_programTest();
        if (s.m_picture)
            CaptureScreen(s.m_picture);
        PressKey(VK_ESCAPE);
        s.m_pressed = true;
        BOOL stop = FALSE;
        wait::Until([&] { return (stop = s.m_programTest()) != FALSE; }, wait::kCapMs, [] {});
        return stop;
    }
    static BOOL Step(int i, int n, int every)
    {
        StopAtGauge& s = *s_active;
        BOOL (*step)(int, int, int) = s.m_programReport->stepProgress;
        BOOL go = TRUE;
        if (!s.m_pressed && (every < 2 || i % every == 0) && Pane(STATUS_PANE_MESSAGE) == s.m_caption)
            wait::Until([&] { return !(go = step(i, n, every)) || s.m_pressed; }, wait::kCapMs, [] {});
        return go && step(i, n, every);
    }
    static DWORD Clock() { return GetTickCount() + s_clockAhead; }
    static inline StopAtGauge* s_active = NULL;
    static inline DWORD s_clockAhead = 0;
    const std::string m_caption;
    const char* m_picture;
    const ProgressReport* m_programReport;
    ProgressReport m_report;
    CProgressGauge::AbortTest m_programTest = NULL;
    bool m_pressed = false;
};

// What a layer holds: its map type and theme, each object's type, selection, rectangle and
// vertices.
struct LayerState {
    struct Object {
        BYTE type;
        bool selected;
        RECT rect;
        std::vector<tagGPOINT> vertices;
        bool operator==(const Object& o) const
        {
            return type == o.type && selected == o.selected && EqualRect(&rect, &o.rect) &&
                   vertices.size() == o.vertices.size() &&
                   std::equal(vertices.begin(), vertices.end(), o.vertices.begin(),
                              [](const tagGPOINT& a, const tagGPOINT& b) { return a.x == b.x && a.y == b.y; });
        }
    };
    WORD mapType;
    const void* theme;
    std::vector<Object> objects;
    explicit LayerState(PlotLayer* layer) : mapType(layer->m_wMapType), theme(layer->m_pThematic)
    {
        DisplayList* list = layer->GetObjectList();
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* o = list->GetNextObject(pos);
            tagGPOINT* v = NULL;
            const int n = o->GetVertices(&v);
            objects.push_back({o->GetTypeCode(), o->IsSelected() != FALSE, o->m_rect,
                               v && n > 0 ? std::vector<tagGPOINT>(v, v + n) : std::vector<tagGPOINT>()});
        }
    }
    bool operator==(const LayerState& o) const
    {
        return mapType == o.mapType && theme == o.theme && objects == o.objects;
    }
    // Where this state (after) first differs from before, for a failure's message.
    std::string DifferenceFrom(const LayerState& before) const
    {
        std::ostringstream out;
        if (mapType != before.mapType)
            out << "map type " << before.mapType << " -> " << mapType << "; ";
        if (theme != before.theme)
            out << "theme " << before.theme << " -> " << theme << "; ";
        if (objects.size() != before.objects.size())
            out << "objects " << before.objects.size() << " before, " << objects.size() << " after; ";
        const size_t n = std::min(objects.size(), before.objects.size());
        int shown = 0;
        for (size_t i = 0; i < n && shown < 5; ++i) {
            const Object &a = before.objects[i], &b = objects[i];
            if (a == b)
                continue;
            ++shown;
            out << "object " << i << ": type " << (int)a.type << " -> " << (int)b.type << ", selected "
                << a.selected << " -> " << b.selected << ", rect " << a.rect.left
                << "," << a.rect.top << "," << a.rect.right << "," << a.rect.bottom << " -> " << b.rect.left << ","
                << b.rect.top << "," << b.rect.right << "," << b.rect.bottom << ", vertices " << a.vertices.size()
                << " -> " << b.vertices.size() << "; ";
        }
        for (size_t i = n; i < objects.size() && i < n + 5; ++i)
            out << "added object " << i << ": type " << (int)objects[i].type << "; ";
        return out.str();
    }
};

// The layer as it stands against before, with what differs told when it differs.
void CheckLayerAsBefore(PlotLayer* layer, const LayerState& before)
{
    const LayerState after(layer);
    if (!(after == before))
        UNSCOPED_INFO("layer differs: " << after.DifferenceFrom(before));
    CHECK(after == before);
}

void Choose(HWND dialog, int id, int code)
{
    if (!combo::ChooseCode(dialog, id, code))
        FAIL("no entry with code " << code);
}

// A map of 3000 round areas of 256 vertices in longitude and latitude: its conversion lasts
// long enough for the gauge to show and a key press to reach it.
CPlotDoc* ManyAreasMap()
{
    static const std::string shp = WriteSquares("many", 60, 50, 256);
    CPlotDoc* doc = NewMap();
    ImportShapefile(shp);
    REQUIRE(doc->m_layers.m_pCurrent != nullptr);
    REQUIRE(CountAreas(doc->m_layers.m_pCurrent) == 3000);
    return doc;
}

bool g_cancelClicked;

// Clicks the printing dialog's Cancel once it is up.
void CALLBACK ClickPrintCancel(HWND, UINT, UINT_PTR id, DWORD)
{
    CPrintingDlg* printing = CPrintingDlg::GetRunning();
    if (printing == NULL || printing->m_hWnd == NULL || !printing->IsWindowVisible())
        return;
    KillTimer(NULL, id);
    g_cancelClicked = true;
    running::CaptureScreen("/tmp/orrelin_running_printing.png");
    PostMessageA(::GetDlgItem(printing->m_hWnd, IDCANCEL), BM_CLICK, 0, 0);
}

} // namespace

TEST_CASE("Convert Projection shows the gauge, and a stop leaves the map as it was", "[stop]")
{
    CPlotDoc* doc = ManyAreasMap();
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    const LayerState before(layer);
    const PROJPARAMS projection = doc->m_mapSettings.projection.m_params;
    const tagGRECT world = doc->m_mapSettings.world;
    const bool wasModified = doc->IsModified() != FALSE;

    CPromptScript script;
    script.AnswerDialog(IDD_MAP_PROJECTION, [](HWND d) {
        Choose(d, IDC_PROJ_TYPE, 4);
        Choose(d, IDC_PROJ_DATUM, 17);
    });
    // While the interruption is asked about, the gauge and its caption stand in the status bar.
    bool gaugeUp = false;
    std::string caption;
    script.AnswerDialog(IDD_ABORT, [&](HWND) {
        gaugeUp = GaugeWindow() != NULL;
        caption = Pane(STATUS_PANE_MESSAGE);
    }, IDC_ABORT_ABORT);
    {
        StopAtGauge stop("Projecting coordinates...", "/tmp/orrelin_running_gauge.png");
        Command(1098);
        CHECK(stop.Pressed());
    }
    CHECK(gaugeUp);
    CHECK(caption == "Projecting coordinates...");
    CheckClean(script, "stopped conversion");
    CHECK(GaugeWindow() == NULL);
    CHECK(Frame().GetStatusBar().IsEnabled());
    CHECK(doc->m_mapSettings.projection.m_params.type == projection.type);
    CHECK(memcmp(&doc->m_mapSettings.world, &world, sizeof world) == 0);
    CheckLayerAsBefore(layer, before);
    CHECK((doc->IsModified() != FALSE) == wasModified);
    // Nothing to undo of the stopped command: the import is the last step.
    CHECK(doc->m_pRedoStack == NULL);
}

TEST_CASE("Thin Boundary shows the gauge, and a stop leaves the map as it was and the dialog open", "[stop][thin]")
{
    CPlotDoc* doc = ManyAreasMap();
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    Command(ID_SELECT_ALL);
    const LayerState before(layer);
    CUndoRecord* const undo = doc->m_pUndoStack;
    CUndoRecord* const redo = doc->m_pRedoStack;

    CPromptScript script;
    bool pressed = false, open = false;
    char pointsBefore[32] = "", pointsAfter[32] = "";
    script.AnswerDialog(IDD_THIN_BOUNDARY, [&](HWND d) {
        GetDlgItemTextA(d, 100, pointsBefore, sizeof pointsBefore);
        {
            StopAtGauge stop("Thinning boundaries...", "/tmp/orrelin_running_thin.png");
            SendMessageA(d, WM_COMMAND, IDOK, 0);
            pressed = stop.Pressed();
        }
        open = IsWindow(d) && IsWindowVisible(d);
        GetDlgItemTextA(d, 100, pointsAfter, sizeof pointsAfter);
    }, IDCANCEL);
    std::string stoppedIn;
    script.AnswerDialog(IDD_ABORT, [&](HWND) { stoppedIn = Pane(STATUS_PANE_MESSAGE); }, IDC_ABORT_ABORT);
    Command(ID_THIN_BOUNDARY);
    CheckClean(script, "stopped thin");
    CHECK(pressed);
    CHECK(stoppedIn == "Thinning boundaries...");
    // The dialog stays for another try, its count of points that of the map as it is.
    CHECK(open);
    CHECK(std::string(pointsAfter) == pointsBefore);
    CHECK(GaugeWindow() == NULL);
    CHECK(Frame().GetStatusBar().IsEnabled());
    CheckLayerAsBefore(layer, before);
    CHECK(doc->m_pUndoStack == undo);
    CHECK(doc->m_pRedoStack == redo);
}

namespace {

// The turns of the message loop while a command runs: a message taken from the queue or a poll
// of the gauge for the user's stop, with a message posted to the main window every 10 ms so that
// a loop waiting for input turns too.
struct LoopTurns {
    static inline DWORD last = 0, longest = 0;
    static inline CProgressGauge::AbortTest programTest = NULL;
    static void Turn()
    {
        const DWORD now = GetTickCount();
        longest = std::max(longest, now - last);
        last = now;
    }
    static LRESULT CALLBACK OnGetMessage(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code >= 0)
            Turn();
        return CallNextHookEx(NULL, code, wParam, lParam);
    }
    static BOOL Polled()
    {
        Turn();
        return programTest();
    }
    static DWORD WINAPI Beat(LPVOID stop)
    {
        while (WaitForSingleObject((HANDLE)stop, 10) == WAIT_TIMEOUT)
            PostMessageA(Frame().m_hWnd, WM_NULL, 0, 0);
        return 0;
    }
    // The longest stretch, in ms, in which the loop did not turn while the command ran.
    static DWORD During(UINT id)
    {
        HANDLE stop = CreateEventA(NULL, TRUE, FALSE, NULL);
        HANDLE beat = CreateThread(NULL, 0, Beat, stop, 0, NULL);
        HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, OnGetMessage, NULL, GetCurrentThreadId());
        programTest = CProgressGauge::SetAbortTest(Polled);
        last = GetTickCount();
        longest = 0;
        Frame().SendMessage(WM_COMMAND, id);
        Turn();
        CProgressGauge::SetAbortTest(programTest);
        UnhookWindowsHookEx(hook);
        SetEvent(stop);
        WaitForSingleObject(beat, INFINITE);
        CloseHandle(beat);
        CloseHandle(stop);
        PumpWaiting();
        return longest;
    }
};

} // namespace

TEST_CASE("The window answers all through the long commands on a map of 3,000 areas", "[stop][answer]")
{
    CPlotDoc* doc = ManyAreasMap();
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    struct Step {
        const char* name;
        UINT command;
        UINT dialog;
        std::function<void(HWND)> fill;
    };
    const Step steps[] = {
        {"select all", ID_SELECT_ALL, 0, nullptr},
        {"thin boundary", ID_THIN_BOUNDARY, IDD_THIN_BOUNDARY, [](HWND) {}},
        {"undo of the thinning", ID_EDIT_UNDO, 0, nullptr},
        {"convert projection", 1098, IDD_MAP_PROJECTION,
         [](HWND d) {
             Choose(d, IDC_PROJ_TYPE, 4);
             Choose(d, IDC_PROJ_DATUM, 17);
         }},
        {"select all again", ID_SELECT_ALL, 0, nullptr},
        {"delete", ID_EDIT_CLEAR, 0, nullptr},
        {"undo of the deletion", ID_EDIT_UNDO, 0, nullptr},
    };
    for (const Step& step : steps) {
        CAPTURE(step.name);
        CPromptScript script;
        if (step.dialog)
            script.AnswerDialog(step.dialog, step.fill);
        const DWORD stall = LoopTurns::During(step.command);
        CheckClean(script, step.name);
        CHECK(stall <= 500);
    }
    CHECK(CountAreas(layer) == 3000);
}

TEST_CASE("A pin map build stopped by the user leaves the layer as it was", "[stop]")
{
    CPlotDoc* doc = ManyAreasMap();
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    // A long list of places, so that the walk over it shows the gauge.
    static const std::string places = WriteSquares("places", 300, 200, 3);
    LoadData(places);
    REQUIRE(layer->m_pWorksheet != NULL);
    // The build deselects the layer first: a stop gives the selection back too.
    Command(ID_SELECT_ALL);
    const LayerState before(layer);

    CPromptScript script;
    script.AnswerDialog(IDD_PIN_MAP, [](HWND) {});
    std::string stoppedIn;
    script.AnswerDialog(IDD_ABORT, [&](HWND) { stoppedIn = Pane(STATUS_PANE_MESSAGE); }, IDC_ABORT_ABORT);
    {
        // The build's own gauge, not that of the sheet's check of the rows.
        StopAtGauge stop("Processing records", "/tmp/orrelin_running_pins.png");
        Command(1087);
        CHECK(stop.Pressed());
    }
    for (const CString& e : script.GetErrors())
        UNSCOPED_INFO((LPCSTR)e);
    INFO("stopped in \"" << stoppedIn << "\"");
    CHECK(stoppedIn == "Processing records");
    CHECK(script.GetErrors().empty());
    CHECK(GaugeWindow() == NULL);
    CheckLayerAsBefore(layer, before);
}

TEST_CASE("A long Map Report fills its window under the gauge, and a stop shows no report", "[stop][report]")
{
    // One area and a table of 30,000 rows linked to none of it but the first: a line each.
    static const std::string one = WriteSquares("stop_report_one", 1, 1, 3);
    static const std::string rows = WriteSquares("stop_report_rows", 30000, 1, 3);
    CPlotDoc* doc = NewMap();
    ImportShapefile(one);
    LoadData(rows);
    REQUIRE(doc->m_layers.m_pCurrent->m_pWorksheet != NULL);
    while (HWND viewer = FindWindowA("ZvcReportViewer", NULL))
        DestroyWindow(viewer);

    CPromptScript script;
    std::string stoppedIn;
    script.AnswerDialog(IDD_ABORT, [&](HWND) { stoppedIn = Pane(STATUS_PANE_MESSAGE); }, IDC_ABORT_ABORT);
    {
        StopAtGauge stop("Writing report...", "/tmp/orrelin_running_report.png");
        Command(1046);
        CHECK(stop.Pressed());
    }
    CheckClean(script, "stopped report");
    CHECK(stoppedIn == "Writing report...");
    CHECK(FindWindowA("ZvcReportViewer", NULL) == NULL);
    CHECK(GaugeWindow() == NULL);
    CHECK(Frame().GetStatusBar().IsEnabled());

    // Not stopped, the whole report shows.
    Command(1046);
    HWND viewer = FindWindowA("ZvcReportViewer", NULL);
    REQUIRE(viewer != NULL);
    CHECK(SendDlgItemMessageA(viewer, 100, EM_GETLINECOUNT, 0, 0) > 30000);
    DestroyWindow(viewer);
}

TEST_CASE("A prism map's rendering stopped by the user leaves the areas where they were", "[stop][prism]")
{
    CPlotDoc* doc = ManyAreasMap();
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    LoadData(TheProgram().folder + "many.shp");
    {
        CPromptScript script;
        script.AnswerDialog(IDD_PRISM_MAP, PrismMapAnswer(": LAT"));
        Command(MAP_PRISM);
        CheckClean(script, "prism map");
    }
    REQUIRE(layer->m_wMapType == MAP_PRISM);
    // The prisms are rendered at the view's next paint, which places each area on its prism.
    REQUIRE(PrismImage(layer->m_pThematic) == NULL);
    const LayerState before(layer);

    CPlotView* view = ViewOf(doc);
    CPromptScript script;
    std::string stoppedIn;
    script.AnswerDialog(IDD_ABORT, [&](HWND) { stoppedIn = Pane(STATUS_PANE_MESSAGE); }, IDC_ABORT_ABORT);
    {
        StopAtGauge stop("Rendering prisms...");
        CHECK(PaintView(view));
        CHECK(stop.Pressed());
    }
    CHECK(stoppedIn == "Rendering prisms...");
    CheckClean(script, "stopped rendering");
    CHECK(GaugeWindow() == NULL);
    CHECK(PrismImage(layer->m_pThematic) == NULL);
    CheckLayerAsBefore(layer, before);
}

TEST_CASE("A dot density map's paint shows the gauge, and a stop ends the paint with the map as it was",
          "[stop][density]")
{
    CPlotDoc* doc = ManyAreasMap();
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    LoadData(TheProgram().folder + "many.shp");
    {
        CPromptScript script;
        script.AnswerDialog(IDD_DENSITY_MAP, [](HWND d) {
            ChooseEnding(d, IDC_DENSITY_PID, ": PID");
            ChooseEnding(d, IDC_DENSITY_VARIABLE, ": LAT");
        });
        // With the PID chosen the dialog reports the negative values of its first number column,
        // LON.
        script.AnswerDialog(IDD_ERRORBOX, [](HWND) {});
        Command(MAP_DENSITY);
        CheckClean(script, "density map");
    }
    REQUIRE(layer->m_wMapType == MAP_DENSITY);
    const LayerState before(layer);

    CPlotView* view = ViewOf(doc);
    CPromptScript script;
    std::string stoppedIn;
    script.AnswerDialog(IDD_ABORT, [&](HWND) { stoppedIn = Pane(STATUS_PANE_MESSAGE); }, IDC_ABORT_ABORT);
    {
        StopAtGauge stop("Drawing dots...");
        CHECK(PaintView(view));
        CHECK(stop.Pressed());
    }
    CHECK(stoppedIn == "Drawing dots...");
    CheckClean(script, "stopped density paint");
    CHECK(GaugeWindow() == NULL);
    CheckLayerAsBefore(layer, before);
}

namespace {

// A tool whose part in a command opens the gauge and then fails, as long work that throws midway
// leaves its gauge open.
class FailingWorkTool : public CTool
{
public:
    FailingWorkTool() : CTool(ID_TOOL_SELECT + 900) {}
    BOOL AllowCommand(CPlotView*, UINT commandId) override
    {
        if (commandId != ID_FILE_PRINT_DIRECT)
            return TRUE;
        GetProgressReport().beginProgress("Working...");
        AfxThrowUserException();
    }
};

} // namespace

TEST_CASE("A command sent to the map view that fails midway leaves no gauge", "[stop]")
{
    CPlotDoc* doc = ManyAreasMap();
    CPlotView* view = ViewOf(doc);
    REQUIRE(view);
    REQUIRE(doc->PushTool(new FailingWorkTool));
    {
        CPromptScript script;
        view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        PumpWaiting();
        CheckClean(script, "failed command");
    }
    CHECK(GaugeWindow() == NULL);
    CHECK(Frame().GetStatusBar().IsEnabled());
    delete doc->PopTool();
    // The panes answer the next command again.
    Command(ID_SELECT_ALL);
    CHECK(Pane(STATUS_PANE_MESSAGE) == "3000 Objects Selected");
}

TEST_CASE("Cancel in the printing dialog stops the print job: no page reaches the queue", "[stop][print]")
{
    REQUIRE(!PdfFolder().empty());
    CPlotDoc* doc = ManyAreasMap();
    CPlotView* view = ViewOf(doc);
    REQUIRE(view);
    StoreSettingLine("prReduce* = t", FALSE);
    StoreSettingLine("prScale* = 100", FALSE);

    std::set<std::string> before = ListPdfs();
    view->SetFocus();
    g_cancelClicked = false;
    const UINT_PTR timer = SetTimer(NULL, 0, 10, ClickPrintCancel);
    {
        CPromptScript script;
        view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        CheckClean(script, "cancelled print");
    }
    KillTimer(NULL, timer);
    CHECK(g_cancelClicked);
    CHECK(CPrintingDlg::GetRunning() == NULL);
    CHECK(doc->m_bPrintAbort == 0);
    CHECK(Frame().IsWindowEnabled());
    // The keys reach the map again without a click.
    CHECK(GetFocus() == view->m_hWnd);
    CHECK(WaitForNewPdf(before, 5000).empty());

    // Not cancelled, the same job reaches the queue.
    before = ListPdfs();
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    CHECK(GetFocus() == view->m_hWnd);
    CHECK(!WaitForNewPdf(before, wait::kCapMs).empty());
}

TEST_CASE("A map file that fails midway through its load leaves no gauge and the status panes live", "[stop]")
{
    CPlotDoc* doc = ManyAreasMap();
    const std::string path = TheProgram().folder + "damaged.zvm";
    REQUIRE(doc->OnSaveDocument(path.c_str()));
    // Cut in the middle of the layer's objects, where the load's gauge is up.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    REQUIRE(h != INVALID_HANDLE_VALUE);
    const DWORD size = GetFileSize(h, NULL);
    SetFilePointer(h, size / 2, NULL, FILE_BEGIN);
    SetEndOfFile(h);
    CloseHandle(h);

    TheProgram().app->AddToRecentFileList(path.c_str());
    CPromptScript script;
    std::string error;
    script.AnswerDialog(IDD_ERRORBOX, [&](HWND d) {
        char text[512] = "";
        GetDlgItemTextA(d, IDC_ERRORBOX_TEXT, text, sizeof text);
        error = text;
    });
    Command(ID_FILE_MRU_FILE1);
    CheckClean(script, "damaged map");
    CHECK(!error.empty());
    CHECK(GaugeWindow() == NULL);
    CHECK(Frame().GetStatusBar().IsEnabled());

    // The map still open answers the next command in the panes.
    REQUIRE(WaitFor([&] { return TheProgram().app->GetActiveView() == ViewOf(doc); }));
    Command(ID_SELECT_ALL);
    CHECK(Pane(STATUS_PANE_MESSAGE) == "3000 Objects Selected");
    CHECK(Pane(STATUS_PANE_LAYER) == (LPCSTR)doc->m_layers.m_pCurrent->GetName());
}

namespace {

std::vector<std::string> RecentFiles()
{
    std::vector<std::string> names;
    if (CRecentFileList* list = TheProgram().app->m_pRecentFileList)
        for (int i = 0; i < list->GetSize(); ++i)
            names.push_back((LPCSTR)(*list)[i]);
    return names;
}

int CountChildFrames()
{
    int n = 0;
    for (HWND w = GetWindow(Frame().m_hWndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        ++n;
    return n;
}

// File > Open of the map through its dialog, the prompts of the opening queued by ask.
void OpenMapFile(const std::string& path, const std::function<void(CPromptScript&)>& ask, const char* step)
{
    CPromptScript script;
    script.AnswerDialog(AFX_IDD_FILEOPEN, [&](HWND d) {
        if (!SetDlgItemTextA(d, edt1, path.c_str()))
            SetDlgItemTextA(d, cmb13, path.c_str());
    });
    if (ask)
        ask(script);
    Command(ID_FILE_OPEN);
    CheckClean(script, step);
}

} // namespace

TEST_CASE("File Open of a map shows the gauge; a stop opens nothing and leaves the open map as it was",
          "[stop]")
{
    // The stop waits at the load's first step for the gauge, so a map of any size will do.
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("opened", 30, 20, 32));
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    REQUIRE(layer != nullptr);
    REQUIRE(CountAreas(layer) == 600);
    layer->SetName("Counties");
    const std::string path = TheProgram().folder + "large.zvm";
    REQUIRE(doc->OnSaveDocument(path.c_str()));
    Command(ID_SELECT_ALL);
    const LayerState before(layer);
    const bool wasModified = doc->IsModified() != FALSE;
    const int documents = TheProgram().app->GetOpenDocumentCount(), frames = CountChildFrames();
    const std::vector<std::string> recent = RecentFiles();

    // While the interruption is asked about, the gauge and its caption stand in the status bar.
    bool asked = false, gaugeUp = false;
    std::string caption;
    {
        CPromptScript script;
        script.AnswerDialog(AFX_IDD_FILEOPEN, [&](HWND d) {
            if (!SetDlgItemTextA(d, edt1, path.c_str()))
                SetDlgItemTextA(d, cmb13, path.c_str());
        });
        script.AnswerDialog(IDD_ABORT, [&](HWND) {
            asked = true;
            gaugeUp = GaugeWindow() != NULL;
            caption = Pane(STATUS_PANE_MESSAGE);
        }, IDC_ABORT_ABORT);
        {
            StopAtGauge stop("Loading layer: Counties", "/tmp/orrelin_running_open.png");
            Command(ID_FILE_OPEN);
            CHECK(stop.Pressed());
        }
        CheckClean(script, "stopped open");
    }
    REQUIRE(asked);
    CHECK(gaugeUp);
    CHECK(caption == "Loading layer: Counties");
    CHECK(GaugeWindow() == NULL);
    CHECK(Frame().GetStatusBar().IsEnabled());
    CHECK(TheProgram().app->GetOpenDocumentCount() == documents);
    CHECK(CountChildFrames() == frames);
    CHECK(RecentFiles() == recent);
    CHECK(LayerState(layer) == before);
    CHECK((doc->IsModified() != FALSE) == wasModified);
    REQUIRE(WaitFor([&] { return TheProgram().app->GetActiveView() == ViewOf(doc); }));
    Command(ID_SELECT_ALL);
    CHECK(Pane(STATUS_PANE_MESSAGE) == "600 Objects Selected");

    // Not stopped, the same file opens whole in a window of its own and joins the recent files.
    OpenMapFile(path, nullptr, "open");
    CHECK(TheProgram().app->GetOpenDocumentCount() == documents + 1);
    CHECK(CountChildFrames() == frames + 1);
    CPlotDoc* opened = dynamic_cast<CPlotDoc*>(TheProgram().app->GetActiveView()->GetDocument());
    REQUIRE(opened != NULL);
    REQUIRE(opened != doc);
    CHECK(CountAreas(opened->m_layers.m_pCurrent) == 600);
    CHECK(lstrcmpiA(RecentFiles().at(0).c_str(), path.c_str()) == 0);
}

namespace {

// The block's cells as the worksheet shows them, row by row.
std::vector<std::string> SheetText(HWND sheet, int rows, int columns)
{
    std::vector<std::string> text;
    for (int r = 0; r < rows; ++r) {
        std::string row;
        for (int c = 0; c < columns; ++c) {
            char cell[64] = "";
            WksLibrary().engine->formattedText(sheet, r, c, cell, sizeof cell);
            row += std::string(cell) + "|";
        }
        text.push_back(row);
    }
    return text;
}

std::string UndoLabel(HWND sheet)
{
    char label[64] = "";
    return WksLibrary().engine->undoLabel(sheet, label, sizeof label) ? label : "";
}

// Text on the clipboard, as another program leaves it.
void PutClipboardText(const std::string& text)
{
    REQUIRE(OpenClipboard(Frame().m_hWnd));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    REQUIRE(memory != NULL);
    memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    CHECK(SetClipboardData(CF_TEXT, memory) != NULL);
    CloseClipboard();
}

} // namespace

TEST_CASE("A worksheet paste of a large text stopped by the user leaves the worksheet as it was", "[stop][paste]")
{
    NewMap();
    const std::string shp = WriteSquares("pasted", 3, 1, 4);
    ImportShapefile(shp);
    LoadData(shp);
    CWksView* view = OpenLayerWorksheet();
    const HWND sheet = view->m_hWnd;
    CDocument* sheetDoc = view->GetDocument();

    // Rows of five numbers, enough for the gauge to show while the text is read and pasted.
    const int kRows = 400000;
    std::string text;
    text.reserve(kRows * 40);
    char line[80];
    for (int r = 0; r < kRows; ++r)
        text.append(line, snprintf(line, sizeof line, "%d\t%d.5\t-%d\t%d\t%d\r\n", r, r, r, r * 7, r % 97));
    PutClipboardText(text);

    const std::vector<std::string> before = SheetText(sheet, 6, 6);
    const std::string undo = UndoLabel(sheet);
    const bool modified = sheetDoc->IsModified() != FALSE;
    int r1, c1, r2, c2;
    REQUIRE(WksLibrary().engine->usedRange(sheet, &r1, &c1, &r2, &c2));
    // Stopped while the text is read, and while its cells are pasted over the sheet's own.
    for (const char* caption : {"Fetching Clipboard Data", "Pasting Cell Data"}) {
        CAPTURE(caption);
        WksLibrary().engine->clearSelection(sheet);
        WksLibrary().engine->setActiveCell(sheet, 0, 0);
        CPromptScript script;
        std::string stoppedIn;
        script.AnswerDialog(IDD_ABORT, [&](HWND) { stoppedIn = Pane(STATUS_PANE_MESSAGE); }, IDC_ABORT_ABORT);
        {
            StopAtGauge stop(caption);
            Command(ID_EDIT_PASTE);
            CHECK(stop.Pressed());
        }
        CheckClean(script, caption);
        CHECK(stoppedIn == caption);
        CHECK(GaugeWindow() == NULL);
        CHECK(SheetText(sheet, 6, 6) == before);
        int u1, v1, u2, v2;
        CHECK(WksLibrary().engine->usedRange(sheet, &u1, &v1, &u2, &v2));
        CHECK(std::vector<int>{u1, v1, u2, v2} == std::vector<int>{r1, c1, r2, c2});
        CHECK(UndoLabel(sheet) == undo);
        CHECK((sheetDoc->IsModified() != FALSE) == modified);
    }

    // Not stopped, a short text pastes whole as one step to undo.
    PutClipboardText("7\t8\r\n9\t10\r\n");
    WksLibrary().engine->clearSelection(sheet);
    WksLibrary().engine->setActiveCell(sheet, 0, 0);
    {
        CPromptScript script;
        Command(ID_EDIT_PASTE);
        CheckClean(script, "paste");
    }
    CHECK(SheetText(sheet, 2, 2) == std::vector<std::string>{"7|8|", "9|10|"});
    CHECK(UndoLabel(sheet) == "Paste");
    // The next map closes the sheet without asking to save it.
    WksLibrary().engine->setModified(sheet, FALSE);
}

namespace {

// Three squares imported into the map with their .dbf loaded as the layer's data; the layer.
PlotLayer* ImportSquaresWithData(CPlotDoc* doc, const char* name)
{
    const std::string shp = WriteSquares(name, 3, 1, 4);
    ImportShapefile(shp);
    LoadData(shp);
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    REQUIRE(layer->m_pWorksheet != NULL);
    return layer;
}

} // namespace

TEST_CASE("A worksheet window's File Open of a large text stopped by the user leaves the layer's data as they were",
          "[stop][sheetopen]")
{
    CPlotDoc* doc = NewMap();
    PlotLayer* layer = ImportSquaresWithData(doc, "sheetstop");
    QNWksDoc* linked = layer->m_pWorksheet;
    const HWND sheet = OpenLayerWorksheet()->m_hWnd;
    const std::vector<std::string> before = SheetText(sheet, 4, 3);
    const std::string dataPath = layer->m_szDataPath;

    const int kRows = 400000;
    std::string text = "PID,LON,LAT\r\n";
    text.reserve(kRows * 24);
    char line[80];
    for (int r = 0; r < kRows; ++r)
        text.append(line, snprintf(line, sizeof line, "Q%d,%d.5,%d\r\n", r, r % 180, r % 90));
    const std::string path = TheProgram().folder + "sheet_large.csv";
    REQUIRE(WriteWholeFile(path, text));

    CPromptScript script;
    AnswerFileName(script, WKS_HELP_OPEN_DIALOG, path);
    std::string stoppedIn;
    script.AnswerDialog(IDD_ABORT, [&](HWND) { stoppedIn = Pane(STATUS_PANE_MESSAGE); }, IDC_ABORT_ABORT);
    {
        StopAtGauge stop("Reading: sheet_large.csv");
        Command(ID_FILE_OPEN);
        CHECK(stop.Pressed());
    }
    CheckClean(script, "stopped open");
    CHECK(stoppedIn == "Reading: sheet_large.csv");
    CHECK(GaugeWindow() == NULL);
    CHECK(layer->m_pWorksheet == linked);
    CHECK(linked->GetLinkCount() == 1);
    CHECK(std::string(layer->m_szDataPath) == dataPath);
    REQUIRE(::IsWindow(sheet));
    CHECK(SheetText(sheet, 4, 3) == before);
    CHECK(FindOpenWorksheet(path.c_str(), NULL) == NULL);
}

namespace {

// The temporary files of a worksheet's safe save left in the folder.
int CountSheetTemporaries(const std::string& folder)
{
    int count = 0;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "ZVW*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do
        count++;
    while (FindNextFileA(find, &found));
    FindClose(find);
    return count;
}

} // namespace

TEST_CASE("A worksheet's Save As dBase stopped by the user leaves the old file as it was", "[stop][wksave]")
{
    NewMap();
    const int kRows = 100000;
    std::string text = "PID,VAL,NAME\r\n";
    char line[80];
    for (int r = 0; r < kRows; ++r)
        text.append(line, snprintf(line, sizeof line, "Q%d,%d.25,Unit %d\r\n", r, r % 1000, r));
    const std::string csv = TheProgram().folder + "save_stop.csv";
    REQUIRE(WriteWholeFile(csv, text));
    {
        CPromptScript script;
        AnswerFileName(script, AFX_IDD_FILEOPEN, csv);
        Command(ID_FILE_OPEN);
        CheckClean(script, "open");
    }
    CWksView* view = dynamic_cast<CWksView*>(TheProgram().app->GetActiveView());
    REQUIRE(view != NULL);
    const std::string target = TheProgram().folder + "save_stop.dbf";
    const std::string old = "the old file, not a table";
    REQUIRE(WriteWholeFile(target, old));

    auto saveAs = [&](CPromptScript& script) {
        AnswerFileName(script, WKS_HELP_SAVE_DIALOG, target);
    };
    {
        CPromptScript script;
        saveAs(script);
        std::string stoppedIn;
        script.AnswerDialog(IDD_ABORT, [&](HWND) { stoppedIn = Pane(STATUS_PANE_MESSAGE); }, IDC_ABORT_ABORT);
        {
            StopAtGauge stop("Writing: save_stop.dbf", "/tmp/orrelin_running_wksave.png");
            Command(ID_FILE_SAVE_AS);
            CHECK(stop.Pressed());
        }
        // No error box for the user's own stop.
        CheckClean(script, "stopped save");
        CHECK(stoppedIn == "Writing: save_stop.dbf");
    }
    CHECK(GaugeWindow() == NULL);
    const bool unchanged = ReadText(target) == old;
    CHECK(unchanged);
    CHECK(CountSheetTemporaries(TheProgram().folder) == 0);

    // Not stopped, the table replaces the file whole.
    {
        CPromptScript script;
        saveAs(script);
        Command(ID_FILE_SAVE_AS);
        CheckClean(script, "save");
    }
    CHECK(CountSheetTemporaries(TheProgram().folder) == 0);
    DBFHandle dbf = DBFOpenLL(target.c_str(), "rb", Win32ShapeHooks());
    REQUIRE(dbf);
    CHECK(DBFGetRecordCount(dbf) == kRows);
    CHECK(DBFGetFieldCount(dbf) == 3);
    CHECK(std::string(DBFReadStringAttribute(dbf, kRows - 1, 0)) == "Q" + std::to_string(kRows - 1));
    CHECK(DBFReadDoubleAttribute(dbf, kRows - 1, 1) == (kRows - 1) % 1000 + 0.25);
    DBFClose(dbf);
    WksLibrary().engine->setModified(view->m_hWnd, FALSE);
}

TEST_CASE("Load Data of a large table stopped by the user leaves the layer's data as they were", "[stop][loaddata]")
{
    CPlotDoc* doc = NewMap();
    PlotLayer* layer = ImportSquaresWithData(doc, "loadstop");
    QNWksDoc* linked = layer->m_pWorksheet;
    const int links = linked->GetLinkCount();
    const DWORD connection[2] = {layer->m_dbHandles[0], layer->m_dbHandles[1]};
    const std::string dataPath = layer->m_szDataPath, dataSource = layer->m_szDataSource;
    const void* undoTop = doc->m_pUndoStack;
    const LayerState before(layer);

    // A table of 60,000 records, long enough for its gauge to show.
    const std::string table = TheProgram().folder + "loadstop_table.dbf";
    DBFHandle dbf = DBFCreateLL(table.c_str(), "LDID/87", Win32ShapeHooks());
    REQUIRE(dbf);
    DBFAddField(dbf, "PID", FTString, 12, 0);
    DBFAddField(dbf, "VALUE", FTDouble, 12, 3);
    for (int r = 0; r < 60000; ++r) {
        DBFWriteStringAttribute(dbf, r, 0, ("Q" + std::to_string(r)).c_str());
        DBFWriteDoubleAttribute(dbf, r, 1, r * 0.5);
    }
    DBFClose(dbf);

    CPromptScript script;
    AnswerFileName(script, WKS_HELP_OPEN_DIALOG, table);
    std::string stoppedIn;
    script.AnswerDialog(IDD_ABORT, [&](HWND) { stoppedIn = Pane(STATUS_PANE_MESSAGE); }, IDC_ABORT_ABORT);
    {
        StopAtGauge stop("Loading records...");
        Command(1002);
        CHECK(stop.Pressed());
    }
    CheckClean(script, "stopped load");
    CHECK(stoppedIn.rfind("Loading records", 0) == 0);
    CHECK(GaugeWindow() == NULL);
    CHECK(layer->m_pWorksheet == linked);
    CHECK(linked->GetLinkCount() == links);
    CHECK(layer->m_dbHandles[0] == connection[0]);
    CHECK(layer->m_dbHandles[1] == connection[1]);
    CHECK(std::string(layer->m_szDataPath) == dataPath);
    CHECK(std::string(layer->m_szDataSource) == dataSource);
    CHECK(doc->m_pUndoStack == undoTop);
    CHECK(FindOpenWorksheet(table.c_str(), NULL) == NULL);
    CheckLayerAsBefore(layer, before);
    char cell[64] = "";
    linked->GetFormattedText(1, 0, cell, sizeof cell);
    CHECK(std::string(cell) == "P0");

    // Not stopped, the same table becomes the layer's data.
    LoadTable(table);
    REQUIRE(layer->m_pWorksheet != NULL);
    int r1, c1, r2, c2;
    REQUIRE(layer->m_pWorksheet->GetUsedRange(&r1, &c1, &r2, &c2));
    CHECK(r2 - r1 + 1 == 60001);
}

// Run on its own: app_running_tests "[bench]". The gauge and its clock-limited steps against no
// progress report at all, over whole conversions of the 3000 areas (median of five each).
TEST_CASE("The gauge costs a few percent of a long conversion at most", "[.][bench]")
{
    CPlotDoc* doc = ManyAreasMap();
    auto convert = [&] {
        CPromptScript script;
        script.AnswerDialog(IDD_MAP_PROJECTION, [](HWND d) {
            Choose(d, IDC_PROJ_TYPE, 4);
            Choose(d, IDC_PROJ_DATUM, 17);
        });
        const DWORD start = GetTickCount();
        Command(1098);
        const DWORD ms = GetTickCount() - start;
        CheckClean(script, "conversion");
        REQUIRE(doc->m_mapSettings.projection.m_params.type == 4);
        Command(ID_EDIT_UNDO);
        REQUIRE(doc->m_mapSettings.projection.m_params.type != 4);
        return (double)ms;
    };
    const ProgressReport* installed = &GetProgressReport();
    std::vector<double> gauge, none;
    for (int run = 0; run < 5; ++run) {
        SetProgressReport(installed);
        gauge.push_back(convert());
        SetProgressReport(NULL);
        none.push_back(convert());
    }
    SetProgressReport(installed);
    std::sort(gauge.begin(), gauge.end());
    std::sort(none.begin(), none.end());
    const double ratio = gauge[2] / none[2];
    WARN("gauge " << gauge[2] << " ms, no report " << none[2] << " ms, ratio " << ratio);
    CHECK(ratio < 1.10);
}
