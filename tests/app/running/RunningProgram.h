// The program started once per process as ./run starts it (no command line: the shipped files
// found through "LocalDir", a new map, the main window shown), and what the tests drive it by:
// commands to the main frame, key presses through the input system, waits for a state.
#pragma once
#include <catch2/catch.hpp>

#include "app/MainFrm.h"
#include "app/Map.h"
#include "app/mapstat.h"
#include "app/SplashWnd.h"
#include "core/settings/defset.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/PlotDoc.h"
#include "geo/ImportBoundaryFile.h"
#include "libs/filters/shp/ShapeFiles.h"
#include "tests/support/ComboChoice.h"
#include "tests/support/FileText.h"
#include "tests/support/PromptChecks.h"
#include "tests/support/WaitFor.h"
#include "thematic/HatchMapDlg.h"
#include "thematic/PrismMapSheet.h"
#include "view/PlotView.h"
#include "worksheet/WksHelp.h"
#include "worksheet/WksView.h"
#include <afxprompt.h>
#include <afxres.h>
#include <dlgs.h>
#include <prsht.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace running {

const char* const kProgramKey = "Software\\Corvane Software\\Orrelin\\4";

inline std::string TempFolder()
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    std::string folder = std::string(dir) + "orrelin_running\\";
    CreateDirectoryA(folder.c_str(), NULL);
    return folder;
}

inline void SetProgramValue(const char* subkey, const char* name, DWORD type, const void* data, DWORD size)
{
    HKEY key;
    const std::string path = std::string(kProgramKey) + (subkey ? std::string("\\") + subkey : "");
    REQUIRE(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL) ==
            ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, type, (const BYTE*)data, size);
    RegCloseKey(key);
}

inline void PumpWaiting()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (!AfxGetApp()->PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

// Dispatches messages until the state holds or the cap passes; whether it held.
inline bool WaitFor(const std::function<bool()>& state, DWORD capMs = wait::kCapMs)
{
    return wait::Until(state, capMs, PumpWaiting);
}

struct Program {
    CMapApp* app = nullptr;
    CMainFrame* frame = nullptr;
    std::string folder;
    CPromptScript startupScript;   // nothing may be shown at start-up
};

inline void DeleteProgramValue(const char* subkey, const char* name)
{
    HKEY key;
    const std::string path = std::string(kProgramKey) + (subkey ? std::string("\\") + subkey : "");
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, name);
        RegCloseKey(key);
    }
}

// Started on first use and kept to the process's end, as the program's own object is.
inline Program& TheProgram()
{
    static Program* program = [] {
        Program* p = new Program;
        p->folder = TempFolder();
        const std::string source = std::string("Z:") + ORRELIN_FILES_DIR + "/";
        for (const char* name : {"map.ini", "map.set", "Attrib.ini", "zvcolor.pal", "zvpat.pal", "zvline.pal"})
            REQUIRE(CopyFileA((source + name).c_str(), (p->folder + name).c_str(), FALSE));
        SetProgramValue(NULL, "LocalDir", REG_SZ, p->folder.c_str(), (DWORD)p->folder.size() + 1);
        // The user said once not to be asked about the file associations.
        const DWORD one = 1;
        SetProgramValue("Settings", "DisableAssocDlg", REG_DWORD, &one, sizeof one);
        p->app = new CMapApp;
        p->app->m_lpCmdLine = (LPSTR) "";
        p->app->m_nCmdShow = SW_SHOWMAXIMIZED;
        REQUIRE(p->app->InitInstance());
        // Taken back once the program found its files: other test programs must find no map.ini
        // and be asked about the associations (the process's end runs no clean-up).
        DeleteProgramValue(NULL, "LocalDir");
        DeleteProgramValue("Settings", "DisableAssocDlg");
        p->frame = p->app->GetMainFrame();
        REQUIRE(p->frame != nullptr);
        for (const CPromptRecord& shown : p->startupScript.GetShown())
            UNSCOPED_INFO("shown at start-up: " << shown.nIDTemplate << " " << (LPCSTR)shown.strText);
        CHECK(p->startupScript.GetShown().empty());
        PumpWaiting();
        return p;
    }();
    return *program;
}

inline CMainFrame& Frame()
{
    return *TheProgram().frame;
}

inline void Command(UINT id)
{
    Frame().SendMessage(WM_COMMAND, id);
    PumpWaiting();
}

