// Whole commands of the running program on maps of 1,000, 10,000 and 100,000 areas, as a user
// gives them: the program started as ./run starts it, each command sent to the main frame as
// WM_COMMAND, its dialogs answered through the prompt seam, the paints left to the idle time of
// the message loop. The maps are grids of squares whose neighbours share their sides, 8 vertices
// a side, with shuffled unique PIDs in their .dbf, and a table and a CSV of as many rows keyed by
// the same PIDs in another order.
// Each step prints its time, the longest stretch in which the message loop did not run (no message
// taken from the queue and no poll of the gauge for the user's stop, with a message posted to the
// main window every 5 ms) and when the gauge first showed; then each step's growth exponent from
// one size to the next (1 is linear).
// A step that would last more than half a minute at the next size, going by its growth so far,
// is left out there.
// The figure for bench/run_all.sh is the largest growth exponent over the steps, each between the
// two largest sizes it ran at (10,000 and 100,000 areas unless it was left out), counting the
// steps that last 0.05 s or more (shorter ones are start-up costs and noise). Its target is 1.2:
// n log n grows by n^1.10 over a decade of sizes, and the rest is the margin a loaded machine and
// the caches of a ten times larger map take; n^1.5 or more is a cost per object that grows with
// the map.
// Run: WINEPREFIX=<build>/wineprefix DISPLAY=<display> wine64 <build>/bench/commands_bench.exe.so
//      [sizes...]   (1000 10000 100000 by default; "million" adds the Load Data of a million-row
//                    table to the 100,000-area map)
#include "BenchFiles.h"
#include "BenchStats.h"

#include "app/MainFrm.h"
#include "app/Map.h"
#include "app/ProgressGauge.h"
#include "app/mapstat.h"
#include "boundary/ThinDlg.h"
#include "core/settings/defset.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "geo/ImportBoundaryFile.h"
#include "geo/ProjectionForm.h"
#include "libs/filters/shp/ShapeFiles.h"
#include "tests/support/ComboChoice.h"
#include "thematic/HatchMapDlg.h"
#include "thematic/LegendDlg.h"
#include "ui/UnionAreasDlg.h"
#include "view/PlotView.h"
#include "worksheet/WksHelp.h"
#include "worksheet/WksLibraryState.h"
#include "worksheet/WksSortDialog.h"
#include "worksheet/WksStatisticsResults.h"
#include "worksheet/WksStatisticsDialog.h"
#include "worksheet/WksView.h"
#include <afxprompt.h>
#include <afxres.h>
#include <dlgs.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

const char* const kProgramKey = "Software\\Corvane Software\\Orrelin\\4";
const char* const kLonLatPrj = "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
                               "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
const int kSideVertices = 8;
const double kCell = 0.01, kWest = -100, kSouth = 35;

CMapApp* g_app = NULL;
CMainFrame* g_frame = NULL;

std::string Folder()
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    const std::string folder = std::string(dir) + "orrelin_commands_bench\\";
    CreateDirectoryA(folder.c_str(), NULL);
    return folder;
}

void SetProgramValue(const char* subkey, const char* name, DWORD type, const void* data, DWORD size)
{
    HKEY key;
    const std::string path = std::string(kProgramKey) + (subkey ? std::string("\\") + subkey : "");
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExA(key, name, 0, type, (const BYTE*)data, size);
    RegCloseKey(key);
}

void DeleteProgramValue(const char* subkey, const char* name)
{
    HKEY key;
    const std::string path = std::string(kProgramKey) + (subkey ? std::string("\\") + subkey : "");
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, name);
        RegCloseKey(key);
    }
}

