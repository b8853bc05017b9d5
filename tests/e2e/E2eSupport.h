// The program's files installed in a folder of its own, and the files a user brings: a
// shapefile grid of squares with its .dbf, and plain text files.
#pragma once
#include <catch2/catch.hpp>

#include "app/Map.h"
#include "app/MainFrm.h"
#include "core/settings/defset.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "libs/filters/shp/ShapeFiles.h"
#include "view/PlotView.h"
#include <afxprompt.h>
#include <dlgs.h>
#include "tests/support/FileText.h"
#include "tests/support/PromptChecks.h"
#include "tests/support/WaitFor.h"

#include <algorithm>
#include <string>
#include <vector>

const int kColumns = 5, kRows = 2;
const double kOriginX = -100, kOriginY = 40, kSize = 1;

inline std::string TempFolder(const char* name)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    std::string folder = std::string(dir) + name + "\\";
    CreateDirectoryA(folder.c_str(), NULL);
    return folder;
}

const char* const kProgramKey = "Software\\Corvane Software\\Orrelin\\4";

// The program's files copied to a folder named as its "LocalDir", as an installation has them;
// the name is taken back at the end, so that other programs of the tests find no map.ini.
struct ProgramFiles {
    explicit ProgramFiles(const std::string& folder)
    {
        const std::string source = std::string("Z:") + ORRELIN_FILES_DIR + "/";
        for (const char* name : {"map.ini", "map.set", "Attrib.ini", "zvcolor.pal", "zvpat.pal", "zvline.pal"})
            REQUIRE(CopyFileA((source + name).c_str(), (folder + name).c_str(), FALSE));
        HKEY key;
        REQUIRE(RegCreateKeyExA(HKEY_CURRENT_USER, kProgramKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL) ==
                ERROR_SUCCESS);
        RegSetValueExA(key, "LocalDir", 0, REG_SZ, (const BYTE*)folder.c_str(), (DWORD)folder.size() + 1);
        RegCloseKey(key);
    }
    ~ProgramFiles()
    {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kProgramKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, "LocalDir");
            RegCloseKey(key);
        }
    }
};

// The program started as it starts, with its files in the given folder and its main window
// maximized; shut down with every document closed.
struct StartedProgram {
    std::string folder;
    ProgramFiles files;
    CMapApp* app;
    CMainFrame* frame;
    explicit StartedProgram(const std::string& programFolder)
        : folder(programFolder), files(folder), app(new CMapApp), frame(NULL)
    {
        app->m_lpCmdLine = (LPSTR) "/Embedding";
        REQUIRE(app->InitInstance());
        frame = app->GetMainFrame();
        REQUIRE(frame);
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        frame->UpdateWindow();
    }
    ~StartedProgram()
    {
        app->CloseAllDocuments(TRUE);
        app->ExitInstance();
    }
};

// The program's own loop until it is idle: messages pre-translated and dispatched, then the
// idle work (deferred painting among it).
inline void SettleProgram(CMapApp* app)
{
    app->PumpMessages();
    for (LONG i = 0; i < 50 && app->OnIdle(i); ++i) {
    }
}

// The name typed into a file dialog's name field.
inline void FillFileName(HWND dialog, std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    if (!SetDlgItemTextA(dialog, cmb13, path.c_str()))
        SetDlgItemTextA(dialog, edt1, path.c_str());
}

// A grid of squares, column by column; the .dbf has PID "Pn" and VALUE 10 (n + 1), so that each
// column of two squares is one of five equal-interval classes.
inline std::string WriteGrid(const std::string& folder)
{
    const std::string path = folder + "grid.shp";
    SHPHandle shp = SHPCreateLL(path.c_str(), SHPT_POLYGON, Win32ShapeHooks());
    DBFHandle dbf = DBFCreateLL((folder + "grid.dbf").c_str(), "LDID/87", Win32ShapeHooks());
    REQUIRE(shp);
    REQUIRE(dbf);
    DBFAddField(dbf, "PID", FTString, 12, 0);
    DBFAddField(dbf, "VALUE", FTDouble, 10, 2);
    int n = 0;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r, ++n) {
            const double x0 = kOriginX + c * kSize, y0 = kOriginY + r * kSize;
            double x[5] = {x0, x0, x0 + kSize, x0 + kSize, x0}, y[5] = {y0, y0 + kSize, y0 + kSize, y0, y0};
            SHPObject* o = SHPCreateSimpleObject(SHPT_POLYGON, 5, x, y, NULL);
            const int row = SHPWriteObject(shp, -1, o);
            SHPDestroyObject(o);
            DBFWriteStringAttribute(dbf, row, 0, ("P" + std::to_string(n)).c_str());
            DBFWriteDoubleAttribute(dbf, row, 1, 10.0 * (n + 1));
        }
    SHPClose(shp);
    DBFClose(dbf);
    REQUIRE(WriteWholeFile(folder + "grid.prj",
                           "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
                           "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]"));
    return path;
}


// The column picker's item whose text ends with the column title ("Column A: PID").
inline void ChooseCombo(HWND dialog, int id, const std::string& title)
{
    const int count = (int)SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0);
    int index = -1;
    for (int i = 0; i < count && index < 0; ++i) {
        char text[128] = "";
        SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, i, (LPARAM)text);
        const std::string item = text;
        if (item.size() >= title.size() && item.compare(item.size() - title.size(), title.size(), title) == 0)
            index = i;
    }
    CAPTURE(id, title, count);
    CHECK(index >= 0);
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, index, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)GetDlgItem(dialog, id));
}

// The layer's areas in list order.
inline std::vector<DisplayObject*> Areas(PlotLayer* layer)
{
    std::vector<DisplayObject*> areas;
    DisplayList* list = layer->GetObjectList();
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* o = list->GetNextObject(pos);
        if (o->GetTypeCode() == DO_AREA)
            areas.push_back(o);
    }
    return areas;
}

// The document's first map view.
inline CPlotView* ViewOf(CDocument* doc)
{
    POSITION pos = doc->GetFirstViewPosition();
    return pos ? dynamic_cast<CPlotView*>(doc->GetNextView(pos)) : NULL;
}

// Escape once a placement holds the mouse: the user declines to place it.
inline void CALLBACK CancelPlacement(HWND, UINT, UINT_PTR id, DWORD)
{
    if (HWND tracker = GetCapture()) {
        KillTimer(NULL, id);
        PostMessageA(tracker, WM_KEYDOWN, VK_ESCAPE, 0);
    }
}

