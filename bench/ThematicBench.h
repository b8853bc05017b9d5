// The set-up the thematic map benchmarks share: the application with the worksheet library and
// the map and worksheet templates, a map document of 10,000 squares with PIDs "P<i>" linked to a
// worksheet (or as many as asked), and an off-screen map view zoomed to the page that paints into
// a DIB.
#pragma once
#include "BenchDigest.h"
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
#include "thematic/MapTypes.h"
#include "view/CurrentDocGuard.h"
#include "view/ImagingTable.h"
#include "view/PlotView.h"
#include "view/gdc.h"
#include "worksheet/WksDocTemplate.h"
#include "worksheet/WksStartup.h"
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace bench {

const int kLinkedAreas = 10000;

class ThematicBench
{
public:
    // registryKey names the application's settings, ini the worksheet library's file in the
    // temporary folder; makeSheet gives the worksheet, PIDs in column 0, once the library runs.
    // The view is width x height pixels and the layer holds areas squares.
    ThematicBench(const char* registryKey, const char* ini, QNWksDoc* (*makeSheet)(), int areas = kLinkedAreas,
                  int width = kSize, int height = kSize)
    {
        CMapApp* app = new CMapApp;
        app->SetRegistryKey(registryKey);
        const IMAINITINFO init = {sizeof init, IMA_VERSION};
        ImaInit(&init, &GetImagingTable());
        CAppSettings::SetPlatform(PLATFORM_NT);
        CAppSettings::SetLogPerInch(1000);
        CAppSettings::SetMinCoord(-120000);
        CAppSettings::SetMaxCoord(120000);
        CAppSettings::SetScreenResolution(96, 96);

        char folder[MAX_PATH];
        GetTempPathA(sizeof folder, folder);
        const std::string iniPath = std::string(folder) + ini;
        WritePrivateProfileSectionA("Worksheet Filters", "", iniPath.c_str());
        WksInitInfo info;
        InitWksInitInfo(&info);
        info.instance = GetModuleHandleA(NULL);
        strcpy(info.title, "Orrelin");
        strcpy(info.iniFile, iniPath.c_str());
        info.messageProc = Quiet;
        m_started = InitWorksheetLibrary(&info);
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

        m_frame.CreateEx(0, AfxRegisterWndClass(0), "Bench", WS_POPUP, 0, 0, width, height, NULL, NULL);
        doc = new CPlotDoc;
        doc->m_bAutoDelete = FALSE;
        m_view = new CPlotView;
        CCreateContext context;
        context.m_pCurrentDoc = doc;
        m_view->Create(NULL, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &m_frame, 1, &context);
        m_guard.reset(new CCurrentDocGuard(doc, m_view));
        InstallDrawableHost();

        layer = doc->m_layers.GetLastLayer();
        MakeAreas(layer, doc->m_rcPage, areas);
        QNWksDoc* sheet = makeSheet();
        layer->m_pWorksheet = sheet;
        layer->m_nPIDColumn = 0;
        sheet->AddLink();
        m_view->ZoomToPage();

        m_view->GetClientRect(&m_client);
        m_dib.reset(new CDibGDC(m_client.Width(), m_client.Height(), 24, 0));
        m_view->PrepareGDC(m_dib.get());
        m_update = m_client;
        m_view->ClientDPtoLP((POINT*)&m_update, 2);
        CAppSettings::SetStateFlags(PAINT_DRAWING);
    }

    ~ThematicBench()
    {
        layer->m_wMapType = MAP_BASE;
        delete layer->m_pThematic;
        layer->m_pThematic = NULL;
        m_view->DestroyWindow();
        m_frame.DestroyWindow();
        delete doc;
        if (m_started)
            ExitWorksheetLibrary(m_started);
    }

    // Whites the DIB out.
    void Clear()
    {
        ::PatBlt(m_dib->GetAssociatedDC(), 0, 0, m_client.Width(), m_client.Height(), WHITENESS);
    }

    // Paints the layers into the DIB and waits for the drawing to finish.
    void Draw()
    {
        doc->DrawLayers(m_dib.get(), &m_update, FALSE);
        ::GdiFlush();
    }

    // The digest of the DIB's pixels, to compare two builds.
    uint64_t PixelDigest() const
    {
        const size_t bytes = (size_t)((m_client.Width() * 3 + 3) & ~3) * m_client.Height();
        return Digest(m_dib->GetBits(), bytes);
    }

    // Ends the painting state, before the results are printed.
    void EndPainting() { CAppSettings::SetStateFlags(0); }

    CPlotDoc* doc;
    PlotLayer* layer;

private:
    static const int kSize = 1000;

    static int Quiet(ZVMESSAGE*) { return 1; }

    // Squares on a grid of 100 columns over the page, each with its PID label "P<i>".
    static void MakeAreas(PlotLayer* layer, const RECT& page, int count)
    {
        static const LINEBUNDLE line = {RGB(0, 0, 0), 0, 0, 0};
        static const FILLBUNDLE fill = {RGB(40, 120, 200), RGB(255, 255, 255), 2, zvc::ZVC_FP_SOLID, 1.0f};
        const int rows = (count + 99) / 100;
        const double stepX = (page.right - page.left) / 100.0, stepY = (page.bottom - page.top) / (double)rows;
        for (int i = 0; i < count; ++i) {
            const double x = page.left + (i % 100 + 0.1) * stepX, y = page.top + (i / 100 + 0.1) * stepY;
            const double w = 0.8 * stepX, h = 0.8 * stepY;
            tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
            const tagGPOINT corners[5] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
            memcpy(v, corners, sizeof corners);
            DL_Area* area = CreateArea(layer->GetObjectList(), 0, v, 5, NULL, 1, &line, &fill, 1);
            CString pid;
            pid.Format("P%d", i);
            SetIDLabelText(layer, area, &pid, TRUE, FALSE);
        }
    }

    int m_started = 0;
    CWnd m_frame;
    CPlotView* m_view;
    std::unique_ptr<CCurrentDocGuard> m_guard;
    std::unique_ptr<CDibGDC> m_dib;
    CRect m_client;
    RECT m_update;
};

// A worksheet of rows PIDs "P<i>" in column 0 and, in columns 1 .. columns, the values
// offset + (i * 7919 * c) % rows: each column a shuffle of the same range.
inline QNWksDoc* MakeShuffledSheet(int rows, int columns, double offset)
{
    QNWksDoc* sheet = CreateWorksheetDocument();
    for (int i = 0; i < rows; ++i) {
        char pid[16];
        snprintf(pid, sizeof pid, "P%d", i);
        sheet->SetCell(i, 0, pid, 2);
        for (int c = 1; c <= columns; ++c) {
            const double value = offset + (double)(((long long)i * 7919 * c) % rows);
            sheet->SetCell(i, c, &value, 1);
        }
    }
    sheet->SetModifiedFlag(FALSE);
    return sheet;
}

} // namespace bench