// The program as ./run starts it, its shipped files found through "LocalDir".
bool StartProgram(const std::string& folder)
{
    const std::string source = std::string("Z:") + ORRELIN_FILES_DIR + "/";
    for (const char* name : {"map.ini", "map.set", "Attrib.ini", "zvcolor.pal", "zvpat.pal", "zvline.pal"})
        if (!CopyFileA((source + name).c_str(), (folder + name).c_str(), FALSE))
            return false;
    SetProgramValue(NULL, "LocalDir", REG_SZ, folder.c_str(), (DWORD)folder.size() + 1);
    const DWORD one = 1;
    SetProgramValue("Settings", "DisableAssocDlg", REG_DWORD, &one, sizeof one);
    g_app = new CMapApp;
    g_app->m_lpCmdLine = (LPSTR) "";
    g_app->m_nCmdShow = SW_SHOWMAXIMIZED;
    const bool started = g_app->InitInstance() != FALSE;
    DeleteProgramValue(NULL, "LocalDir");
    DeleteProgramValue("Settings", "DisableAssocDlg");
    g_frame = started ? g_app->GetMainFrame() : NULL;
    return g_frame != NULL;
}

// The message loop's turns: a message taken from the queue or a poll of the gauge for the stop.
// A thread posts a message to the main window every 5 ms, so that an idle loop turns too.
struct Turns {
    std::chrono::steady_clock::time_point last, gaugeShown;
    double longest = 0;
    bool gauge = false;
    void Turn()
    {
        const auto now = bench::Now();
        longest = std::max(longest, std::chrono::duration<double>(now - last).count());
        last = now;
    }
    void Reset()
    {
        last = bench::Now();
        longest = 0;
        gauge = false;
    }
} g_turns;

std::atomic<bool> g_beating{true};
CProgressGauge::AbortTest g_programAbortTest = NULL;

LRESULT CALLBACK OnGetMessage(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0)
        g_turns.Turn();
    return CallNextHookEx(NULL, code, wParam, lParam);
}

HWND GaugeWindow()
{
    return FindWindowExA(g_frame->GetStatusBar().m_hWnd, NULL, "ZV_Gauge", NULL);
}

BOOL AbortPolled()
{
    g_turns.Turn();
    if (!g_turns.gauge) {
        const HWND gauge = GaugeWindow();
        if (gauge != NULL && IsWindowVisible(gauge)) {
            g_turns.gauge = true;
            g_turns.gaugeShown = bench::Now();
        }
    }
    return g_programAbortTest();
}

DWORD WINAPI Heartbeat(LPVOID window)
{
    while (g_beating) {
        PostMessageA((HWND)window, WM_NULL, 0, 0);
        Sleep(5);
    }
    return 0;
}

// What is waiting dispatched, then the idle work (the deferred paints) as the program's loop
// does it when the queue is empty.
void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (!g_app->PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    for (LONG i = 0; g_app->OnIdle(i); ++i) {
    }
}

bool PumpUntil(const std::function<bool()>& state, DWORD capMs = 600000)
{
    for (const DWORD start = GetTickCount();;) {
        Pump();
        if (state())
            return true;
        if (GetTickCount() - start > capMs)
            return false;
        MsgWaitForMultipleObjects(0, NULL, FALSE, 5, QS_ALLINPUT);
    }
}

void WaitForPaints()
{
    PumpUntil([] { return (CAppSettings::GetStateFlags() & PAINT_DEFERRED_PENDING) == 0; });
}

// One step's measures.
struct Measure {
    double seconds = 0, longestStall = 0, gaugeAfter = -1;
};

// Times work from its start to the end of the paints it leaves pending.
Measure Time(const std::function<void()>& work)
{
    Measure m;
    g_turns.Reset();
    const auto start = bench::Now();
    work();
    WaitForPaints();
    m.seconds = bench::SecondsSince(start);
    g_turns.Turn();
    m.longestStall = g_turns.longest;
    if (g_turns.gauge)
        m.gaugeAfter = std::chrono::duration<double>(g_turns.gaugeShown - start).count();
    return m;
}

std::string g_step;

void Report(const CPromptScript& script)
{
    for (const CPromptRecord& shown : script.GetShown())
        printf("  %s: shown %u \"%s\"\n", g_step.c_str(), shown.nIDTemplate, (LPCSTR)shown.strText);
    for (const CString& e : script.GetErrors())
        printf("  %s: %s\n", g_step.c_str(), (LPCSTR)e);
    if (script.GetPendingCount() > 0)
        printf("  %s: %d answers not asked for\n", g_step.c_str(), script.GetPendingCount());
}

