// Every enabled command of the main frame's menus and of a map window's menus runs without a
// crash and without a prompt the test did not expect; File New and Open reach the application.
#include <catch2/catch.hpp>

#include "AppTestSupport.h"
#include "app/MainFrm.h"
#include "app/QNDocTemplate.h"
#include "app/mdichild.h"
#include "calibration/CalibrationCommands.h"
#include "resources/resource.h"
#include "core/objects/point.h"
#include "data/DataCommands.h"
#include "document/Layer.h"
#include "document/DisplayList.h"
#include "document/Projection.h"
#include "geo/ImportSystem.h"
#include "libs/zvlibw/zvlibw.h"
#include "view/FullScreen.h"
#include "view/PlotView.h"
#include "afxres.h"
#include "view/ImagingTable.h"
#include "view/HelpLinks.h"
#include "data/QNWksDoc.h"
#include "data/QNWksView.h"
#include "tests/worksheet/StartedLibrary.h"
#include "worksheet/WksDoc.h"
#include "worksheet/WksDocTemplate.h"

#include <map>
#include <string>
#include <vector>

namespace {

// A map template with the real map view, first in the application's list while the walk runs.
struct MapShell {
    CMainFrame* frame;
    QNDocTemplate* tmpl;
    MapShell()
    {
        CMapApp& app = TestApp();
        CAppSettings::SetLogPerInch(1000);
        CAppSettings::SetMinCoord(-120000);
        CAppSettings::SetMaxCoord(120000);
        const IMAINITINFO init = {sizeof init, IMA_VERSION};
        ImaInit(&init, &GetImagingTable());
        tmpl = new QNDocTemplate(101, RUNTIME_CLASS(CPlotDoc), RUNTIME_CLASS(QNMDIChildWnd), RUNTIME_CLASS(CPlotView));
        app.AddDocTemplate(tmpl);
        frame = new CMainFrame;
        REQUIRE(frame->LoadFrame(100, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app.m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOWNORMAL);
    }
    ~MapShell()
    {
        tmpl->CloseAllDocuments(TRUE);
        TestApp().m_pMainWnd = NULL;
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        MSG msg;
        while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    int MapDocuments() const
    {
        int n = 0;
        for (POSITION pos = tmpl->GetFirstDocPosition(); pos;) {
            tmpl->GetNextDoc(pos);
            ++n;
        }
        return n;
    }
};

// The import system over the program's .zvb filter, for Import and Export.
struct WalkFilters {
    std::string ini;
    WalkFilters()
    {
        char folder[MAX_PATH];
        GetTempPathA(sizeof folder, folder);
        ini = std::string(folder) + "menuwalk_map.ini";
        const std::string text = "[ZV Import Filters]\r\nOrrelin Boundary=zvizvb.dll;zvb;\r\n"
                                 "[ZV Export Filters]\r\nOrrelin Boundary=zvizvb.dll;zvb;\r\n";
        HANDLE file = CreateFileA(ini.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD written = 0;
        WriteFile(file, text.data(), (DWORD)text.size(), &written, NULL);
        CloseHandle(file);
        _ZVCALLERINFO caller = {GetModuleHandleA(NULL), "Orrelin", ini.c_str(), NULL, NULL};
        ZVLIBWTerminate();
        REQUIRE(ZVLIBWInitialize(&caller));
        REQUIRE(InitImportSystem());
    }
    ~WalkFilters()
    {
        CloseImportSystem();
        ZVLIBWTerminate();
        DeleteFileA(ini.c_str());
    }
};

struct Item {
    UINT id;
    std::string text;
};

// The command items of a menu and its submenus, with their enabled state as the frame's command
// routing gives it when the popup opens.
void CollectItems(CFrameWnd* frame, HMENU menu, std::vector<Item>* out)
{
    frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)menu, 0);
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            CollectItems(frame, sub, out);
            continue;
        }
        UINT id = ::GetMenuItemID(menu, i);
        UINT state = ::GetMenuState(menu, (UINT)i, MF_BYPOSITION);
        if (id == 0 || id == (UINT)-1 || (state & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)))
            continue;
        char text[128] = "";
        ::GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
        out->push_back({id, text});
    }
}

// Closes the full-screen window with a click, as the user does.
void CloseFullScreen()
{
    HWND w = NULL;
    while ((w = ::FindWindowExA(NULL, w, NULL, NULL)) != NULL) {
        CWnd* wnd = CWnd::FromHandlePermanent(w);
        if (wnd != NULL && wnd->IsKindOf(RUNTIME_CLASS(CFullScreen))) {
            ::SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, 0);
            return;
        }
    }
}

