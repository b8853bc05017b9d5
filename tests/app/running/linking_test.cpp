// A hatch map in the running program over a worksheet whose PID rows are shuffled against the
// layer's objects: every area links the row of its own PID, the classes count what the rows
// hold, and finding the rows reads each PID a few times, not once for every area.
#include "RunningProgram.h"

#include "core/objects/TEXTOBJ.h"
#include "data/ObjectDataBar.h"
#include "data/QNWksDoc.h"
#include "document/ThematicBlock.h"
#include "geo/ProjectionForm.h"
#include "libs/filters/shp/ShapeOptions.h"
#include "thematic/HatchMap.h"
#include "thematic/HatchMapDlg.h"
#include "tests/support/CountedEngine.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>

using namespace running;

TEST_CASE("A hatch map over shuffled PID rows links every area to its own row", "[linking]")
{
    CPlotDoc* doc = NewMap();
    const int kColumns = 60, kRows = 50, kAreas = kColumns * kRows;
    ImportShapefile(WriteSquares("shuffled", kColumns, kRows, 4));
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    REQUIRE(layer != nullptr);
    REQUIRE(CountAreas(layer) == kAreas);

    // The PIDs P0, P1, ... in shuffled rows below a title row, with a value of each.
    std::vector<int> order(kAreas);
    for (int i = 0; i < kAreas; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(89));
    std::map<std::string, double> valueOf;
    std::string text = "PID,VALUE\r\n";
    for (int k : order) {
        const double value = (k * 37) % 1000 / 10.0;
        valueOf["P" + std::to_string(k)] = value;
        text += "P" + std::to_string(k) + "," + std::to_string(value) + "\r\n";
    }
    const std::string csv = TheProgram().folder + "shuffled_values.csv";
    REQUIRE(WriteWholeFile(csv, text));
    LoadTable(csv);
    QNWksDoc* sheet = layer->m_pWorksheet;
    REQUIRE(sheet != NULL);

    int reads;
    {
        CountedEngine counted;
        CPromptScript script;
        script.AnswerDialog(IDD_HATCH_MAP, HatchMapAnswer(": PID", ": VALUE", "5"));
        Command(1081);
        CheckClean(script, "hatch map");
        reads = CountedEngine::Reads();
    }
    REQUIRE(layer->m_wMapType == MAP_HATCH);
    HatchBlock* hatch = GetHatchRecord(layer->m_pThematic);
    REQUIRE(hatch != NULL);
    REQUIRE(hatch->numRanges == 5);

    // Each area remembers the row of its own PID, and the classes count the values of those rows.
    std::vector<int> expected(hatch->RangeCount());
    int linked = 0;
    DisplayList* list = layer->GetObjectList();
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* area = list->GetNextObject(pos);
        if (!area->IsArea())
            continue;
        const std::string pid = (LPCSTR)((DL_Text*)area->GetPIDLabel())->m_text;
        const int row = (int)*area->GetDataRowSlot();
        char cell[64] = "";
        sheet->GetFormattedText(row, 0, cell, sizeof cell);
        if (pid != cell)
            UNSCOPED_INFO(pid << " linked row " << row << " holding " << cell);
        linked += pid == cell;
        const int record = FindHatchRecord(hatch, TRUE, valueOf[pid]);
        REQUIRE(record >= 0);
        ++expected[record];
    }
    CHECK(linked == kAreas);
    for (int i = 0; i < hatch->RangeCount(); ++i) {
        CAPTURE(i, hatch->Ranges()[i].minimum, hatch->Ranges()[i].maximum);
        CHECK(hatch->Ranges()[i].count == expected[i]);
    }
    // A walk down the sheet for each area would read some 4.5 million cells.
    CAPTURE(reads);
    CHECK(reads < 100 * kAreas);
}

// A shapefile named on the command line opens into a new map before the main window shows; once
// it shows, a click on an area selects it, and File > Load Data shows the area's row in the
// Object Data Manager at once (the managers were hidden when that map was activated).
TEST_CASE("A map opened at start-up shows its rows in the Object Data Manager after Load Data", "[linking]")
{
    CObjectDataBar& bar = Frame().GetObjectDataBar();
    if (!bar.IsBarVisible())
        Command(1019);
    REQUIRE(bar.IsBarVisible());
    Program& p = TheProgram();
    p.app->CloseAllDocuments(TRUE);
    PumpWaiting();
    const std::string shp = WriteSquares("odmstart", 3, 3, 4);
    Frame().ShowWindow(SW_HIDE);
    CDocument* opened;
    {
        CPromptScript script;
        StoreSettingLine("fiOptions* = 0", FALSE);
        StoreSettingLine("fiAppend* = 0", FALSE);
        opened = p.app->OpenDocumentFile(shp.c_str());
        CheckClean(script, "open at start-up");
    }
    p.app->ShowMainWindow(SW_SHOWMAXIMIZED);
    PumpWaiting();
    CPlotDoc* doc = dynamic_cast<CPlotDoc*>(opened);
    REQUIRE(doc != nullptr);
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    REQUIRE(layer != nullptr);

    DisplayList* list = layer->GetObjectList();
    RECT box = {};
    for (POSITION pos = list->GetHeadPosition(); pos && box.left == box.right;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (object->GetTypeCode() == DO_AREA)
            box = object->m_rect;
    }
    CPlotView* view = ViewOf(doc);
    REQUIRE(view);
    FocusWindow(&Frame());
    ClickInside(view, box);
    REQUIRE(list->GetSelectedCount() == 1);
    CHECK(bar.GetList().GetItemCount() == 0);   // no data yet
    // A table whose PID column is not its first.
    std::string text = "VALUE,PID\r\n";
    for (int i = 0; i < 9; ++i)
        text += std::to_string(10 * i) + ",P" + std::to_string(i) + "\r\n";
    const std::string csv = TheProgram().folder + "odmstart_values.csv";
    REQUIRE(WriteWholeFile(csv, text));
    LoadTable(csv);
    REQUIRE(layer->m_pWorksheet != nullptr);
    CHECK(bar.GetList().GetItemCount() == 2);
}