// The command sent to the main frame, its dialogs answered by ask.
void Command(UINT id, const std::function<void(CPromptScript&)>& ask = nullptr)
{
    CPromptScript script;
    if (ask)
        ask(script);
    g_frame->SendMessage(WM_COMMAND, id);
    Pump();
    Report(script);
}

void SetName(HWND dialog, const std::string& path)
{
    if (!SetDlgItemTextA(dialog, cmb13, path.c_str()))
        SetDlgItemTextA(dialog, edt1, path.c_str());
}

void ChooseEnding(HWND dialog, int id, const std::string& ending)
{
    if (!combo::ChooseEnding(dialog, id, ending))
        printf("  %s: no \"%s\" in box %d\n", g_step.c_str(), ending.c_str(), id);
}

void ChooseData(HWND dialog, int id, int code)
{
    if (!combo::ChooseCode(dialog, id, code))
        printf("  %s: no entry %d in box %d\n", g_step.c_str(), code, id);
}

// The files of one size.
struct MapFiles {
    std::string shp, dbf, table, csv;
};

std::string Pid(int i)
{
    char text[16];
    snprintf(text, sizeof text, "P%08d", i);
    return text;
}

// Rows of PID, VAL, POP and NAME for the PIDs in order.
void WriteRows(DBFHandle dbf, const std::vector<int>& order, std::mt19937& random)
{
    DBFAddField(dbf, "PID", FTString, 10, 0);
    DBFAddField(dbf, "VAL", FTDouble, 12, 3);
    DBFAddField(dbf, "POP", FTInteger, 10, 0);
    DBFAddField(dbf, "NAME", FTString, 20, 0);
    for (size_t row = 0; row < order.size(); ++row) {
        const int i = order[row];
        DBFWriteStringAttribute(dbf, (int)row, 0, Pid(i).c_str());
        DBFWriteDoubleAttribute(dbf, (int)row, 1, (random() % 1000000) / 1000.0);
        DBFWriteIntegerAttribute(dbf, (int)row, 2, (int)(random() % 10000000));
        DBFWriteStringAttribute(dbf, (int)row, 3, ("Unit " + std::to_string(i)).c_str());
    }
}

MapFiles WriteFiles(const std::string& folder, int areas)
{
    const std::string base = folder + "areas" + std::to_string(areas);
    MapFiles files = {base + ".shp", base + ".dbf", folder + "table" + std::to_string(areas) + ".dbf",
                      folder + "table" + std::to_string(areas) + ".csv"};
    if (GetFileAttributesA(files.csv.c_str()) != INVALID_FILE_ATTRIBUTES)
        return files;
    std::mt19937 random(1);
    const int side = (int)std::ceil(std::sqrt((double)areas));
    SHPHandle shp = SHPCreateLL(files.shp.c_str(), SHPT_POLYGON, Win32ShapeWriteHooks());
    std::vector<double> x, y;
    // The vertices on a lattice of kSideVertices steps a cell, each coordinate made from its
    // lattice index alone, so that neighbours share theirs exactly.
    const double step = kCell / kSideVertices;
    auto at = [&](int lx, int ly) {
        x.push_back(kWest + lx * step);
        y.push_back(kSouth + ly * step);
    };
    for (int i = 0; i < areas; ++i) {
        const int lx = (i % side) * kSideVertices, ly = (i / side) * kSideVertices;
        x.clear();
        y.clear();
        // Clockwise from the south-west corner.
        for (int k = 0; k < kSideVertices; ++k)
            at(lx, ly + k);
        for (int k = 0; k < kSideVertices; ++k)
            at(lx + k, ly + kSideVertices);
        for (int k = 0; k < kSideVertices; ++k)
            at(lx + kSideVertices, ly + kSideVertices - k);
        for (int k = 0; k < kSideVertices; ++k)
            at(lx + kSideVertices - k, ly);
        at(lx, ly);
        SHPObject* o = SHPCreateSimpleObject(SHPT_POLYGON, (int)x.size(), x.data(), y.data(), NULL);
        SHPWriteObject(shp, -1, o);
        SHPDestroyObject(o);
    }
    SHPClose(shp);
    std::vector<int> pids(areas);
    for (int i = 0; i < areas; ++i)
        pids[i] = i;
    std::shuffle(pids.begin(), pids.end(), random);
    DBFHandle dbf = DBFCreateLL(files.dbf.c_str(), "LDID/87", Win32ShapeWriteHooks());
    WriteRows(dbf, pids, random);
    DBFClose(dbf);
    bench::WriteText(base + ".prj", kLonLatPrj);
    std::shuffle(pids.begin(), pids.end(), random);
    DBFHandle table = DBFCreateLL(files.table.c_str(), "LDID/87", Win32ShapeWriteHooks());
    WriteRows(table, pids, random);
    DBFClose(table);
    std::string text = "PID,VAL,POP,NAME\r\n";
    char line[96];
    std::shuffle(pids.begin(), pids.end(), random);
    for (int i : pids)
        text.append(line, snprintf(line, sizeof line, "%s,%.3f,%u,Unit %d\r\n", Pid(i).c_str(),
                                   (random() % 1000000) / 1000.0, (unsigned)(random() % 10000000), i));
    bench::WriteText(files.csv, text);
    return files;
}