// The dialogs a worksheet window's commands bring up, by command.
const std::map<UINT, UINT> kWorksheetPrompts = {
    {ID_FILE_OPEN, 19252}, {ID_FILE_SAVE, 19253}, {ID_FILE_SAVE_AS, 19253}, {19111, 19111}, {ID_FILE_PRINT, 1538},
    {19101, 19154},        {19102, 19155},        {19105, 19156},           {19104, 19156}, {19107, 19157},
    {19110, 19173},        {19100, 19252}};

// The prompts a command may bring up, answered.
void ExpectPrompts(CPromptScript& script, UINT id, CFrameWnd* frame)
{
    CDocument* shown = frame->GetActiveFrame()->GetActiveDocument();
    if (shown != NULL && shown->IsKindOf(RUNTIME_CLASS(CWksDoc))) {
        const auto prompt = kWorksheetPrompts.find(id);
        if (prompt != kWorksheetPrompts.end()) {
            script.AnswerDialog(prompt->second, nullptr, IDCANCEL);
            return;
        }
    }
    switch (id) {
    case ID_FILE_OPEN:
        script.AnswerDialog(AFX_IDD_FILEOPEN, nullptr, IDCANCEL);
        break;
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
        script.AnswerDialog(AFX_IDD_FILESAVE, nullptr, IDCANCEL);
        break;
    case 1000:   // Import: the open dialog over the filters
    case 1080:   // Base, Hatch, Density, Prism and Flow Map on a layer of one point import
    case 1081:   // boundaries first, once there are filters to import with
    case 1082:
    case 1086:
    case 1089:
        if (GetImportLoader() != NULL)
            script.AnswerDialog(525, nullptr, IDCANCEL);
        break;
    case 1001:   // Export: the save dialog over the export formats, the layer holding a point
        script.AnswerDialog(AFX_IDD_FILESAVE, nullptr, IDCANCEL);
        break;
    case 1043:   // Toolbars
        script.AnswerDialog(570, nullptr, IDCANCEL);
        break;
    case ID_APP_ABOUT:
        script.AnswerDialog(500, nullptr, IDOK);
        break;
    case 1094:     // Scale and Limits: only a map with objects has them
    case 1095: {
        CDocument* active = frame->GetActiveFrame()->GetActiveDocument();
        CPlotDoc* map = active != NULL && active->IsKindOf(RUNTIME_CLASS(CPlotDoc)) ? static_cast<CPlotDoc*>(active) : NULL;
        if (map != NULL && map->HasObjects(FALSE))
            script.AnswerDialog(id == 1094 ? 559 : 508, nullptr, IDCANCEL);
        break;
    }
    case ID_EDIT_PASTE:   // the placement of what the clipboard holds, cancelled
        ::PostMessageA(frame->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
        break;
    case ID_EDIT_PASTE_SPECIAL:
        script.AnswerDialog(533, nullptr, IDCANCEL);
        break;
    case 1024: {   // Object Properties report: its options
        CMainFrame* main = dynamic_cast<CMainFrame*>(frame);
        if (main != NULL && main->GetObjectPropertyBar().GetGrid().GetShownList() != NULL)
            script.AnswerDialog(576, nullptr, IDCANCEL);
        break;
    }
    case 1002:   // Load Data: the data file dialog
    case 1090:   // Post Data on a layer without data
    case 1083:   // Pie and Bar Map on boundaries without data: the data file is asked for first
    case 1084:
    case 1087:   // Pin Map without data
    case 1088:   // Line Graph Map likewise
    case 1085:   // Symbol Map likewise
        script.AnswerDialog(19252, nullptr, IDCANCEL);
        break;
    case 1091:   // Graticule
        script.AnswerDialog(520, nullptr, IDCANCEL);
        break;
    case 1093:   // Insert Scale Bar: its dialog comes before the placement
        script.AnswerDialog(560, nullptr, IDCANCEL);
        break;
    case 1005:   // Preferences
        script.AnswerDialog(544, nullptr, IDCANCEL);
        break;
    case 1100:   // Layers
        script.AnswerDialog(534, nullptr, IDCANCEL);
        break;
    case 1060:   // Properties for new objects: nothing is selected
        script.AnswerDialog(539, nullptr, IDCANCEL);
        break;
    case 1014:   // Select
        script.AnswerDialog(563, nullptr, IDCANCEL);
        break;
    case 1016:   // Select/Deselect by PID, enabled by the point
        script.AnswerDialog(562, nullptr, IDCANCEL);
        break;
    case 1040:   // Show Objects
        script.AnswerDialog(565, nullptr, IDCANCEL);
        break;
    case 1108:   // Move Centroids and Reshape, where something is selected: Escape ends them at once
    case 1114:
        if (CView* view = frame->GetActiveFrame()->GetActiveView())
            view->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        break;
    case 1105: {   // Digitize: the units on a projected map, then Escape ends the tool
        CDocument* active = frame->GetActiveFrame()->GetActiveDocument();
        CPlotDoc* map = active != NULL && active->IsKindOf(RUNTIME_CLASS(CPlotDoc)) ? static_cast<CPlotDoc*>(active) : NULL;
        if (map != NULL && IsProjectionDefined(&map->m_mapSettings.projection.m_params))
            script.AnswerDialog(509, nullptr, IDCANCEL);
        else if (CView* view = frame->GetActiveFrame()->GetActiveView())
            view->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        break;
    }
    case 1109:   // Thin Boundary, where an area or a curve is selected
        script.AnswerDialog(569, nullptr, IDCANCEL);
        break;
    case 1097:   // Calibration: the "Calibrate" sheet, or with "GeoCal" the wizard's first step
        script.AnswerDialog(IsPointCalibrationChosen() ? 555 : 505, nullptr, IDCANCEL);
        break;
    case 1045:   // Boundary Centroids: the report's options
        script.AnswerDialog(557, nullptr, IDCANCEL);
        break;
    case 1128:   // Define Regions by PIDs
        script.AnswerDialog(564, nullptr, IDCANCEL);
        break;
    case 1129:   // Records in Regions
        script.AnswerDialog(510, nullptr, IDCANCEL);
        break;
    case 1120:   // the query dialogs, where their layer allows them
    case 1121:
    case 1122:
    case 1132:
    {
        CDocument* active = frame->GetActiveFrame()->GetActiveDocument();
        if (active == NULL || !active->IsKindOf(RUNTIME_CLASS(CPlotDoc)))
            break;
        CPlotDocPin pin(static_cast<CPlotDoc*>(active));
        if (IsDataCommandEnabled(id))
            script.AnswerDialog(id == 1120 ? 571 : id == 1121 ? 512 : id == 1122 ? 515 : 556, nullptr, IDCANCEL);
        break;
    }
    case 1135:   // Distance of Travel
        script.AnswerDialog(514, nullptr, IDOK);
        break;
    case 1004:   // Page Setup
        script.AnswerDialog(535, nullptr, IDCANCEL);
        break;
    case ID_FILE_PRINT: {
        // Without a printer that is told; with one the Print dialog is cancelled.
        char printer[256];
        DWORD size = sizeof printer;
        if (GetDefaultPrinterA(printer, &size))
            script.AnswerDialog(548, nullptr, IDCANCEL);
        else
            script.AnswerDialog(IDD_ERRORBOX, nullptr, IDOK);
        break;
    }
    case ID_HELP_INDEX:
    case 1140:
    case 1141:
        // No help file beside the test: the missing file is told.
        script.AnswerDialog(IDD_ERRORBOX, nullptr, IDOK);
        break;
    default:
        break;
    }
}

// Sends every enabled command of the frame's current menu once (Exit and Close excepted).
std::vector<std::string> WalkMenus(CFrameWnd* frame, std::vector<Item>* walked)
{
    std::vector<std::string> problems;
    std::vector<Item> items;
    CollectItems(frame, ::GetMenu(frame->m_hWnd), &items);
    // A command that opens another window (File New) leaves the rest to the window walked.
    CMDIFrameWnd* mdi = frame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ? static_cast<CMDIFrameWnd*>(frame) : NULL;
    CMDIChildWnd* home = mdi != NULL ? mdi->MDIGetActive() : NULL;
    HWND homeWnd = home != NULL ? home->m_hWnd : NULL;
    for (const Item& item : items) {
        if (homeWnd != NULL && ::IsWindow(homeWnd) && mdi->MDIGetActive() != home) {
            mdi->MDIActivate(home);
            wait::PumpFor(50);
        }
        // The window list and a maximized child's system menu are not commands of the program.
        if (item.id == ID_APP_EXIT || item.id == ID_FILE_CLOSE || item.id >= 0xF000)
            continue;
        CPromptScript script;
        ExpectPrompts(script, item.id, frame);
        frame->SendMessage(WM_COMMAND, item.id);
        wait::PumpFor(50);
        // The new layer is taken back, so that the walk goes on with the layer that has the point.
        if (item.id == 1099) {
            frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
            wait::PumpFor(50);
        }
        if (item.id == ID_ZOOM_FULL_SCREEN) {
            CHECK_FALSE(frame->IsWindowEnabled());
            CloseFullScreen();
            wait::PumpFor(50);
            CHECK(frame->IsWindowEnabled());
        }
        frame->EnableWindow(TRUE);
        for (const CString& e : script.GetErrors())
            problems.push_back(item.text + ": " + (LPCSTR)e);
        if (script.GetPendingCount() != 0)
            problems.push_back(item.text + ": an expected prompt did not come");
        walked->push_back(item);
    }
    return problems;
}

// The web pages and mail templates of the Help menu, not handed to the shell.
std::vector<std::string> g_openedLinks;
INT_PTR RecordLink(HWND, LPCSTR address)
{
    g_openedLinks.push_back(address);
    return 33;
}

bool Walked(const std::vector<Item>& items, UINT id)
{
    for (const Item& item : items)
        if (item.id == id)
            return true;
    return false;
}

} // namespace