inline std::string Pane(int pane)
{
    return (LPCSTR)Frame().GetStatusBar().GetPaneText(pane);
}

inline CPlotView* ViewOf(CDocument* doc)
{
    POSITION pos = doc->GetFirstViewPosition();
    return pos ? static_cast<CPlotView*>(doc->GetNextView(pos)) : NULL;
}

// The view invalidated and painted as the program's loop paints it, the idle handler's deferred
// painting included; FALSE when the paint did not end within the cap.
inline bool PaintView(CPlotView* view)
{
    view->Invalidate(FALSE);
    PumpWaiting();
    return wait::Until([&] { return view->m_hPendingRgn == NULL; }, wait::kCapMs, [] {
        PumpWaiting();
        for (LONG i = 0; i < 50 && TheProgram().app->OnIdle(i); ++i) {
        }
    });
}


// Squares of columns x rows in degrees, each outline with vertices points (a circle-like ring
// inscribed in the cell), west of Greenwich in zone 17; the .dbf names them "P0", "P1", ... and
// gives their centres in LON and LAT (columns B and C, where the pin map looks first).
inline std::string WriteSquares(const std::string& name, int columns, int rows, int vertices)
{
    const std::string base = TheProgram().folder + name;
    SHPHandle shp = SHPCreateLL((base + ".shp").c_str(), SHPT_POLYGON, Win32ShapeHooks());
    DBFHandle dbf = DBFCreateLL((base + ".dbf").c_str(), "LDID/87", Win32ShapeHooks());
    REQUIRE(shp);
    REQUIRE(dbf);
    DBFAddField(dbf, "PID", FTString, 12, 0);
    DBFAddField(dbf, "LON", FTDouble, 12, 6);
    DBFAddField(dbf, "LAT", FTDouble, 12, 6);
    const double size = 6.0 / columns, kPi = 3.14159265358979323846;
    std::vector<double> x(vertices + 1), y(vertices + 1);
    int n = 0;
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r, ++n) {
            const double cx = -84 + (c + 0.5) * size, cy = 35 + (r + 0.5) * size;
            for (int k = 0; k <= vertices; ++k) {
                const double a = -2 * kPi * (k % vertices) / vertices;
                x[k] = cx + 0.45 * size * std::cos(a);
                y[k] = cy + 0.45 * size * std::sin(a);
            }
            SHPObject* o = SHPCreateSimpleObject(SHPT_POLYGON, vertices + 1, x.data(), y.data(), NULL);
            const int row = SHPWriteObject(shp, -1, o);
            SHPDestroyObject(o);
            DBFWriteStringAttribute(dbf, row, 0, ("P" + std::to_string(n)).c_str());
            DBFWriteDoubleAttribute(dbf, row, 1, cx);
            DBFWriteDoubleAttribute(dbf, row, 2, cy);
        }
    SHPClose(shp);
    DBFClose(dbf);
    const std::string prj = "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
                            "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
    REQUIRE(WriteWholeFile(base + ".prj", prj));
    return base + ".shp";
}

// The dialog's combo box item ending in the text, chosen as the user does.
inline void ChooseEnding(HWND dialog, int id, const std::string& ending)
{
    if (!combo::ChooseEnding(dialog, id, ending))
        FAIL("no item ending in " << ending);
}

// The answer to the prism map's property sheet: the PID and the height column by their endings.
inline std::function<void(HWND)> PrismMapAnswer(const std::string& heightEnding)
{
    return [heightEnding](HWND sheet) {
        const HWND page = (HWND)SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
        ChooseEnding(page, IDC_PRISM_PID, ": PID");
        ChooseEnding(page, IDC_PRISM_HEIGHT_COLUMN, heightEnding);
    };
}

// The answer to the Hatch Map dialog: the PID and variable columns by their endings, and the
// number of ranges when one is given.
inline std::function<void(HWND)> HatchMapAnswer(const std::string& pidEnding, const std::string& variableEnding,
                                                const char* ranges = nullptr)
{
    return [pidEnding, variableEnding, ranges](HWND d) {
        ChooseEnding(d, IDC_HATCH_VARIABLE, variableEnding);
        ChooseEnding(d, IDC_HATCH_PID, pidEnding);
        if (ranges)
            SetDlgItemTextA(d, IDC_HATCH_RANGES, ranges);
    };
}