// A table of rows rows, for the Load Data of a million rows.
std::string WriteTable(const std::string& folder, int rows)
{
    const std::string path = folder + "table" + std::to_string(rows) + ".dbf";
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return path;
    std::mt19937 random(2);
    std::vector<int> pids(rows);
    for (int i = 0; i < rows; ++i)
        pids[i] = i;
    std::shuffle(pids.begin(), pids.end(), random);
    DBFHandle dbf = DBFCreateLL(path.c_str(), "LDID/87", Win32ShapeWriteHooks());
    WriteRows(dbf, pids, random);
    DBFClose(dbf);
    return path;
}

CPlotView* ActiveMapView()
{
    return dynamic_cast<CPlotView*>(g_app->GetActiveView());
}

// Every document closed unsaved (the sorted CSV asks otherwise) and one new map, its view active.
CPlotDoc* NewMap()
{
    for (POSITION t = g_app->GetFirstDocTemplatePosition(); t;) {
        CDocTemplate* docs = g_app->GetNextDocTemplate(t);
        for (POSITION d = docs->GetFirstDocPosition(); d;)
            docs->GetNextDoc(d)->SetModifiedFlag(FALSE);
    }
    g_app->CloseAllDocuments(TRUE);
    Pump();
    CPlotDoc* doc = static_cast<CPlotDoc*>(g_app->GetMapTemplate()->OpenDocumentFile(NULL));
    PumpUntil([&] { return ActiveMapView() != NULL && ActiveMapView()->GetDocument() == doc; }, 10000);
    return doc;
}

std::string Pane(int pane)
{
    return (LPCSTR)g_frame->GetStatusBar().GetPaneText(pane);
}

int CountSelected(PlotLayer* layer)
{
    return layer ? layer->GetObjectList()->GetSelectedCount() : 0;
}

void CALLBACK CancelPlacement(HWND, UINT, UINT_PTR id, DWORD)
{
    if (HWND tracker = GetCapture()) {
        KillTimer(NULL, id);
        PostMessageA(tracker, WM_KEYDOWN, VK_ESCAPE, 0);
    }
}