TEST_CASE("File New and File Open reach the application")
{
    MapShell s;
    AFX_CMDHANDLERINFO info = {};
    CHECK(TestApp().OnCmdMsg(ID_FILE_NEW, CN_COMMAND, NULL, &info));
    CHECK(TestApp().OnCmdMsg(ID_FILE_OPEN, CN_COMMAND, NULL, &info));
}

TEST_CASE("Every enabled command of the main frame's and a map window's menus runs without an unscripted prompt")
{
    MapShell s;
    TestApp().MaxView.Set(TRUE);
    std::vector<Item> walked;
    // The rulers and grid toggled by the walk are not kept for the tests after it.
    const UINT showFlags = TestApp().GetProfileInt("4\\Settings", "ShowFlags", 0x11);
    SetHelpLinkOpener(RecordLink);
    g_openedLinks.clear();

    // No document: the main frame's own menu.
    const int before = TestApp().GetOpenDocumentCount();
    std::vector<std::string> problems = WalkMenus(s.frame, &walked);
    CHECK(Walked(walked, ID_FILE_NEW));
    CHECK(Walked(walked, ID_FILE_OPEN));
    CHECK(TestApp().GetOpenDocumentCount() == before + 1);

    // A map window with an object, so that Fit to Window is enabled too.
    CDocument* doc = s.tmpl->OpenDocumentFile(NULL);
    REQUIRE(doc != NULL);
    CPlotDoc* map = static_cast<CPlotDoc*>(doc);
    {
        CPlotDocPin pin(map);
        const tagGPOINT at = {1000, 1000};
        SymbolSpec symbol = {};
        symbol.font = -1;
        symbol.size = 200;
        REQUIRE(CreatePoint(map->m_layers.GetLastLayer()->GetObjectList(), &at, &symbol, 0.0, 1, 0, 0.0));
    }
    wait::PumpFor(100);
    walked.clear();
    WalkFilters filters;
    std::vector<std::string> mapProblems = WalkMenus(s.frame, &walked);
    problems.insert(problems.end(), mapProblems.begin(), mapProblems.end());
    for (UINT id : std::initializer_list<UINT>{ID_ZOOM_TO_EXTENT, ID_ZOOM_TO_PAGE, ID_ZOOM_ACTUAL_SIZE, ID_ZOOM_FULL_SCREEN, ID_ZOOM_IN,
                    ID_ZOOM_OUT, ID_ZOOM_RECT, (UINT)ID_FILE_SAVE_AS, (UINT)ID_HELP_INDEX, 1140u, 1141u, 1105u,
                    1000u, 1001u})
        CHECK(Walked(walked, id));
    // Nothing is selected: Zoom Selected stays disabled.
    CHECK_FALSE(Walked(walked, ID_ZOOM_SELECTED));
    // Three pages and three mail templates.
    CHECK(g_openedLinks.size() == 6);
    SetHelpLinkOpener(NULL);
    TestApp().WriteProfileInt("4\\Settings", "ShowFlags", showFlags);
    for (const std::string& p : problems)
        UNSCOPED_INFO(p);
    CHECK(problems.empty());
    TestApp().CloseAllDocuments(TRUE);
}

