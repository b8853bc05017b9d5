// Paints a map of 10,000 areas of 100 vertices each into an off-screen map view five times, as a
// deferred paint (asking for waiting input between objects) and as a synchronous one, and prints
// the median times next to that of raw GDI Polygon calls on the same device points into the same
// DIB, with the spread of the five runs. Each timed pass comes right after an untimed one of the
// same kind.
// Run: WINEPREFIX=<build>/wineprefix DISPLAY=<display> wine64 <build>/bench/paint_bench.exe.so
#include "core/services/AppSettings.h"
#include "document/CurrentDoc.h"
#include "view/CurrentDocGuard.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "view/ImagingTable.h"
#include "document/Layer.h"
#include "app/Map.h"
#include "core/services/Memory.h"
#include "document/PlotDoc.h"
#include "view/PlotView.h"
#include "core/objects/area.h"
#include "view/gdc.h"
#include "BenchStats.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

const int kAreas = 10000;
const int kVertices = 100;
const int kRuns = 5;
const int kSize = 1000;
const LINEBUNDLE kLine = {RGB(0, 0, 0), 0, 0, 0};
const FILLBUNDLE kFill = {RGB(40, 120, 200), RGB(255, 255, 255), 2, zvc::ZVC_FP_SOLID, 1.0f};

// Circles on a 100 x 100 grid over the page.
std::vector<std::vector<tagGPOINT>> MakeAreas(const RECT& page)
{
    std::vector<std::vector<tagGPOINT>> areas;
    const double stepX = (page.right - page.left) / 100.0, stepY = (page.bottom - page.top) / 100.0;
    for (int i = 0; i < kAreas; ++i) {
        const double cx = page.left + (i % 100 + 0.5) * stepX, cy = page.top + (i / 100 + 0.5) * stepY;
        std::vector<tagGPOINT> v(kVertices);
        for (int k = 0; k < kVertices; ++k) {
            const double a = 2 * M_PI * k / (kVertices - 1);
            v[k] = {cx + 0.4 * stepX * std::cos(a), cy + 0.4 * stepY * std::sin(a)};
        }
        v[kVertices - 1] = v[0];
        areas.push_back(v);
    }
    return areas;
}

} // namespace

int main()
{
    CMapApp* app = new CMapApp;
    app->SetRegistryKey("OrrelinPaintBench");
    const IMAINITINFO init = {sizeof init, IMA_VERSION};
    ImaInit(&init, &GetImagingTable());
    CAppSettings::SetPlatform(PLATFORM_NT);
    CAppSettings::SetLogPerInch(1000);
    CAppSettings::SetMinCoord(-120000);
    CAppSettings::SetMaxCoord(120000);
    CAppSettings::SetScreenResolution(96, 96);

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

    const auto shapes = MakeAreas(doc->m_rcPage);
    DisplayList* list = doc->m_layers.GetLastLayer()->GetObjectList();
    for (const auto& shape : shapes) {
        tagGPOINT* v = (tagGPOINT*)MemAlloc(kVertices * sizeof(tagGPOINT));
        std::copy(shape.begin(), shape.end(), v);
        CreateArea(list, 0, v, kVertices, NULL, 1, &kLine, &kFill, 1);
    }
    view->ZoomToPage();

    CRect client;
    view->GetClientRect(&client);
    CDibGDC dib(client.Width(), client.Height(), 24, 0);
    HDC dc = dib.GetAssociatedDC();
    view->PrepareGDC(&dib);
    RECT update = client;
    view->ClientDPtoLP((POINT*)&update, 2);

    // The same device points, from the view's mapping.
    std::vector<std::vector<POINT>> device;
    {
        HDC prepared = view->GetPreparedDC();
        for (const auto& shape : shapes) {
            std::vector<POINT> d(shape.size());
            for (size_t k = 0; k < shape.size(); ++k)
                d[k] = {(LONG)std::lround(shape[k].x), (LONG)std::lround(shape[k].y)};
            ::LPtoDP(prepared, d.data(), (int)d.size());
            device.push_back(d);
        }
        ::ReleaseDC(view->m_hWnd, prepared);
    }

    // Each pass times itself from a clear DIB. As in a view's paint, a deferred one looks for input
    // at its first check.
    auto paint = [&](WORD state) {
        ::PatBlt(dc, 0, 0, client.Width(), client.Height(), WHITENESS);
        CAppSettings::SetStateFlags(state);
        PollInputAtNextCheck();
        auto t = bench::Now();
        doc->DrawLayers(&dib, &update, FALSE);
        ::GdiFlush();
        const double seconds = bench::SecondsSince(t);
        CAppSettings::SetStateFlags(0);
        return seconds;
    };
    auto polygons = [&] {
        ::PatBlt(dc, 0, 0, client.Width(), client.Height(), WHITENESS);
        HBRUSH brush = ::CreateSolidBrush(kFill.fgColor);
        HGDIOBJ oldBrush = ::SelectObject(dc, brush);
        HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
        auto t = bench::Now();
        for (const auto& d : device)
            ::Polygon(dc, d.data(), (int)d.size());
        ::GdiFlush();
        const double seconds = bench::SecondsSince(t);
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(brush);
        return seconds;
    };
    // Every timed pass follows an untimed one of its own kind, so that each side finds its own
    // data in the caches as far as they hold it, whatever ran before.
    std::vector<double> deferred, synchronous, raw;
    for (int run = 0; run < kRuns; ++run) {
        paint(0);
        deferred.push_back(paint(0));
        paint(PAINT_DRAWING);
        synchronous.push_back(paint(PAINT_DRAWING));
        polygons();
        raw.push_back(polygons());
    }
    printf("%d areas, %d vertices, medians of %d runs\n", kAreas, kAreas * kVertices, kRuns);
    bench::ReportRatio("paint-deferred", "Polygon", deferred, raw, 1.3);
    bench::ReportRatio("paint-synchronous", "Polygon", synchronous, raw, 1.3);

    view->DestroyWindow();
    frame.DestroyWindow();
    delete doc;
    return 0;
}