// Every document closed and one new map, its view active.
inline CPlotDoc* NewMap()
{
    Program& p = TheProgram();
    p.app->CloseAllDocuments(TRUE);
    PumpWaiting();
    CPlotDoc* doc = static_cast<CPlotDoc*>(p.app->GetMapTemplate()->OpenDocumentFile(NULL));
    REQUIRE(doc != nullptr);
    REQUIRE(WaitFor([&] { return p.app->GetActiveView() == ViewOf(doc); }));
    return doc;
}

// Answers a file dialog with the path typed as the file's name.
inline void AnswerFileName(CPromptScript& script, UINT dialog, const std::string& path)
{
    script.AnswerDialog(dialog, [path](HWND d) {
        if (!SetDlgItemTextA(d, cmb13, path.c_str()))
            SetDlgItemTextA(d, edt1, path.c_str());
    });
}

// Map > Import Boundary File into a new layer of the current map.
inline void ImportShapefile(const std::string& path)
{
    CPromptScript script;
    StoreSettingLine("fiOptions* = 0", FALSE);
    StoreSettingLine("fiAppend* = 0", FALSE);
    AnswerFileName(script, IDD_IMPORT_FILES, path);
    Command(1000);
    CheckClean(script, "import");
}

// File > Load Data of a table file for the current layer.
inline void LoadTable(const std::string& path)
{
    CPromptScript script;
    AnswerFileName(script, WKS_HELP_OPEN_DIALOG, path);
    Command(1002);
    CheckClean(script, "load data");
}

// File > Load Data of the .dbf beside a shapefile for the current layer.
inline void LoadData(const std::string& shp)
{
    LoadTable(shp.substr(0, shp.size() - 4) + ".dbf");
}

// The current layer's worksheet window, opened as the user does (command 1003); its grid view.
inline CWksView* OpenLayerWorksheet()
{
    Frame().SendMessage(WM_COMMAND, 1003);
    PumpWaiting();
    CMDIChildWnd* child = Frame().MDIGetActive();
    REQUIRE(child != NULL);
    CWksView* view = dynamic_cast<CWksView*>(child->GetActiveView());
    REQUIRE(view != NULL);
    return view;
}

inline int CountAreas(PlotLayer* layer)
{
    int n = 0;
    DisplayList* list = layer->GetObjectList();
    for (POSITION pos = list->GetHeadPosition(); pos;)
        n += list->GetNextObject(pos)->GetTypeCode() == DO_AREA;
    return n;
}

// A key pressed and released through the input system, as the user presses it.
inline void PressKey(WORD key)
{
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = key;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

// Keys pressed together and released in reverse, as the user presses a shortcut.
inline void PressKeys(std::initializer_list<WORD> keys)
{
    std::vector<INPUT> input;
    for (WORD key : keys) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = key;
        input.push_back(in);
    }
    for (auto it = keys.end(); it != keys.begin();) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = *--it;
        in.ki.dwFlags = KEYEVENTF_KEYUP;
        input.push_back(in);
    }
    SendInput((UINT)input.size(), input.data(), sizeof(INPUT));
}

// The window in front with the keyboard focus; a splash window still shown takes the first
// key or click for itself, as it does from the user.
inline void FocusWindow(CWnd* window)
{
    SetForegroundWindow(Frame().m_hWnd);
    window->SetFocus();
    if (CSplashWnd::IsShown())
        PressKey(VK_SHIFT);
    REQUIRE(WaitFor([] { return !CSplashWnd::IsShown(); }));
}

// A left click through the input system inside the box (logical units of the map), a quarter
// of the way from its top left corner, as the user clicks inside an object.
inline void ClickInside(CPlotView* view, const RECT& box)
{
    POINT at = {(box.left * 3 + box.right) / 4, (box.top * 3 + box.bottom) / 4};
    view->ClientLPtoDP(&at, 1);
    view->ClientToScreen(&at);
    SetCursorPos(at.x, at.y);
    INPUT click[2] = {};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, click, sizeof(INPUT));
    PumpWaiting();
}

// The status bar's progress gauge (a child of the bar while a long operation runs).
inline HWND GaugeWindow()
{
    return FindWindowExA(Frame().GetStatusBar().m_hWnd, NULL, "ZV_Gauge", NULL);
}

// The X screen as it shows now into a PNG file (a Unix path), for a look at it after the run.
inline void CaptureScreen(const char* png)
{
    const std::string command = std::string("import -window root '") + png + "' 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r"))
        pclose(pipe);
}

} // namespace running
