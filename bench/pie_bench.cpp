// Makes a 4-variable pie map with percentage labels of 10,000 square areas with PIDs linked to a
// 10,000-row worksheet (its data pass included) and paints it once into an off-screen map view,
// five times, and prints the median time against that of painting the same areas as a base map
// in the same run, with the spread of the five runs.
// Run: WINEPREFIX=<build>/wineprefix DISPLAY=<display> wine64 <build>/bench/pie_bench.exe.so
#include "BenchStats.h"
#include "app/Map.h"
#include "core/objects/IdLabel.h"
#include "core/objects/area.h"
#include "core/services/AppSettings.h"
#include "core/services/Memory.h"
#include "data/LayerWorksheetLinks.h"
#include "data/QNWksDoc.h"
#include "data/QNWksView.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/DocumentShell.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "thematic/PieMap.h"
#include "thematic/MapTypes.h"
#include "view/CurrentDocGuard.h"
#include "view/ImagingTable.h"
#include "view/PlotView.h"
#include "view/gdc.h"
#include "worksheet/WksDocTemplate.h"
#include "worksheet/WksStartup.h"
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kAreas = 10000;
const int kRuns = 5;
const int kSize = 1000;
const LINEBUNDLE kLine = {RGB(0, 0, 0), 0, 0, 0};
const FILLBUNDLE kFill = {RGB(40, 120, 200), RGB(255, 255, 255), 2, zvc::ZVC_FP_SOLID, 1.0f};

int Quiet(ZVMESSAGE*)
{
    return 1;
}

// Squares on a 100 x 100 grid over the page, each with its PID label "P<i>".
void MakeAreas(PlotLayer* layer, const RECT& page)
{
    const double stepX = (page.right - page.left) / 100.0, stepY = (page.bottom - page.top) / 100.0;
    for (int i = 0; i < kAreas; ++i) {
        const double x = page.left + (i % 100 + 0.1) * stepX, y = page.top + (i / 100 + 0.1) * stepY;
        const double w = 0.8 * stepX, h = 0.8 * stepY;
        tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
        const tagGPOINT corners[5] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
        memcpy(v, corners, sizeof corners);
        DL_Area* area = CreateArea(layer->GetObjectList(), 0, v, 5, NULL, 1, &kLine, &kFill, 1);
        CString pid;
        pid.Format("P%d", i);
        SetIDLabelText(layer, area, &pid, TRUE, FALSE);
    }
}

// PIDs in column 0, four value columns 1 .. 4.
QNWksDoc* MakeSheet()
{
    QNWksDoc* sheet = CreateWorksheetDocument();
    for (int i = 0; i < kAreas; ++i) {
        char pid[16];
        snprintf(pid, sizeof pid, "P%d", i);
        sheet->SetCell(i, 0, pid, 2);
        for (int c = 1; c <= 4; ++c) {
            const double value = 1 + (i * 7919 * c) % kAreas;
            sheet->SetCell(i, c, &value, 1);
        }
    }
    sheet->SetModifiedFlag(FALSE);
    return sheet;
}

// A pie block of columns 1 .. 4 with labels, its sums' range found.
ThematicBlock* MakePieMap(PlotLayer* layer)
{
    ThematicBlock* block = new ThematicBlock(MAP_PIE, PieBlockSize(4));
    PieBlock* b = block->Pie();
    b->h.tag = 102;
    b->h.flags = PIEF_PERCENTAGE;
    b->h.column = 4;
    b->minDiameter = 40;
    b->maxDiameter = 90;
    zvc::InitLineBundle(b->line, 0, 0, 0);
    b->font = {0, 0, 3.0, 0, 0, 0xFFFFFF};
    const COLORREF colours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00};
    for (int i = 0; i < 4; ++i) {
        b->Variables()[i].column = i + 1;
        zvc::InitFillBundle(b->Variables()[i].fill, colours[i], 0xFFFFFF, 2, -2, 1.0f);
    }
    ComputePieRange(layer, layer->m_pWorksheet, (int)layer->m_nPIDColumn, block, &b->dataMin, &b->dataMax);
    return block;
}

} // namespace

