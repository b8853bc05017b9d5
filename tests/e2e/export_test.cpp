// File > Export through the started program: a shapefile imported into a new map, its .dbf
// loaded and linked, a hatch map, the layer exported to a new shapefile, and that file imported
// into another new map: the same areas and PIDs, and its .dbf holding the linked columns. The
// screen is kept at each step (ORRELIN_SCREENSHOTS names the folder, /tmp by default).
#include <catch2/catch.hpp>

#include "E2eSupport.h"

#include "app/Map.h"
#include "app/MainFrm.h"
#include "app/QNDocTemplate.h"
#include "core/objects/TEXTOBJ.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "geo/ImportBoundaryFile.h"
#include "libs/filters/shp/ShapeFiles.h"
#include "thematic/HatchMapDlg.h"
#include "worksheet/WksHelp.h"
#include <afxprompt.h>
#include <afxres.h>
#include <dlgs.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// Runs ImageMagick's import command on the root window through the shell. pclose waits for it to
// end, so the picture shows the step just done and not a later one. The result is not checked and
// error output is dropped, so a machine without the command still runs the test. With the variable
// unset, "1_hatch_map" goes to /tmp/orrelin_export_1_hatch_map.png.
void Screenshot(const char* name)
{
    const char* folder = getenv("ORRELIN_SCREENSHOTS");
    const std::string path = std::string(folder ? folder : "/tmp") + "/orrelin_export_" + name + ".png";
    const std::string command = "import -window root '" + path + "' 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r"))
        pclose(pipe);
}

// Areas without a label are skipped and equal labels fall together, so the set tells which PIDs
// are there but not how many areas; callers count the areas separately.
std::set<std::string> Pids(PlotLayer* layer)
{
    std::set<std::string> pids;
    DisplayList* list = layer->GetObjectList();
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* o = list->GetNextObject(pos);
        if (o->GetTypeCode() == DO_AREA && o->GetPIDLabel())
            pids.insert((LPCSTR)((DL_Text*)o->GetPIDLabel())->m_text);
    }
    return pids;
}

// The combo box cmb13 is tried first; SetDlgItemTextA fails when the dialog has no such control,
// and the plain edit field edt1 takes the path.
void SetName(HWND dialog, const std::string& path)
{
    if (!SetDlgItemTextA(dialog, cmb13, path.c_str()))
        SetDlgItemTextA(dialog, edt1, path.c_str());
}

// The answer has to be queued before the command is sent: SendMessage does not return until the
// modal dialog it opens has closed. The import goes to the active map.
void Import(CMainFrame* frame, const std::string& path)
{
    CPromptScript script;
    StoreSettingLine("fiOptions* = 0", FALSE);
    StoreSettingLine("fiAppend* = 0", FALSE);
    script.AnswerDialog(IDD_IMPORT_FILES, [&](HWND d) { SetName(d, path); });
    frame->SendMessage(WM_COMMAND, 1000);
    wait::PumpFor(100);
    CheckClean(script, "import");
}

} // namespace