// A rubber band of the Block Select tool over the areas of the grid's columns and rows from
// (column, row), count of each: the band passes a quarter of a cell outside their outer ones, so
// that it holds them whole and none of their neighbours. The view is zoomed in about them first
// until a cell spans a few dozen pixels.
void BlockSelect(PlotLayer* layer, int side, int column, int row, int count)
{
    CPlotView* view = ActiveMapView();
    DisplayList* list = layer->GetObjectList();
    RECT band;
    SetRectEmpty(&band);
    bool first = true;
    int i = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* o = list->GetNextObject(pos);
        if (!o->IsArea())
            continue;
        const int c = i % side, r = i / side;
        ++i;
        if (c < column || c >= column + count || r < row || r >= row + count)
            continue;
        if (first)
            band = o->m_rect;
        else
            UnionRect(&band, &band, &o->m_rect);
        first = false;
    }
    POINT corners[2];
    for (int zooms = 0;; ++zooms) {
        corners[0] = {band.left, band.top};
        corners[1] = {band.right, band.bottom};
        view->ClientLPtoDP(corners, 2);
        if (std::abs(corners[1].x - corners[0].x) >= 24 * count || zooms == 8)
            break;
        const int x = (corners[0].x + corners[1].x) / 2, y = (corners[0].y + corners[1].y) / 2;
        Command(ID_ZOOM_IN);
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        WaitForPaints();
    }
    const int w = std::abs(corners[1].x - corners[0].x) / (4 * count), h = std::abs(corners[1].y - corners[0].y) / (4 * count);
    const int x0 = std::min(corners[0].x, corners[1].x) - w, x1 = std::max(corners[0].x, corners[1].x) + w;
    const int y0 = std::min(corners[0].y, corners[1].y) - h, y1 = std::max(corners[0].y, corners[1].y) + h;
    Command(1015);
    view->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1, y1));
    view->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
    Pump();
}

// The measured steps so far: each step's times by size, in the order the steps first ran.
struct Steps {
    std::map<std::string, std::vector<std::pair<int, double>>> times;
    std::vector<std::string> order;
};

// A step that would last longer than this, its time at the size before grown at the rate it
// grew from the size before that (linear at least), is left out: the benchmark stays within
// minutes, and a step that grows too fast still shows in its exponent between the smaller sizes.
const double kStepBudget = 30;