TEST_CASE("The zoom commands have their accelerators and toolbar buttons")
{
    MapShell s;
    CDocument* doc = s.tmpl->OpenDocumentFile(NULL);
    REQUIRE(doc != NULL);
    CMDIChildWnd* child = s.frame->MDIGetActive();
    REQUIRE(child != NULL);
    ACCEL accels[32];
    int n = ::CopyAcceleratorTableA(child->m_hAccelTable, accels, 32);
    std::map<UINT, WORD> keys;
    for (int i = 0; i < n; ++i)
        if (accels[i].fVirt & FCONTROL)
            keys[accels[i].cmd] = accels[i].key;
    CHECK(keys[ID_ZOOM_TO_EXTENT] == 'D');
    CHECK(keys[ID_ZOOM_TO_PAGE] == 'F');

    CDockToolBar* accessories = s.frame->GetToolBar(4);
    REQUIRE(accessories != NULL);
    for (UINT id : std::initializer_list<UINT>{ID_ZOOM_TO_EXTENT, ID_ZOOM_IN, ID_ZOOM_OUT, ID_ZOOM_RECT})
        CHECK(accessories->CommandToIndex(id) >= 0);
    TestApp().CloseAllDocuments(TRUE);
}

TEST_CASE("Keys typed in the PID boxes are not taken as the map view's shortcuts")
{
    MapShell s;
    REQUIRE(s.tmpl->OpenDocumentFile(NULL) != NULL);
    wait::PumpFor(50);
    CMDIChildWnd* child = s.frame->MDIGetActive();
    REQUIRE(child != NULL);
    CView* view = child->GetActiveView();
    REQUIRE(view != NULL);
    REQUIRE(TestApp().GetActiveView() == view);
    const HACCEL table = child->m_hAccelTable;
    REQUIRE(table != NULL);
    MSG msg = {};
    msg.message = WM_KEYDOWN;
    msg.wParam = 'D';

    s.frame->GetPidToolBar().m_editBox.SetFocus();
    msg.hwnd = ::GetFocus();
    TestApp().PreTranslateMessage(&msg);
    CHECK(child->m_hAccelTable == NULL);

    view->SetFocus();
    msg.hwnd = ::GetFocus();
    TestApp().PreTranslateMessage(&msg);
    CHECK(child->m_hAccelTable == table);
    TestApp().CloseAllDocuments(TRUE);
}