TEST_CASE("File > Export writes the hatch map's layer to a shapefile that imports back with its data", "[e2e][export]")
{
    const std::string folder = TempFolder("orrelin_export");
    // Must precede InitInstance, so that the files and the registry value are in place at the
    // start. As a local it is destroyed at the end of the case, after ExitInstance.
    ProgramFiles files(folder);
    const std::string shp = WriteGrid(folder);
    const std::string exported = folder + "exported.shp";
    // The folder outlives a run. An exported file left by an earlier one would satisfy the
    // existence check below even if nothing had been written.
    for (const char* extension : {".shp", ".shx", ".dbf", ".prj"})
        DeleteFileA((folder + "exported" + extension).c_str());

    CMapApp& app = *new CMapApp;
    // Set before InitInstance, where an MFC program reads its command line.
    app.m_lpCmdLine = (LPSTR) "/Embedding";
    REQUIRE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    REQUIRE(frame);
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->UpdateWindow();

    // OpenDocumentFile with NULL makes a new untitled document. Its window becomes the active one,
    // which is where the commands sent to the frame act.
    CPlotDoc* doc = static_cast<CPlotDoc*>(app.GetMapTemplate()->OpenDocumentFile(NULL));
    REQUIRE(doc);
    wait::PumpFor(100);
    Import(frame, shp);
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    REQUIRE(Areas(layer).size() == kColumns * kRows);
    {
        CPromptScript script;
        const std::string dbf = folder + "grid.dbf";
        script.AnswerDialog(WKS_HELP_OPEN_DIALOG, [&](HWND d) { SetName(d, dbf); });
        frame->SendMessage(WM_COMMAND, 1002);
        wait::PumpFor(100);
        CheckClean(script, "load data");
    }
    // The link to the worksheet is what the hatch map and the extra columns of the export rest on.
    REQUIRE(layer->m_pWorksheet != NULL);
    {
        CPromptScript script;
        script.AnswerDialog(IDD_HATCH_MAP, [](HWND d) {
            // The leading colon and space make the match cover the whole column title, so a title
            // that merely ends in VALUE is not taken.
            ChooseCombo(d, IDC_HATCH_VARIABLE, ": VALUE");
            ChooseCombo(d, IDC_HATCH_PID, ": PID");
            SetDlgItemTextA(d, IDC_HATCH_RANGES, "5");
        });
        frame->SendMessage(WM_COMMAND, 1081);
        wait::PumpFor(300);
        CheckClean(script, "hatch map");
    }
    Screenshot("1_hatch_map");

    // File > Export (Ctrl+E): the save dialog, shown for the layer, answered with a new shapefile.
    {
        CPromptScript script;
        // The caption is copied while the dialog exists and compared after it has closed. The
        // pause before the screenshot lets the dialog paint itself.
        std::string title;
        script.AnswerDialog(AFX_IDD_FILESAVE, [&](HWND d) {
            char text[256] = "";
            GetWindowTextA(d, text, sizeof text);
            title = text;
            wait::PumpFor(200);
            Screenshot("2_export_dialog");
            SetName(d, exported);
        });
        frame->SendMessage(WM_COMMAND, 1001);
        wait::PumpFor(200);
        CheckClean(script, "export");
        CHECK(title == "Export Layer \"" + std::string(layer->GetName()) + "\"");
    }
    for (const char* extension : {".shp", ".shx", ".dbf", ".prj"})
        CHECK(GetFileAttributesA((folder + "exported" + extension).c_str()) != INVALID_FILE_ATTRIBUTES);

    // The .dbf: PID and SID, then the worksheet's PID and VALUE for each object.
    DBFHandle dbf = DBFOpenLL((folder + "exported.dbf").c_str(), "rb", ShapeReadHooks());
    REQUIRE(dbf != NULL);
    REQUIRE(DBFGetFieldCount(dbf) == 4);
    char name[XBASE_FLDNAME_LEN_READ + 1] = "";
    int width = 0, decimals = 0;
    DBFGetFieldInfo(dbf, 3, name, &width, &decimals);
    CHECK(std::string(name) == "VALUE");
    CHECK(DBFGetNativeFieldType(dbf, 3) == 'N');
    REQUIRE(DBFGetRecordCount(dbf) == kColumns * kRows);
    for (int i = 0; i < kColumns * kRows; i++) {
        // Copied into a string at once, because shapelib returns a pointer to a buffer that its
        // next read reuses.
        const std::string pid = DBFReadStringAttribute(dbf, i, 0);
        CAPTURE(i, pid);
        CHECK(std::string(DBFReadStringAttribute(dbf, i, 2)) == pid);
        // Each record is checked against its own PID, so the order of the records does not matter:
        // "P3" gives 3 past the letter, and 10 * (3 + 1) = 40 is what WriteGrid stored.
        CHECK(DBFReadDoubleAttribute(dbf, i, 3) == 10.0 * (atoi(pid.c_str() + 1) + 1));
    }
    DBFClose(dbf);

    // Imported into a new map: the same areas and PIDs.
    const std::set<std::string> pids = Pids(layer);
    // The second map becomes the active one and takes the import, while the first stays open so
    // that its projection can be compared below.
    CPlotDoc* again = static_cast<CPlotDoc*>(app.GetMapTemplate()->OpenDocumentFile(NULL));
    REQUIRE(again);
    wait::PumpFor(100);
    Import(frame, exported);
    PlotLayer* imported = again->m_layers.m_pCurrent;
    CHECK(Areas(imported).size() == kColumns * kRows);
    CHECK(Pids(imported) == pids);
    // The projection comes back through the exported .prj; its type must equal that of the first
    // map.
    CHECK(IsProjectionDefined(&again->m_mapSettings.projection.m_params));
    CHECK(again->m_mapSettings.projection.m_params.type == doc->m_mapSettings.projection.m_params.type);
    wait::PumpFor(300);
    Screenshot("3_imported_export");

    // Frees both documents, so doc, again and their layers must not be used from here on.
    app.CloseAllDocuments(TRUE);
    app.ExitInstance();
}