// The steps at one size, in order.
void RunSize(const std::string& folder, int areas, bool million, Steps& all)
{
    const MapFiles files = WriteFiles(folder, areas);
    const int side = (int)std::ceil(std::sqrt((double)areas));
    auto step = [&](const char* name, const std::function<void()>& work) {
        g_step = name;
        std::vector<std::pair<int, double>>& t = all.times[name];
        if (std::find(all.order.begin(), all.order.end(), name) == all.order.end())
            all.order.push_back(name);
        if (!t.empty()) {
            double growth = 1;
            if (t.size() >= 2)
                growth = std::max(1.0, std::log(t[t.size() - 1].second / t[t.size() - 2].second) /
                                           std::log((double)t[t.size() - 1].first / t[t.size() - 2].first));
            const double predicted = t.back().second * std::pow((double)areas / t.back().first, growth);
            if (predicted > kStepBudget) {
                printf("%7d areas  %-26s left out: about %.0f s at n^%.2f\n", areas, name, predicted, growth);
                fflush(stdout);
                return;
            }
        }
        const Measure m = Time(work);
        t.push_back({areas, m.seconds});
        printf("%7d areas  %-26s %8.3f s   loop stalled %7.3f s   gauge %s\n", areas, name, m.seconds,
               m.longestStall, m.gaugeAfter < 0 ? "-" : (std::to_string(m.gaugeAfter).substr(0, 5) + " s").c_str());
        fflush(stdout);
    };
    CPlotDoc* doc = NewMap();
    StoreSettingLine("fiOptions* = 0", FALSE);
    StoreSettingLine("fiAppend* = 0", FALSE);
    step("import", [&] {
        Command(1000, [&](CPromptScript& s) { s.AnswerDialog(IDD_IMPORT_FILES, [&](HWND d) { SetName(d, files.shp); }); });
    });
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    if (layer == NULL || layer->GetObjectList()->GetCount() < areas) {
        printf("  the import left %d objects\n", layer ? (int)layer->GetObjectList()->GetCount() : 0);
        return;
    }
    CPlotView* view = ActiveMapView();
    // The whole map in the window, then, zoomed in twice about its middle, the window's width
    // scrolled on.
    Command(ID_ZOOM_TO_EXTENT);
    step("repaint", [&] { view->Invalidate(TRUE); });
    RECT client;
    view->GetClientRect(&client);
    Command(ID_ZOOM_IN);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right / 2, client.bottom / 2));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.right / 2, client.bottom / 2));
    WaitForPaints();
    step("repaint after a pan", [&] { view->SendMessage(WM_HSCROLL, SB_PAGERIGHT, 0); });
    Command(ID_ZOOM_TO_EXTENT);
    WaitForPaints();
    auto loadData = [&](const std::string& path) {
        Command(1002, [&](CPromptScript& s) {
            s.AnswerDialog(WKS_HELP_OPEN_DIALOG, [&](HWND d) { SetName(d, path); });
        });
    };
    step("load data of the .dbf", [&] { loadData(files.dbf); });
    static const char* const kMethods[] = {"hatch equal number", "hatch equal intervals", "hatch user defined"};
    for (int method = 0; method < 3; ++method) {
        step(kMethods[method], [&] {
            Command(1081, [&](CPromptScript& s) {
                s.AnswerDialog(IDD_HATCH_MAP, [&](HWND d) {
                    ChooseEnding(d, IDC_HATCH_VARIABLE, ": VAL");
                    ChooseEnding(d, IDC_HATCH_PID, ": PID");
                    SendDlgItemMessageA(d, IDC_HATCH_RANGE_TYPE, CB_SETCURSEL, method, 0);
                    SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_HATCH_RANGE_TYPE, CBN_SELCHANGE),
                                 (LPARAM)GetDlgItem(d, IDC_HATCH_RANGE_TYPE));
                    SetDlgItemTextA(d, IDC_HATCH_RANGES, "5");
                });
            });
        });
        // The legend of the first, its placement left at once (Escape to the tracker).
        if (method == 0 && layer->m_wMapType == MAP_HATCH)
            step("legend", [&] {
                const UINT_PTR timer = SetTimer(NULL, 0, 20, CancelPlacement);
                Command(1092, [&](CPromptScript& s) {
                    s.AnswerDialog(IDD_LEGEND, [](HWND d) { SetDlgItemTextA(d, IDC_LEGEND_TITLE, "Value"); });
                });
                KillTimer(NULL, timer);
            });
    }
    step("select all", [&] { Command(ID_SELECT_ALL); });
    if (CountSelected(layer) < areas)
        printf("  %d selected, \"%s\"\n", CountSelected(layer), Pane(STATUS_PANE_MESSAGE).c_str());
    const INT_PTR before = layer->GetObjectList()->GetCount();
    step("delete", [&] { Command(ID_EDIT_CLEAR); });
    step("undo of the delete", [&] { Command(ID_EDIT_UNDO); });
    if (layer->GetObjectList()->GetCount() != before)
        printf("  %d objects after the undo, %d before\n", (int)layer->GetObjectList()->GetCount(), (int)before);
    // The 10 by 10 areas in the middle, through the Block Select tool.
    Command(1018);
    BlockSelect(layer, side, side / 2 - 5, side / 2 - 5, 10);
    if (CountSelected(layer) != 100)
        printf("  %d areas selected for the union\n", CountSelected(layer));
    step("union of 100 areas", [&] {
        Command(1103, [](CPromptScript& s) { s.AnswerDialog(IDD_UNION_AREAS, [](HWND) {}); });
    });
    Command(ID_EDIT_UNDO);
    Command(ID_ZOOM_TO_EXTENT);
    WaitForPaints();
    Command(ID_SELECT_ALL);
    step("thin boundary", [&] {
        Command(1109, [](CPromptScript& s) { s.AnswerDialog(IDD_THIN_BOUNDARY, [](HWND) {}); });
    });
    Command(ID_EDIT_UNDO);
    step("convert projection", [&] {
        Command(1098, [](CPromptScript& s) {
            s.AnswerDialog(IDD_MAP_PROJECTION, [](HWND d) {
                ChooseData(d, IDC_PROJ_TYPE, 4);
                ChooseData(d, IDC_PROJ_DATUM, 17);
            });
        });
    });
    Command(ID_EDIT_UNDO);
    const std::string exported = folder + "exported" + std::to_string(areas) + ".shp";
    for (const char* extension : {".shp", ".shx", ".dbf", ".prj"})
        DeleteFileA((exported.substr(0, exported.size() - 4) + extension).c_str());
    step("export", [&] {
        Command(1001, [&](CPromptScript& s) { s.AnswerDialog(AFX_IDD_FILESAVE, [&](HWND d) { SetName(d, exported); }); });
    });
    step("load data of the table", [&] { loadData(files.table); });
    if (million) {
        const std::string table = WriteTable(folder, 1000000);
        step("load data of 1,000,000 rows", [&] { loadData(table); });
    }
    // The layer's worksheet window, its File Open of the CSV, the sort of its rows by VAL and the
    // statistics of its columns.
    step("worksheet of the layer", [&] { Command(1003); });
    step("open the CSV", [&] {
        Command(ID_FILE_OPEN, [&](CPromptScript& s) {
            s.AnswerDialog(WKS_HELP_OPEN_DIALOG, [&](HWND d) { SetName(d, files.csv); });
        });
    });
    // The block of the rows, as the user drags it.
    if (CMDIChildWnd* child = g_frame->MDIGetActive())
        if (CWksView* sheet = dynamic_cast<CWksView*>(child->GetActiveView()))
            WksLibrary().engine->addRange(sheet->m_hWnd, 0, 0, areas, 3);
    step("sort the CSV", [&] {
        Command(19108, [](CPromptScript& s) {
            s.AnswerDialog(WKS_SORT_DIALOG, [](HWND d) { SendDlgItemMessageA(d, IDC_SORT_KEY1, CB_SETCURSEL, 2, 0); });
        });
    });
    step("statistics of the CSV", [&] {
        Command(19109, [](CPromptScript& s) {
            s.AnswerDialog(WKS_STATISTICS_DIALOG, [](HWND) {});
            s.AnswerDialog(WKS_STATISTICS_RESULTS_DIALOG, [](HWND) {});
        });
    });
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    bool million = false;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "million") == 0)
            million = true;
        else if (atoi(argv[i]) > 0)
            sizes.push_back(atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {1000, 10000, 100000};
    const std::string folder = Folder();
    if (!StartProgram(folder)) {
        printf("the program did not start\n");
        return 1;
    }
    Pump();
    SetWindowsHookExA(WH_GETMESSAGE, OnGetMessage, NULL, GetCurrentThreadId());
    g_programAbortTest = CProgressGauge::SetAbortTest(AbortPolled);
    HANDLE beat = CreateThread(NULL, 0, Heartbeat, g_frame->m_hWnd, 0, NULL);

    Steps all;
    for (int areas : sizes)
        RunSize(folder, areas, million && areas == 100000, all);
    g_beating = false;
    WaitForSingleObject(beat, INFINITE);

    // Each step's exponent between the two largest sizes it ran at, when it lasted 0.05 s or more
    // at the larger (shorter ones are start-up costs and noise).
    double largest = 0, least = 1e9;
    std::string worst;
    for (const std::string& name : all.order) {
        const auto& t = all.times[name];
        std::string line;
        for (size_t i = 1; i < t.size(); ++i) {
            const double e = std::log(t[i].second / t[i - 1].second) / std::log((double)t[i].first / t[i - 1].first);
            char text[64];
            snprintf(text, sizeof text, "  %d -> %d n^%.2f", t[i - 1].first, t[i].first, e);
            line += text;
            if (i + 1 == t.size() && t[i].second >= 0.05) {
                if (e > largest)
                    worst = name;
                largest = std::max(largest, e);
                least = std::min(least, e);
            }
        }
        if (!line.empty())
            printf("growth %-26s%s\n", name.c_str(), line.c_str());
    }
    if (!worst.empty()) {
        printf("largest growth: n^%.2f (%s)\n", largest, worst.c_str());
        printf("result commands %.3f %.3f %.3f %.2f\n", largest, least, largest, 1.2);
    }
    fflush(stdout);
    // The program's windows and documents go with the process.
    ExitProcess(0);
}