TEST_CASE("Every enabled command of a worksheet window's menus runs without an unscripted prompt; its accelerators are the menu's")
{
    MapShell s;
    StartedLibrary library;
    WksLibrary().notifyProc = AfxSheetNotification;
    CWksDocTemplate* sheets = new CWksDocTemplate(102, RUNTIME_CLASS(QNWksDoc), RUNTIME_CLASS(QNMDIChildWnd), RUNTIME_CLASS(QNWksView));
    TestApp().AddDocTemplate(sheets);
    REQUIRE(sheets->OpenDocumentFile(NULL) != NULL);
    wait::PumpFor(100);
    CMDIChildWnd* child = s.frame->MDIGetActive();
    REQUIRE(child != NULL);
    REQUIRE(child->GetActiveDocument()->IsKindOf(RUNTIME_CLASS(QNWksDoc)));
    // A new worksheet is named as a new map is, by its type and number.
    CHECK(child->GetActiveDocument()->GetTitle() == "Worksheet1");

    // Every Ctrl key the menu shows is in the window's accelerator table, for the same command.
    ACCEL accels[64];
    const int n = ::CopyAcceleratorTableA(child->m_hAccelTable, accels, 64);
    std::map<WORD, UINT> ctrl;
    for (int i = 0; i < n; ++i)
        if ((accels[i].fVirt & (FCONTROL | FSHIFT | FALT)) == FCONTROL)
            ctrl[accels[i].key] = accels[i].cmd;
    std::vector<Item> items;
    CollectItems(s.frame, ::GetMenu(s.frame->m_hWnd), &items);
    int shortcuts = 0;
    for (const Item& item : items) {
        const size_t tab = item.text.find("\tCtrl+");
        if (tab == std::string::npos || item.text.size() != tab + 7)
            continue;
        ++shortcuts;
        CAPTURE(item.text);
        CHECK(ctrl[(WORD)item.text[tab + 6]] == item.id);
    }
    CHECK(shortcuts > 0);

    std::vector<Item> walked;
    std::vector<std::string> problems = WalkMenus(s.frame, &walked);
    for (const std::string& p : problems)
        UNSCOPED_INFO(p);
    CHECK(problems.empty());
    CHECK(Walked(walked, ID_FILE_PRINT));
    TestApp().CloseAllDocuments(TRUE);
}