int main()
{
    CMapApp* app = new CMapApp;
    app->SetRegistryKey("OrrelinPieBench");
    const IMAINITINFO init = {sizeof init, IMA_VERSION};
    ImaInit(&init, &GetImagingTable());
    CAppSettings::SetPlatform(PLATFORM_NT);
    CAppSettings::SetLogPerInch(1000);
    CAppSettings::SetMinCoord(-120000);
    CAppSettings::SetMaxCoord(120000);
    CAppSettings::SetScreenResolution(96, 96);

    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    const std::string ini = std::string(folder) + "pie_bench.ini";
    WritePrivateProfileSectionA("Worksheet Filters", "", ini.c_str());
    WksInitInfo info;
    InitWksInitInfo(&info);
    info.instance = GetModuleHandleA(NULL);
    strcpy(info.title, "Orrelin");
    strcpy(info.iniFile, ini.c_str());
    info.messageProc = Quiet;
    const int started = InitWorksheetLibrary(&info);
    WksLibrary().notifyProc = AfxSheetNotification;
    CMultiDocTemplate* mapTemplate =
        new CMultiDocTemplate(101, RUNTIME_CLASS(CPlotDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CView));
    CWksDocTemplate* sheetTemplate =
        new CWksDocTemplate(102, RUNTIME_CLASS(QNWksDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(QNWksView));
    app->AddDocTemplate(mapTemplate);
    app->AddDocTemplate(sheetTemplate);
    InstallDocumentShell();
    InstallLayerWorksheetLinks();
    InstallThematicMaps();

    CWnd frame;
    frame.CreateEx(0, AfxRegisterWndClass(0), "Bench", WS_POPUP, 0, 0, kSize, kSize, NULL, NULL);
    CPlotDoc* doc = new CPlotDoc;
    doc->m_bAutoDelete = FALSE;
    CPlotView* view = new CPlotView;
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    view->Create(NULL, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kSize, kSize), &frame, 1, &context);
    CCurrentDocGuard guard(doc, view);
    InstallDrawableHost();

    PlotLayer* layer = doc->m_layers.GetLastLayer();
    layer->GetObjectList()->m_dwShowMask = 0xFFFF;
    MakeAreas(layer, doc->m_rcPage);
    QNWksDoc* sheet = MakeSheet();
    layer->m_pWorksheet = sheet;
    layer->m_nPIDColumn = 0;
    sheet->AddLink();
    view->ZoomToPage();

    CRect client;
    view->GetClientRect(&client);
    CDibGDC dib(client.Width(), client.Height(), 24, 0);
    HDC dc = dib.GetAssociatedDC();
    view->PrepareGDC(&dib);
    RECT update = client;
    view->ClientDPtoLP((POINT*)&update, 2);
    CAppSettings::SetStateFlags(PAINT_DRAWING);

    std::vector<double> pie, base;
    double largest = 0;
    for (int run = 0; run < kRuns; ++run) {
        ::PatBlt(dc, 0, 0, client.Width(), client.Height(), WHITENESS);
        layer->m_wMapType = MAP_BASE;
        auto t = bench::Now();
        doc->DrawLayers(&dib, &update, FALSE);
        ::GdiFlush();
        base.push_back(bench::SecondsSince(t));

        ::PatBlt(dc, 0, 0, client.Width(), client.Height(), WHITENESS);
        delete layer->m_pThematic;
        layer->m_pThematic = NULL;
        t = bench::Now();
        layer->m_pThematic = MakePieMap(layer);
        layer->m_wMapType = MAP_PIE;
        doc->DrawLayers(&dib, &update, FALSE);
        ::GdiFlush();
        pie.push_back(bench::SecondsSince(t));
        largest = layer->m_pThematic->Pie()->dataMax;
    }
    CAppSettings::SetStateFlags(0);
    printf("%d areas linked to %d rows, medians of %d runs (largest sum: %g)\n", kAreas, kAreas, kRuns, largest);
    bench::ReportRatio("pie-map", "base-map", pie, base, 2.5);

    layer->m_wMapType = MAP_BASE;
    delete layer->m_pThematic;
    layer->m_pThematic = NULL;
    view->DestroyWindow();
    frame.DestroyWindow();
    delete doc;
    if (started)
        ExitWorksheetLibrary(started);
    return 0;
}