TEST_CASE("Load Data links by the column holding the layer's PIDs, not by a remembered one holding a few", "[linking]")
{
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("storeys", 4, 3, 4));
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    REQUIRE(CountAreas(layer) == 12);
    // Column A, where the last data file's PIDs stood, names three of the PIDs by chance; column B
    // holds every area's own.
    std::string text = "GROUP,PID,VALUE\r\n";
    for (int k = 0; k < 12; ++k)
        text += "P" + std::to_string(k % 3) + ",P" + std::to_string(k) + "," + std::to_string(10 * k) + "\r\n";
    const std::string csv = TheProgram().folder + "storeys.csv";
    REQUIRE(WriteWholeFile(csv, text));
    SetIntSetting(DS_datPID, 0);
    LoadTable(csv);
    REQUIRE(layer->m_pWorksheet != NULL);
    CHECK(layer->m_nPIDColumn == 1);

    // A column that holds every PID stays the remembered one, even where another holds them too.
    SetIntSetting(DS_datPID, 1);
    LoadTable(csv);
    CHECK(layer->m_nPIDColumn == 1);
}

namespace {

// The Shapefile filter's options dialog, its PID field chosen by row once it is up.
int g_pidRow = 0;

void CALLBACK ChoosePidField(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindWindowA("#32770", SHAPE_OPTIONS_CAPTION);
    if (dialog == NULL)
        return;
    KillTimer(NULL, timer);
    SendDlgItemMessageA(dialog, IDC_SHAPE_PID_FIELD, CB_SETCURSEL, g_pidRow, 0);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
}

} // namespace

TEST_CASE("A numeric key field with decimals gives PIDs that link the rows of its .dbf", "[linking]")
{
    // Three squares keyed by ID, a number written with 15 decimals as R writes them.
    const std::string base = TheProgram().folder + "decimals";
    SHPHandle shp = SHPCreateLL((base + ".shp").c_str(), SHPT_POLYGON, Win32ShapeHooks());
    DBFHandle dbf = DBFCreateLL((base + ".dbf").c_str(), "LDID/87", Win32ShapeHooks());
    REQUIRE(shp);
    REQUIRE(dbf);
    DBFAddField(dbf, "ID", FTDouble, 24, 15);
    DBFAddField(dbf, "VALUE", FTDouble, 24, 15);
    for (int k = 0; k < 3; ++k) {
        double x[] = {10.0 * k, 10.0 * k, 10.0 * k + 8, 10.0 * k + 8, 10.0 * k}, y[] = {0, 8, 8, 0, 0};
        SHPObject* o = SHPCreateSimpleObject(SHPT_POLYGON, 5, x, y, NULL);
        SHPWriteObject(shp, -1, o);
        SHPDestroyObject(o);
        DBFWriteDoubleAttribute(dbf, k, 0, k + 1);
        DBFWriteDoubleAttribute(dbf, k, 1, 2.5 * (k + 1));
    }
    SHPClose(shp);
    DBFClose(dbf);

    CPlotDoc* doc = NewMap();
    {
        CPromptScript script;
        StoreSettingLine("fiOptions* = 1", FALSE);
        StoreSettingLine("fiAppend* = 0", FALSE);
        AnswerFileName(script, IDD_IMPORT_FILES, base + ".shp");
        script.AnswerDialog(IDD_MAP_PROJECTION, [](HWND) {});
        g_pidRow = 1;   // "ID"
        const UINT_PTR timer = SetTimer(NULL, 0, 50, ChoosePidField);
        Command(1000);
        KillTimer(NULL, timer);
        CheckClean(script, "import");
        StoreSettingLine("fiOptions* = 0", FALSE);
    }
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    REQUIRE(CountAreas(layer) == 3);
    std::set<std::string> pids;
    DisplayList* list = layer->GetObjectList();
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* o = list->GetNextObject(pos);
        if (o->IsArea() && o->GetPIDLabel())
            pids.insert((LPCSTR)((DL_Text*)o->GetPIDLabel())->m_text);
    }
    CHECK(pids == std::set<std::string>{"1", "2", "3"});

    LoadData(base + ".shp");
    CPromptScript script;
    script.AnswerDialog(IDD_HATCH_MAP, HatchMapAnswer(": ID", ": VALUE", "3"));
    Command(1081);
    CheckClean(script, "hatch map");
    REQUIRE(layer->m_wMapType == MAP_HATCH);
    HatchBlock* hatch = GetHatchRecord(layer->m_pThematic);
    REQUIRE(hatch != NULL);
    int counted = 0;
    for (int i = 0; i < hatch->RangeCount(); ++i)
        counted += hatch->Ranges()[i].count;
    CHECK(counted == 3);
}
